// The match model against the window: in a table of seeded positions the actions the rules
// list are exactly those the window offers (its command rows, highlighted tiles and playable
// cards), and every action the window carries out leaves the board, the stats, the auras,
// the hands and the turn order as Apply leaves them on the model taken before.
#include <algorithm>
#include <deque>
#include <functional>
#include <map>
#include <set>
#include <sstream>

#include "AbilityRules.h"
#include "BoardDigest.h"
#include "Graphics/PolarCam.h"
#include "Buffs.h"
#include "CardMatchFixture.h"
#include "LiveMatchModel.h"
#include "MatchAction.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_Substates.h"
#include "Network/Session.h"
#include "RuneIceBlock.h"
#include "RuneKnight.h"
#include "RuneMessages.h"
#include "RuneSorcerer.h"
#include "TileDrawer.h"
#include "UI/UISelectionList.h"

namespace match_test {
namespace {

// ---- Positions ----------------------------------------------------------------------------

class Bonus : public StatModifier {
public:
    Bonus(int amount, int rounds) : amount(amount) { remainingRounds = rounds; }
    void Apply(int& value) const override { value += amount; }
    int amount;
};

struct Unit {
    const char* cls;
    int team;
    TileCoord at;
    int actionPoints = 5;
    int health = 0;  // 0: the class's
};

// A position: units beyond the generals and crystals, whose turn it is (an index into units;
// -1 and -2 for the red and blue generals), the team's hand, auras, guards, ice blocks and a
// last touch to the stats.
struct Position {
    const char* name;
    std::vector<Unit> units;
    int current = 0;
    int actionPoints = 5;
    std::vector<std::string> hand;
    std::vector<std::pair<int, int>> crowns;         // team, buff type
    std::vector<int> guarding;                       // units on guard
    std::vector<std::pair<int, TileCoord>> iceBlocks;  // the sorcerer (a unit), the tile
    std::function<void(PlayingLevel&, std::vector<RunePawn*>&, std::deque<Bonus>&)> touch;
};

void PrintTo(const Position& p, std::ostream* os) { *os << p.name; }

// The generals stand at 6,11 (red) and 6,1 (blue); a crown covers its team's units within 4.
std::vector<Position> Positions() {
    return {
        {"a red mage under the long sword among enemies, one of them guarded",
         {{"RuneMage", 1, {6, 8}},
          {"RuneWarrior", 1, {6, 9}, 5, 40},
          {"RuneWarrior", 2, {6, 5}},
          {"RuneDragon", 2, {5, 5}},
          {"RuneMage", 2, {7, 4}, 5, 60},
          {"RuneKnight", 2, {7, 7}},
          {"RuneKnight", 2, {4, 6}}},
         0, 5, {}, {{1, 0}}, {6}, {}, nullptr},
        {"a blue knight on guard beside a guarded ally, lines both ways",
         {{"RuneKnight", 2, {6, 5}},
          {"RuneKnight", 2, {4, 4}},
          {"RuneWarrior", 2, {5, 4}, 5, 30},
          {"RuneWarrior", 1, {6, 8}},
          {"RuneMage", 1, {6, 4}},
          {"RuneDragon", 1, {3, 5}},
          {"RuneSorcerer", 1, {9, 5}}},
         0, 5, {}, {{2, 1}}, {1}, {}, nullptr},
        {"a red sorcerer under the long sword with its ice blocks and the blue sorcerer's",
         {{"RuneSorcerer", 1, {5, 8}},
          {"RuneWarrior", 1, {5, 10}, 5, 20},
          {"RuneMage", 1, {4, 9}, 5, 35},
          {"RuneSorcerer", 2, {7, 5}},
          {"RuneWarrior", 2, {6, 7}}},
         0, 5, {}, {{1, 0}}, {}, {{0, {6, 8}}, {0, {4, 8}}, {3, {7, 6}}}, nullptr},
        {"a blue dragon under the long sword biting and breathing fire at guarded units",
         {{"RuneDragon", 2, {6, 3}},
          {"RuneWarrior", 1, {6, 4}, 5, 25},
          {"RuneMage", 1, {6, 6}},
          {"RuneKnight", 1, {7, 5}},
          {"RuneMage", 2, {5, 2}}},
         0, 5, {}, {{2, 0}}, {3}, {}, nullptr},
        {"a red nova dragon in the thick of it",
         {{"RuneNovaDragon", 1, {6, 6}},
          {"RuneWarrior", 2, {6, 5}},
          {"RuneMage", 2, {7, 6}, 5, 15},
          {"RuneDragon", 2, {5, 6}},
          {"RuneWarrior", 1, {6, 7}},
          {"RuneKnight", 2, {6, 3}}},
         0, 5, {}, {}, {}, {}, nullptr},
        {"a blue warrior by the edge, swiping",
         {{"RuneWarrior", 2, {0, 5}},
          {"RuneWarrior", 1, {0, 6}, 5, 10},
          {"RuneMage", 1, {1, 6}},
          {"RuneDragon", 1, {1, 4}},
          {"RuneWarrior", 2, {1, 5}}},
         0, 5, {}, {}, {}, {}, nullptr},
        {"a blue warrior among red units under the shield and the sword and shield",
         {{"RuneWarrior", 2, {6, 9}},
          {"RuneMage", 1, {6, 10}},
          {"RuneWarrior", 1, {5, 9}, 5, 10},
          {"RuneDragon", 1, {7, 9}},
          {"RuneKnight", 1, {7, 10}},
          {"RuneWarrior", 1, {6, 8}},
          {"RuneMage", 2, {8, 8}}},
         0, 5, {}, {{1, 1}, {1, 2}}, {}, {}, nullptr},
        {"the red general with crowns and a hand of cards",
         {{"RuneWarrior", 1, {6, 9}},
          {"RuneMage", 1, {5, 10}},
          {"RuneDragon", 1, {7, 9}},
          {"RuneKnight", 1, {4, 9}},
          {"RuneWarrior", 2, {6, 6}},
          {"RuneMage", 2, {9, 8}}},
         -1, 5, {"meteor_strike", "upgrade_unit", "summon_mage", "crown_shield", "haste", "weaken"}, {}, {}, {},
         nullptr},
        {"a blue mage playing cards with three points",
         {{"RuneMage", 2, {6, 3}},
          {"RuneDragon", 2, {5, 2}},
          {"RuneWarrior", 2, {8, 3}},
          {"RuneWarrior", 1, {6, 6}},
          {"RuneKnight", 1, {7, 5}}},
         0, 3, {"summon_dragon", "dispel", "disdain", "crown_sword_and_shield", "upgrade_unit", "summon_warrior"},
         {{2, 0}}, {}, {}, nullptr},
        {"a red warrior with one point left",
         {{"RuneWarrior", 1, {6, 2}}, {"RuneMage", 1, {10, 2}}}, 0, 1,
         {"haste", "", "summon_warrior", "", "weaken", ""}, {}, {}, {}, nullptr},
        {"killing blows: the blue general, a sorcerer with its ice blocks, a crystal",
         {{"RuneWarrior", 1, {6, 2}},
          {"RuneSorcerer", 2, {5, 1}, 5, 5},
          {"RuneMage", 2, {7, 1}, 5, 5},
          {"RuneDragon", 1, {2, 1}}},
         0, 5, {"meteor_strike", "", "", "", "", ""}, {}, {}, {{1, {3, 3}}, {1, {9, 3}}},
         [](PlayingLevel& level, std::vector<RunePawn*>&, std::deque<Bonus>&) {
             level.unitDrawer->General(2)->stats.health.value = 3;
             level.unitDrawer->PawnAt(0, 0)->stats.health.value = 5;
         }},
        {"a red dragon next to a crystal it can break",
         {{"RuneDragon", 1, {1, 1}}, {"RuneWarrior", 2, {2, 2}}},
         0, 5, {}, {}, {}, {},
         [](PlayingLevel& level, std::vector<RunePawn*>&, std::deque<Bonus>&) {
             level.unitDrawer->PawnAt(0, 0)->stats.health.value = 5;
         }},
        {"the last pawn of the round with timed modifiers",
         {{"RuneMage", 1, {6, 7}}, {"RuneWarrior", 2, {6, 4}}, {"RuneDragon", 1, {3, 8}}}, 0, 5,
         {"haste", "dispel", "weaken", "disdain", "", ""}, {}, {}, {},
         [](PlayingLevel& level, std::vector<RunePawn*>& units, std::deque<Bonus>& bonuses) {
             bonuses.emplace_back(2, 1);
             units[0]->stats.movementRange.modifiers.push_back(&bonuses.back());
             bonuses.emplace_back(-3, 0);
             units[0]->stats.attack.modifiers.push_back(&bonuses.back());
             bonuses.emplace_back(4, 2);
             units[1]->stats.defense.modifiers.push_back(&bonuses.back());
             for (RunePawn* p : level.unitDrawer->pawns)
                 if (p != units[0] && Bedrock::Cast<RunePlayerCharacter>(p)) p->stats.actionPoints.value = 0;
         }},
    };
}

// ---- Comparing models ---------------------------------------------------------------------

std::string PawnText(const MatchModel& m, const ModelPawn& p) {
    std::ostringstream os;
    os << p.key << " " << UnitClassName(p.unitClass) << " t" << int(p.team) << " @" << int(p.x) << "," << int(p.y)
       << " f" << int(p.facing) << (p.guardianActive ? " guard" : "") << (p.inRound ? " round" : "");
    for (int s = 0; s < kStatCount; ++s) os << " " << p.stats[StatId(s)];
    os << " max" << p.stats.maxHealth;
    const int owner = m.IndexOfId(p.iceOwner);
    if (owner >= 0) os << " ice of " << m.pawns[size_t(owner)].key;
    std::vector<std::string> mods;
    for (int i = 0; i < m.modifierCount; ++i) {
        const ModelModifier& mod = m.modifiers[size_t(i)];
        if (mod.pawnId == p.id)
            mods.push_back("[" + std::to_string(int(mod.stat)) + " " + std::to_string(mod.amount) + " for " +
                           std::to_string(mod.remainingRounds) + "]");
    }
    std::sort(mods.begin(), mods.end());
    for (const std::string& s : mods) os << " " << s;
    return os.str();
}

// Everything of the rules state, pawns by key.
std::string ModelText(const MatchModel& m) {
    std::ostringstream os;
    std::vector<std::string> pawns;
    for (int i = 0; i < m.pawnCount; ++i) pawns.push_back(PawnText(m, m.pawns[size_t(i)]));
    std::sort(pawns.begin(), pawns.end());
    for (const std::string& p : pawns) os << p << "\n";
    for (int c = 0; c < m.crownCount; ++c)
        os << "crown " << m.crowns[size_t(c)].ownerKey << " t" << int(m.crowns[size_t(c)].team) << " type "
           << int(m.crowns[size_t(c)].buffType) << "\n";
    for (int t = 0; t < 2; ++t) {
        os << "hand " << t + 1 << ":";
        for (CardId c : m.hands[size_t(t)].slots) os << " " << CardTag(c);
        os << "\ndeck " << t + 1 << ":";
        for (int i = 0; i < m.decks[size_t(t)].count; ++i) os << " " << CardTag(m.decks[size_t(t)].cards[size_t(i)]);
        os << "\n";
    }
    os << "crystals " << int(m.crystalCounts[0]) << " " << int(m.crystalCounts[1]) << "\n";
    const ModelPawn* current = m.CurrentPawn();
    os << "current " << (current ? current->key : 0) << " phase " << int(m.phase) << " winner " << int(m.winner) << "\n";
    return os.str();
}

// An action as far as it matters for its effect: an area ability's aim is left out, a
// meteor strike is known by the pawns its blast reaches.
std::string EffectOf(const MatchModel& m, Action a) {
    std::ostringstream os;
    os << ActionKindName(a.kind) << " slot " << int(a.cardSlot) << " buff " << int(a.buffType);
    if (a.kind == ActionKind::Summon || a.kind == ActionKind::Deploy) os << " " << UnitClassName(a.summonClass);
    if (a.kind == ActionKind::MeteorStrike) {
        os << " reaching";
        for (int i = 0; i < m.pawnCount; ++i)
            if (ManhattanDistance(m.pawns[size_t(i)].Tile(), a.Tile()) <= kMeteorStrikeRadius) os << " " << m.pawns[size_t(i)].key;
    } else if (a.kind == ActionKind::Skewer || a.kind == ActionKind::HolyBringer || a.kind == ActionKind::FuriousSwipe) {
        const TileCoord from = m.CurrentPawn()->Tile();
        std::optional<TileCoord> step =
            a.kind == ActionKind::FuriousSwipe ? FacingStep(from, a.Tile()) : LineStep(from, a.Tile());
        if (step) os << " toward " << step->x << "," << step->y;
    } else if (a.kind != ActionKind::AoEHeal && a.kind != ActionKind::PlasmaBolt && a.kind != ActionKind::WingStrike) {
        os << " at " << int(a.column) << "," << int(a.row);
    }
    os << " on";
    for (int i = 0; i < a.targetCount; ++i) os << " " << a.targets[size_t(i)];
    return os.str();
}

std::vector<uint8_t> BytesOf(const Bedrock::NetworkMessage& message) {
    std::vector<uint8_t> bytes(Bedrock::kMaxMessagePayload + 1);
    bytes[0] = message.id;
    uint8_t* cursor = bytes.data() + 1;
    const uint32_t size = message.SerializeTo(cursor);
    bytes.resize(1 + size);
    return bytes;
}

// ---- The test -------------------------------------------------------------------------------

void ExpectSameSets(const std::set<std::string>& rules, const std::set<std::string>& window) {
    for (const std::string& e : rules)
        EXPECT_TRUE(window.count(e)) << "the rules list " << e << ", which the window does not offer";
    for (const std::string& e : window)
        EXPECT_TRUE(rules.count(e)) << "the window offers " << e << ", which the rules do not list";
}

class MatchModelWindowTest : public CardMatchTest, public ::testing::WithParamInterface<Position> {
protected:
    // The position, fresh: the opening played without units, the position's units placed, the
    // turn given; this machine plays the acting team, so every action shows as its message.
    void Build() { Build(GetParam()); }

