/*
 * Checks the shipped XML data and the code that reads it, from raw text up to bound handlers. The
 * ShippedData tests load the real resource files and cross-check them: actions and cards against
 * the handler tables, units against their expected assets, and the level against its own mirror
 * image. The remaining tests feed small inline documents, fixed number sequences or recording
 * hooks to one step at a time, so an expected result can be worked out by hand. Loading and
 * binding are separate steps that fill the same GameData maps, which is why some tests bind
 * handlers without loading any XML.
 */
#include <tinyxml2.h>

#include <cstring>
#include <set>

#include "GameData.h"
#include "LevelData.h"
#include "Pathfinding.h"
#include "RulesTestSupport.h"
#include "UnitDefinition.h"
#include "core/LogCapture.h"

namespace {

std::string Xml(const char* name) { return std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/XML/" + name; }

// Hooks that record what a handler asked the match to do.
struct RecordingHooks {
    MatchHandlerHooks hooks;
    std::vector<std::string> calls;
    // The lambdas capture this and append to calls, so the object has to stay where it was built
    // and outlive the handlers bound to its hooks. A copied or moved instance would still record
    // into the old one.
    RecordingHooks() {
        hooks.enterState = [this](const std::string& s) { calls.push_back("state " + s); };
        hooks.attackTargeting = [this](const std::string& t) { calls.push_back("attack " + t); };
        hooks.enterCardSelection = [this] { calls.push_back("cards"); };
        hooks.guardian = [this] { calls.push_back("guardian"); };
        // The string argument is dropped; just the crown type number reaches the record, so type 1
        // becomes "crown action 1".
        hooks.crownBuffAction = [this](int type, const std::string&) { calls.push_back("crown action " + std::to_string(type)); };
        hooks.crownBuffCard = [this](int type, const std::string&) { calls.push_back("crown card " + std::to_string(type)); };
        hooks.summonSetup = [this](const std::string& c, const std::string&) { calls.push_back("summon " + c); };
    }
};

class ShippedData : public RulesTest {};

// Decks name cards by tag and classes name actions by tag, so a typo in either place would surface
// only during play. This test follows those references in both directions and reports the tag at
// fault.
TEST_F(ShippedData, ActionsCardsAndDecksAreConsistent) {
    GameData data;
    ASSERT_TRUE(data.LoadActionPrototypes(Xml("prototype_actions.xml")));
    ASSERT_TRUE(data.LoadCardPrototypes(Xml("prototype_cards.xml")));
    ASSERT_TRUE(data.BuildDecks(Xml("prototype_cards.xml")));

    // Flattens the per-class lists into one set, so the loop below can ask whether at least one
    // class offers a given tag.
    std::set<std::string> offered;
    for (const auto& [cls, tags] : data.unitActions)
        for (const std::string& tag : tags) offered.insert(tag);
    for (const HandlerBinding& b : ActionHandlerBindings()) {
        // An ASSERT, because the at() call below would throw on a missing tag and hide which one
        // it was.
        ASSERT_TRUE(data.actions.count(b.tag)) << "no prototype for action " << b.tag;
        const ActionPrototype& p = data.actions.at(b.tag);
        EXPECT_FALSE(p.label.empty()) << b.tag;
        EXPECT_FALSE(p.desc.empty()) << b.tag;
        EXPECT_TRUE(offered.count(b.tag)) << "no class offers " << b.tag;
    }
    // The loop has shown that each bound tag has a prototype. With distinct tags in the table,
    // equal sizes then mean that no prototype is left without a handler.
    EXPECT_EQ(data.actions.size(), ActionHandlerBindings().size()) << "an action without a handler";

    const char* players[] = {"RuneGeneral", "RuneWarrior", "RuneKnight", "RuneMage", "RuneSorcerer", "RuneDragon", "RuneNovaDragon"};
    for (const char* cls : players) {
        ASSERT_TRUE(data.unitActions.count(cls)) << cls;
        const std::vector<std::string>& tags = data.unitActions.at(cls);
        for (const std::string& tag : tags) EXPECT_TRUE(data.actions.count(tag)) << cls << " offers undefined " << tag;
        auto has = [&](const char* t) { return std::find(tags.begin(), tags.end(), t) != tags.end(); };
        EXPECT_TRUE(has("move")) << cls;
        EXPECT_TRUE(has("card")) << cls;
        // The basic attack has three variants, and a playable class needs at least one of them,
        // while move and card are required by those exact tags.
        EXPECT_TRUE(has("attack") || has("warrior_attack") || has("dragon_attack")) << cls;
    }

    for (const HandlerBinding& b : CardHandlerBindings()) {
        ASSERT_TRUE(data.cards.count(b.tag)) << "no prototype for card " << b.tag;
        const CardPrototype& c = data.cards.at(b.tag);
        EXPECT_FALSE(c.label.empty() || c.desc.empty() || c.img.empty() || c.img2.empty() || c.desc_img.empty()) << b.tag;
    }
    EXPECT_EQ(data.cards.size(), CardHandlerBindings().size()) << "a card without a handler";

    for (const std::vector<std::string>& deck : data.decks) {
        EXPECT_GE(deck.size(), 25u);
        EXPECT_LE(deck.size(), 35u);
        size_t summons = 0;
        for (const std::string& tag : deck) {
            EXPECT_TRUE(data.cards.count(tag)) << "deck holds undefined card " << tag;
            // The bool result adds 0 or 1, so this counts the summon cards.
            summons += IsSummonCard(tag);
        }
        // Multiplying avoids the rounding of an integer division: a deck of 30 needs 8 summons,
        // because 7 * 4 = 28 falls short.
        EXPECT_GE(summons * 4, deck.size()) << "summons should be common";
        // Positions 0 to 5 are the opening hand, where BuildDecks must leave at least three
        // summons whatever order the shuffle gave.
        size_t opening = 0;
        for (size_t i = 0; i < 6; ++i) opening += IsSummonCard(deck[i]);
        EXPECT_GE(opening, 3u);
    }
}

TEST_F(ShippedData, UnitDefinitionsLoadWithEveryStat) {
    LoadAllUnitDefinitions();
    struct Expect {
        UnitDefinition& def;
        const char* mesh;
        const char* anim;
    };
    // File names are compared with their exact letter case, and the data mixes "Humanoid_anim.xml"
    // and "humanoid_anim.xml". Row order matters too: classes below runs parallel to this table,
    // and the loop treats indexes 0 to 6 as player units and 8 as the ice block.
    Expect all[] = {
        {RuneGeneral::Definition(), "General.mesh", "Humanoid_anim.xml"},
        {RuneWarrior::Definition(), "Warrior.mesh", "humanoid_anim.xml"},
        {RuneKnight::Definition(), "Knight.mesh", "humanoid_anim.xml"},
        {RuneMage::Definition(), "Mage.mesh", "humanoid_anim.xml"},
        {RuneSorcerer::Definition(), "Sorcerer.mesh", "humanoid_anim.xml"},
        {RuneDragon::Definition(), "Dragon.mesh", "Dragon_anim.xml"},
        {RuneNovaDragon::Definition(), "NovaDragon.mesh", "Dragon_anim.xml"},
        {RuneCrystal::Definition(), "Crystal.mesh", "Humanoid_anim.xml"},
        {RuneIceBlock::Definition(), "IceBlock.mesh", ""},
    };
    const char* classes[] = {"RuneGeneral", "RuneWarrior", "RuneKnight", "RuneMage", "RuneSorcerer",
                             "RuneDragon", "RuneNovaDragon", "RuneCrystal", "RuneIceBlock"};
    for (size_t i = 0; i < std::size(all); ++i) {
        SCOPED_TRACE(classes[i]);
        const UnitDefinition& def = all[i].def;
        EXPECT_EQ(def.mesh, all[i].mesh);
        EXPECT_EQ(def.animationSet, all[i].anim);
        // Cuts the five characters of ".mesh", so "General.mesh" gives "General" and the expected
        // textures "General_red.png" and "General_blue.png".
        std::string stem = std::string(all[i].mesh).substr(0, std::strlen(all[i].mesh) - 5);
        // The ice block has one texture for both teams, so it is checked against a single name
        // instead of the red and blue pair.
        if (i == 8) {
            EXPECT_EQ(def.texture, "RuneIceBlock.png");
        } else {
            EXPECT_EQ(def.team1Texture, stem + "_red.png");
            EXPECT_EQ(def.team2Texture, stem + "_blue.png");
        }
        tinyxml2::XMLDocument doc;
        // Parses the class file a second time, into a scratch PawnStats, so that the return value
        // of LoadStats can be checked for each class directly.
        ASSERT_EQ(doc.LoadFile(Xml((std::string(classes[i]) + ".xml").c_str()).c_str()), tinyxml2::XML_SUCCESS);
        PawnStats s;
        EXPECT_TRUE(LoadStats(doc, s)) << "all twelve statistics in order";
        EXPECT_GT(def.defaultStats.health.value, 0);
        bool player = i < 7;
        // Comparing two bools tests both directions: player units must have action points, and the
        // crystal and the ice block must have none.
        EXPECT_EQ(def.defaultStats.maxActionPoints.value > 0, player);
        if (player) {
            EXPECT_GT(def.defaultStats.animWalkSpeed, 0);
            // The sum lets a unit have either a plain attack range or a magic range; it fails when
            // both are zero.
            EXPECT_GT(def.defaultStats.attackRange.Get(0) + def.defaultStats.magicRange.Get(0), 0);
        }
    }
    EXPECT_TRUE(RuneCrystal::Definition().hasObb);
    // A new pawn takes its class defaults.
    RunePawn* warrior = GameObjectManager::CreateAs<RunePawn>("RuneWarrior");
    ASSERT_NE(warrior, nullptr);
    EXPECT_EQ(warrior->stats.health.value, RuneWarrior::Definition().defaultStats.health.value);
    EXPECT_EQ(warrior->animation.currentAnimation, 1);
    PawnStats base;
    EXPECT_EQ(warrior->GetBaseStats(base).attack.value, RuneWarrior::Definition().defaultStats.attack.value);
}

TEST_F(ShippedData, LevelIsSymmetricWithOneGeneralPerTeamAndFewSpawns) {
    LevelData level;
    ASSERT_TRUE(LoadLevelXMLData(Xml("level_13x13.xml"), level));
    ASSERT_EQ(level.width, 13u);
    ASSERT_EQ(level.height, 13u);
    // Index 0 counts red and index 1 blue.
    int generals[2] = {0, 0}, crystals[2] = {0, 0}, spawns[2] = {0, 0};
    for (const LevelUnit& u : level.units) {
        if (u.type == UNIT_RED_GENERAL) ++generals[0];
        if (u.type == UNIT_BLUE_GENERAL) ++generals[1];
        if (u.type == UNIT_RED_CRYSTAL) ++crystals[0];
        if (u.type == UNIT_BLUE_CRYSTAL) ++crystals[1];
    }
    std::set<int> kinds;
    for (int y = 0; y < 13; ++y)
        for (int x = 0; x < 13; ++x) {
            int t = level.TileAt(x, y);
            kinds.insert(t);
            spawns[0] += t == TILE_RED_SPAWN;
            spawns[1] += t == TILE_BLUE_SPAWN;
            // Mirrors across the middle row: row 0 pairs with row 12, and row 6 with itself, so a
            // spawn tile in row 6 would fail.
            int mirrored = level.TileAt(x, 12 - y);
            // Spawns swap colour under the mirror while other tiles must match exactly. Blue tiles
            // are skipped here; a blue tile facing another blue one is caught by the equal spawn
            // totals below, since each red tile already accounts for one blue tile.
            if (t == TILE_RED_SPAWN) {
                EXPECT_EQ(mirrored, TILE_BLUE_SPAWN);
            } else if (t != TILE_BLUE_SPAWN) {
                EXPECT_EQ(mirrored, t) << x << "," << y;
            }
        }
    EXPECT_EQ(generals[0], 1);
    EXPECT_EQ(generals[1], 1);
    EXPECT_GE(crystals[0], 1);
    EXPECT_EQ(crystals[0], crystals[1]);
    EXPECT_GE(spawns[0], 1);
    EXPECT_LE(spawns[0], 4);
    EXPECT_EQ(spawns[0], spawns[1]);
    EXPECT_GE(kinds.size(), 6u) << "the variants make the board look designed";

    Pathfinder pathfinder;
    ASSERT_TRUE(pathfinder.LoadFromFile(Xml("level_13x13.xml")));
    EXPECT_EQ(pathfinder.width, 13u);
    for (uint8_t w : pathfinder.weights) EXPECT_EQ(w, 1);

    // The starting units land on the board with their keys.
    ASSERT_TRUE(roster.ReadLevelXMLData(&level));
    // General() takes team numbers 1 and 2, whereas crystalCounts is indexed from 0, so
    // crystalCounts[0] is compared with the red count.
    ASSERT_NE(roster.General(1), nullptr);
    ASSERT_NE(roster.General(2), nullptr);
    EXPECT_EQ(roster.crystalCounts[0], crystals[0]);
    // Looking the pawn up by its own key must return the same object, which shows that the unit
    // was entered in the key index and not just placed.
    EXPECT_EQ(roster.GetPawn(roster.General(2)->pawnID.key), roster.General(2));
}

// Missing ap and init attributes read as 0, and an action without a tag is skipped with a warning.
// The two RuneWarrior elements add to one list, giving move then attack, and the tagless action
// inside the second adds nothing.
TEST(ActionReader, DefaultsAndAppendedUnitLists) {
    const char* text = R"(<data><actions><action tag="move" label="Move" desc="Walk"/>
        <action tag="attack" label="Attack" desc="Hit" ap="2" init="4"/><action label="no tag"/></actions>
        <units><unit type="RuneWarrior"><action tag="move"/></unit><unit type="RuneWarrior"><action tag="attack"/><action/></unit>
        <unit><action tag="move"/></unit></units></data>)";
    GameData data;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(data.LoadActionPrototypesFromText(text, std::strlen(text)));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("an action without a tag is skipped"), std::string::npos);
    EXPECT_EQ(data.actions.at("move").ap, 0);
    EXPECT_EQ(data.actions.at("move").init, 0);
    EXPECT_EQ(data.actions.at("attack").ap, 2);
    EXPECT_EQ(data.actions.at("attack").init, 4);
    EXPECT_EQ(data.unitActions.at("RuneWarrior"), (std::vector<std::string>{"move", "attack"}));
    // The length 13 covers the whole broken text. A failed load also discards what the earlier
    // successful one had stored, so the map ends up empty instead of holding stale actions.
    EXPECT_FALSE(data.LoadActionPrototypesFromText("<data><broken", 13));
    EXPECT_TRUE(data.actions.empty());
}

