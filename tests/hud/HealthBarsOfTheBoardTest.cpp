// The general and crystal bars: fractions from the board, destroyed crystals kept in the
// total, and the HUD bars fed by the damage rule.
#include <optional>

#include "AttackRules.h"
#include "HudTestSupport.h"

using namespace hud_test;

namespace {

// Follows health from the board to the bars: ResolveAttack lowers a unit's health and reports its
// team's new fraction to a HealthBarListener, while RefreshHealthBars reports what the board holds
// for both teams. One listener here records the last fraction, the other hands it to real HUD
// bars. A crystal's maximum stays in its team's total after DespawnPawn, so the bar does not jump
// up when a fallen crystal leaves. Listener calls and fraction functions number the teams 1 and 2,
// while the roster's lists are indexed by team - 1.
class RecordingBars : public HealthBarListener {
public:
    void SetGeneralHealth(int team, float f) override { general[team] = f; }
    void SetCrystalHealth(int team, float f) override { crystal[team] = f; }
    // Indexed by the team number itself, so slot 0 stays unused. No fraction is -1, so that value
    // marks a bar that was never reported.
    float general[3] = {-1, -1, -1};
    float crystal[3] = {-1, -1, -1};
};

// Forwards the damage rule's fractions to four HUD bars, as the match does.
class HudBars : public HealthBarListener {
public:
    // Teams count from 1, the arrays from 0. The pointers start null, so a test has to fill them
    // before the first attack.
    void SetGeneralHealth(int team, float f) override { generalBars[team - 1]->SetValue(f); }
    void SetCrystalHealth(int team, float f) override { crystalBars[team - 1]->SetValue(f); }
    UIHealthBar* generalBars[2] = {};
    UIHealthBar* crystalBars[2] = {};
};

class BoardBarsTest : public HudTest {
protected:
    void SetUp() override {
        // Has to come first: it starts the object manager, registers the unit classes and sets the
        // resource folder.
        HudTest::SetUp();
        ASSERT_TRUE(RuneCrystal::LoadUnitDefinition());
        ASSERT_TRUE(RuneGeneral::LoadUnitDefinition());
        level.width = level.height = 13;
        level.tiles.assign(13 * 13, 0);
        // Blue is team 2, so its two crystals land in roster.crystals[1] with 800 points together;
        // red is team 1 with a single crystal of 400.
        level.units = {{UNIT_BLUE_CRYSTAL, 3, 0}, {UNIT_BLUE_CRYSTAL, 9, 0}, {UNIT_BLUE_GENERAL, 6, 0},
                       {UNIT_RED_CRYSTAL, 6, 12}, {UNIT_RED_GENERAL, 6, 11}};
        ASSERT_TRUE(roster.ReadLevelXMLData(&level));
        ASSERT_EQ(roster.crystals[1].size(), 2u);
        ASSERT_EQ(roster.crystals[1][0]->stats.maxHealth, 400) << "the game's crystals have 400 points";
        // Attack strengths below are the damage dealt.
        for (std::vector<RunePawn*>& team : roster.crystals)
            for (RunePawn* c : team) c->stats.defense.value = 0;
    }
    // A crystal falling in the match: health 0, off the board.
    void Destroy(RunePawn* crystal) {
        // Far more damage than 400 points, so health ends at 0 and the fraction is reported before
        // the crystal leaves. DespawnPawn then shortens the team's list, so an index used before
        // may name another crystal afterwards.
        ResolveAttack(10000, {crystal}, roster, nullptr, &bars);
        crystal->active = false;
        roster.DespawnPawn(crystal);
    }
    LevelData level;
    RecordingBars bars;
};

TEST_F(BoardBarsTest, TwoCrystalsOneDestroyedThenTheOtherHit) {
    RunePawn* first = roster.crystals[1][0];
    Destroy(first);
    EXPECT_FLOAT_EQ(bars.crystal[2], 0.5f);
    ASSERT_EQ(roster.crystals[1].size(), 1u);
    EXPECT_EQ(roster.CrystalMaxHealthTotal(2), 800) << "the destroyed crystal stays in the total";
    ResolveAttack(100, {roster.crystals[1][0]}, roster, nullptr, &bars);
    EXPECT_FLOAT_EQ(bars.crystal[2], 0.375f) << "300 of 800, not 300 of 400";
    EXPECT_EQ(bars.crystal[1], -1) << "the other team's bar is not touched";
}

TEST_F(BoardBarsTest, TheCrystalBarNeverRisesUnderAttacks) {
    struct Hit {
        int crystal;  // index in the team's list at the time of the hit
        int attack;
        bool destroys;
        float bar;
    };
    // The two crystals go from 400 and 400 to 300 and 400, then 300 and 350. The third hit removes
    // the first, so index 0 now means the second: 325, then 0.
    const Hit hits[] = {
        {0, 100, false, 700 / 800.0f}, {1, 50, false, 650 / 800.0f}, {0, 300, true, 350 / 800.0f},
        {0, 25, false, 325 / 800.0f},  {0, 400, true, 0.0f},
    };
    float last = 1.0f;
    for (const Hit& h : hits) {
        RunePawn* target = roster.crystals[1][size_t(h.crystal)];
        ResolveAttack(h.attack, {target}, roster, nullptr, &bars);
        if (h.destroys) {
            ASSERT_EQ(target->stats.health.value, 0);
            target->active = false;
            roster.DespawnPawn(target);
            // Recomputed from the board after the removal. Once the last crystal is gone there is
            // still a fraction, 0 of 800, because the total keeps both maxima.
            std::optional<float> after = CrystalBarFraction(roster, 2);
            ASSERT_TRUE(after.has_value());
            EXPECT_FLOAT_EQ(*after, bars.crystal[2]) << "removing the fallen crystal changes nothing";
        }
        EXPECT_FLOAT_EQ(bars.crystal[2], h.bar);
        EXPECT_LE(bars.crystal[2], last);
        last = bars.crystal[2];
    }
}

TEST_F(BoardBarsTest, AFallenCrystalStillOnTheBoardCountsNoHealth) {
    RunePawn* first = roster.crystals[1][0];
    // Health is left above 0 on purpose: the inactive flag alone has to exclude it. The other
    // crystal drops to 300, so the bar shows 300 of 800, not 450.
    first->stats.health.value = 150;
    first->active = false;  // dying, not yet removed
    ResolveAttack(100, {roster.crystals[1][1]}, roster, nullptr, &bars);
    EXPECT_FLOAT_EQ(bars.crystal[2], 300 / 800.0f);
}

TEST_F(BoardBarsTest, ReadingTheLevelAgainStartsTheTotalsAfresh) {
    Destroy(roster.crystals[1][0]);
    ASSERT_EQ(roster.CrystalMaxHealthTotal(2), 800);
    // If the old crystals stayed, the total would be 1600; if just the removed maximum stayed,
    // 1200.
    ASSERT_TRUE(roster.ReadLevelXMLData(&level));
    EXPECT_EQ(roster.CrystalMaxHealthTotal(2), 800) << "two new crystals, nothing left from before";
    EXPECT_EQ(roster.removedCrystalMaxHealth[1], 0);
    roster.Clear();
    EXPECT_EQ(roster.CrystalMaxHealthTotal(2), 0);
    EXPECT_EQ(roster.CrystalMaxHealthTotal(1), 0);
    EXPECT_FALSE(CrystalBarFraction(roster, 2).has_value()) << "no crystal ever: no fraction";
}

TEST_F(BoardBarsTest, RefreshSetsBothTeamsBars) {
    roster.General(1)->stats.health.value = roster.General(1)->stats.maxHealth / 2;
    roster.crystals[0][0]->stats.health.value = 100;
    Destroy(roster.crystals[1][1]);
    // Destroy has already reported to bars, so a new recorder shows what the refresh alone sends.
    RecordingBars fresh;
    RefreshHealthBars(roster, &fresh);
    EXPECT_FLOAT_EQ(fresh.general[1], 0.5f);
    EXPECT_FLOAT_EQ(fresh.general[2], 1.0f);
    EXPECT_FLOAT_EQ(fresh.crystal[1], 0.25f);
    EXPECT_FLOAT_EQ(fresh.crystal[2], 0.5f);
    RefreshHealthBars(roster, nullptr);  // no listener: nothing to do
}

TEST_F(BoardBarsTest, WithoutAGeneralItsBarIsLeftAlone) {
    roster.DespawnPawn(roster.General(2));
    EXPECT_FALSE(GeneralBarFraction(roster, 2).has_value());
    // Team numbers outside 1 and 2 give no fraction either, just like a team whose general is
    // gone.
    EXPECT_FALSE(GeneralBarFraction(roster, 3).has_value());
    EXPECT_FALSE(CrystalBarFraction(roster, 0).has_value());
    RefreshHealthBars(roster, &bars);
    EXPECT_EQ(bars.general[2], -1);
    EXPECT_FLOAT_EQ(bars.general[1], 1.0f);
}

TEST_F(BoardBarsTest, TheHudCrystalBarFollowsWithItsTrail) {
    HudBars hud;
    for (int i = 0; i < 2; ++i) {
        hud.generalBars[i] = Make<UIHealthBar>("UIHealthBar");
        hud.generalBars[i]->Init(0, 0, 0, 160, 12);
        hud.crystalBars[i] = Make<UIHealthBar>("UIHealthBar");
        hud.crystalBars[i]->Init(1, 0, 0, 160, 12);
        hud.generalBars[i]->SetValueNow(1);
        hud.crystalBars[i]->SetValueNow(1);
    }
    UIHealthBar* blue = hud.crystalBars[1];
    ResolveAttack(10000, {roster.crystals[1][0]}, roster, nullptr, &hud);
    roster.crystals[1][0]->active = false;
    roster.DespawnPawn(roster.crystals[1][0]);
    EXPECT_FLOAT_EQ(blue->value, 0.5f);
    EXPECT_EQ(FrameOf(blue->fill), (Frame{80, 0, 80, 12}));
    // The trail needs 25 calls for the first fall of 0.5, so it is at rest after 30, and the
    // animating flag checked below belongs to the second hit.
    for (int i = 0; i < 30; ++i) blue->Update(0, 0, 0);
    // Index 0 is now the surviving crystal. It drops to 300 of 800, and 0.375 of the 160 wide bar
    // is 60.
    ResolveAttack(100, {roster.crystals[1][0]}, roster, nullptr, &hud);
    EXPECT_FLOAT_EQ(blue->value, 0.375f);
    EXPECT_TRUE(blue->animating) << "a fall, so the trail runs";
    EXPECT_FLOAT_EQ(blue->fill->width, 60);
    EXPECT_EQ(hud.generalBars[1]->value, 1.0f);
}

}  // namespace