    void Build(const Position& p) {
        Restart();
        PlayOpening(0);
        units.clear();
        bonuses.clear();
        for (const Unit& u : p.units) {
            RunePawn* pawn = Spawn(u.cls, u.team, u.at);
            ASSERT_NE(pawn, nullptr) << u.cls << " at " << u.at.x << "," << u.at.y;
            pawn->stats.actionPoints.value = u.actionPoints;
            if (u.health > 0) pawn->stats.health.value = u.health;
            units.push_back(pawn);
        }
        for (int g : p.guarding) Bedrock::Cast<RuneKnight>(units[size_t(g)])->guardianActive = 1;
        for (const auto& [owner, tile] : p.iceBlocks) {
            RunePawn* block = Spawn("RuneIceBlock", units[size_t(owner)]->Team(), tile);
            ASSERT_NE(block, nullptr);
            Bedrock::Cast<RuneSorcerer>(units[size_t(owner)])->iceBlocks.push_back(Bedrock::Cast<RuneIceBlock>(block));
        }
        for (const auto& [team, type] : p.crowns) level->buffs->AddBuff(MakeCrownBuff(type, level->unitDrawer->General(team)));
        if (p.touch) p.touch(*level, units, bonuses);
        RunePawn* actor = p.current >= 0 ? units[size_t(p.current)] : level->unitDrawer->General(-p.current);
        if (!p.hand.empty()) SetHand(actor->Team(), p.hand);
        NetworkRole = actor->Team() == 1 ? ROLE_HOST : ROLE_CLIENT;
        // A new round: every unit placed here plays in it.
        level->stack.Reset();
        GiveTurnTo(actor, p.actionPoints);
        level->StartTurnTimer();
        ParkMouse();
        ASSERT_TRUE(In(level->currentTurnState));
        ASSERT_TRUE(BuildMatchTables(level->data, level->level, tables));
        ASSERT_TRUE(SnapshotOf(*level, tables, before));
        ASSERT_EQ(BoardDigestText(before), BoardDigestText(*level->unitDrawer));
        ASSERT_EQ(BoardDigest(before), BoardDigest(*level->unitDrawer));
        performed.clear();
        level->onPerformed = [this](const Action& a) { performed.push_back(a); };
    }