// Numbers are read as a decimal prefix: "7abc" gives 7, "-3" gives -3, and text that starts with
// no digit gives 0. "0x10" stops at the x and gives 0, not 16.
TEST(ActionReader, CostsAndQuantitiesAreDecimal) {
    const char* actions = R"(<data><actions><action tag="a" ap="0x10" init="7abc"/><action tag="b" ap="junk" init="-3"/>
        </actions></data>)";
    GameData data;
    ASSERT_TRUE(data.LoadActionPrototypesFromText(actions, std::strlen(actions)));
    EXPECT_EQ(data.actions.at("a").ap, 0) << "hexadecimal text reads its leading 0 only";
    EXPECT_EQ(data.actions.at("a").init, 7);
    EXPECT_EQ(data.actions.at("b").ap, 0);
    EXPECT_EQ(data.actions.at("b").init, -3);

    const char* cards = R"(<data><cards><card tag="c" ap="0x2" init="12"/></cards>
        <decks><deck tag="default"><card tag="haste" qty="0x3"/><card tag="heal" qty="2"/></deck></decks></data>)";
    ASSERT_TRUE(data.LoadCardPrototypesFromText(cards, std::strlen(cards)));
    EXPECT_EQ(data.cards.at("c").ap, 0);
    EXPECT_EQ(data.cards.at("c").init, 12);
    // The quantity "0x3" reads as 0, so haste drops out and two heal cards remain. Both cards are
    // equal, so the shuffle order cannot affect the comparison.
    ASSERT_TRUE(data.BuildDecksFromText(cards, std::strlen(cards), [] { return 0u; }));
    EXPECT_EQ(data.decks[0], (std::vector<std::string>{"heal", "heal"}));
}

