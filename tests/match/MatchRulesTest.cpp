// The match rules that need no board: hands, the end of the match, facing, banner fades,
// the turn timer, damage previews; the class table, the layout's tags, the handlers'
// hooks and the unit statistics' number format.
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <cstring>
#include <set>

#include "AttackRules.h"
#include "BannerFade.h"
#include "CreatableClasses.h"
#include "GameData.h"
#include "GameObjects/GameObjectManager.h"
#include "MatchHarness.h"
#include "MatchLayout.h"
#include "MatchRules.h"
#include "RuneGeneral.h"
#include "UnitDefinition.h"

namespace match_test {
namespace {

// Held cards close up to the left in their order and drawn cards follow them: x, -, y, -, z, w
// with the deck a, b, c becomes x, y, z, w, a, b and leaves c. When the deck runs out, the slots
// still empty stand in front, as in the second case. A full hand draws nothing.
TEST(MatchHands, RefillingTakesTheDecksFirstCardsForTheEmptySlotsInOrder) {
    struct Case {
        Hand hand;
        std::vector<std::string> deck;
        Hand handAfter;
        std::vector<std::string> deckAfter;
    };
    const Case cases[] = {
        {{"", "", "", "", "", ""}, {"a", "b", "c", "d", "e", "f", "g"}, {"a", "b", "c", "d", "e", "f"}, {"g"}},
        {{"", "", "", "", "", ""}, {"a", "b"}, {"", "", "", "", "a", "b"}, {}},
        {{"x", "", "y", "", "z", "w"}, {"a", "b", "c"}, {"x", "y", "z", "w", "a", "b"}, {"c"}},
        {{"x", "y", "z", "w", "v", "u"}, {"a"}, {"x", "y", "z", "w", "v", "u"}, {"a"}},
        {{"", "", "", "", "", ""}, {}, {"", "", "", "", "", ""}, {}},
    };
    for (const Case& c : cases) {
        Hand hand = c.hand;
        std::vector<std::string> deck = c.deck;
        RefillHand(hand, deck);
        EXPECT_EQ(hand, c.handAfter);
        EXPECT_EQ(deck, c.deckAfter);
        EXPECT_EQ(hand.size(), size_t(kHandSize));
    }
}

// The result is 0 for an attacker at a smaller y, 1 at a larger y, 2 at a smaller x and 3 at a
// larger x. From (4, 3) to (5, 5) the distance is 1 in x and 2 in y, so y decides and gives 0.
// Equal distances also go to y: (6, 6) gives 1. On the same tile there is no direction, hence -1.
TEST(MatchFacing, ATargetTurnsAlongTheLongerAxisTowardsItsAttacker) {
    struct Case {
        TileCoord attacker, target;
        int facing;
    };
    const Case cases[] = {
        {{3, 5}, {5, 5}, 2}, {{7, 5}, {5, 5}, 3}, {{5, 2}, {5, 5}, 0}, {{5, 9}, {5, 5}, 1},
        {{4, 3}, {5, 5}, 0}, {{6, 6}, {5, 5}, 1}, {{2, 4}, {5, 5}, 2}, {{5, 5}, {5, 5}, -1},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FacingTowards(c.attacker, c.target), c.facing) << c.attacker.x << "," << c.attacker.y;
}

// Both fades take 0.5 s, and the second one ends with the banner. At 0.1 s alpha is 0.1 / 0.5 =
// 0.2; a 5 s banner at 4.75 s has 0.25 s left, which gives 0.5. The values at 4.49 s and 1.49 s
// lie just before the fade out begins.
TEST(MatchBanners, EachBannerFadesInHoldsAndFadesOut) {
    struct Case {
        float length, t, alpha;
    };
    const Case cases[] = {
        {5, 0, 0},     {5, 0.25f, 0.5f}, {5, 0.5f, 1}, {5, 4.49f, 1}, {5, 4.75f, 0.5f}, {5, 5, 0},
        {4, 0.25f, 0.5f}, {4, 3.4f, 1}, {4, 3.75f, 0.5f}, {2, 0.1f, 0.2f}, {2, 1.49f, 1}, {2, 1.75f, 0.5f},
    };
    for (const Case& c : cases) EXPECT_NEAR(BannerAlpha(c.t, 0.5f, c.length, 0.5f), c.alpha, 1e-4) << c.length << " " << c.t;
}

TEST(MatchTurnTimer, CountsTheCounterNotFramesAndKeepsItsTimeWhileStopped) {
    int64_t now = 0;
    // The timer reads `now` through the lambda, so assigning to it moves the clock. At 1000 counts
    // a second, 10000 counts are 10 s of the 60 s turn.
    TurnTimer timer([&] { return now; }, 1000);
    timer.Start();
    now = 10000;
    EXPECT_FALSE(timer.Update());
    EXPECT_FLOAT_EQ(timer.remaining, 50);
    timer.Stop();
    now = 40000;
    EXPECT_FALSE(timer.Update());
    EXPECT_FLOAT_EQ(timer.remaining, 50) << "stopped: an animation does not cost turn time";
    timer.Resume();
    now = 45000;
    // If this call started the count afresh, only 5 s would have passed at 50000 and 45 would
    // remain instead of 40.
    timer.Resume();  // running already: runs on
    now = 50000;
    timer.Update();
    EXPECT_FLOAT_EQ(timer.remaining, 40);
    now = 90000;
    EXPECT_FALSE(timer.Update()) << "0 s left is not yet run out";
    now = 90001;
    EXPECT_TRUE(timer.Update());
    EXPECT_FLOAT_EQ(timer.remaining, 0);
    EXPECT_FALSE(timer.running);
    now = 95000;
    EXPECT_FALSE(timer.Update()) << "tells once";
    // Start gives the full time back after a turn ran out, without needing an Update.
    timer.Start();
    EXPECT_FLOAT_EQ(timer.remaining, 60);
}

TEST(MatchDamagePreview, RoundsUpLikeTheDamageRule) {
    const int cases[][2] = {{10, 50}, {10, 33}, {7, 0}, {100, 100}, {13, 25}, {1, 99}};
    // The two functions are compared with each other, not with fixed numbers: a change to one
    // alone fails here, the same change to both passes.
    for (const auto& c : cases) EXPECT_EQ(PreviewDamage(c[0], c[1]), AttackDamage(c[0], c[1])) << c[0] << " " << c[1];
}

TEST(MatchClassTable, TheSummonIndexIsTheNameTableIndexAndTheRegistrationOrder) {
    const std::vector<std::string>& names = CreatableClassNames();
    ASSERT_EQ(names.size(), 25u);
    for (size_t i = 0; i < names.size(); ++i) {
        SCOPED_TRACE(names[i]);
        // Indices start at 1, as 0 is the answer for an unknown name. The empty names for 0 and 26
        // below check both ends of the 25 classes.
        EXPECT_EQ(CreatableClassIndex(names[i]), int(i) + 1);
        // Holds only if no other name entered the table first, which the harness's global
        // environment sees to. A single earlier name would shift these indices.
        EXPECT_EQ(NameTable::FindOrAdd(names[i]), uint16_t(i + 1)) << "registered before anything else";
        EXPECT_EQ(CreatableClassName(int(i) + 1), names[i]);
    }
    EXPECT_EQ(CreatableClassIndex("RuneSomething"), 0);
    EXPECT_EQ(CreatableClassName(0), "");
    EXPECT_EQ(CreatableClassName(26), "");
}

TEST_F(MatchTest, APawnKeyCarriesItsClassTableIndex) {
    UnitRoster roster;
    roster.Resize(5, 5);
    for (const char* cls : {"RuneWarrior", "RuneMage", "RuneDragon", "RuneIceBlock", "RuneGeneral"}) {
        // The pawn count picks a new tile each time, three to a row: (1, 0), (2, 0), (3, 0), (1,
        // 1), (2, 1).
        RunePawn* p = roster.SpawnPawn(cls, 2, 1 + int(roster.pawns.size() % 3), int(roster.pawns.size() / 3));
        ASSERT_NE(p, nullptr) << cls;
        EXPECT_EQ(ClassIndexOfKey(p->pawnID.key), CreatableClassIndex(cls)) << cls;
        EXPECT_EQ(*NameTable::Get(ClassIndexOfKey(p->pawnID.key)), cls);
    }
}

TEST_F(MatchTest, EveryCreatableClassIsRegisteredAndMakesItsOwnKind) {
    for (const std::string& name : CreatableClassNames()) {
        Bedrock::Object* object = GameObjectManager::Create(name);
        ASSERT_NE(object, nullptr) << name;
        // rfind from position 0 tests for a prefix: the object's name must begin with the class
        // name, and anything may follow.
        EXPECT_EQ(object->name.ToString().rfind(name, 0), 0u) << name;
        GameObjectManager::Delete(object);
    }
}

TEST(MatchLayoutTags, EveryTagTheMatchLooksUpIsInTheLayoutFile) {
    tinyxml2::XMLDocument document;
    const std::string path = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/XML/playinglevel_ui.xml";
    ASSERT_EQ(document.LoadFile(path.c_str()), tinyxml2::XML_SUCCESS);
    std::set<std::string> tags;
    // The elements still to visit are kept in a vector instead of recursing. Their order does not
    // matter, since the tags end up in a set.
    std::vector<const tinyxml2::XMLElement*> open{document.RootElement()};
    while (!open.empty()) {
        const tinyxml2::XMLElement* e = open.back();
        open.pop_back();
        if (const char* tag = e->Attribute("tag")) tags.insert(tag);
        for (const tinyxml2::XMLElement* c = e->FirstChildElement("ui"); c; c = c->NextSiblingElement("ui")) open.push_back(c);
    }
    // Checked one way only: tags in the file that the match never looks up are no failure.
    for (const auto& [tag, purpose] : MatchLayout::Tags()) EXPECT_TRUE(tags.count(tag)) << tag << " (" << purpose << ")";
}

TEST(MatchHandlers, HandlersKeepTheirHooksAfterTheHooksObjectIsGone) {
    GameData data;
    std::vector<std::string> calls;
    {
        // The hooks die with this block, before the handlers run, so the handlers must own copies.
        // `calls` is declared outside because the copied lambdas still refer to it.
        MatchHandlerHooks temporary;
        temporary.enterState = [&calls](const std::string& s) { calls.push_back(s); };
        temporary.attackTargeting = [&calls](const std::string& t) { calls.push_back("attack " + t); };
        data.BindActionHandlers(temporary);
        temporary.enterState = nullptr;  // changing the hooks afterwards changes nothing
    }
    data.actions.at("move").handler();
    data.actions.at("warrior_attack").handler();
    EXPECT_EQ(calls, (std::vector<std::string>{"PlayingLevel_SelectPathState", "attack warrior_attack"}));
}

TEST(MatchUnitStatistics, AreReadAsDecimalNumbersOnly) {
    struct Case {
        const char* actionPoints;
        int expected;
    };
    // Reading stops at the first character that is no decimal digit, so "0x10" gives 0 and "7abc"
    // gives 7, while leading blanks and a minus sign are accepted. "junk" has no number at all and
    // leaves the preset 9.
    const Case cases[] = {{"5", 5}, {"0x10", 0}, {" 12", 12}, {"7abc", 7}, {"-3", -3}, {"junk", 9}};
    for (const Case& c : cases) {
        std::string text = std::string("<unit><stats><actionPoints>") + c.actionPoints +
                           "</actionPoints><initiative>0x20</initiative></stats></unit>";
        tinyxml2::XMLDocument document;
        ASSERT_EQ(document.Parse(text.c_str()), tinyxml2::XML_SUCCESS);
        PawnStats stats;
        stats.maxActionPoints.value = 9;
        // The preset differs from 0, so the result shows that 0 was really read and the field not
        // just left alone.
        stats.initiative.value = 4;
        LoadStats(document, stats);
        EXPECT_EQ(stats.maxActionPoints.value, c.expected) << c.actionPoints;
        EXPECT_EQ(stats.initiative.value, 0) << "0x20 is 0 followed by letters";
    }
}

}  // namespace
}  // namespace match_test