    void ParkMouse() {
        mouseX = mouseY = 2000;
        Frame();
    }

    // A window pixel on the tile that picks the pawn standing there (none on an empty tile).
    std::optional<Vec3> PixelOn(TileCoord tile) {
        RunePawn* wanted = level->unitDrawer->PawnAt(tile);
        const Vec3 centre = level->tileDrawer->TileCenter(tile.x, tile.y);
        for (float dz = 0.0f; dz > -0.5f; dz = dz > 0 ? -dz : 0.06f - dz)
            for (float dx = 0.0f; dx > -0.5f; dx = dx > 0 ? -dx : 0.06f - dx) {
                Vec3 at = level->camera->WorldToScreen(Vec3(centre.x + dx, centre.y, centre.z + dz));
                // The mouse reaches the match in whole pixels.
                at.x = float(int32_t(at.x));
                at.y = float(int32_t(at.y));
                level->tileDrawer->PickAt(at.x, at.y);
                if (level->tileDrawer->CursorColumn() != tile.x || level->tileDrawer->CursorRow() != tile.y) continue;
                if (level->unitDrawer->PickAt(at.x, at.y) == wanted) return at;
            }
        return std::nullopt;
    }

    bool ClickOnTile(TileCoord tile) {
        std::optional<Vec3> at = PixelOn(tile);
        EXPECT_TRUE(at.has_value()) << "no pixel of the tile " << tile.x << "," << tile.y << " picks only it";
        if (!at) return false;
        ClickAt(at->x, at->y);
        return true;
    }