TEST(HandlerBinding, EveryTagIsBoundToItsHook) {
    GameData data;
    RecordingHooks rec;
    data.BindActionHandlers(rec.hooks);
    data.BindCardHandlers(rec.hooks);
    // No XML has been loaded, so binding itself must create the map entries. A new handler has to
    // raise these counts and gain a row in the table below.
    ASSERT_EQ(data.actions.size(), 19u);
    ASSERT_EQ(data.cards.size(), 12u);
    struct Case {
        // Picks the map to search, because heal-like tags are not enough to tell them apart: the
        // three crown tags exist both as actions and as cards and lead to different hooks.
        bool card;
        const char* tag;
        const char* call;
    };
    const Case cases[] = {
        {false, "move", "state PlayingLevel_SelectPathState"},
        {false, "attack", "attack attack"},
        {false, "warrior_attack", "attack warrior_attack"},
        {false, "dragon_attack", "attack dragon_attack"},
        {false, "card", "cards"},
        {false, "furious_swipe", "state PlayingLevel_FuriousSwipeTargetState"},
        {false, "heal", "state PlayingLevel_HealSelectState"},
        {false, "aoeheal", "state PlayingLevel_AoEHealSelectState"},
        {false, "plasma_bolt", "state PlayingLevel_PlasmaBoltSelectState"},
        {false, "wing_strike", "state PlayingLevel_WingStrikeSelectState"},
        {false, "teleport", "state PlayingLevel_TeleportSelectUnitState"},
        {false, "iceblock", "state PlayingLevel_IceBlockSelectState"},
        {false, "holybringer", "state PlayingLevel_HolyBringerSelectState"},
        {false, "skewer", "state PlayingLevel_SkewerSelectState"},
        {false, "guardian", "guardian"},
        {false, "flame_bite", "state PlayingLevel_FlameBiteSelectState"},
        {false, "crown_long_sword", "crown action 0"},
        {false, "crown_shield", "crown action 1"},
        {false, "crown_sword_and_shield", "crown action 2"},
        {true, "summon_warrior", "summon RuneWarrior"},
        {true, "summon_mage", "summon RuneMage"},
        {true, "summon_dragon", "summon RuneDragon"},
        {true, "meteor_strike", "state PlayingLevel_MeteorStrikeSelectState"},
        {true, "upgrade_unit", "state PlayingLevel_UpgradeSelectState"},
        {true, "crown_long_sword", "crown card 0"},
        {true, "crown_shield", "crown card 1"},
        {true, "crown_sword_and_shield", "crown card 2"},
        {true, "haste", "state PlayingLevel_HasteSelectState"},
        {true, "disdain", "state PlayingLevel_DisdainSelectState"},
        {true, "weaken", "state PlayingLevel_WeakenSelectState"},
        {true, "dispel", "state PlayingLevel_DispelSelectState"},
    };
    for (const Case& c : cases) {
        // Starting from an empty record lets the comparison prove that the handler made exactly
        // one call, and no extra one.
        rec.calls.clear();
        const ActionHandler& h = c.card ? data.cards.at(c.tag).handler : data.actions.at(c.tag).handler;
        ASSERT_TRUE(h) << c.tag;
        h();
        EXPECT_EQ(rec.calls, std::vector<std::string>{c.call}) << c.tag;
    }
}

