// Crown auras and status cards as players meet them: what haste, disdain, weaken and
// dispel do to a unit's own stats, their selection and display, a general's crown raised
// as an action or played as a card by any unit of its team, the icons over the covered
// units, and auras whose general has left the board.
#include <cctype>
#include <cstdio>

#include "Buffs.h"
#include "CardMatchFixture.h"
#include "PlayingLevel_CrownBuffs.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_DisdainSelectState.h"
#include "PlayingLevel_SelectCardState.h"
#include "PlayingLevel_WaitingState.h"
#include "UnitDefinition.h"
#include "UnitRoster.h"

namespace match_test {
namespace {

// A modifier that adds to a stat for a number of rounds.
class Bonus : public StatModifier {
public:
    // The number of rounds belongs to the base class, so it is set in the body and cannot stand in
    // the initializer list.
    Bonus(int amount, int rounds) : amount(amount) { remainingRounds = rounds; }
    void Apply(int& value) const override { value += amount; }
    int amount;
};

// ---- The arithmetic on a unit without a match ----

class StatusArithmetic : public MatchTest {
protected:
    // There is no level in these tests, so the fixture loads the definitions itself and gives the
    // roster a 13 by 13 board, with tiles from 0 to 12 on both axes.
    void SetUp() override {
        MatchTest::SetUp();
        LoadAllUnitDefinitions();
        roster.Resize(13, 13);
    }
    void TearDown() override {
        roster.Clear();
        MatchTest::TearDown();
    }
    UnitRoster roster;
};

TEST_F(StatusArithmetic, EachCardChangesTheUnitsOwnStatsAsItsRuleSays) {
    RunePawn* warrior = roster.SpawnPawn("RuneWarrior", 1, 6, 6);
    ASSERT_NE(warrior, nullptr);
    PawnStats base;
    warrior->GetBaseStats(base);
    // The unit's unmodified values serve as the yardstick: weaken takes its fifth from them and
    // dispel returns to them, whatever the cases below store in the stats.
    const int baseAttack = base.attack.Get(0), baseMove = base.movementRange.Get(0);
    ASSERT_GT(baseAttack, 10);
    // The cast cuts the fraction off: an attack of 33 would give 6.6 and so 6. The expectations
    // must be rounded the same way as the card's own effect.
    const int fifth = int(float(baseAttack) * 0.2f);
    // The stat holds a pointer to this local object, so the object must outlive its use there. The
    // last case, dispel, empties the list before the function ends.
    Bonus plusTwo(2, 3);
    struct Case {
        const char* name;
        void (*apply)(RunePawn&);
        int attackBefore, moveBefore;
        bool modifier;  // a +2 movement modifier
        int attackAfter, moveAfter;
    };
    // Haste adds 1 to the stored move and ignores the modifier: 4 becomes 5. Disdain starts from
    // the modified move: 4 + 2 - 1 stores 5, and results under 1 become 1. Weaken takes a fifth of
    // the base attack each time, so 33 goes to 27 and then 21. A result of exactly 0 stays, but a
    // negative one becomes 1.
    const Case cases[] = {
        {"haste", ApplyHaste, baseAttack, 4, false, baseAttack, 5},
        {"haste on a modified move", ApplyHaste, baseAttack, 4, true, baseAttack, 5},
        {"disdain", ApplyDisdain, baseAttack, 4, false, baseAttack, 3},
        {"disdain counts the modifier", ApplyDisdain, baseAttack, 4, true, baseAttack, 5},
        {"disdain never below 1", ApplyDisdain, baseAttack, 1, false, baseAttack, 1},
        {"disdain at 0", ApplyDisdain, baseAttack, 0, false, baseAttack, 1},
        {"weaken", ApplyWeaken, baseAttack, 4, false, baseAttack - fifth, 4},
        {"weaken twice", ApplyWeaken, baseAttack - fifth, 4, false, baseAttack - 2 * fifth, 4},
        {"weaken to exactly 0", ApplyWeaken, fifth, 4, false, 0, 4},
        {"weaken below 0 gives 1", ApplyWeaken, fifth - 1, 4, false, 1, 4},
        {"dispel", ApplyDispel, 3, 9, true, baseAttack, baseMove},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // One warrior serves all the cases, so both stats and their modifier lists are set anew
        // each time; otherwise one card's effect would carry over into the next case.
        warrior->stats.attack.value = c.attackBefore;
        warrior->stats.attack.modifiers.clear();
        warrior->stats.movementRange.value = c.moveBefore;
        warrior->stats.movementRange.modifiers.clear();
        if (c.modifier) warrior->stats.movementRange.modifiers.push_back(&plusTwo);
        c.apply(*warrior);
        EXPECT_EQ(warrior->stats.attack.value, c.attackAfter);
        const bool dispelled = c.apply == ApplyDispel;
        EXPECT_EQ(warrior->stats.movementRange.value, c.moveAfter);
        // The list must be empty after dispel, or when nothing was put into it. Haste on a
        // modified move and disdain with a modifier must leave the modifier in place.
        EXPECT_EQ(warrior->stats.movementRange.modifiers.empty(), dispelled || !c.modifier);
    }
}

TEST_F(StatusArithmetic, EveryAuraWhoseOwnerLeftTheBoardIsDroppedAtTheNextRefresh) {
    RunePawn* red = roster.SpawnPawn("RuneGeneral", 1, 6, 1);
    RunePawn* blue = roster.SpawnPawn("RuneGeneral", 2, 6, 11);
    RunePawn* redWarrior = roster.SpawnPawn("RuneWarrior", 1, 6, 2);
    RunePawn* blueWarrior = roster.SpawnPawn("RuneWarrior", 2, 6, 10);
    BuffList list(&roster);
    // Auras owned by units other than the general (as cards once gave them) included.
    list.AddBuff(MakeCrownBuff(0, red));
    list.AddBuff(MakeCrownBuff(1, redWarrior));
    list.AddBuff(MakeCrownBuff(2, blueWarrior));
    list.AddBuff(MakeCrownBuff(1, blue));
    ASSERT_EQ(list.buffs.size(), 4u);
    // The two owners that leave hold entries 1 and 2 of the list. As neighbours they also catch a
    // removal loop that steps over the entry after the one it has just erased.
    roster.DespawnPawn(redWarrior);
    roster.DespawnPawn(blueWarrior);
    list.RefreshBuffs();
    ASSERT_EQ(list.buffs.size(), 2u) << "the generals keep theirs";
    // The auras that remain keep their order: red's was added first and blue's last.
    EXPECT_EQ(list.buffs[0]->owner, red);
    EXPECT_EQ(list.buffs[1]->owner, blue);
    roster.DespawnPawn(red);
    roster.DespawnPawn(blue);
    list.RefreshBuffs();
    EXPECT_TRUE(list.buffs.empty());
}

// ---- Status cards in the match ----

class StatusCardsTest : public CardMatchTest {
protected:
    // The unit plays the card from slot 0 and clicks the target; true when it took.
    bool PlayOn(const char* card, RunePawn* target) {
        // The window spends the card played before as it opens: the new hand comes after.
        OpenCards();
        ClickView(level->ui.closeCards);
        SetHand(level->CurrentPawn()->Team(), {card});
        OpenCards();
        ClickCard(0);
        if (target) ClickTile(level->TileOf(*target));
        // Success means that both the card window and the card's target selection have been left.
        // A refused target leaves the selection open and gives false.
        return !In(level->selectCardState) && level->CurrentState() != level->FindState(SelectStateOf(card));
    }
    // Turns a card's tag into the name of its selection state: "haste" becomes
    // "PlayingLevel_HasteSelectState". Just the first letter changes, which suits tags of one
    // word.
    static std::string SelectStateOf(const std::string& card) {
        std::string name = card;
        name[0] = char(std::toupper(name[0]));
        return "PlayingLevel_" + name + "SelectState";
    }
};

TEST_F(StatusCardsTest, EachCardIsAimedAtItsSideWithinSixAndShownForOneAndAHalfSeconds) {
    struct Case {
        const char* card;
        bool onAlly;
        int sound;
        const char* selectLine;
        const char* executeLine;  // empty: none
        UI::Color colour;
    };
    // The log lines differ between cards: haste and disdain write a single line, on entering the
    // selection, while weaken and dispel write one for the selection and another for the effect.
    const Case cases[] = {
        {"haste", true, 5, "Entering PlayingLevel::HasteState.\r\n", "", {0, 1, 0, 0.5f}},
        {"disdain", false, 6, "Entering PlayingLevel::DisdainState.\r\n", "", {1, 0, 0, 0.5f}},
        {"weaken", false, 6, "Entering PlayingLevel::WeakenSelectState.\r\n", "Entering PlayingLevel::WeakenState.\r\n",
         {1, 0, 0, 0.5f}},
        {"dispel", true, 3, "Entering PlayingLevel::DispelSelectState.\r\n", "Entering PlayingLevel::DispelState.\r\n",
         {0, 1, 0, 0.5f}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        FreshMatch();
        RunePawn* caster = Spawn("RuneMage", 1, {6, 5});
        RunePawn* ally = Spawn("RuneWarrior", 1, {6, 8});
        RunePawn* enemy = Spawn("RuneWarrior", 2, {9, 6});
        // This unit is on the side the card is meant for, so distance alone can be the reason for
        // refusing it: 6 columns and 4 rows from the caster.
        RunePawn* far = Spawn("RuneWarrior", c.onAlly ? 1 : 2, {12, 9});  // 10 tiles away
        RunePawn* target = c.onAlly ? ally : enemy;
        // This one is within six tiles, 3 or 4 away, so its side alone can be the reason for
        // refusing it.
        RunePawn* wrong = c.onAlly ? enemy : ally;
        GiveTurnTo(caster, 5);
        const int init = caster->stats.initiative.value;
        // A copy, because the card changes the target's stats in place and the comparison below
        // needs the values from before.
        const PawnStats before = target->stats;
        SetHand(1, {c.card});
        OpenCards();
        // The lines of opening the window are dropped here, so the count below is of the click on
        // the card alone.
        log->Clear();
        ClickCard(0);
        State<PlayingLevel>* select = level->FindState(SelectStateOf(c.card));
        ASSERT_TRUE(In(*select));
        EXPECT_EQ(CountLines(c.selectLine), 1);
        auto& selection = static_cast<PlayingLevel_StatusCardSelectStateBase&>(*select);
        // A full diamond of radius 6 has 2 * 6 * 7 + 1 = 85 tiles, the caster's own included. From
        // (6, 5) the upper tip would be (6, -1), which leaves 84.
        EXPECT_EQ(selection.castTiles.size(), 84u) << "the diamond of 6 around (6, 5) without its tip off the board";
        {
            // This is the ally's tile for all four cards. Disdain and weaken colour it too,
            // although the ally cannot be their target, so the highlight shows the reach and not
            // who may be chosen.
            TileDrawer::TileInstance* tile = level->tileDrawer->GetTile(6, 8);
            ASSERT_NE(tile, nullptr);
            EXPECT_TRUE(tile->highlighted);
            EXPECT_FLOAT_EQ(tile->highlightColor.r, c.colour.r);
            EXPECT_FLOAT_EQ(tile->highlightColor.g, c.colour.g);
        }
        ClickTile(level->TileOf(*wrong));
        EXPECT_TRUE(In(*select)) << "a unit of the other side";
        ClickTile(level->TileOf(*far));
        EXPECT_TRUE(In(*select)) << "out of reach";
        // The tile is 3 + 2 = 5 away and so within reach; the click is refused because nobody
        // stands there. Refused clicks keep the selection open, which lets three of them share one
        // selection.
        ClickTile({3, 7});
        EXPECT_TRUE(In(*select)) << "an empty tile";
        ClickTile(level->TileOf(*target));
        ASSERT_FALSE(In(*select));
        if (*c.executeLine) {
            EXPECT_EQ(CountLines(c.executeLine), 1);
        }
        EXPECT_TRUE(level->selectCardState.cardPlayed);
        EXPECT_FALSE(level->turnTimer->running);
        // The costs are read from the card data, so the test goes on holding when the prices there
        // change.
        EXPECT_EQ(caster->stats.actionPoints.value, 5 - Card(c.card).ap);
        EXPECT_EQ(caster->stats.initiative.value, init - Card(c.card).init);
        EXPECT_EQ(Played(c.sound), 1);
        EXPECT_EQ(Started("BuffDebuffCircle"), 1);
        EXPECT_EQ(Started("BuffDebuffShower"), 1);
        const bool changed = target->stats.movementRange.value != before.movementRange.value ||
                             target->stats.attack.value != before.attack.value;
        EXPECT_EQ(changed, std::string(c.card) != "dispel") << "dispel on an unchanged unit changes nothing";
        // Taken while the effect is still running, as FramesIn then counts how long this very
        // state lasts. At 60 frames a second, 1.5 seconds are 90 frames, with up to two more
        // allowed at the edges.
        State<PlayingLevel>* execution = level->CurrentState();
        const int frames = FramesIn(*execution);
        EXPECT_GE(frames, 90);
        EXPECT_LE(frames, 92);
        EXPECT_TRUE(In(level->currentTurnState));
        // The timer stood still during the effect and must run again once the turn is back.
        EXPECT_TRUE(level->turnTimer->running);
    }
}

TEST_F(StatusCardsTest, TwoHastesLastAndADispelUndoesHasteAndWeaken) {
    FreshMatch();
    RunePawn* caster = Spawn("RuneMage", 1, {6, 5});
    RunePawn* ally = Spawn("RuneWarrior", 1, {6, 7});
    RunePawn* enemyCaster = Spawn("RuneMage", 2, {8, 7});
    PawnStats base;
    ally->GetBaseStats(base);
    GiveTurnTo(caster, 5);
    ASSERT_TRUE(PlayOn("haste", ally));
    ASSERT_TRUE(RunUntil(level->currentTurnState));
    ASSERT_TRUE(PlayOn("haste", ally));
    ASSERT_TRUE(RunUntil(level->currentTurnState));
    EXPECT_EQ(ally->stats.movementRange.value, base.movementRange.Get(0) + 2);
    // A new round does not wear it off.
    BeginNewRound(level->board().pawns);
    EXPECT_EQ(ally->stats.movementRange.Get(0), base.movementRange.Get(0) + 2);
    GiveTurnTo(enemyCaster, 5);
    ASSERT_TRUE(PlayOn("weaken", ally));
    ASSERT_TRUE(RunUntil(level->currentTurnState));
    EXPECT_LT(ally->stats.attack.value, base.attack.Get(0));
    GiveTurnTo(caster, 5);
    ASSERT_TRUE(PlayOn("dispel", ally));
    ASSERT_TRUE(RunUntil(level->currentTurnState));
    EXPECT_EQ(ally->stats.movementRange.value, base.movementRange.Get(0));
    EXPECT_EQ(ally->stats.attack.value, base.attack.Get(0));
}

TEST_F(StatusCardsTest, ARightClickLeavesTheCardInTheHandAndUnpaid) {
    FreshMatch();
    RunePawn* caster = Spawn("RuneMage", 1, {6, 5});
    GiveTurnTo(caster, 5);
    SetHand(1, {"disdain"});
    OpenCards();
    ClickCard(0);
    ASSERT_TRUE(In(level->disdainSelectState));
    RightClick();
    EXPECT_TRUE(In(level->currentTurnState));
    EXPECT_EQ(caster->stats.actionPoints.value, 5);
    // Opening the window is what removes a played card from the hand. Checking the slot before
    // this call would prove nothing, since a card that was played would still be there.
    OpenCards();
    EXPECT_EQ(level->hands[0][0], "disdain");
}

// ---- Crown auras ----

class CrownTest : public CardMatchTest {
protected:
    // Gives null while the general has no aura, so tests check the result before they use it.
    Buff* AuraOf(const RunePawn* general) const { return level->buffs->BuffOf(general); }
};

TEST_F(CrownTest, AGeneralRaisesACrownAsAnActionAndASecondReplacesTheFirst) {
    FreshMatch();
    RunePawn* general = level->board().General(1);
    const TileCoord at = level->TileOf(*general);
    const int in = at.y < 6 ? 1 : -1;  // towards the middle of the board
    RunePawn* near = Spawn("RuneWarrior", 1, {at.x, at.y + 2 * in});
    RunePawn* enemy = Spawn("RuneWarrior", 2, {at.x + 1, at.y + 2 * in});
    ASSERT_NE(near, nullptr);
    ASSERT_NE(enemy, nullptr);
    GiveTurnTo(general, 5);
    const int init = general->stats.initiative.value;
    const ActionPrototype& sword = level->data.actions.at("crown_long_sword");
    testing::internal::CaptureStdout();
    ChooseCommand(sword.label);
    const std::string printed = testing::internal::GetCapturedStdout();
    EXPECT_NE(printed.find("initiative " + std::to_string(sword.init) + "\n"), std::string::npos);
    Buff* aura = AuraOf(general);
    ASSERT_NE(aura, nullptr);
    EXPECT_EQ(aura->name, "crown_long_sword");
    EXPECT_EQ(aura->affected, (std::vector<RunePawn*>{near}));
    EXPECT_EQ(general->stats.actionPoints.value, 5 - sword.ap);
    EXPECT_EQ(general->stats.initiative.value, init - sword.init);
    EXPECT_EQ(Played(4), 1);
    EXPECT_EQ(Started("BuffDebuffCircle"), 1);
    EXPECT_EQ(Started("BuffDebuffShower"), 1);
    EXPECT_TRUE(In(level->currentTurnState));
    PawnStats base;
    near->GetBaseStats(base);
    EXPECT_EQ(level->StatsAfterBuffs(*near).attack.value, near->stats.attack.value + int(float(base.attack.Get(0)) * 0.2f));
    EXPECT_EQ(level->StatsAfterBuffs(*enemy).attack.value, enemy->stats.attack.value);
    // The icon over the covered unit.
    std::vector<const UI::View*> icons = level->buffOverlay.IconsOver(near);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->image, TexturePath("CG_Icon_CrownLongSword.png"));
    EXPECT_FLOAT_EQ(icons[0]->width, 40);
    EXPECT_TRUE(level->buffOverlay.IconsOver(enemy).empty());

    ChooseCommand(level->data.actions.at("crown_shield").label);
    ASSERT_EQ(level->buffs->buffs.size(), 1u) << "one aura per general";
    EXPECT_EQ(level->buffs->buffs[0]->name, "crown_shield");
    icons = level->buffOverlay.IconsOver(near);
    ASSERT_EQ(icons.size(), 1u);
    EXPECT_EQ(icons[0]->image, TexturePath("CG_Icon_CrownShield.png"));
    EXPECT_EQ(level->StatsAfterBuffs(*near).attack.value, near->stats.attack.value) << "the sword is gone";
}

TEST_F(CrownTest, ACrownCardRaisesTheGeneralsAuraWhoeverPlaysIt) {
    FreshMatch();
    RunePawn* general = level->board().General(2);
    const TileCoord at = level->TileOf(*general);
    const int in = at.y < 6 ? 1 : -1;
    RunePawn* player = Spawn("RuneMage", 2, {at.x, at.y + 6 * in});  // outside the aura
    RunePawn* near = Spawn("RuneWarrior", 2, {at.x, at.y + 2 * in});
    ASSERT_NE(player, nullptr);
    ASSERT_NE(near, nullptr);
    GiveTurnTo(player, 5);
    const int generalPoints = general->stats.actionPoints.value, generalInit = general->stats.initiative.value;
    const int init = player->stats.initiative.value;
    NetworkRole = ROLE_CLIENT;
    SetHand(2, {"crown_sword_and_shield"});
    OpenCards();
    record.sounds.clear();
    testing::internal::CaptureStdout();
    ClickCard(0);
    const std::string printed = testing::internal::GetCapturedStdout();
    NetworkRole = ROLE_LOCAL;
    EXPECT_TRUE(In(level->currentTurnState));
    ASSERT_EQ(level->buffs->buffs.size(), 1u);
    Buff* aura = level->buffs->buffs[0];
    EXPECT_EQ(aura->owner, general) << "the aura is the general's, as the peer will have it";
    EXPECT_EQ(aura->name, "crown_sword_and_shield");
    EXPECT_EQ(aura->affected, (std::vector<RunePawn*>{near}));
    EXPECT_EQ(player->stats.actionPoints.value, 5 - Card("crown_sword_and_shield").ap);
    EXPECT_EQ(player->stats.initiative.value, init - Card("crown_sword_and_shield").init);
    EXPECT_EQ(general->stats.actionPoints.value, generalPoints);
    EXPECT_EQ(general->stats.initiative.value, generalInit);
    EXPECT_TRUE(record.sounds.empty());
    EXPECT_EQ(Started("BuffDebuffCircle"), 0);
    EXPECT_EQ(printed.find("initiative"), std::string::npos);
    RuneBuffMessage* sent = nullptr;
    for (Bedrock::NetworkMessage* m : session.outgoingMessages)
        if (auto* b = dynamic_cast<RuneBuffMessage*>(m)) sent = b;
    ASSERT_NE(sent, nullptr);
    EXPECT_EQ(sent->team, 2);
    EXPECT_EQ(sent->buffType, 2);
    OpenCards();
    EXPECT_TRUE(level->hands[1][0].empty()) << "spent when the window opens again";
}

TEST_F(CrownTest, IconsFollowTheCoveredUnitsAndThePeersAuraIsAppliedWhileWaiting) {
    FreshMatch();
    RunePawn* general = level->board().General(1);
    const TileCoord at = level->TileOf(*general);
    const int in = at.y < 6 ? 1 : -1;
    RunePawn* near = Spawn("RuneWarrior", 1, {at.x + 1, at.y + in});
    ASSERT_NE(near, nullptr);
    GiveTurnTo(general, 5);
    ChooseCommand(level->data.actions.at("crown_shield").label);
    ASSERT_EQ(level->buffOverlay.IconsOver(near).size(), 1u);
    const float x0 = level->buffOverlay.IconsOver(near)[0]->x;
    // Moved next to the board's far side: out of the aura at the next refresh.
    level->board().PlacePawn(near, {at.x + 1, at.y + 5 * in});
    level->RefreshBuffOverlay();
    EXPECT_TRUE(level->buffOverlay.IconsOver(near).empty());
    level->board().PlacePawn(near, {at.x + 3, at.y + in});
    level->RefreshBuffOverlay();
    ASSERT_EQ(level->buffOverlay.IconsOver(near).size(), 1u);
    Frame();
    EXPECT_GT(level->buffOverlay.IconsOver(near)[0]->x, x0) << "the icon moved with its unit";
    // The blue general's aura arrives from the peer; the waiting state stays.
    RunePawn* blue = level->board().General(2);
    const TileCoord b = level->TileOf(*blue);
    RunePawn* blueNear = Spawn("RuneWarrior", 2, {b.x, b.y + (b.y < 6 ? 1 : -1)});
    ASSERT_NE(blueNear, nullptr);
    const int blueInit = blue->stats.initiative.value;
    level->SetState(level->waitingState);
    EXPECT_FALSE(ApplyPeerCrownBuff(level, 2, 7, CrownForm::Action)) << "an unknown kind";
    EXPECT_FALSE(ApplyPeerCrownBuff(level, 3, 0, CrownForm::Action)) << "no such team";
    ASSERT_TRUE(ApplyPeerCrownBuff(level, 2, 0, CrownForm::Action));
    EXPECT_TRUE(In(level->waitingState));
    ASSERT_NE(AuraOf(blue), nullptr);
    EXPECT_EQ(AuraOf(blue)->name, "crown_long_sword");
    EXPECT_EQ(blue->stats.initiative.value, blueInit - level->data.actions.at("crown_long_sword").init);
    EXPECT_EQ(level->buffOverlay.IconsOver(blueNear).size(), 1u);
    EXPECT_EQ(level->buffs->buffs.size(), 2u);
}

}  // namespace
}  // namespace match_test

