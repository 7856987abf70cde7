// The special actions and the meteor strike as a player uses them in a match: where each
// may be aimed, whom it reaches, what it does to health, what it costs, counts and plays,
// how long it shows, and aims that find nobody leaving the selection open.
#include <algorithm>
#include <cstdio>

#include "AbilityRules.h"
#include "CreatableClasses.h"
#include "MatchRoles.h"
#include "MatchHarness.h"
#include "RuneIceBlock.h"
#include "RuneKnight.h"
#include "RuneSorcerer.h"
#include "UIHealthBar.h"
#include "PlayingLevel_AoEHealSelectState.h"
#include "PlayingLevel_AoEHealState.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_DetermineNextTurnState.h"
#include "PlayingLevel_FuriousSwipeTargetState.h"
#include "PlayingLevel_HealSelectState.h"
#include "PlayingLevel_HealState.h"
#include "PlayingLevel_HolyBringerSelectState.h"
#include "PlayingLevel_HolyBringerState.h"
#include "PlayingLevel_IceBlockSelectState.h"
#include "PlayingLevel_IceBlockState.h"
#include "PlayingLevel_MeteorStrikeSelectState.h"
#include "PlayingLevel_MeteorStrikeState.h"
#include "PlayingLevel_PlasmaBoltSelectState.h"
#include "PlayingLevel_PlasmaBoltState.h"
#include "PlayingLevel_SkewerSelectState.h"
#include "PlayingLevel_SkewerState.h"
#include "PlayingLevel_TeleportSelectDestinationState.h"
#include "PlayingLevel_TeleportSelectUnitState.h"
#include "PlayingLevel_TeleportState.h"
#include "PlayingLevel_UnitDyingState.h"