    std::set<std::pair<int, int>> Highlighted() const {
        std::set<std::pair<int, int>> tiles;
        for (TileDrawer::TileInstance* t : level->tileDrawer->Tiles())
            if (t && t->highlighted) {
                TileCoord c = level->tileDrawer->WorldToTile(t->position.x, t->position.z);
                tiles.insert({c.x, c.y});
            }
        return tiles;
    }

    static std::set<std::pair<int, int>> AsSet(const std::vector<TileCoord>& tiles) {
        std::set<std::pair<int, int>> set;
        for (TileCoord t : tiles) set.insert({t.x, t.y});
        return set;
    }

    std::string StateName() const {
        for (const std::string& name : level->StateNames())
            if (level->FindState(name) == level->CurrentState()) return name;
        return "?";
    }

    RunePawn* Actor() const { return level->CurrentPawn(); }
    int ActionPoints() const { return Actor() ? Actor()->stats.actionPoints.Get(0) : 0; }

    // The window is waiting for the next choice (or the match is over).
    bool Settled() const {
        if (In(level->victoryState) || In(level->waitingState)) return true;
        if (Actor() == nullptr || ActionPoints() <= 0) return false;
        return In(level->currentTurnState) || In(level->selectCardState) || In(level->swapCardState);
    }

    bool Settle() {
        for (int i = 0; i < 4000; ++i) {
            if (Settled()) return true;
            Frame();
        }
        return false;
    }

    // The action the window started since `sent` messages were queued: its message (the
    // same bytes Encode gives), or the walk, or the swap.
    std::optional<Action> Started(size_t sent, int slot, const Hand& handBefore, std::optional<TileCoord> clicked = {}) {
        if (In(level->unitMovingState) && !level->unitMovingState.path.empty()) {
            Action a;
            a.kind = ActionKind::Move;
            a.team = before.CurrentPawn()->team;
            a.actor = before.CurrentPawn()->key;
            a.column = int8_t(level->unitMovingState.path.back().x);
            a.row = int8_t(level->unitMovingState.path.back().y);
            return a;
        }
        const std::vector<Bedrock::NetworkMessage*>& queued = session.outgoingMessages;
        for (size_t i = sent; i < queued.size(); ++i) {
            if (queued[i]->id == RuneSyncPawnMessage::kId) continue;
            std::optional<Action> a = Decode(*queued[i], before);
            EXPECT_TRUE(a.has_value()) << "message " << int(queued[i]->id);
            if (!a) return std::nullopt;
            if (slot >= 0 && a->kind == ActionKind::EndTurn && level->hands[a->team - 1] != handBefore) a->kind = ActionKind::Swap;
            if (slot >= 0 && a->kind != ActionKind::EndTurn) a->cardSlot = int8_t(slot);
            if (a->kind == ActionKind::Swap) {
                a->cardSlot = int8_t(slot);
                return a;
            }
            // The wire leaves out where an area or a direction was aimed; the window aimed at
            // the tile clicked.
            const bool aimed = a->kind == ActionKind::FuriousSwipe || a->kind == ActionKind::Skewer ||
                               a->kind == ActionKind::HolyBringer || a->kind == ActionKind::AoEHeal ||
                               a->kind == ActionKind::PlasmaBolt || a->kind == ActionKind::WingStrike;
            if (aimed && clicked) {
                a->column = int8_t(clicked->x);
                a->row = int8_t(clicked->y);
            }
            std::unique_ptr<Bedrock::NetworkMessage> encoded = Encode(*a);
            EXPECT_NE(encoded, nullptr) << ActionKindName(a->kind);
            if (encoded) {
                EXPECT_EQ(BytesOf(*encoded), BytesOf(*queued[i])) << ActionKindName(a->kind) << " encodes differently";
            }
            return a;
        }
        if (slot >= 0 && Actor() && level->hands[Actor()->Team() - 1] != handBefore) {
            Action a;
            a.kind = ActionKind::Swap;
            a.team = before.CurrentPawn()->team;
            a.actor = before.CurrentPawn()->key;
            a.cardSlot = int8_t(slot);
            return a;
        }
        return std::nullopt;
    }