// Calling a hook that was never assigned must end in a warning that names the tag. The log capture
// is created first so that the warning is recorded.
TEST(HandlerBinding, EmptyHookWarnsInsteadOfCrashing) {
    LogCapture log;
    GameData data;
    MatchHandlerHooks none;
    data.BindActionHandlers(none);
    data.actions.at("move").handler();
    EXPECT_NE(log.All().find("No match handler is set for \"move\".\r\n"), std::string::npos);
}

// A counter standing in for the process's pseudo-random generator.
std::function<unsigned()> Sequence(std::vector<unsigned> values) {
    // The position sits behind a shared pointer, so copies of the returned function continue one
    // common sequence instead of each restarting. Values repeat once used up, and the list must
    // not be empty because its size is the divisor.
    auto i = std::make_shared<size_t>(0);
    return [values, i] { return values[(*i)++ % values.size()]; };
}

// Each position i swaps with the drawn number modulo the deck size, so with four cards the draws 4
// and 5 mean positions 0 and 1. Changing the number or order of draws would change these results.
TEST(DeckShuffle, FixedSeedGivesTheSwapOrder) {
    std::vector<std::string> deck = {"a", "b", "c", "d"};
    // i=0 <-> 2, i=1 <-> 3, i=2 <-> 0, i=3 <-> 1: back to a b c d.
    ShuffleDeck(deck, Sequence({2, 3, 4, 5}));
    EXPECT_EQ(deck, (std::vector<std::string>{"a", "b", "c", "d"}));
    ShuffleDeck(deck, Sequence({1, 0, 3, 3}));  // b a c d -> a b c d -> a b d c -> a b d c
    EXPECT_EQ(deck, (std::vector<std::string>{"a", "b", "d", "c"}));
}