namespace match_test {
namespace {

// More than the hardest blow in these tests takes, the meteor's 300, so a unit spawned with it
// survives and its loss can be read off its health.
constexpr int kSturdy = 1000;
// Enough for two abilities of any cost in one turn.
constexpr int kPoints = 9;

class AbilityTest : public MatchTest {
protected:
    void Restart() {
        TearDown();
        record = PresentationRecord();
        SetUp();
    }
    // A fresh match at its first turn, the middle rows of the board empty.
    void FreshMatch() {
        Restart();
        PlayOpening();
        for (RunePawn* p : std::vector<RunePawn*>(level->board().pawns)) {
            TileCoord at = level->TileOf(*p);
            if (at.y >= 3 && at.y <= 9 && p != level->CurrentPawn()) level->board().DespawnPawn(p);
        }
    }
    // A pawn with no defense and plenty of health (unless told otherwise).
    RunePawn* Spawn(const char* cls, int team, TileCoord at, int health = kSturdy) {
        RunePawn* p = level->board().SpawnPawn(cls, team, at.x, at.y);
        if (p == nullptr) return nullptr;
        p->stats.defense.value = 0;
        p->stats.health.value = p->stats.maxHealth = health;
        return p;
    }
    RunePawn* Caster(const char* cls, TileCoord at, int attack) {
        RunePawn* p = Spawn(cls, 1, at);
        if (p) p->stats.attack.value = attack;
        return p;
    }
    void GiveTurnTo(RunePawn* pawn) {
        pawn->stats.actionPoints.value = pawn->stats.maxActionPoints.value = kPoints;
        level->currentTurnState.currentPawn = pawn;
        level->SetState(level->currentTurnState);
        Frame();
    }
    int Health(const RunePawn* p) const { return p->stats.health.value; }
    bool OnBoard(const RunePawn* p) const {
        const auto& pawns = level->board().pawns;
        return std::find(pawns.begin(), pawns.end(), p) != pawns.end();
    }
    // Frames until the state is left; the number of frames it lasted.
    int FramesIn(const State<PlayingLevel>& state, int limit = 1000) {
        int frames = 0;
        while (In(state) && frames < limit) {
            Frame();
            ++frames;
        }
        return frames;
    }
    int Played(int sound) const { return int(std::count(record.sounds.begin(), record.sounds.end(), sound)); }
    int Started(const std::string& effect) const {
        return int(std::count(record.effects.begin(), record.effects.end(), effect));
    }
    int Launched(const std::string& effect) const {
        return int(std::count(record.launched.begin(), record.launched.end(), effect));
    }
    int Cost(const std::string& tag, bool init) const {
        const ActionPrototype& a = level->data.actions.at(tag);
        return init ? a.init : a.ap;
    }
    template <class M>
    std::vector<M*> Sent() const {
        std::vector<M*> found;
        for (Bedrock::NetworkMessage* m : session.outgoingMessages)
            if (auto* typed = dynamic_cast<M*>(m)) found.push_back(typed);
        return found;
    }
    bool Highlighted(TileCoord t) const {
        TileDrawer::TileInstance* tile = level->tileDrawer->GetTile(t);
        return tile && tile->highlighted;
    }
};

TEST_F(AbilityTest, APlasmaBoltFlies2To5TilesAndItsPlusHitsOnlyEnemies) {
    struct Case {
        const char* name;
        TileCoord aim;
        bool casts;
    };
    const Case cases[] = {
        {"next to the caster", {6, 7}, false}, {"distance 2", {6, 8}, true},  {"distance 3", {5, 8}, true},
        {"distance 5", {8, 3}, true},          {"distance 6", {6, 0}, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshMatch();
        RunePawn* mage = Caster("RuneMage", {6, 6}, 50);
        ASSERT_NE(mage, nullptr);
        // An enemy on the aimed tile and on two of its neighbours, an ally on the third.
        RunePawn* centre = Spawn("RuneWarrior", 2, c.aim);
        RunePawn* left = c.aim.x > 0 && !level->board().PawnAt(TileCoord{c.aim.x - 1, c.aim.y})
                             ? Spawn("RuneMage", 2, {c.aim.x - 1, c.aim.y})
                             : nullptr;
        RunePawn* right = Spawn("RuneKnight", 2, {c.aim.x + 1, c.aim.y});
        RunePawn* ally = c.aim.y > 0 ? Spawn("RuneWarrior", 1, {c.aim.x, c.aim.y - 1}) : nullptr;
        RunePawn* outside = Spawn("RuneWarrior", 2, {c.aim.x + 2, c.aim.y});
        GiveTurnTo(mage);
        const int ap = mage->stats.actionPoints.value, init = mage->stats.initiative.value;
        ChooseCommand("Plasma Bolt");
        ASSERT_TRUE(In(level->plasmaBoltSelectState));
        EXPECT_EQ(level->plasmaBoltSelectState.castTiles.size(), 56u);
        HoverTile(c.aim);
        Frame();  // the board finds the tile under the mouse as it is drawn
        EXPECT_EQ(level->plasmaBoltSelectState.areaTiles.size(), c.casts ? 5u : 0u);
        ClickTile(c.aim);
        if (!c.casts) {
            EXPECT_TRUE(In(level->plasmaBoltSelectState)) << "the selection stays open";
            EXPECT_EQ(Health(centre), kSturdy);
            EXPECT_EQ(mage->stats.actionPoints.value, ap);
            RightClick();
            EXPECT_TRUE(In(level->currentTurnState));
            EXPECT_FALSE(Highlighted(c.aim));
            continue;
        }
        ASSERT_TRUE(In(level->plasmaBoltState));
        std::vector<RunePawn*> expected = {centre};
        if (left) expected.push_back(left);
        expected.push_back(right);
        std::vector<RunePawn*> hit = level->plasmaBoltState.targets;
        std::sort(hit.begin(), hit.end());
        std::sort(expected.begin(), expected.end());
        EXPECT_EQ(hit, expected);
        const int damage = 70;  // ceil(1.4 x 50)
        for (RunePawn* p : expected) EXPECT_EQ(Health(p), kSturdy - damage);
        if (ally) {
            EXPECT_EQ(Health(ally), kSturdy);
        }
        EXPECT_EQ(Health(outside), kSturdy);
        EXPECT_EQ(level->plasmaBoltState.healthBars.size(), expected.size());
        EXPECT_EQ(mage->stats.actionPoints.value, ap - Cost("plasma_bolt", false));
        EXPECT_EQ(mage->stats.initiative.value, init - Cost("plasma_bolt", true));
        EXPECT_EQ(Launched("PurpleMortar"), int(expected.size()));
        EXPECT_EQ(Played(9), 1);
        EXPECT_FALSE(level->turnTimer->running);
        int frames = FramesIn(level->plasmaBoltState);
        EXPECT_GE(frames, 89);
        EXPECT_LE(frames, 92);
        EXPECT_TRUE(In(level->currentTurnState));
        EXPECT_TRUE(level->turnTimer->running);
        EXPECT_EQ(Count(1, "Flame Mortar"), int(expected.size()));
        EXPECT_EQ(Count(2, "Flame Mortar"), 0);
    }
}

TEST_F(AbilityTest, AnAimShowsWhatItWouldDoOverEveryUnitItWouldTouchAndSaysWhyAUnitOffItIsNot) {
    struct Unit {
        const char* cls;
        int team;
        TileCoord at;
        int health;
    };
    struct Case {
        const char* name;
        const char* caster;
        int attack;
        const char* command;
        std::vector<Unit> units;
        TileCoord aim;
        std::vector<std::string> marks;  // sorted
        TileCoord offAim;                 // a unit there: clicked, it says why
        const char* refusal;
    };
    const Case cases[] = {
        {"plasma bolt on three enemies, not the ally", "RuneMage", 50, "Plasma Bolt",
         {{"RuneWarrior", 2, {6, 8}, 1000}, {"RuneMage", 2, {5, 8}, 1000}, {"RuneKnight", 2, {7, 8}, 1000},
          {"RuneWarrior", 1, {6, 9}, 1000}, {"RuneWarrior", 2, {6, 5}, 1000}},
         {6, 8}, {"-70: 1000 to 930", "-70: 1000 to 930", "-70: 1000 to 930"}, {6, 5}, "Out of range"},
        {"healing circle on two allies, one nearly whole", "RuneSorcerer", 45, "Healing Circle",
         {{"RuneWarrior", 1, {6, 8}, 100}, {"RuneMage", 1, {5, 8}, 280}, {"RuneWarrior", 2, {7, 8}, 100},
          {"RuneWarrior", 1, {10, 10}, 100}},
         {6, 8}, {"+20: 280 to 300", "+45: 100 to 145"}, {10, 10}, "Out of range"},
        {"skewer along its column", "RuneKnight", 40, "Skewer",
         {{"RuneWarrior", 2, {6, 7}, 1000}, {"RuneMage", 2, {6, 8}, 1000}, {"RuneWarrior", 2, {7, 7}, 1000}},
         {6, 8}, {"-40: 1000 to 960", "-40: 1000 to 960"}, {7, 7}, "No line of attack"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshMatch();
        RunePawn* caster = Caster(c.caster, {6, 6}, c.attack);
        ASSERT_NE(caster, nullptr);
        for (const Unit& u : c.units) {
            RunePawn* p = Spawn(u.cls, u.team, u.at, 1000);
            ASSERT_NE(p, nullptr);
            p->stats.maxHealth = u.health < 1000 ? 300 : 1000;
            p->stats.health.value = u.health;
        }
        GiveTurnTo(caster);
        ChooseCommand(c.command);
        EXPECT_TRUE(level->feedback.MarkTexts().empty()) << "nothing aimed yet";
        HoverTile(c.aim);
        Frame();
        Frame();
        std::vector<std::string> marks = level->feedback.MarkTexts();
        std::sort(marks.begin(), marks.end());
        EXPECT_EQ(marks, c.marks);
        ClickTile(c.offAim);
        EXPECT_EQ(level->feedback.Notice(), c.refusal);
        EXPECT_TRUE(level->feedback.MarkTexts().empty()) << "the aim moved off the ability's reach";
        RightClick();
        EXPECT_TRUE(In(level->currentTurnState));
        EXPECT_TRUE(level->feedback.MarkTexts().empty());
    }
}

TEST_F(AbilityTest, SkewerAndHolyBringerFollowTheClickedLineAndStopAtTheEdge) {
    struct Case {
        const char* name;
        TileCoord caster, clicked, step;
    };
    const Case cases[] = {
        {"up", {6, 6}, {6, 3}, {0, -1}},    {"down", {6, 6}, {6, 9}, {0, 1}},
        {"left", {6, 6}, {2, 6}, {-1, 0}},  {"right", {6, 6}, {12, 6}, {1, 0}},
        {"right edge", {11, 5}, {12, 5}, {1, 0}}, {"left edge", {1, 7}, {0, 7}, {-1, 0}},
    };
    // Both abilities run through the same cases, because they share the aiming: the clicked tile
    // gives just the direction. In the case "right" the click is 6 tiles away, while the lance
    // still reaches no further than 3.
    for (const char* command : {"Skewer", "Holy Bringer"}) {
        const bool skewer = std::string(command) == "Skewer";
        for (const Case& c : cases) {
            SCOPED_TRACE(std::string(command) + " " + c.name);
            FreshMatch();
            RunePawn* knight = Caster("RuneKnight", c.caster, 40);
            ASSERT_NE(knight, nullptr);
            // Along the line: an ally right in front, enemies at 2, 3 and 4 steps (inside the board).
            RunePawn* line[5] = {};
            // line[i] is the pawn i steps from the caster; index 0 stays unused, and steps beyond
            // the board leave null. In the two edge cases this leaves the ally at step 1 as the
            // sole pawn in the line.
            for (int i = 1; i <= 4; ++i) {
                TileCoord t{c.caster.x + c.step.x * i, c.caster.y + c.step.y * i};
                if (InsideBoard(t, 13, 13)) line[i] = Spawn("RuneWarrior", i == 1 ? 1 : 2, t);
            }
            // Swapping the parts of the step gives a tile at right angles to it: for {0, -1} the
            // pawn stands at {-1, 0} from the caster, next to it but off the line.
            RunePawn* aside = Spawn("RuneWarrior", 2, {c.caster.x + c.step.y, c.caster.y + c.step.x});
            GiveTurnTo(knight);
            const int ap = knight->stats.actionPoints.value;
            ChooseCommand(command);
            // The states have different types; the cast to their common base gives both branches
            // of the conditional the same type, so one reference can stand for either ability.
            State<PlayingLevel>& select = skewer ? static_cast<State<PlayingLevel>&>(level->skewerSelectState)
                                                 : level->holyBringerSelectState;
            State<PlayingLevel>& execute = skewer ? static_cast<State<PlayingLevel>&>(level->skewerState)
                                                  : level->holyBringerState;
            ASSERT_TRUE(In(select));
            ClickTile({c.caster.x + 1, c.caster.y + 1});
            EXPECT_TRUE(In(select)) << "off the caster's lines nothing happens";
            ClickTile(c.clicked);
            // Holy Bringer strikes whoever stands on the first tile, so it goes ahead even with
            // the ally alone. Skewer needs an enemy within three steps; without one the click
            // costs nothing and the selection stays.
            const bool anyEnemy = line[2] || line[3];
            if (skewer && !anyEnemy) {
                EXPECT_TRUE(In(select)) << "only the ally in the line: the lance stays";
                EXPECT_EQ(knight->stats.actionPoints.value, ap);
                continue;
            }
            ASSERT_TRUE(In(execute));
            if (skewer) {
                EXPECT_EQ(Health(line[1]), kSturdy) << "allies in the line are skipped";
                for (int i : {2, 3})
                    if (line[i]) {
                        EXPECT_EQ(Health(line[i]), kSturdy - 40) << i;
                    }
            } else {
                EXPECT_EQ(Health(line[1]), kSturdy - 140) << "ceil(3.5 x 40), friend or foe";
                for (int i : {2, 3})
                    if (line[i]) {
                        EXPECT_EQ(Health(line[i]), kSturdy) << i;
                    }
            }
            if (line[4]) {
                EXPECT_EQ(Health(line[4]), kSturdy) << "beyond three tiles";
            }
            if (aside) {
                EXPECT_EQ(Health(aside), kSturdy);
            }
            EXPECT_EQ(Played(skewer ? 24 : 29), 1);
            EXPECT_EQ(knight->stats.actionPoints.value, ap - Cost(skewer ? "skewer" : "holybringer", false));
            int frames = FramesIn(execute);
            EXPECT_GE(frames, 89);
            EXPECT_TRUE(In(level->currentTurnState));
            EXPECT_EQ(Count(1, skewer ? "Skewer" : "Holy Bringer"), 1);
        }
    }
}

TEST_F(AbilityTest, AKnightCannotSkewerOffTheBoard) {
    FreshMatch();
    RunePawn* knight = Caster("RuneKnight", {12, 6}, 40);
    ASSERT_NE(knight, nullptr);
    GiveTurnTo(knight);
    ChooseCommand("Skewer");
    ASSERT_TRUE(In(level->skewerSelectState));
    for (TileCoord t : level->skewerSelectState.castTiles) EXPECT_TRUE(InsideBoard(t, 13, 13));
    // From the right edge the lines hold 12 tiles to the left, 6 up and 6 down, 24 in all, with
    // nothing to the right.
    EXPECT_EQ(level->skewerSelectState.castTiles.size(), 24u);
    ClickAt(5000, 5000);
    ClickTile({11, 6});
    EXPECT_TRUE(In(level->skewerSelectState)) << "nobody in the line";
}

TEST_F(AbilityTest, AMeteorStrikeHitsBothTeamsWithinFiveOfTheChosenTile) {
    FreshMatch();
    RunePawn* caster = Caster("RuneWarrior", {2, 7}, 10);
    ASSERT_NE(caster, nullptr);
    const TileCoord aim{6, 6};
    // The pawns stand on both sides of the limit: (9, 8) is 3 + 2 = 5 away from the aim and is
    // hit, (11, 7) is 5 + 1 = 6 away and is not. The caster at (2, 7) is also exactly 5 away.
    struct Placed {
        TileCoord at;
        int team;
        RunePawn* pawn;
    } placed[] = {{{6, 6}, 2, nullptr}, {{6, 9}, 1, nullptr}, {{9, 8}, 2, nullptr}, {{1, 6}, 1, nullptr},
                  {{1, 5}, 2, nullptr}, {{11, 7}, 1, nullptr}, {{6, 4}, 1, nullptr}};
    for (Placed& p : placed) p.pawn = Spawn("RuneMage", p.team, p.at);
    GiveTurnTo(caster);
    // The strike is entered by state name, not through a command of the caster. It takes 300
    // although the caster's attack is 10.
    ASSERT_TRUE(level->SetState(std::string("PlayingLevel_MeteorStrikeSelectState")));
    ASSERT_TRUE(In(level->meteorStrikeSelectState));
    HoverTile(aim);
    Frame();
    EXPECT_EQ(level->meteorStrikeSelectState.areaTiles.size(), 61u);
    EXPECT_TRUE(Highlighted({6, 11}));
    EXPECT_FALSE(Highlighted({6, 12}));
    ClickTile(aim);
    ASSERT_TRUE(In(level->meteorStrikeState));
    for (const Placed& p : placed) {
        bool within = ManhattanDistance(p.at, aim) <= 5;
        EXPECT_EQ(Health(p.pawn), within ? kSturdy - 300 : kSturdy) << p.at.x << "," << p.at.y;
    }
    EXPECT_EQ(Health(caster), kSturdy - 300) << "the caster's own side is not spared";
    EXPECT_EQ(Played(2), 1);
    EXPECT_EQ(Started("MeteorExplosion"), 1);
    EXPECT_GE(FramesIn(level->meteorStrikeState), 89);
    EXPECT_EQ(Count(1, "Meteor Strike"), 1);
}

TEST_F(AbilityTest, AMeteorStrikeOnEmptyGroundWaitsAndARightClickGoesBack) {
    FreshMatch();
    // The caster stands 12 tiles from the aim, so it is not a target of its own strike, and the
    // click finds nobody. Nothing is paid and no sound is played as long as there is no target.
    RunePawn* caster = Caster("RuneWarrior", {0, 6}, 10);
    ASSERT_NE(caster, nullptr);
    GiveTurnTo(caster);
    const int ap = caster->stats.actionPoints.value;
    ASSERT_TRUE(level->SetState(std::string("PlayingLevel_MeteorStrikeSelectState")));
    ClickTile({12, 6});
    EXPECT_TRUE(In(level->meteorStrikeSelectState)) << "nobody within 5 tiles";
    RightClick();
    EXPECT_FALSE(In(level->meteorStrikeSelectState));
    EXPECT_EQ(caster->stats.actionPoints.value, ap);
    EXPECT_EQ(Played(2), 0);
}

TEST_F(AbilityTest, HealsNeverPassTheMaximum) {
    struct Case {
        const char* name;
        TileCoord at;
        int health, maxHealth;
        bool heals;
        int expected;
    };
    // The mage's attack is 30: a heal gives 60, or 30 to an ally with no health left.
    const Case cases[] = {
        {"wounded ally", {6, 7}, 100, 500, true, 160},
        {"nearly whole", {7, 7}, 480, 500, true, 500},
        {"whole", {6, 8}, 500, 500, true, 500},
        {"no health left", {5, 6}, 0, 500, true, 30},
        {"itself", {6, 6}, -1, -1, true, -1},
        {"three tiles away", {6, 9}, 100, 500, false, 100},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshMatch();
        RunePawn* mage = Caster("RuneMage", {6, 6}, 30);
        ASSERT_NE(mage, nullptr);
        RunePawn* target = mage;
        if (c.health >= 0) {
            target = Spawn("RuneWarrior", 1, c.at);
            target->stats.maxHealth = c.maxHealth;
            target->stats.health.value = c.health;
        } else {
            mage->stats.health.value = 200;
        }
        GiveTurnTo(mage);
        ChooseCommand("Heal");
        ASSERT_TRUE(In(level->healSelectState));
        // A range of 2 gives 2 * 2 * 3 + 1 = 13 tiles, the caster's own included, which is how the
        // mage can heal itself.
        EXPECT_EQ(level->healSelectState.castTiles.size(), 13u);
        ClickTile(c.at);
        if (!c.heals) {
            EXPECT_TRUE(In(level->healSelectState));
            EXPECT_EQ(Health(target), c.expected);
            continue;
        }
        ASSERT_TRUE(In(level->healState));
        EXPECT_EQ(Health(target), c.health >= 0 ? c.expected : std::min(kSturdy, 260));
        EXPECT_EQ(Started("Heal"), 1);
        EXPECT_EQ(Started("HealCircle"), 1);
        EXPECT_EQ(Played(16), 1);
        ASSERT_EQ(level->healState.healthBars.size(), 1u);
        EXPECT_GE(FramesIn(level->healState), 89);
        EXPECT_TRUE(In(level->currentTurnState)) << "a heal at 0 health does not kill";
        EXPECT_EQ(Count(1, "Heal"), 1);
    }
}

TEST_F(AbilityTest, AnEnemyIsNoHealTarget) {
    FreshMatch();
    RunePawn* mage = Caster("RuneMage", {6, 6}, 30);
    // The enemy is wounded and next to the mage, so its team is the one reason left for the
    // refusal.
    RunePawn* enemy = Spawn("RuneWarrior", 2, {6, 7}, 100);
    enemy->stats.maxHealth = 500;
    GiveTurnTo(mage);
    ChooseCommand("Heal");
    ClickTile({6, 7});
    EXPECT_TRUE(In(level->healSelectState));
    EXPECT_EQ(Health(enemy), 100);
}

TEST_F(AbilityTest, TheHealShowerHealsAlliesOfThePlusByTheAttackUpToTheirMaximum) {
    FreshMatch();
    RunePawn* sorcerer = Caster("RuneSorcerer", {6, 6}, 45);
    ASSERT_NE(sorcerer, nullptr);
    RunePawn* a = Spawn("RuneWarrior", 1, {6, 8}, 300);
    RunePawn* b = Spawn("RuneMage", 1, {5, 8}, 300);
    RunePawn* enemy = Spawn("RuneWarrior", 2, {7, 8}, 300);
    RunePawn* far = Spawn("RuneWarrior", 1, {8, 8}, 300);
    // Spawn made 300 the maximum as well, so the units are wounded here. With an attack of 45 the
    // first goes from 100 to 145, while the second would reach 280 + 45 = 325 and stops at 300.
    a->stats.health.value = 100;
    b->stats.health.value = 280;
    enemy->stats.health.value = far->stats.health.value = 100;
    GiveTurnTo(sorcerer);
    ChooseCommand("Healing Circle");
    ASSERT_TRUE(In(level->aoeHealSelectState));
    // A range of 3 gives 2 * 3 * 4 + 1 = 25 tiles. For the aim (6, 8) the enemy at (7, 8) lies in
    // the plus and is passed over; the ally at (8, 8) is two tiles from its centre and out of
    // reach.
    EXPECT_EQ(level->aoeHealSelectState.castTiles.size(), 25u);
    ClickTile({6, 10});
    EXPECT_TRUE(In(level->aoeHealSelectState)) << "4 tiles away";
    ClickTile({6, 8});
    ASSERT_TRUE(In(level->aoeHealState));
    EXPECT_EQ(Health(a), 145);
    EXPECT_EQ(Health(b), 300);
    EXPECT_EQ(Health(enemy), 100);
    EXPECT_EQ(Health(far), 100);
    EXPECT_EQ(Started("Heal"), 2);
    EXPECT_EQ(Played(17), 1);
    EXPECT_GE(FramesIn(level->aoeHealState), 89);
    EXPECT_EQ(Count(1, "Heal Shower"), 1);
}

TEST_F(AbilityTest, AGuardingKnightDoesNotGuardTwice) {
    FreshMatch();
    RunePawn* knight = Caster("RuneKnight", {6, 6}, 40);
    ASSERT_NE(knight, nullptr);
    GiveTurnTo(knight);
    const int ap = knight->stats.actionPoints.value;
    // The log is cleared so that just this entry is counted. The guard's state is left again
    // before ChooseCommand returns, so the log line is the evidence that it was entered.
    log->Clear();
    ChooseCommand("Guardian");
    EXPECT_EQ(CountLines("Entering PlayingLevel::GuardianState.\r\n"), 1);
    EXPECT_TRUE(In(level->currentTurnState)) << "the guard takes no time";
    EXPECT_TRUE(Bedrock::Cast<RuneKnight>(knight)->guardianActive);
    EXPECT_EQ(knight->stats.actionPoints.value, ap - Cost("guardian", false));
    // A second command still plays the sound, hence two plays, but starts no second shield effect.
    ChooseCommand("Guardian");
    EXPECT_TRUE(Bedrock::Cast<RuneKnight>(knight)->guardianActive);
    EXPECT_EQ(Started("Guardian"), 1) << "one guard, one shield";
    EXPECT_EQ(Played(28), 2);
    EXPECT_TRUE(level->turnTimer->running);
}

TEST_F(AbilityTest, IceBlocksStandOnFreeTilesUntilTheSorcerersNextTurn) {
    FreshMatch();
    RunePawn* sorcererPawn = Caster("RuneSorcerer", {6, 6}, 20);
    auto* sorcerer = Bedrock::Cast<RuneSorcerer>(sorcererPawn);
    ASSERT_NE(sorcerer, nullptr);
    RunePawn* other = Spawn("RuneWarrior", 2, {2, 4});
    RunePawn* occupant = Spawn("RuneWarrior", 1, {6, 8});
    GiveTurnTo(sorcerer);
    ChooseCommand("Ice Block");
    ASSERT_TRUE(In(level->iceBlockSelectState));
    EXPECT_EQ(level->iceBlockSelectState.castTiles.size(), 41u);
    ClickTile({6, 8});
    EXPECT_TRUE(In(level->iceBlockSelectState)) << "an occupied tile";
    ClickTile({6, 11 - 0});
    EXPECT_TRUE(In(level->iceBlockSelectState)) << "5 tiles away";
    ClickTile({7, 7});
    ASSERT_TRUE(In(level->iceBlockState));
    RunePawn* block = level->board().PawnAt(7, 7);
    ASSERT_NE(Bedrock::Cast<RuneIceBlock>(block), nullptr);
    ASSERT_EQ(sorcerer->iceBlocks.size(), 1u);
    EXPECT_EQ(Played(21), 1);
    int frames = FramesIn(level->iceBlockState);
    EXPECT_GE(frames, 59);
    EXPECT_LE(frames, 62);
    EXPECT_EQ(Count(1, "Ice Block"), 1);
    EXPECT_EQ(occupant->Team(), 1);
    // Another pawn's turn keeps the block, the sorcerer's next one melts it.
    for (RunePawn* p : level->board().pawns) p->stats.initiative.value = 10;
    other->stats.initiative.value = 900;
    level->currentTurnState.currentPawn = nullptr;
    level->SetState(level->determineNextTurnState);
    ASSERT_EQ(level->CurrentPawn(), other);
    EXPECT_NE(level->board().PawnAt(7, 7), nullptr);
    other->stats.initiative.value = 0;
    sorcerer->stats.initiative.value = 900;
    level->currentTurnState.currentPawn = nullptr;
    level->SetState(level->determineNextTurnState);
    ASSERT_EQ(level->CurrentPawn(), sorcerer);
    EXPECT_EQ(level->board().PawnAt(7, 7), nullptr);
    EXPECT_TRUE(sorcerer->iceBlocks.empty());
}

TEST_F(AbilityTest, AUnitInFrontDoesNotHideTheGroundBehindIt) {
    FreshMatch();
    RunePawn* sorcerer = Caster("RuneSorcerer", {6, 6}, 20);
    RunePawn* front = Spawn("RuneWarrior", 1, {7, 8});
    GiveTurnTo(sorcerer);
    ChooseCommand("Ice Block");
    ASSERT_TRUE(In(level->iceBlockSelectState));
    // Up the screen from the warrior's feet: the first spot over its model and over the
    // ground of another tile.
    Vec3 feet = TilePixel({7, 8});
    TileCoord behind{-1, -1};
    for (float lift = 4; lift < 80 && behind.x < 0; lift += 2) {
        mouseX = feet.x;
        mouseY = feet.y - lift;
        Frames(2);
        TileCoord tile;
        if (level->HoveredPawn() == front && level->tileDrawer->HoveredTileOnBoard(tile) && !(tile == TileCoord{7, 8}))
            behind = tile;
    }
    ASSERT_GE(behind.x, 0) << "the warrior's model covers a tile behind it";
    ASSERT_EQ(level->board().PawnAt(behind), nullptr);
    ClickAt(mouseX, mouseY);
    ASSERT_TRUE(In(level->iceBlockState));
    EXPECT_NE(Bedrock::Cast<RuneIceBlock>(level->board().PawnAt(behind)), nullptr);
}

TEST_F(AbilityTest, ATeleportTakesAnAllyWithinTwoToAFreeTileWithinSixOfIt) {
    FreshMatch();
    RunePawn* sorcerer = Caster("RuneSorcerer", {6, 6}, 20);
    RunePawn* ally = Spawn("RuneWarrior", 1, {6, 8});
    RunePawn* farAlly = Spawn("RuneWarrior", 1, {6, 9});
    RunePawn* enemy = Spawn("RuneWarrior", 2, {5, 6});
    GiveTurnTo(sorcerer);
    const int ap = sorcerer->stats.actionPoints.value;
    ChooseCommand("Teleport");
    ASSERT_TRUE(In(level->teleportSelectUnitState));
    ClickTile(level->TileOf(*enemy));
    EXPECT_TRUE(In(level->teleportSelectUnitState)) << "not an ally";
    ClickTile(level->TileOf(*farAlly));
    EXPECT_TRUE(In(level->teleportSelectUnitState)) << "3 tiles away";
    ClickTile({6, 8});
    ASSERT_TRUE(In(level->teleportSelectDestinationState));
    EXPECT_EQ(level->teleportSelectDestinationState.pawn, ally);
    RightClick();
    ASSERT_TRUE(In(level->teleportSelectUnitState)) << "back to the choice of ally";
    ClickTile({6, 8});
    ASSERT_TRUE(In(level->teleportSelectDestinationState));
    ClickTile({6, 9});
    EXPECT_TRUE(In(level->teleportSelectDestinationState)) << "an occupied tile";
    ClickTile({0, 7});
    EXPECT_TRUE(In(level->teleportSelectDestinationState)) << "7 tiles from the ally";
    ClickTile({10, 10});
    ASSERT_TRUE(In(level->teleportState));
    EXPECT_EQ(level->TileOf(*ally), (TileCoord{10, 10}));
    EXPECT_EQ(level->board().PawnAt(6, 8), nullptr);
    EXPECT_EQ(Started("teleport"), 2);
    EXPECT_EQ(Played(22), 1);
    EXPECT_EQ(sorcerer->stats.actionPoints.value, ap - Cost("teleport", false));
    int frames = FramesIn(level->teleportState);
    EXPECT_GE(frames, 179);
    EXPECT_LE(frames, 182);
    EXPECT_EQ(Count(1, "Teleport"), 1);
}

TEST_F(AbilityTest, DragonAndWarriorAbilitiesHitTheirNeighbours) {
    struct Case {
        const char* caster;
        const char* command;
        int attack;
        int damage;
        const char* counter;
        int sound;
        int minimumFrames;
    };
    const Case cases[] = {
        {"RuneDragon", "Flame Bite", 70, 60, "Flame Bite", 14, 239},
        {"RuneNovaDragon", "Wing Strike", 10, 150, "Wing Strike", 13, 93},
        {"RuneWarrior", "Furious Swipe", 50, 30, "Furious Swipe", 23, 89},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.command);
        FreshMatch();
        RunePawn* caster = Caster(c.caster, {6, 6}, c.attack);
        ASSERT_NE(caster, nullptr);
        // Two sides, a corner and an ally tell the three shapes apart: the bite takes the clicked
        // neighbour, the wing strike the enemies on the four sides, and the swipe the row of three
        // in front of the warrior.
        RunePawn* below = Spawn("RuneMage", 2, {6, 7});
        RunePawn* belowRight = Spawn("RuneMage", 2, {7, 7});
        RunePawn* left = Spawn("RuneMage", 2, {5, 6});
        RunePawn* above = Spawn("RuneMage", 1, {6, 5});
        GiveTurnTo(caster);
        ChooseCommand(c.command);
        ASSERT_NE(level->CurrentState(), &level->currentTurnState);
        // The swipe faces the mouse: toward the bottom row it covers (5..7, 7).
        HoverTile({6, 9});
        ClickTile({6, 7});
        int expectedBelow = kSturdy - c.damage;
        std::string command = c.command;
        if (command == "Flame Bite") {
            EXPECT_EQ(Health(below), expectedBelow);
            EXPECT_EQ(Health(left), kSturdy);
            EXPECT_EQ(Health(belowRight), kSturdy);
            EXPECT_EQ(Started("dragonbite"), 1);
        } else if (command == "Wing Strike") {
            EXPECT_EQ(Health(below), expectedBelow);
            EXPECT_EQ(Health(left), expectedBelow);
            EXPECT_EQ(Health(belowRight), kSturdy) << "not on one of the four sides";
            EXPECT_EQ(Started("ShockWave"), 1);
        } else {
            EXPECT_EQ(Health(below), expectedBelow);
            EXPECT_EQ(Health(belowRight), expectedBelow);
            EXPECT_EQ(Health(left), kSturdy);
            EXPECT_EQ(caster->facing, 1);
            EXPECT_EQ(Started("FuriousSwipe"), 2);
        }
        EXPECT_EQ(Health(above), kSturdy) << "allies are spared";
        EXPECT_EQ(Played(c.sound), 1);
        // The abilities run in different states, so the running one is taken from the level after
        // the click and timed without naming it.
        State<PlayingLevel>* running = level->CurrentState();
        EXPECT_GE(FramesIn(*running), c.minimumFrames);
        EXPECT_TRUE(In(level->currentTurnState));
        EXPECT_EQ(Count(1, c.counter), 1);
    }
}

TEST_F(AbilityTest, ASwipeAtNobodySaysSoAndWaits) {
    FreshMatch();
    RunePawn* warrior = Caster("RuneWarrior", {6, 6}, 50);
    Spawn("RuneMage", 2, {6, 7});
    GiveTurnTo(warrior);
    ChooseCommand("Furious Swipe");
    ASSERT_TRUE(In(level->furiousSwipeTargetState));
    // Pointing at (6, 2) turns the warrior up the board, so the swipe covers row 5 and the mage
    // behind it, though adjacent, is not a target.
    HoverTile({6, 2});
    EXPECT_EQ(warrior->facing, 0);
    EXPECT_TRUE(Highlighted({5, 5}) && Highlighted({6, 5}) && Highlighted({7, 5}));
    EXPECT_FALSE(Highlighted({6, 7}));
    ::testing::internal::CaptureStdout();
    // The output is captured around the click alone, so the text found belongs to this click.
    ClickTile({6, 2});
    std::string out = ::testing::internal::GetCapturedStdout();
    EXPECT_NE(out.find("no target\n"), std::string::npos);
    EXPECT_TRUE(In(level->furiousSwipeTargetState));
}

TEST_F(AbilityTest, FallenTargetsLeaveTheBoardThroughTheDyingState) {
    FreshMatch();
    RunePawn* mage = Caster("RuneMage", {6, 6}, 50);
    // A blow of 70 against 20 health would give -50; the health stops at 0. The pawn is taken off
    // the board later, by the dying state that follows the bolt.
    RunePawn* weak = Spawn("RuneWarrior", 2, {6, 9}, 20);
    RunePawn* strong = Spawn("RuneWarrior", 2, {7, 9});
    GiveTurnTo(mage);
    ChooseCommand("Plasma Bolt");
    ClickTile({6, 9});
    ASSERT_TRUE(In(level->plasmaBoltState));
    EXPECT_EQ(Health(weak), 0) << "never below 0";
    FramesIn(level->plasmaBoltState);
    EXPECT_TRUE(In(level->unitDyingState));
    ASSERT_TRUE(RunUntil(level->currentTurnState, 300));
    EXPECT_FALSE(OnBoard(weak));
    EXPECT_TRUE(OnBoard(strong));
    EXPECT_EQ(Count(1, "Warrior Killed"), 1);
}

TEST_F(AbilityTest, AMeteorStrikeThatFellsASorcererAndItsIceBlockTakesEachOffTheBoardOnce) {
    FreshMatch();
    RunePawn* caster = Caster("RuneWarrior", {2, 7}, 10);
    auto* sorcerer = Bedrock::Cast<RuneSorcerer>(Spawn("RuneSorcerer", 2, {6, 6}, 100));
    auto* struck = Bedrock::Cast<RuneIceBlock>(Spawn("RuneIceBlock", 2, {6, 7}, 100));
    // Out of the blast: it melts with its sorcerer.
    auto* spared = Bedrock::Cast<RuneIceBlock>(Spawn("RuneIceBlock", 2, {12, 6}, 100));
    ASSERT_TRUE(caster && sorcerer && struck && spared);
    sorcerer->iceBlocks = {struck, spared};
    GiveTurnTo(caster);
    ASSERT_TRUE(level->SetState(std::string("PlayingLevel_MeteorStrikeSelectState")));
    HoverTile({6, 6});
    Frame();
    ClickTile({6, 6});
    ASSERT_TRUE(In(level->meteorStrikeState));
    FramesIn(level->meteorStrikeState);
    ASSERT_TRUE(In(level->unitDyingState));
    const std::vector<RunePawn*>& dying = level->unitDyingState.dyingPawns;
    ASSERT_EQ(dying, (std::vector<RunePawn*>{sorcerer, struck})) << "the sorcerer first, as the blast found them";
    ASSERT_TRUE(RunUntil(level->currentTurnState, 300));
    for (TileCoord t : {TileCoord{6, 6}, TileCoord{6, 7}, TileCoord{12, 6}})
        EXPECT_EQ(level->board().PawnAt(t), nullptr) << t.x << "," << t.y;
    EXPECT_TRUE(level->board().iceBlocks.empty());
    EXPECT_EQ(Count(1, "Sorcerer Killed"), 1);
    EXPECT_TRUE(OnBoard(caster));
}

TEST_F(AbilityTest, AGuardingKnightBroughtToNoHealthByItsShareOfABlowDies) {
    struct Case {
        const char* name;
        const char* casterClass;
        const char* command;
        TileCoord target, knight;  // the knight 2 tiles from the guarded unit, out of the blow's reach
    };
    const Case cases[] = {
        {"an attack", "RuneWarrior", "Slash", {6, 7}, {6, 9}},
        {"an ability", "RuneMage", "Plasma Bolt", {6, 8}, {6, 10}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        FreshMatch();
        RunePawn* caster = Caster(c.casterClass, {6, 6}, 40);
        RunePawn* guarded = Spawn("RuneWarrior", 2, c.target);
        auto* knight = Bedrock::Cast<RuneKnight>(Spawn("RuneKnight", 2, c.knight, 5));
        ASSERT_TRUE(caster && guarded && knight);
        knight->guardianActive = 1;
        GiveTurnTo(caster);
        ChooseCommand(c.command);
        ClickTile(c.target);
        EXPECT_EQ(Health(guarded), kSturdy) << "the knight takes the blow";
        EXPECT_EQ(Health(knight), 0);
        ASSERT_TRUE(RunUntil(level->unitDyingState, 300));
        ASSERT_TRUE(RunUntil(level->currentTurnState, 300));
        EXPECT_FALSE(OnBoard(knight));
        EXPECT_EQ(level->board().PawnAt(c.knight), nullptr);
        EXPECT_TRUE(OnBoard(guarded));
        EXPECT_EQ(Count(1, "Knight Killed"), 1);
    }
}

TEST_F(AbilityTest, TheHostTellsThePeerEveryAbilityItsPlayerCarriesOut) {
    FreshMatch();
    NetworkRole = ROLE_HOST;
    RunePawn* mage = Caster("RuneMage", {6, 6}, 10);
    RunePawn* enemyA = Spawn("RuneWarrior", 2, {6, 9});
    RunePawn* enemyB = Spawn("RuneWarrior", 2, {7, 9});
    RunePawn* ally = Spawn("RuneWarrior", 1, {5, 6});
    GiveTurnTo(mage);
    ChooseCommand("Plasma Bolt");
    ClickTile({6, 9});
    ASSERT_TRUE(In(level->plasmaBoltState));
    std::vector<RunePlasmaBoltMessage*> bolts = Sent<RunePlasmaBoltMessage>();
    ASSERT_EQ(bolts.size(), 1u);
    std::vector<uint32_t> keys(bolts[0]->targetKeys.begin(), bolts[0]->targetKeys.end());
    // The message has five slots, as many as the plus has tiles; the targets come first, the unit
    // on the aimed tile leading, and unused slots hold 0.
    EXPECT_EQ(keys, (std::vector<uint32_t>{enemyA->pawnID.key, enemyB->pawnID.key, 0, 0, 0}));
    // The next command is given in the turn state, so the bolt has to run out first. The 9 points
    // of GiveTurnTo pay for both abilities.
    ASSERT_TRUE(RunUntil(level->currentTurnState, 200));
    ChooseCommand("Heal");
    ClickTile({5, 6});
    ASSERT_TRUE(In(level->healState));
    ASSERT_EQ(Sent<RuneHealMessage>().size(), 1u);
    EXPECT_EQ(Sent<RuneHealMessage>()[0]->targetKey, ally->pawnID.key);

    RunePawn* sorcerer = Caster("RuneSorcerer", {2, 6}, 10);
    GiveTurnTo(sorcerer);
    ChooseCommand("Ice Block");
    ClickTile({2, 8});
    ASSERT_TRUE(In(level->iceBlockState));
    std::vector<RuneSummonMessage*> summons = Sent<RuneSummonMessage>();
    ASSERT_EQ(summons.size(), 1u);
    EXPECT_EQ(summons[0]->classIndex, CreatableClassIndex("RuneIceBlock"));
    EXPECT_EQ(summons[0]->column, 2);
    EXPECT_EQ(summons[0]->row, 8);
    ASSERT_TRUE(RunUntil(level->currentTurnState, 200));
    ChooseCommand("Teleport");
    // The sorcerer's own tile is a valid choice, so it teleports itself; the message carries its
    // key and the destination (3, 4).
    ClickTile({2, 6});
    ClickTile({3, 4});
    ASSERT_TRUE(In(level->teleportState));
    ASSERT_EQ(Sent<RuneTeleportMessage>().size(), 1u);
    EXPECT_EQ(Sent<RuneTeleportMessage>()[0]->pawnKey, sorcerer->pawnID.key);
    EXPECT_EQ(Sent<RuneTeleportMessage>()[0]->column, 3);
    EXPECT_EQ(Sent<RuneTeleportMessage>()[0]->row, 4);

    RunePawn* knight = Caster("RuneKnight", {10, 6}, 10);
    GiveTurnTo(knight);
    ChooseCommand("Guardian");
    EXPECT_EQ(Sent<RuneGuardianMessage>().size(), 1u);
}

TEST_F(AbilityTest, ALocalMatchSendsNothing) {
    FreshMatch();
    RunePawn* knight = Caster("RuneKnight", {6, 6}, 10);
    Spawn("RuneWarrior", 2, {6, 7});
    GiveTurnTo(knight);
    // The role is left as the match set it, so neither an ability that ends at once nor one with a
    // state of its own may queue a message.
    ChooseCommand("Guardian");
    ChooseCommand("Holy Bringer");
    ClickTile({6, 7});
    ASSERT_TRUE(In(level->holyBringerState));
    EXPECT_TRUE(session.outgoingMessages.empty());
}

TEST_F(AbilityTest, EveryAbilityStateIsEnteredByItsName) {
    const char* const names[] = {
        "PlayingLevel_PlasmaBoltSelectState", "PlayingLevel_HealSelectState",
        "PlayingLevel_AoEHealSelectState",    "PlayingLevel_FlameBiteSelectState",
        "PlayingLevel_FuriousSwipeTargetState", "PlayingLevel_WingStrikeSelectState",
        "PlayingLevel_SkewerSelectState",     "PlayingLevel_HolyBringerSelectState",
        "PlayingLevel_MeteorStrikeSelectState", "PlayingLevel_TeleportSelectUnitState",
        "PlayingLevel_IceBlockSelectState",
    };
    FreshMatch();
    RunePawn* pawn = Caster("RuneKnight", {6, 6}, 10);
    GiveTurnTo(pawn);
    // Entering by name does not ask whether the pawn's class has the ability: the knight goes
    // through selections that belong to other classes too.
    for (const char* name : names) {
        SCOPED_TRACE(name);
        log->Clear();
        ASSERT_TRUE(level->SetState(std::string(name)));
        EXPECT_EQ(level->CurrentState(), level->FindState(name));
        std::string logName = std::string(name).substr(std::string("PlayingLevel_").size());
        EXPECT_EQ(CountLines("Entering PlayingLevel::" + logName + ".\r\n"), 1);
        // Clicks beyond the board and on every edge tile change nothing and read nothing outside it.
        ClickAt(-300, -300);
        ClickAt(5000, 5000);
        // A right click must leave the selection with the points untouched. The turn state is set
        // again afterwards, so that the next name starts from the same place.
        RightClick();
        EXPECT_NE(level->CurrentState(), level->FindState(name));
        EXPECT_EQ(pawn->stats.actionPoints.value, kPoints);
        level->SetState(level->currentTurnState);
    }
}

}  // namespace
}  // namespace match_test
