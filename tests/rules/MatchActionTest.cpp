// Actions on the wire, and the rules refusing what may not be done, without a window.
#include <gtest/gtest.h>

#include <memory>
#include <vector>

#include "CreatableClasses.h"
#include "GameData.h"
#include "LevelData.h"
#include "BoardDigest.h"
#include "MatchAction.h"
#include "MatchSnapshot.h"
#include "RuneMessages.h"
#include "RulesTestSupport.h"
#include "StackManager.h"
#include "UnitDefinition.h"

namespace {

using Bytes = std::vector<uint8_t>;

const bool kGameMessagesRegistered = (RegisterRuneMessages(), true);

Bytes WireBytes(const Bedrock::NetworkMessage& m) {
    Bytes out(1 + Bedrock::kMaxMessagePayload);
    out[0] = m.id;
    uint8_t* cursor = out.data() + 1;
    out.resize(1 + m.SerializeTo(cursor));
    return out;
}

// The message the session would hand over for these bytes.
std::unique_ptr<Bedrock::NetworkMessage> Received(const Bytes& wire) {
    std::unique_ptr<Bedrock::NetworkMessage> m(Bedrock::ConstructMessage(wire.at(0)));
    if (!m) return m;
    const uint8_t* cursor = wire.data() + 1;
    if (!m->SerializeFrom(cursor, wire.data() + wire.size())) return nullptr;
    return m;
}

void Put32(Bytes& b, uint32_t v) {
    for (int i = 0; i < 4; ++i) b.push_back(uint8_t(v >> (8 * i)));
}
void Put16(Bytes& b, uint16_t v) {
    b.push_back(uint8_t(v));
    b.push_back(uint8_t(v >> 8));
}

Bytes Keys(uint8_t id, std::vector<uint32_t> keys, size_t slots) {
    Bytes b{id};
    keys.resize(slots, 0);
    for (uint32_t k : keys) Put32(b, k);
    return b;
}

Action Targeted(ActionKind kind, std::vector<uint32_t> keys) {
    Action a;
    a.kind = kind;
    for (uint32_t k : keys) a.targets[a.targetCount++] = k;
    return a;
}

Action AtTile(ActionKind kind, int column, int row) {
    Action a;
    a.kind = kind;
    a.column = int8_t(column);
    a.row = int8_t(row);
    return a;
}

struct WireCase {
    const char* name;
    Action action;
    Bytes wire;
};

std::vector<WireCase> WireCases() {
    const uint32_t red = 0x00030001, blue = 0x80040002, other = 0x00050000;
    std::vector<WireCase> cases;
    {
        Bytes b{2};
        Put16(b, 7);
        Put16(b, 11);
        cases.push_back({"move", AtTile(ActionKind::Move, 7, 11), b});
    }
    cases.push_back({"attack", Targeted(ActionKind::Attack, {blue}), Keys(3, {blue}, 1)});
    for (auto [name, unitClass] : {std::pair{"summon warrior", UnitClass::Warrior}, std::pair{"summon mage", UnitClass::Mage},
                                   std::pair{"summon dragon", UnitClass::Dragon}}) {
        Action a = AtTile(ActionKind::Summon, 5, 10);
        a.summonClass = unitClass;
        Bytes b{4};
        Put16(b, uint16_t(CreatableClassIndex(UnitClassName(unitClass))));
        b.insert(b.end(), {0, 0, 5, 10});
        cases.push_back({name, a, b});
    }
    {
        Bytes b{4};
        Put16(b, uint16_t(CreatableClassIndex("RuneIceBlock")));
        b.insert(b.end(), {0, 0, 3, 4});
        cases.push_back({"ice block", AtTile(ActionKind::IceBlock, 3, 4), b});
    }
    cases.push_back({"end turn", Action{ActionKind::EndTurn}, Bytes{5}});
    cases.push_back({"furious swipe", Targeted(ActionKind::FuriousSwipe, {blue, other}), Keys(9, {blue, other}, 3)});
    cases.push_back({"heal", Targeted(ActionKind::Heal, {red}), Keys(10, {red}, 1)});
    {
        Bytes b{11};
        Put32(b, 12);
        Put32(b, 0);
        cases.push_back({"meteor strike", AtTile(ActionKind::MeteorStrike, 12, 0), b});
    }
    cases.push_back({"plasma bolt", Targeted(ActionKind::PlasmaBolt, {blue, other, red, 9, 10}),
                     Keys(12, {blue, other, red, 9, 10}, 5)});
    {
        Action a = AtTile(ActionKind::Teleport, 2, 9);
        a.targets[a.targetCount++] = red;
        Bytes b{13};
        Put32(b, red);
        Put32(b, 2);
        Put32(b, 9);
        cases.push_back({"teleport", a, b});
    }
    cases.push_back({"upgrade", Targeted(ActionKind::Upgrade, {red}), Keys(14, {red}, 1)});
    cases.push_back({"wing strike", Targeted(ActionKind::WingStrike, {blue, other, 7, 8}), Keys(15, {blue, other, 7, 8}, 4)});
    cases.push_back({"guardian", Action{ActionKind::Guardian}, Bytes{16}});
    cases.push_back({"area heal", Targeted(ActionKind::AoEHeal, {red}), Keys(17, {red}, 5)});
    cases.push_back({"holy bringer", Targeted(ActionKind::HolyBringer, {red}), Keys(18, {red}, 3)});
    cases.push_back({"skewer", Targeted(ActionKind::Skewer, {blue, other, 3}), Keys(19, {blue, other, 3}, 3)});
    cases.push_back({"flame bite", Targeted(ActionKind::FlameBite, {blue}), Keys(20, {blue}, 1)});
    for (int card = 0; card < 2; ++card)
        for (int type = 0; type < 3; ++type) {
            Action a;
            a.kind = card ? ActionKind::CrownCard : ActionKind::CrownAction;
            a.team = uint8_t(2 - type % 2);
            a.buffType = uint8_t(type);
            Bytes b{21};
            Put32(b, a.team);
            Put32(b, uint32_t(type));
            b.push_back(uint8_t(card));
            cases.push_back({card ? "crown card" : "crown action", a, b});
        }
    cases.push_back({"haste", Targeted(ActionKind::Haste, {red}), Keys(22, {red}, 1)});
    cases.push_back({"disdain", Targeted(ActionKind::Disdain, {blue}), Keys(23, {blue}, 1)});
    cases.push_back({"weaken", Targeted(ActionKind::Weaken, {blue}), Keys(24, {blue}, 1)});
    cases.push_back({"dispel", Targeted(ActionKind::Dispel, {red}), Keys(25, {red}, 1)});
    return cases;
}

class MatchWireTest : public RulesTest {};

TEST_F(MatchWireTest, EveryActionKindEncodesToItsMessageAndBackByteForByte) {
    std::vector<bool> covered(kActionKindCount, false);
    for (const WireCase& c : WireCases()) {
        std::unique_ptr<Bedrock::NetworkMessage> message = Encode(c.action);
        ASSERT_NE(message, nullptr) << c.name;
        EXPECT_EQ(WireBytes(*message), c.wire) << c.name;
        std::unique_ptr<Bedrock::NetworkMessage> received = Received(c.wire);
        ASSERT_NE(received, nullptr) << c.name;
        std::optional<Action> decoded = Decode(*received);
        ASSERT_TRUE(decoded.has_value()) << c.name;
        EXPECT_EQ(*decoded, c.action) << c.name;
        EXPECT_EQ(WireBytes(*Encode(*decoded)), c.wire) << c.name;
        covered[size_t(c.action.kind)] = true;
    }
    // Deploying sends the summon message of the spawn-point choice.
    Action deploy = AtTile(ActionKind::Deploy, 4, 10);
    deploy.summonClass = UnitClass::Mage;
    Action summon = deploy;
    summon.kind = ActionKind::Summon;
    EXPECT_EQ(WireBytes(*Encode(deploy)), WireBytes(*Encode(summon)));
    covered[size_t(ActionKind::Deploy)] = true;
    // These send nothing of their own.
    for (ActionKind kind : {ActionKind::None, ActionKind::EndDeployment, ActionKind::OpenCards, ActionKind::Swap}) {
        EXPECT_EQ(Encode(Action{kind}), nullptr) << ActionKindName(kind);
        covered[size_t(kind)] = true;
    }
    for (int k = 0; k < kActionKindCount; ++k) EXPECT_TRUE(covered[size_t(k)]) << ActionKindName(ActionKind(k));
}

TEST_F(MatchWireTest, MessagesThatNameNoActionOrBadFieldsDecodeToNone) {
    auto buff = [](int32_t team, int32_t type, uint8_t card) {
        RuneBuffMessage m;
        m.team = team;
        m.buffType = type;
        m.playedAsCard = card;
        return Decode(m);
    };
    EXPECT_FALSE(buff(0, 1, 0));
    EXPECT_FALSE(buff(1, 3, 0));
    EXPECT_FALSE(buff(1, -1, 1));
    EXPECT_FALSE(buff(2, 0, 2));
    RuneSummonMessage general;
    general.classIndex = uint16_t(CreatableClassIndex("RuneGeneral"));
    EXPECT_FALSE(Decode(general));
    RuneSummonMessage unknown;
    unknown.classIndex = 999;
    EXPECT_FALSE(Decode(unknown));
    RuneMeteorStrikeMessage far;
    far.column = 40;
    EXPECT_FALSE(Decode(far));
    RuneTeleportMessage below;
    below.row = -1;
    EXPECT_FALSE(Decode(below));
    EXPECT_FALSE(Decode(RuneSyncPawnMessage()));
    EXPECT_FALSE(Decode(RuneCoinTossMessage()));
    EXPECT_FALSE(Decode(RuneDeployedMessage()));
    // Unused entries of a target list are zeros, wherever they are.
    RunePlasmaBoltMessage gaps;
    gaps.targetKeys = {0, 7, 0, 9, 0};
    std::optional<Action> a = Decode(gaps);
    ASSERT_TRUE(a);
    EXPECT_EQ(a->targetCount, 2);
    EXPECT_EQ(a->targets[0], 7u);
    EXPECT_EQ(a->targets[1], 9u);
}

// ---- A model from a board, without a window ----

class MatchRulesModelTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        ASSERT_TRUE(LoadAllUnitDefinitions());
        ASSERT_TRUE(data.LoadActionPrototypes(XMLPath("prototype_actions.xml")));
        ASSERT_TRUE(data.LoadCardPrototypes(XMLPath("prototype_cards.xml")));
        ASSERT_TRUE(LoadLevelXMLData(XMLPath("level_13x13.xml"), level));
        ASSERT_TRUE(roster.ReadLevelXMLData(&level));
        ASSERT_TRUE(BuildMatchTables(data, level, tables));
        hands[0] = {"haste", "", "meteor_strike", "", "", ""};
        hands[1] = {"weaken", "", "", "", "", ""};
    }

    RunePawn* Unit(const char* cls, int team, int x, int y) {
        RunePawn* p = roster.SpawnPawn(cls, team, x, y);
        EXPECT_NE(p, nullptr);
        return p;
    }

    MatchModel ModelWithTurnOf(RunePawn* pawn) {
        LiveMatch live;
        live.board = &roster;
        live.hands[0] = &hands[0];
        live.hands[1] = &hands[1];
        live.decks[0] = &decks[0];
        live.decks[1] = &decks[1];
        live.currentPawn = pawn;
        live.stack = &stack;
        MatchModel model;
        EXPECT_TRUE(SnapshotMatch(live, tables, model));
        return model;
    }

    GameData data;
    LevelData level;
    MatchTables tables;
    Hand hands[2];
    std::vector<std::string> decks[2];
    StackManager stack;
};

