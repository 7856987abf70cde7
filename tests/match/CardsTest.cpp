// The card window as players meet it: what each card costs and shows, a played card
// leaving the hand as it is carried out, swapping cards for action points, and the upgrade
// card.
#include "CardMatchFixture.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_DetermineNextTurnState.h"
#include "PlayingLevel_HasteSelectState.h"
#include "PlayingLevel_HasteState.h"
#include "PlayingLevel_SelectCardState.h"
#include "PlayingLevel_SelectSpawnPointState.h"
#include "MatchAction.h"
#include "PlayingLevel_SwapCardState.h"
#include "PlayingLevel_TurnDisplayState.h"
#include "PlayingLevel_UnitBeingSpawnedState.h"
#include "PlayingLevel_UpgradeSelectState.h"
#include "PlayingLevel_UpgradeState.h"
#include "RuneKnight.h"
#include "RuneWarrior.h"

namespace match_test {
namespace {

// ---- Hand bookkeeping without a match ----

TEST(CardHand, ASwappedCardGoesToTheBottomOfTheDeckAndLeavesItsSlotEmpty) {
    struct Case {
        int slot;
        bool swapped;
    };
    // Slots 0 and 5 are the two ends of the six-slot hand and hold cards, so they swap. Slot 2 is
    // in range but holds an empty string, while -1 and 6 lie just outside either end. Those three
    // must return false and leave both the hand and the deck as they were.
    for (const Case c : {Case{0, true}, Case{5, true}, Case{2, false}, Case{-1, false}, Case{6, false}}) {
        SCOPED_TRACE(c.slot);
        Hand hand = {"haste", "weaken", "", "dispel", "summon_mage", "upgrade_unit"};
        std::vector<std::string> deck = {"summon_warrior", "meteor_strike"};
        // The swap clears the slot, so the name of the swapped card has to be read from this copy
        // when the deck is checked.
        const Hand before = hand;
        EXPECT_EQ(SwapCardIntoDeck(hand, deck, c.slot), c.swapped);
        if (c.swapped) {
            EXPECT_EQ(deck, (std::vector<std::string>{"summon_warrior", "meteor_strike", before[size_t(c.slot)]}));
            EXPECT_TRUE(hand[size_t(c.slot)].empty());
        } else {
            EXPECT_EQ(hand, before);
            EXPECT_EQ(deck.size(), 2u);
        }
    }
    // The refill takes the deck's earlier cards first: the swapped card comes back last.
    Hand hand = {"haste", "", "", "", "", ""};
    // The swap leaves six empty slots and the deck a, b, c, d, haste. Five cards cannot fill six
    // slots, so one slot stays empty, and the expected hand has that gap at the front with the
    // drawn cards behind it in deck order.
    std::vector<std::string> deck = {"a", "b", "c", "d"};
    ASSERT_TRUE(SwapCardIntoDeck(hand, deck, 0));
    RefillHand(hand, deck);
    EXPECT_EQ(hand, (Hand{"", "a", "b", "c", "d", "haste"}));
}

// SpendChosenCard clears the chosen slot and uses the played flag, which it takes by reference, to
// make sure this happens once per choice. The return value tells whether a card really left the
// hand.
TEST(CardHand, OnlyTheChosenCardLeavesTheHandAndOnlyOnce) {
    struct Case {
        int chosen;
        bool alreadyPlayed;
        bool spent;
    };
    // The cases are no choice (-1), a filled slot, the same slot with the flag already set, an
    // empty slot (3) and an index past the hand (9). Just the second one spends a card: slot 2
    // loses dispel and the other slots stay.
    for (const Case c : {Case{-1, false, false}, Case{2, false, true}, Case{2, true, false}, Case{3, false, false},
                         Case{9, false, false}}) {
        SCOPED_TRACE(testing::Message() << c.chosen << " " << c.alreadyPlayed);
        const Hand before = {"haste", "weaken", "dispel", "", "", ""};
        Hand hand = before;
        bool played = c.alreadyPlayed;
        EXPECT_EQ(SpendChosenCard(hand, c.chosen, played), c.spent);
        // The flag ends up set even when nothing was spent, as with -1 or an empty slot. A later
        // call therefore cannot take a card that has since arrived in that slot.
        EXPECT_TRUE(played);
        Hand expected = before;
        if (c.spent) expected[size_t(c.chosen)].clear();
        EXPECT_EQ(hand, expected);
        // The refill may have moved another card into the slot: it stays.
        hand[2] = "disdain";
        // The expectation gets the same new card, so the comparison after the second call fails if
        // that call clears slot 2 again.
        expected[2] = "disdain";
        EXPECT_FALSE(SpendChosenCard(hand, c.chosen, played)) << "a card is carried out once";
        EXPECT_EQ(hand, expected);
    }
}

// An empty string means that a class has no upgrade, which holds for the upgraded classes
// themselves as well as for generals, crystals and ice blocks. CardMatchFixture's FreshMatch
// relies on this too: it removes units with a non-empty result and has to name the three upgraded
// classes separately.
TEST(CardHand, OnlyWarriorsMagesAndDragonsUpgrade) {
    const std::pair<const char*, const char*> cases[] = {
        {"RuneWarrior", "RuneKnight"}, {"RuneMage", "RuneSorcerer"}, {"RuneDragon", "RuneNovaDragon"},
        {"RuneKnight", ""},            {"RuneSorcerer", ""},         {"RuneNovaDragon", ""},
        {"RuneGeneral", ""},           {"RuneCrystal", ""},          {"RuneIceBlock", ""},
    };
    for (const auto& [from, to] : cases) EXPECT_EQ(UpgradedClassOf(from), to) << from;
    // These labels are the keys under which an upgrade is counted, and the upgrade test below
    // looks them up with Count. NovaDragon is written as one word, so a label with a space in it
    // would count separately.
    EXPECT_EQ(UpgradeCounterOf("RuneKnight"), "Summon Knight");
    EXPECT_EQ(UpgradeCounterOf("RuneSorcerer"), "Summon Sorcerer");
    EXPECT_EQ(UpgradeCounterOf("RuneNovaDragon"), "Summon NovaDragon");
}

// ---- The card window ----

class CardsTest : public CardMatchTest {};

TEST_F(CardsTest, EachCardCostsItsActionPointsAndIsGreyAndDeadWhenTheyAreShort) {
    struct Case {
        const char* card;
        const char* opens;  // the state an affordable click leads to
    };
    const Case cases[] = {
        {"summon_warrior", "PlayingLevel_SelectSpawnPointState"},
        {"summon_mage", "PlayingLevel_SelectSpawnPointState"},
        {"summon_dragon", "PlayingLevel_SelectSpawnPointState"},
        {"upgrade_unit", "PlayingLevel_UpgradeSelectState"},
        {"haste", "PlayingLevel_HasteSelectState"},
        {"disdain", "PlayingLevel_DisdainSelectState"},
        {"weaken", "PlayingLevel_WeakenSelectState"},
        {"dispel", "PlayingLevel_DispelSelectState"},
        // Its last point spent, the turn passes.
        {"crown_shield", "PlayingLevel_TurnDisplayState"},
    };
    for (const Case& c : cases) {
        // Each card is tried on both sides of its price: with exactly its cost, the smallest
        // amount that must work, and with one point less, the largest that must not. The cost
        // comes from the card data, so the test follows a changed price.
        for (bool affordable : {false, true}) {
            SCOPED_TRACE(testing::Message() << c.card << (affordable ? " affordable" : " short"));
            // Every run needs its own match, because an affordable click leaves the previous one
            // inside a selection or with the turn already passed.
            FreshMatch();
            RunePawn* warrior = Spawn("RuneWarrior", 1, {6, 6});
            const int cost = Card(c.card).ap;
            ASSERT_GT(cost, 0);
            GiveTurnTo(warrior, affordable ? cost : cost - 1);
            // One point short of a cost of 1 is 0 points. The frame that GiveTurnTo runs then
            // already passes the turn on, so there is no card window to open and the grey button
            // cannot be checked for such a card.
            if (!affordable && cost == 1) {
                EXPECT_TRUE(In(level->turnDisplayState)) << "no points, no turn";
                continue;
            }
            // The card goes into slot 1 behind an empty slot 0, so one opening of the window shows
            // both kinds of button, and a mix-up of slot and position in the hand would show.
            SetHand(1, {"", c.card});
            OpenCards();
            UIButton* button = CardButton(level->ui, 1);
            EXPECT_TRUE(CardButton(level->ui, 0)->hidden) << "an empty slot";
            EXPECT_EQ(CardButton(level->ui, 0)->delegate, nullptr);
            EXPECT_FALSE(button->hidden);
            EXPECT_EQ(button->image, TexturePath(Card(c.card).img));
            const UI::Color expected = affordable ? UI::Color{1, 1, 1, 1} : UI::Color{0.5f, 0.5f, 0.5f, 1};
            EXPECT_EQ(button->normalColor, expected);
            // An affordable card darkens slightly under the mouse. A grey one keeps the same
            // colour for both states, so hovering gives no hint that it could be clicked.
            const UI::Color hover = affordable ? UI::Color{0.8f, 0.8f, 0.8f, 1} : expected;
            EXPECT_EQ(button->hoverColor, hover);
            ClickCard(1);
            // The slot is recorded for a grey card as well, before affordability matters. A chosen
            // slot alone is therefore no sign that a card is being played; the state and the
            // action points tell that.
            EXPECT_EQ(chosenCardSlot, 1);
            if (affordable) {
                EXPECT_EQ(level->CurrentState(), level->FindState(c.opens));
            } else {
                EXPECT_TRUE(In(level->selectCardState)) << "a grey card does nothing";
                EXPECT_EQ(warrior->stats.actionPoints.value, cost - 1);
            }
        }
    }
}

TEST_F(CardsTest, TheWindowShowsTheDeckTheSwapButtonAndTheCostOfAHoveredCard) {
    FreshMatch();
    RunePawn* warrior = Spawn("RuneWarrior", 1, {6, 6});
    GiveTurnTo(warrior, 3);
    SetHand(1, {"haste", "summon_dragon"});
    // resize cuts a longer deck or pads a shorter one, so the counter must read 7 whatever the
    // match dealt before.
    level->data.decks[0].resize(7, "summon_mage");
    OpenCards();
    EXPECT_EQ(level->ui.cardsCountValue->label, "7");
    EXPECT_FALSE(UI::FindView("cards_count")->hidden);
    EXPECT_FALSE(level->ui.swapCards->hidden);
    EXPECT_EQ(SwapButton()->delegate, &level->selectCardState);
    EXPECT_EQ(level->ui.closeCards->label, "Back");
    EXPECT_FLOAT_EQ(level->ui.apBackground->y, 518);
    EXPECT_TRUE(level->ui.commandWindow->hidden);
    EXPECT_EQ(level->marbles->available, 3u);
    // Hovering the dragon marks its 3 points and shows its description picture.
    float ax = 0, ay = 0;
    // The position is the button's corner, and the 5 added to each coordinate puts the mouse
    // inside the button instead of on its edge.
    CardButton(level->ui, 1)->AbsolutePosition(ax, ay);
    mouseX = ax + 5;
    mouseY = ay + 5;
    Frames(2);
    EXPECT_EQ(level->marbles->preview, 3u);
    EXPECT_FALSE(UI::FindView("cards_desc")->hidden);
    EXPECT_EQ(UI::FindView("cards_desc_txt")->image, TexturePath(Card("summon_dragon").desc_img));
    SwapButton()->AbsolutePosition(ax, ay);
    mouseX = ax + 5;
    mouseY = ay + 5;
    Frames(2);
    EXPECT_EQ(level->marbles->preview, 1u) << "a swap costs 1";
    EXPECT_EQ(UI::FindView("cards_desc_txt")->image, TexturePath("carddescription_swap.png"));
    // This point is away from both buttons. The marked points and the description must go once
    // nothing is hovered, or the cost of the last card would stay on show.
    mouseX = mouseY = 2000;
    Frames(2);
    EXPECT_EQ(level->marbles->preview, 0u);
    EXPECT_TRUE(UI::FindView("cards_desc")->hidden);
    ClickView(level->ui.closeCards);
    EXPECT_TRUE(In(level->currentTurnState));
    EXPECT_TRUE(level->ui.cards->hidden);
    EXPECT_TRUE(level->ui.swapCards->hidden);
    EXPECT_TRUE(level->ui.closeCards->hidden) << "Back belongs to the window";
}

// The moment of spending differs from the moment of choosing: a card stays in its slot while its
// target is being selected and leaves when the target is accepted. Cancelling must therefore keep
// it. The cards in slots 0 and 2 reveal a spend that hits the wrong slot.
TEST_F(CardsTest, APlayedCardLeavesTheHandAsItIsCarriedOut) {
    struct Case {
        const char* name;
        const char* card;
        bool carriedOut;
    };
    const Case cases[] = {
        {"summon placed", "summon_warrior", true},
        {"summon cancelled", "summon_warrior", false},
        {"haste carried out", "haste", true},
        {"upgrade cancelled", "upgrade_unit", false},
        {"upgrade carried out", "upgrade_unit", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshMatch();
        RunePawn* mage = Spawn("RuneMage", 1, {6, 6});
        RunePawn* warrior = Spawn("RuneWarrior", 1, {6, 7});
        GiveTurnTo(mage, 5);
        SetHand(1, {"weaken", c.card, "dispel"});
        OpenCards();
        ClickCard(1);
        const std::string card = c.card;
        if (card == "summon_warrior") {
            ASSERT_TRUE(In(level->selectSpawnPointState));
            if (c.carriedOut) {
                ClickTile(FreeSpawnTile());
                ASSERT_TRUE(In(level->unitBeingSpawnedState));
                EXPECT_TRUE(level->hands[0][1].empty()) << "spent as the tile is chosen";
                ASSERT_TRUE(RunUntil(level->selectCardState, 300));
                EXPECT_TRUE(level->hands[0][1].empty());
                EXPECT_EQ(Count(1, "Summon Warrior"), 1);
                EXPECT_EQ(mage->stats.actionPoints.value, 5 - Card(card).ap);
            } else {
                // A right click in the spawn selection leads back to the card window, whereas
                // cancelling an upgrade leads to the unit's turn. That is why the two are checked
                // in different places.
                RightClick();
                ASSERT_TRUE(In(level->selectCardState));
                EXPECT_EQ(level->hands[0][1], card);
            }
            EXPECT_EQ(level->hands[0][0], "weaken");
            EXPECT_EQ(level->hands[0][2], "dispel");
            // Both summon cases end in the card window, so the steps below, which wait for the
            // unit's turn and open the window from there, do not fit them.
            continue;
        }
        if (card == "haste") {
            ASSERT_TRUE(In(level->hasteSelectState));
            EXPECT_EQ(level->hands[0][1], card) << "chosen, not yet carried out";
            ClickTile(level->TileOf(*warrior));
            ASSERT_TRUE(In(level->hasteState));
        } else {
            ASSERT_TRUE(In(level->upgradeSelectState));
            EXPECT_EQ(level->hands[0][1], card) << "chosen, not yet carried out";
            if (c.carriedOut) {
                ClickTile(level->TileOf(*warrior));
                ASSERT_TRUE(In(level->upgradeState));
            } else {
                RightClick();
            }
        }
        // Checked before any further frame runs: the slot must be empty as soon as the effect
        // state is entered, not when the effect has finished or the window opens again.
        EXPECT_EQ(level->hands[0][1].empty(), c.carriedOut) << "spent as it is carried out";
        ASSERT_TRUE(RunUntil(level->currentTurnState, 300));
        OpenCards();
        EXPECT_EQ(level->hands[0][1].empty(), c.carriedOut);
        EXPECT_EQ(CardButton(level->ui, 1)->hidden, c.carriedOut);
        EXPECT_EQ(level->hands[0][0], "weaken");
        EXPECT_EQ(level->hands[0][2], "dispel");
        // Opening the window again spends nothing more.
        ClickView(level->ui.closeCards);
        OpenCards();
        EXPECT_EQ(level->hands[0][2], "dispel");
    }
}

TEST_F(CardsTest, ACardPlayedAsTheTurnEndsLeavesItsOwnTeamsHandWhenTheOtherTeamOpensItsWindow) {
    FreshMatch();
    RunePawn* mage = Spawn("RuneMage", 1, {6, 6});
    RunePawn* warrior = Spawn("RuneWarrior", 1, {6, 7});
    GiveTurnTo(mage, Card("haste").ap);
    SetHand(1, {"weaken", "haste", "dispel"});
    SetHand(2, {"disdain", "weaken", "dispel"});
    level->data.decks[0].assign(8, "summon_mage");
    OpenCards();
    ClickCard(1);
    ASSERT_TRUE(In(level->hasteSelectState));
    ClickTile(level->TileOf(*warrior));
    ASSERT_TRUE(In(level->hasteState));
    ASSERT_TRUE(RunUntil(level->currentTurnState, 300) || In(level->determineNextTurnState) ||
                In(level->turnDisplayState));
    // The red mage has no points left; the blue general opens its window first.
    GiveTurnTo(level->board().General(2), 5);
    OpenCards();
    EXPECT_EQ(level->hands[1][1], "weaken") << "the blue hand keeps its cards";
    EXPECT_EQ(level->hands[1][0], "disdain");
    // The turn's end may have refilled the red hand from its deck, closing the gaps.
    std::vector<std::string> red;
    for (const std::string& card : level->hands[0])
        if (!card.empty()) red.push_back(card);
    ASSERT_GE(red.size(), 2u);
    EXPECT_EQ(red[0], "weaken");
    EXPECT_EQ(red[1], "dispel");
    EXPECT_TRUE(std::all_of(red.begin() + 2, red.end(), [](const std::string& c) { return c == "summon_mage"; }))
        << "the played haste left the red hand";
}

// The refill at the team's next turn closes the gaps in the hand: the played card must have
// left its slot before, or the window would spend whichever card the refill moved there.
TEST_F(CardsTest, TheRefillAtTheTeamsNextTurnKeepsEveryCardButThePlayedOne) {
    FreshMatch();
    RunePawn* mage = Spawn("RuneMage", 1, {6, 6});
    RunePawn* warrior = Spawn("RuneWarrior", 1, {6, 7});
    GiveTurnTo(mage, Card("haste").ap + 1);
    SetHand(1, {"", "weaken", "haste", "dispel", "disdain", "upgrade_unit"});
    level->data.decks[0] = {"summon_warrior", "summon_dragon", "crown_shield"};
    OpenCards();
    ClickCard(2);
    ASSERT_TRUE(In(level->hasteSelectState));
    ClickTile(level->TileOf(*warrior));
    ASSERT_TRUE(In(level->hasteState));
    ASSERT_TRUE(RunUntil(level->currentTurnState, 300));
    // The team's next turn: the warrior comes first in a fresh order, and its hand is refilled.
    for (RunePawn* p : level->board().pawns) p->stats.initiative.value = 10;
    warrior->stats.initiative.value = 900;
    warrior->stats.actionPoints.value = 5;
    level->currentTurnState.currentPawn = nullptr;
    level->SetState(level->determineNextTurnState);
    ASSERT_EQ(level->CurrentPawn(), warrior);
    ASSERT_TRUE(RunUntil(level->currentTurnState, 600));
    OpenCards();
    EXPECT_EQ(level->hands[0],
              (Hand{"weaken", "dispel", "disdain", "upgrade_unit", "summon_warrior", "summon_dragon"}));
    EXPECT_EQ(level->data.decks[0], (std::vector<std::string>{"crown_shield"}));
}

// ---- Swapping ----

TEST_F(CardsTest, ASwapCostsOnePointAndTheLastPointEndsTheTurn) {
    struct Case {
        int points;
        bool networked;
    };
    std::vector<Action> told;
    for (const Case c : {Case{3, false}, Case{1, false}, Case{1, true}, Case{2, true}}) {
        SCOPED_TRACE(testing::Message() << c.points << (c.networked ? " networked" : " local"));
        FreshMatch();
        RunePawn* warrior = Spawn("RuneWarrior", 1, {6, 6});
        GiveTurnTo(warrior, c.points);
        SetHand(1, {"haste", "weaken", "dispel"});
        level->data.decks[0] = {"summon_mage"};
        OpenCards();
        ClickView(SwapButton());
        ASSERT_TRUE(In(level->swapCardState));
        EXPECT_FALSE(UI::FindView("swap_overlay")->hidden);
        told.clear();
        level->onPerformed = [&](const Action& a) { told.push_back(a); };
        const size_t logged = log->lines.size();
        if (c.networked) NetworkRole = ROLE_HOST;
        ClickCard(1);
        NetworkRole = ROLE_LOCAL;
        EXPECT_EQ(warrior->stats.actionPoints.value, c.points - 1);
        int endTurns = 0;
        for (Bedrock::NetworkMessage* m : session.outgoingMessages)
            if (m->id == RuneEndTurnMessage::kId) ++endTurns;
        // One action, the swap of its slot; the end of the turn it may bring is its own
        // doing, sent without the line of an end of turn chosen.
        ASSERT_EQ(told.size(), 1u);
        EXPECT_EQ(told[0].kind, ActionKind::Swap);
        EXPECT_EQ(told[0].cardSlot, 1);
        EXPECT_EQ(told[0].actor, warrior->pawnID.key);
        for (size_t i = logged; i < log->lines.size(); ++i) EXPECT_NE(log->lines[i], "Sending end turn message.\r\n");
        if (c.points == 1) {
            // The next turn may refill the red hand: the card is in the deck or back in the hand.
            const std::vector<std::string>& deck = level->data.decks[0];
            const Hand& hand = level->hands[0];
            EXPECT_EQ(std::count(deck.begin(), deck.end(), "weaken") + std::count(hand.begin(), hand.end(), "weaken"), 1);
            EXPECT_FALSE(In(level->swapCardState));
            EXPECT_TRUE(In(level->turnDisplayState)) << "the turn ended";
            EXPECT_EQ(endTurns, c.networked ? 1 : 0);
            EXPECT_TRUE(UI::FindView("swap_overlay")->hidden);
            continue;
        }
        EXPECT_EQ(endTurns, 0);
        EXPECT_EQ(level->data.decks[0], (std::vector<std::string>{"summon_mage", "weaken"}));
        EXPECT_TRUE(level->hands[0][1].empty());
        EXPECT_EQ(level->ui.cardsCountValue->label, "2");
        EXPECT_TRUE(In(level->swapCardState));
        EXPECT_TRUE(CardButton(level->ui, 1)->hidden);
        EXPECT_EQ(level->marbles->available, unsigned(c.points - 1));
        // The hand stays a card short: back in the window the slot is still empty.
        RightClick();
        ASSERT_TRUE(In(level->selectCardState));
        EXPECT_TRUE(level->hands[0][1].empty());
        EXPECT_EQ(level->hands[0][0], "haste");
        EXPECT_TRUE(CardButton(level->ui, 1)->hidden);
    }
}

// ---- Upgrades ----

TEST_F(CardsTest, AnUpgradedUnitKeepsItsPointsFacingAndPlaceInTheTurnOrder) {
    struct Case {
        const char* from;
        const char* to;
        const char* counter;
        bool self;  // the unit plays the card on itself
    };
    const Case cases[] = {
        {"RuneWarrior", "RuneKnight", "Summon Knight", false},
        {"RuneMage", "RuneSorcerer", "Summon Sorcerer", false},
        {"RuneDragon", "RuneNovaDragon", "Summon NovaDragon", false},
        {"RuneWarrior", "RuneKnight", "Summon Knight", true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::Message() << c.from << (c.self ? " on itself" : ""));
        FreshMatch();
        RunePawn* player = level->board().General(1);
        RunePawn* unit = Spawn(c.from, 1, {7, 7});
        Spawn("RuneKnight", 1, {3, 5});
        Spawn(c.from, 2, {10, 6});
        RunePawn* caster = c.self ? unit : player;
        // A new round that holds the unit.
        level->stack.roundList.clear();
        level->ComputeTurnOrder(nullptr, false);
        GiveTurnTo(caster, 5);
        unit->stats.actionPoints.value = c.self ? 5 : 1;
        unit->stats.health.value = 3;
        FacePawn(*unit, 2);
        const std::string oldName = unit->name.ToString();
        auto place = [&](const std::string& name) {
            const auto& list = level->stack.roundList;
            auto it = std::find_if(list.begin(), list.end(), [&](const StackEntry& e) { return e.name == name; });
            return it == list.end() ? -1 : int(it - list.begin());
        };
        const int oldPlace = place(oldName);
        ASSERT_GE(oldPlace, 0);
        const int casterInit = caster->stats.initiative.value;
        SetHand(1, {"upgrade_unit"});
        OpenCards();
        ClickCard(0);
        ASSERT_TRUE(In(level->upgradeSelectState));
        EXPECT_EQ(level->upgradeSelectState.upgradeTiles.size(), 1u) << "only the team's unit of a lower class";
        ClickTile({3, 5});
        EXPECT_TRUE(In(level->upgradeSelectState)) << "a knight is no upgrade target";
        ClickTile({10, 6});
        EXPECT_TRUE(In(level->upgradeSelectState)) << "an enemy is no upgrade target";
        record.sounds.clear();
        record.effects.clear();
        ClickTile({7, 7});
        ASSERT_TRUE(In(level->upgradeState));
        EXPECT_FALSE(OnBoard(unit));
        RunePawn* upgraded = level->board().PawnAt(7, 7);
        ASSERT_NE(upgraded, nullptr);
        EXPECT_EQ(upgraded->ClassName(), c.to);
        EXPECT_EQ(upgraded->Team(), 1);
        EXPECT_EQ(upgraded->stats.health.value, upgraded->stats.maxHealth) << "full health of the new class";
        EXPECT_EQ(upgraded->facing, 2);
        EXPECT_EQ(place(upgraded->name.ToString()), oldPlace);
        EXPECT_EQ(place(oldName) == -1 || oldName == upgraded->name.ToString(), true);
        EXPECT_EQ(Count(1, c.counter), 1);
        EXPECT_EQ(Played(7), 1);
        EXPECT_EQ(Started("upgrade"), 1);
        EXPECT_EQ(Started("summon"), 1);
        const int cost = Card("upgrade_unit").ap;
        if (c.self) {
            EXPECT_EQ(level->CurrentPawn(), upgraded) << "the turn goes on with the new unit";
            EXPECT_EQ(upgraded->stats.actionPoints.value, 5 - cost);
        } else {
            EXPECT_EQ(upgraded->stats.actionPoints.value, 1);
            EXPECT_EQ(player->stats.actionPoints.value, 5 - cost);
            EXPECT_EQ(player->stats.initiative.value, casterInit - Card("upgrade_unit").init);
        }
        const int frames = FramesIn(level->upgradeState);
        EXPECT_GE(frames, 120);
        EXPECT_LE(frames, 122);
        EXPECT_TRUE(In(level->currentTurnState));
    }
}

// A knight is already upgraded and generals have no higher class, so the selection opens with no
// tiles. It must stay open on a click and be left by a right click at no cost, with the card not
// marked as played.
TEST_F(CardsTest, WithoutAUnitToUpgradeTheCardWaitsForARightClick) {
    FreshMatch();
    RunePawn* knight = Spawn("RuneKnight", 1, {6, 6});
    GiveTurnTo(knight, 5);
    SetHand(1, {"upgrade_unit"});
    OpenCards();
    ClickCard(0);
    ASSERT_TRUE(In(level->upgradeSelectState));
    EXPECT_TRUE(level->upgradeSelectState.upgradeTiles.empty());
    ClickTile({6, 6});
    EXPECT_TRUE(In(level->upgradeSelectState));
    RightClick();
    EXPECT_TRUE(In(level->currentTurnState));
    EXPECT_FALSE(level->selectCardState.cardPlayed);
    EXPECT_EQ(knight->stats.actionPoints.value, 5);
}

}  // namespace
}  // namespace match_test