std::vector<std::string> IdentityShuffled(std::vector<std::string> deck) {
    // random = i makes every swap of the first pass a no-op.
    auto i = std::make_shared<unsigned>(0);
    // Relies on one draw per position: draw i is below the deck size, so each card swaps with
    // itself. What remains visible is the later step that moves summons into the opening hand.
    ShuffleDeck(deck, [i] { return (*i)++; });
    return deck;
}

// Positions count from 0. When positions 0 to 5 hold fewer than three summons, later ones are
// swapped into the first non-summon slots, searching from position 7. With summons at 6 to 9 and
// none in hand, those at 7, 8 and 9 go to 0, 1 and 2, and the one at 6 stays.
TEST(DeckShuffle, OpeningHandGetsThreeSummonsButNeverFromPositionSix) {
    using V = std::vector<std::string>;
    const std::string S = "summon_mage", x = "haste";
    struct Case {
        const char* name;
        V deck, expected;
    };
    const Case cases[] = {
        {"summon at position 6 stays", V{S, x, S, x, x, x, S, x, x}, V{S, x, S, x, x, x, S, x, x}},
        {"summon at position 7 moves to the first free slot", V{S, x, S, x, x, x, x, S, x},
         V{S, S, S, x, x, x, x, x, x}},
        {"three summons already: untouched", V{S, S, x, S, x, x, x, S, S}, V{S, S, x, S, x, x, x, S, S}},
        {"none in hand: the first three from 7 on", V{x, x, x, x, x, x, S, S, S, S},
         V{S, S, S, x, x, x, S, x, x, x}},
        {"empty deck", V{}, V{}},
        {"short deck", V{x, S}, V{x, S}},
    };
    for (const Case& c : cases) EXPECT_EQ(IdentityShuffled(c.deck), c.expected) << c.name;
}