TEST_F(MatchRulesModelTest, ThePeersIllegalActionsAreRefusedAndChangeNothing) {
    RunePawn* warrior = Unit("RuneWarrior", 1, 6, 6);
    RunePawn* enemy = Unit("RuneMage", 2, 6, 8);
    Unit("RuneMage", 2, 6, 7);
    warrior->stats.actionPoints.value = 5;
    const MatchModel model = ModelWithTurnOf(warrior);
    warrior->stats.actionPoints.value = 1;
    const MatchModel tired = ModelWithTurnOf(warrior);

    struct Case {
        const char* what;
        Action action;
        const char* why;
        bool withOnePoint = false;
    };
    Action attack = Targeted(ActionKind::Attack, {enemy->pawnID.key});
    Action near = Targeted(ActionKind::Attack, {roster.PawnAt(6, 7)->pawnID.key});
    Action haste = Targeted(ActionKind::Haste, {warrior->pawnID.key});
    haste.cardSlot = 1;
    Action byOther = Targeted(ActionKind::Attack, {roster.PawnAt(6, 7)->pawnID.key});
    byOther.actor = enemy->pawnID.key;
    Action ofTeam2 = byOther;
    ofTeam2.actor = 0;
    ofTeam2.team = 2;
    Action gone = Targeted(ActionKind::Heal, {warrior->pawnID.key});
    Action move = AtTile(ActionKind::Move, 12, 6);
    Action crown = Action{ActionKind::CrownAction};
    const std::vector<Case> cases = {
        {"an attack out of range", attack, "no such target or tile"},
        {"an attack with too few points", near, "it costs 2 action points and 1 are left", true},
        {"a card not in the hand", haste, "the card is not in the hand"},
        {"another pawn acting", byOther, "does not have the turn"},
        {"the other team acting", ofTeam2, "team 2 does not have the turn"},
        {"an ability the class lacks", gone, "the pawn's class does not offer it"},
        {"a walk too far", move, "no such target or tile"},
        {"a crown raised by a warrior", crown, "the pawn's class does not offer it"},
    };
    for (const Case& c : cases) {
        const MatchModel& m = c.withOnePoint ? tired : model;
        EXPECT_FALSE(IsLegal(m, c.action)) << c.what;
        EXPECT_NE(WhyIllegal(m, c.action).find(c.why), std::string::npos) << c.what << ": " << WhyIllegal(m, c.action);
        MatchModel copy = m;
        EXPECT_FALSE(Apply(copy, c.action).applied) << c.what;
        EXPECT_EQ(BoardDigestText(copy), BoardDigestText(m)) << c.what;
    }
    // The same attack within reach and with the points is legal.
    EXPECT_TRUE(IsLegal(model, near)) << WhyIllegal(model, near);
    // A dead actor: the pawn whose turn it was is no longer on the board.
    MatchModel without = model;
    without.currentId = kNoPawn;
    EXPECT_EQ(WhyIllegal(without, Action{ActionKind::EndTurn}), "nobody has the turn");
}