    // Carries the started action to its end in the window and compares with Apply.
    void Finish(Action a, const std::string& how) {
        offered.insert(EffectOf(before, a));
        if (getenv("MODEL_DEBUG")) std::printf("  offered %s\n", EffectOf(before, a).c_str());
        // Perform was handed the action with its card's slot (a directed ability may leave
        // out the tile it was aimed at).
        ASSERT_FALSE(performed.empty()) << how << ": nothing went through Perform";
        Action handed = performed.front();
        if (!(handed.column >= 0 && handed.row >= 0)) {
            handed.column = a.column;
            handed.row = a.row;
        }
        EXPECT_EQ(EffectOf(before, handed), EffectOf(before, a)) << how;
        ASSERT_TRUE(Settle()) << how << ": the window did not come back to a choice; it is in " << StateName()
                              << "\n" << log->All().substr(log->All().size() > 3000 ? log->All().size() - 3000 : 0);
        EXPECT_TRUE(IsLegal(before, a)) << how << ": " << WhyIllegal(before, a);
        MatchModel applied = before;
        ActionOutcome outcome = Apply(applied, a);
        EXPECT_TRUE(outcome.applied) << how;
        MatchModel window;
        ASSERT_TRUE(SnapshotOf(*level, tables, window)) << how;
        EXPECT_EQ(BoardDigestText(applied), BoardDigestText(*level->unitDrawer)) << how;
        EXPECT_EQ(ModelText(applied), ModelText(window)) << how;
        ++carriedOut;
    }

    // Clicks each tile in a selection entered by `enter`; a click that starts an action is
    // carried out, and the position built again for the next one.
    void ClickEach(const std::vector<TileCoord>& tiles, const std::function<void()>& enter, int slot,
                   const std::string& how) {
        enter();
        const State<PlayingLevel>* selection = level->CurrentState();
        const std::string selectionName = StateName();
        for (TileCoord t : tiles) {
            const size_t sent = session.outgoingMessages.size();
            const Hand hand = Actor() ? level->hands[Actor()->Team() - 1] : Hand();
            if (!ClickOnTile(t)) continue;
            if (getenv("MODEL_DEBUG")) std::printf("%s: click %d,%d -> %s\n", how.c_str(), t.x, t.y, StateName().c_str());
            if (level->CurrentState() == selection) continue;
            std::optional<Action> a = Started(sent, slot, hand, t);
            const std::string where = how + " at " + std::to_string(t.x) + "," + std::to_string(t.y);
            if (a) Finish(*a, where);
            Build();
            enter();
            ASSERT_EQ(StateName(), selectionName) << where;
            selection = level->CurrentState();
        }
    }

    // ---- Command rows ----
    void ExploreRow(int row, const MatchTables::CommandRow& command) {
        Build();
        const std::string label = level->currentTurnState.GetLabel(level->ui.commandWindow, row);
        auto enter = [&] {
            ClickView(level->ui.commandWindow->Row(row));
            ParkMouse();
        };
        const size_t sent = session.outgoingMessages.size();
        enter();
        if (In(level->currentTurnState)) {
            std::optional<Action> a = Started(sent, -1, Hand());
            ASSERT_TRUE(a.has_value()) << label << " did nothing";
            Finish(*a, label);
            Build();
            return;
        }
        const ModelPawn& caster = *before.CurrentPawn();
        const ActionKind kind = command.kind;
        if (kind == ActionKind::FuriousSwipe) {
            EXPECT_EQ(Highlighted(), AsSet(AimTiles(before, kind, caster.Tile(), caster.facing))) << label;
            std::vector<TileCoord> fronts;
            for (TileCoord step : {TileCoord{0, -1}, TileCoord{0, 1}, TileCoord{-1, 0}, TileCoord{1, 0}})
                fronts.push_back({caster.x + step.x, caster.y + step.y});
            std::erase_if(fronts, [&](TileCoord t) { return !before.Inside(t); });
            ClickEach(fronts, enter, -1, label);
            return;
        }
        std::vector<TileCoord> aim = AimTiles(before, kind, caster.Tile());
        EXPECT_EQ(Highlighted(), AsSet(aim)) << label << " highlights other tiles";
        if (kind == ActionKind::Teleport) return ExploreTeleport(aim, enter, label);
        ClickEach(aim, enter, -1, label);
    }