namespace match_test {
namespace {

class CardMessagesTest : public CardMatchTest {};

// Each message type has a targetKey of its own, so the types are tried one after another. A
// message of another type, or null, gives 0.
uint32_t TargetKeyOf(Bedrock::NetworkMessage* m) {
    if (auto* haste = dynamic_cast<RuneHasteMessage*>(m)) return haste->targetKey;
    if (auto* disdain = dynamic_cast<RuneDisdainMessage*>(m)) return disdain->targetKey;
    if (auto* weaken = dynamic_cast<RuneWeakenMessage*>(m)) return weaken->targetKey;
    if (auto* dispel = dynamic_cast<RuneDispelMessage*>(m)) return dispel->targetKey;
    if (auto* upgrade = dynamic_cast<RuneUpgradeMessage*>(m)) return upgrade->targetKey;
    return 0;
}

TEST_F(CardMessagesTest, ACardPlayedOnAUnitTellsThePeerWhichUnit) {
    struct Case {
        const char* card;
        bool onAlly;
        uint8_t messageId;
    };
    const Case cases[] = {
        {"haste", true, RuneHasteMessage::kId},     {"disdain", false, RuneDisdainMessage::kId},
        {"weaken", false, RuneWeakenMessage::kId},  {"dispel", true, RuneDispelMessage::kId},
        {"upgrade_unit", true, RuneUpgradeMessage::kId},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.card);
        FreshMatch();
        RunePawn* caster = level->board().General(1);
        const TileCoord at = level->TileOf(*caster);
        const int in = at.y < 6 ? 1 : -1;
        RunePawn* target = Spawn("RuneWarrior", c.onAlly ? 1 : 2, {at.x + 2, at.y + 2 * in});
        ASSERT_NE(target, nullptr);
        const uint32_t key = target->pawnID.key;
        GiveTurnTo(caster, 5);
        SetHand(1, {c.card});
        OpenCards();
        NetworkRole = ROLE_HOST;
        ClickCard(0);
        ClickTile(level->TileOf(*target));
        NetworkRole = ROLE_LOCAL;
        std::vector<uint32_t> keys;
        for (Bedrock::NetworkMessage* m : session.outgoingMessages)
            if (m->id == c.messageId) keys.push_back(TargetKeyOf(m));
        // The upgrade replaces the unit: the message names the one that was clicked.
        EXPECT_EQ(keys, (std::vector<uint32_t>{key}));
    }
}

}  // namespace
}  // namespace match_test