// A pawn struck to 0 health stays on the board until its fall has been shown: the snapshot
// reads it as fallen, and while it has the turn it may do nothing, not even end the turn.
TEST_F(MatchRulesModelTest, APawnAtNoHealthStillOnTheBoardActsNoMore) {
    RunePawn* warrior = Unit("RuneWarrior", 1, 6, 6);
    RunePawn* enemy = Unit("RuneMage", 2, 6, 7);
    warrior->stats.actionPoints.value = 5;
    Action attack = Targeted(ActionKind::Attack, {enemy->pawnID.key});
    Action haste = Targeted(ActionKind::Haste, {warrior->pawnID.key});
    haste.cardSlot = 0;
    const Action actions[] = {attack, haste, AtTile(ActionKind::Move, 6, 5), Action{ActionKind::EndTurn}};
    for (int health : {1, 0}) {
        SCOPED_TRACE(health);
        warrior->stats.health.value = health;
        const MatchModel model = ModelWithTurnOf(warrior);
        const ModelPawn* current = model.CurrentPawn();
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->active, health > 0);
        EXPECT_TRUE(model.PawnWithKey(enemy->pawnID.key)->active);
        EXPECT_EQ(BoardDigestText(model), BoardDigestText(roster)) << "the fallen pawn is still on the board";
        EXPECT_EQ(LegalActions(model).empty(), health == 0);
        for (const Action& a : actions) {
            const std::string why = WhyIllegal(model, a);
            MatchModel copy = model;
            const ActionOutcome outcome = Apply(copy, a);
            if (health > 0) {
                EXPECT_EQ(why, "") << ActionKindName(a.kind);
                EXPECT_TRUE(outcome.applied) << ActionKindName(a.kind);
                continue;
            }
            EXPECT_EQ(why, "the pawn " + std::to_string(warrior->pawnID.key) + " has fallen") << ActionKindName(a.kind);
            EXPECT_FALSE(outcome.applied) << ActionKindName(a.kind);
            EXPECT_EQ(BoardDigestText(copy), BoardDigestText(model)) << ActionKindName(a.kind);
        }
    }
}