    void ExploreTeleport(const std::vector<TileCoord>& aim, const std::function<void()>& enter, const std::string& label) {
        enter();
        for (TileCoord t : aim) {
            if (!ClickOnTile(t)) continue;
            if (!In(level->teleportSelectDestinationState)) continue;
            RunePawn* ally = level->teleportSelectDestinationState.pawn;
            ASSERT_NE(ally, nullptr);
            ParkMouse();
            std::vector<TileCoord> to = TeleportDestinationTiles(before, t);
            EXPECT_EQ(Highlighted(), AsSet(to)) << label << " from " << t.x << "," << t.y;
            // Every third free destination is carried out; the rest stand on the highlight.
            std::vector<TileCoord> sample;
            int n = 0;
            for (TileCoord d : to)
                if (!before.PawnAt(d) && n++ % 3 == 0) sample.push_back(d);
            for (TileCoord d : to)
                if (before.PawnAt(d)) sample.push_back(d);
            auto enterDestination = [&, t] {
                enter();
                ClickOnTile(t);
                ParkMouse();
            };
            ClickEach(sample, enterDestination, -1, label + " of " + std::to_string(t.x) + "," + std::to_string(t.y));
            Build();
            enter();
        }
    }

    // ---- Cards ----
    void ExploreCards() {
        const int team = before.CurrentPawn()->team;
        for (int slot = 0; slot < kHandSize; ++slot) {
            const CardId card = before.hands[size_t(team - 1)].slots[size_t(slot)];
            if (card == CardId::None) continue;
            Build();
            auto open = [&] {
                ChooseCommand("Cards");
                ParkMouse();
            };
            open();
            UIButton* button = CardButton(level->ui, slot);
            const bool greyed = button->normalColor.r < 0.75f;
            const ModelCost& cost = tables.cardCosts[size_t(card)];
            EXPECT_EQ(!greyed, cost.known && before.Stat(*before.CurrentPawn(), StatId::ActionPoints) >= cost.ap)
                << CardTag(card) << " is shown " << (greyed ? "greyed" : "playable");
            ExploreSwap(slot);
            if (greyed) continue;
            auto enter = [&, slot] {
                open();
                ClickCard(slot);
                ParkMouse();
            };
            Build();
            const size_t sent = session.outgoingMessages.size();
            const Hand hand = level->hands[size_t(team - 1)];
            enter();
            const ActionKind kind = CardAction(card);
            if (kind == ActionKind::CrownCard) {
                std::optional<Action> a = Started(sent, slot, hand);
                ASSERT_TRUE(a.has_value()) << CardTag(card);
                Finish(*a, CardTag(card));
                Build();
                continue;
            }
            const ModelPawn& caster = *before.CurrentPawn();
            std::vector<TileCoord> aim = AimTiles(before, kind, caster.Tile());
            EXPECT_EQ(Highlighted(), AsSet(kind == ActionKind::MeteorStrike ? std::vector<TileCoord>() : aim))
                << CardTag(card) << " highlights other tiles";
            if (kind == ActionKind::MeteorStrike) aim = MeteorSample();
            ClickEach(aim, enter, slot, CardTag(card));
            Build();
        }
    }

    // The meteor's distinct blasts the rules list, and a spread of other tiles.
    std::vector<TileCoord> MeteorSample() const {
        std::vector<TileCoord> tiles;
        for (const Action& a : LegalActions(before))
            if (a.kind == ActionKind::MeteorStrike && !ContainsTile(tiles, a.Tile())) tiles.push_back(a.Tile());
        for (int i = 0; i < before.width * before.height; i += 7) {
            TileCoord t{i % before.width, i / before.width};
            if (!ContainsTile(tiles, t)) tiles.push_back(t);
        }
        return tiles;
    }

    void ExploreSwap(int slot) {
        if (ActionPoints() <= 0) return;
        const size_t sent = session.outgoingMessages.size();
        const Hand hand = level->hands[size_t(Actor()->Team() - 1)];
        ClickView(SwapButton());
        ASSERT_TRUE(In(level->swapCardState));
        ClickCard(slot);
        std::optional<Action> a = Started(sent, slot, hand);
        ASSERT_TRUE(a.has_value()) << "the swap of slot " << slot;
        Finish(*a, "swap of slot " + std::to_string(slot));
        Build();
    }

    // This side checks its own actions too: a window action the rules refuse would show here.
    int Refusals() const {
        int n = 0;
        for (const std::string& line : log->lines) n += line.rfind("Warning: this side's ", 0) == 0;
        return n;
    }