// The second default deck replaces the first, so the nine haste cards vanish. A missing qty means
// 1, a qty of 0 adds no card, and 100000000 is cut to 99 with a warning, which gives 2 + 1 + 99 =
// 102 cards.
TEST(DeckReader, LastDefaultDeckWinsAndQuantitiesRepeat) {
    const char* text = R"(<data><decks><deck tag="default"><card tag="haste" qty="9"/></deck><deck tag="other"/>
        <deck tag="default"><card tag="summon_mage" qty="2"/><card tag="haste"/><card tag="weaken" qty="0"/>
        <card tag="dispel" qty="100000000"/></deck></decks></data>)";
    GameData data;
    testing::internal::CaptureStderr();
    ASSERT_TRUE(data.BuildDecksFromText(text, std::strlen(text), [] { return 0u; }));
    std::string err = testing::internal::GetCapturedStderr();
    EXPECT_NE(err.find("qty 100000000 is outside 0 to 99"), std::string::npos);
    // The shuffle has reordered the cards, so the test checks counts instead of positions.
    for (const auto& deck : data.decks) {
        EXPECT_EQ(deck.size(), 2u + 1 + 99);
        EXPECT_EQ(std::count(deck.begin(), deck.end(), "summon_mage"), 2);
        EXPECT_EQ(std::count(deck.begin(), deck.end(), "haste"), 1);
    }
}

}  // namespace