TEST_F(MatchRulesModelTest, TheSnapshotGivesTheLiveBoardsDigestAndDecodingReadsTheModel) {
    RunePawn* general = roster.General(2);
    RunePawn* knight = Unit("RuneKnight", 2, 3, 3);
    Unit("RuneIceBlock", 2, 4, 4);
    knight->stats.health.value = 77;
    MatchModel model = ModelWithTurnOf(knight);
    EXPECT_EQ(BoardDigestText(model), BoardDigestText(roster));
    EXPECT_EQ(BoardDigest(model), BoardDigest(roster));
    RuneBuffMessage crown;
    crown.team = 2;
    crown.buffType = 1;
    std::optional<Action> raised = Decode(crown, model);
    ASSERT_TRUE(raised);
    EXPECT_EQ(raised->actor, general->pawnID.key);
    crown.playedAsCard = 1;
    std::optional<Action> played = Decode(crown, model);
    ASSERT_TRUE(played);
    EXPECT_EQ(played->actor, knight->pawnID.key);
    model.phase = MatchPhase::Deployment;
    model.deployingTeam = 2;
    RuneSummonMessage summon;
    summon.classIndex = uint16_t(CreatableClassIndex("RuneDragon"));
    std::optional<Action> deployed = Decode(summon, model);
    ASSERT_TRUE(deployed);
    EXPECT_EQ(deployed->kind, ActionKind::Deploy);
    EXPECT_EQ(deployed->team, 2);
}