    MatchTables tables;
    MatchModel before;
    std::vector<RunePawn*> units;
    std::deque<Bonus> bonuses;
    std::set<std::string> offered;
    std::vector<Action> performed;
    int carriedOut = 0;
};

TEST_P(MatchModelWindowTest, TheRulesListWhatTheWindowOffersAndApplyDoesWhatItDoes) {
    Build();
    if (HasFatalFailure()) return;
    const UnitClass actorClass = before.CurrentPawn()->unitClass;
    const int points = before.Stat(*before.CurrentPawn(), StatId::ActionPoints);
    const int rows = tables.Of(actorClass).commandCount;
    ASSERT_EQ(level->currentTurnState.GetCount(level->ui.commandWindow), rows + 1) << "command rows";
    for (int row = 0; row < rows; ++row) {
        Build();
        const MatchTables::CommandRow command = tables.Of(actorClass).commands[size_t(row)];
        const bool enabled = level->currentTurnState.CanHover(level->ui.commandWindow, row);
        EXPECT_EQ(enabled, points >= command.cost.ap) << "row " << row;
        if (!enabled) continue;
        if (command.kind == ActionKind::OpenCards) {
            ExploreCards();
            continue;
        }
        ExploreRow(row, command);
        if (HasFatalFailure()) return;
    }
    // "End Turn".
    {
        Build();
        const size_t sent = session.outgoingMessages.size();
        ChooseCommand("End Turn");
        std::optional<Action> a = Started(sent, -1, Hand());
        ASSERT_TRUE(a.has_value());
        Finish(*a, "End Turn");
    }
    std::set<std::string> listed;
    for (const Action& a : LegalActions(before)) {
        // Every third teleport destination and a spread of meteor tiles were carried out.
        if (a.kind == ActionKind::Teleport || a.kind == ActionKind::MeteorStrike) {
            EXPECT_TRUE(IsLegal(before, a));
            continue;
        }
        listed.insert(EffectOf(before, a));
    }
    std::set<std::string> windowed;
    for (const std::string& e : offered)
        if (e.rfind("Teleport", 0) != 0 && e.rfind("MeteorStrike", 0) != 0) windowed.insert(e);
    ExpectSameSets(listed, windowed);
    // The meteor: every blast the rules list is one the window strikes, and the other way round.
    std::set<std::string> meteors, windowMeteors;
    for (const Action& a : LegalActions(before))
        if (a.kind == ActionKind::MeteorStrike) meteors.insert(EffectOf(before, a));
    for (const std::string& e : offered)
        if (e.rfind("MeteorStrike", 0) == 0) windowMeteors.insert(e);
    ExpectSameSets(meteors, windowMeteors);
    EXPECT_EQ(Refusals(), 0) << "the rules refused an action the window built";
    std::printf("%s: %d actions carried out, %zu listed\n", GetParam().name, carriedOut, LegalActions(before).size());
}

// Together the seeded positions have the window build every kind of action of a turn (what
// the window offers being what the rules list), so that the test above carries each kind out
// and sees this side's check let it through.
class MatchModelPositionsTest : public MatchModelWindowTest {};

TEST_F(MatchModelPositionsTest, TogetherTheyOfferEveryKindOfActionOfATurn) {
    std::set<ActionKind> offered;
    for (const Position& p : Positions()) {
        Build(p);
        if (HasFatalFailure()) return;
        for (const Action& a : LegalActions(before)) offered.insert(a.kind);
    }
    for (int k = 1; k < kActionKindCount; ++k) {
        const ActionKind kind = ActionKind(k);
        if (kind == ActionKind::Deploy || kind == ActionKind::EndDeployment || kind == ActionKind::OpenCards) continue;
        EXPECT_TRUE(offered.count(kind)) << ActionKindName(kind) << " is offered in none of the positions";
    }
}

// A local action the rules do not allow, handed to Perform as a faulty window would: it is
// refused with a warning naming it, nothing is sent or told, and the board stays as it was.
TEST_F(MatchModelPositionsTest, ThisSidesIllegalActionIsRefusedWithAWarningAndChangesNothing) {
    Build(Positions().front());
    if (HasFatalFailure()) return;
    RunePawn* mage = Actor();
    RunePawn* far = level->unitDrawer->General(2);
    int told = 0;
    level->onPerformed = [&](const Action&) { ++told; };
    Action beyond = ActionBy(mage, ActionKind::PlasmaBolt);
    beyond.targets[beyond.targetCount++] = far->pawnID.key;
    Action tooDear = ActionBy(mage, ActionKind::Attack);
    tooDear.targets[tooDear.targetCount++] = units[2]->pawnID.key;
    struct Case {
        const char* what;
        Action action;
        int points;
        const char* warning;
    };
    const Case cases[] = {
        {"a bolt beyond reach", beyond, 5, "Warning: this side's PlasmaBolt is not legal (no such target or tile); it is refused.\r\n"},
        {"an attack with one point left", tooDear, 1,
         "Warning: this side's Attack is not legal (it costs 2 action points and 1 are left); it is refused.\r\n"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        mage->stats.actionPoints.value = c.points;
        const std::string board = BoardDigestText(*level->unitDrawer);
        const size_t sent = session.outgoingMessages.size();
        const int refusals = Refusals();
        EXPECT_FALSE(level->Perform(c.action));
        EXPECT_EQ(Refusals(), refusals + 1);
        EXPECT_EQ(log->lines.back(), c.warning);
        EXPECT_TRUE(In(level->currentTurnState));
        for (int i = 0; i < 10; ++i) Frame();
        EXPECT_TRUE(In(level->currentTurnState));
        EXPECT_EQ(BoardDigestText(*level->unitDrawer), board);
        EXPECT_EQ(session.outgoingMessages.size(), sent);
        EXPECT_EQ(told, 0);
    }
    // The same bolt at a pawn in reach is carried out.
    mage->stats.actionPoints.value = 5;
    Action near = ActionAt(mage, ActionKind::PlasmaBolt, {6, 6});
    near.targets[near.targetCount++] = units[2]->pawnID.key;
    EXPECT_TRUE(level->Perform(near));
    EXPECT_TRUE(In(level->plasmaBoltState));
    EXPECT_EQ(told, 1);
}

// ---- The deployment ----------------------------------------------------------------------

class MatchModelDeploymentTest : public CardMatchTest {
protected:
    // A fresh match at the deployment of the given team (team 1 deploys first; for team 2,
    // team 1 deploys the units of its first `redUnits` summon cards and ends).
    void ToDeployment(int team, int redUnits = 1) {
        Restart();
        StartMatch();
        Frame();
        ASSERT_TRUE(In(level->objectiveState));
        ClickAt(512, 100);
        ASSERT_TRUE(RunUntil(level->preDeploymentDisplayState));
        ClickAt(512, 100);
        ASSERT_TRUE(RunUntil(level->preDeploymentPhase));
        if (team == 2) {
            DeployTeam(redUnits);
            ASSERT_TRUE(RunUntil(level->preDeploymentDisplayState));
            ClickAt(512, 100);
            ASSERT_TRUE(RunUntil(level->preDeploymentPhase));
        }
        mouseX = mouseY = 2000;
        Frame();
        ASSERT_TRUE(BuildMatchTables(level->data, level->level, tables));
        ASSERT_TRUE(SnapshotOf(*level, tables, before));
        ASSERT_EQ(before.phase, MatchPhase::Deployment);
        ASSERT_EQ(before.deployingTeam, team);
    }

    void ExpectWindowMatches(const MatchModel& applied, const std::string& how) {
        MatchModel window;
        ASSERT_TRUE(SnapshotOf(*level, tables, window)) << how;
        EXPECT_EQ(BoardDigestText(applied), BoardDigestText(*level->unitDrawer)) << how;
        EXPECT_EQ(ModelText(applied), ModelText(window)) << how;
        EXPECT_EQ(applied.phase, window.phase) << how;
        EXPECT_EQ(applied.deployingTeam, window.deployingTeam) << how;
    }

    MatchTables tables;
    MatchModel before;
};

TEST_F(MatchModelDeploymentTest, EachSideDeploysWhatItsSummonCardsPlaceOnItsFreeSpawnTilesAndEnds) {
    for (int team = 1; team <= 2; ++team) {
        ToDeployment(team);
        if (HasFatalFailure()) return;
        std::set<std::string> listed, windowed;
        for (const Action& a : LegalActions(before)) listed.insert(EffectOf(before, a));
        const ModelHand hand = before.hands[size_t(team - 1)];
        for (int slot = 0; slot < kHandSize; ++slot) {
            if (hand.slots[size_t(slot)] == CardId::None) continue;
            const std::vector<TileCoord> spawns = AimTiles(before, ActionKind::Deploy, {0, 0});
            for (TileCoord tile : spawns) {
                ToDeployment(team);
                ClickCard(slot);
                if (!In(level->selectSpawnPointState)) break;  // not a summon: the click does nothing
                mouseX = mouseY = 2000;
                Frame();
                std::set<std::pair<int, int>> highlighted;
                for (TileDrawer::TileInstance* t : level->tileDrawer->Tiles())
                    if (t && t->highlighted) {
                        TileCoord c = level->tileDrawer->WorldToTile(t->position.x, t->position.z);
                        highlighted.insert({c.x, c.y});
                    }
                std::set<std::pair<int, int>> expected;
                for (TileCoord t : spawns) expected.insert({t.x, t.y});
                EXPECT_EQ(highlighted, expected);
                const int pawnsBefore = int(level->unitDrawer->pawns.size());
                ClickTile(tile);
                if (!In(level->unitBeingSpawnedState)) continue;
                ASSERT_EQ(int(level->unitDrawer->pawns.size()), pawnsBefore + 1);
                Action a;
                a.kind = ActionKind::Deploy;
                a.team = uint8_t(team);
                a.cardSlot = int8_t(slot);
                a.summonClass = *UnitClassNamed(level->unitDrawer->pawns.back()->ClassName());
                a.column = int8_t(tile.x);
                a.row = int8_t(tile.y);
                windowed.insert(EffectOf(before, a));
                ASSERT_TRUE(RunUntil(level->preDeploymentPhase));
                MatchModel applied = before;
                EXPECT_TRUE(Apply(applied, a).applied) << WhyIllegal(before, a);
                ExpectWindowMatches(applied, EffectOf(before, a));
            }
        }
        // "End".
        ToDeployment(team);
        ClickView(level->ui.closeCards);
        Action end;
        end.kind = ActionKind::EndDeployment;
        end.team = uint8_t(team);
        windowed.insert(EffectOf(before, end));
        MatchModel applied = before;
        EXPECT_TRUE(Apply(applied, end).applied);
        if (team == 1) {
            ASSERT_TRUE(RunUntil(level->preDeploymentPhase));
            ExpectWindowMatches(applied, "End of team 1");
        } else {
            ASSERT_EQ(applied.phase, MatchPhase::CoinToss);
            ASSERT_TRUE(RunUntil(level->coinTossState));
            EXPECT_TRUE(LegalActions(applied).empty());
            ASSERT_TRUE(RunUntil(level->currentTurnState));
            // The coin toss is drawn by the window; the model is told who starts.
            ActionOutcome first = BeginTurns(applied, startingTeam);
            EXPECT_TRUE(first.applied);
            EXPECT_EQ(first.nextPawnKey, level->CurrentPawn()->pawnID.key);
            ExpectWindowMatches(applied, "the first turn");
        }
        EXPECT_EQ(listed, windowed) << "team " << team;
        for (const std::string& line : log->lines)
            EXPECT_NE(line.rfind("Warning: this side's ", 0), 0u) << "the rules refused a deployment the window built";
    }
}

INSTANTIATE_TEST_SUITE_P(SeededPositions, MatchModelWindowTest, ::testing::ValuesIn(Positions()),
                         [](const ::testing::TestParamInfo<Position>& info) { return "Position" + std::to_string(info.index); });

}  // namespace
}  // namespace match_test