TEST(AbilityTable, EveryActionKindHasItsRowAndTheRangesOfTheSelectionStates) {
    for (int k = 1; k < kActionKindCount; ++k) EXPECT_EQ(AbilityRules(ActionKind(k)).kind, ActionKind(k)) << k;
    struct Range {
        ActionKind kind;
        int least, most;
    };
    for (Range r : {Range{ActionKind::Heal, 0, 2}, Range{ActionKind::AoEHeal, 0, 3}, Range{ActionKind::PlasmaBolt, 2, 5},
                    Range{ActionKind::Teleport, 0, 2}, Range{ActionKind::IceBlock, 0, 4}, Range{ActionKind::Haste, 0, 6},
                    Range{ActionKind::Weaken, 0, 6}}) {
        EXPECT_EQ(AbilityRules(r.kind).minRange, r.least) << ActionKindName(r.kind);
        EXPECT_EQ(AbilityRules(r.kind).maxRange, r.most) << ActionKindName(r.kind);
    }
    EXPECT_EQ(AbilityRules(ActionKind::Teleport).destinationRange, 6);
    EXPECT_EQ(AbilityRules(ActionKind::Skewer).areaRadius, 3);
    EXPECT_EQ(AbilityRules(ActionKind::HolyBringer).areaRadius, 1);
    EXPECT_EQ(AbilityRules(ActionKind::MeteorStrike).areaRadius, 5);
    EXPECT_EQ(CardAction(CardId::Dispel), ActionKind::Dispel);
    EXPECT_EQ(CardRules(CardId::SummonDragon)->kind, ActionKind::Summon);
}

}  // namespace
