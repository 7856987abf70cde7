#include <fstream>
#include <map>
#include <set>

#include "AttackRules.h"
#include "MatchRules.h"
#include "MatchWords.h"
#include "RulesTestSupport.h"

namespace {

class UnitNamesTest : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        roster.Resize(13, 13);
    }
};

TEST_F(UnitNamesTest, EachUnitIsNamedByTeamClassAndCountUniqueOnTheBoard) {
    struct Case {
        const char* className;
        int team;
        const char* name;
    };
    const Case cases[] = {
        {"RuneMage", 1, "Red Mage 1"},           {"RuneMage", 2, "Blue Mage 1"},
        {"RuneMage", 1, "Red Mage 2"},           {"RuneNovaDragon", 2, "Blue Nova Dragon 1"},
        {"RuneGeneral", 1, "Red General"},       {"RuneGeneral", 2, "Blue General"},
        {"RuneCrystal", 2, "Blue Crystal 1"},    {"RuneIceBlock", 1, "Ice Block 1"},
        {"RuneIceBlock", 2, "Ice Block 2"},      {"RuneWarrior", 2, "Blue Warrior 1"},
    };
    std::set<std::string> seen;
    int column = 0;
    for (const Case& c : cases) {
        RunePawn* pawn = roster.SpawnPawn(c.className, c.team, column++, 4);
        ASSERT_NE(pawn, nullptr) << c.className;
        EXPECT_EQ(pawn->displayName, c.name);
        EXPECT_TRUE(seen.insert(pawn->displayName).second) << "unique: " << pawn->displayName;
    }
}

TEST_F(UnitNamesTest, ANameIsKeptWhenTheKeysBehindItAreRenumberedAndNeverGivenAgain) {
    RunePawn* first = roster.SpawnPawn("RuneMage", 1, 0, 0);
    RunePawn* second = roster.SpawnPawn("RuneMage", 1, 1, 0);
    ASSERT_TRUE(first && second);
    const uint32_t keyBefore = second->pawnID.key;
    roster.DespawnPawn(first);  // the first falls or is upgraded away
    EXPECT_NE(second->pawnID.key, keyBefore) << "its key moved up the list";
    EXPECT_EQ(second->displayName, "Red Mage 2") << "its name did not";
    RunePawn* third = roster.SpawnPawn("RuneMage", 1, 2, 0);
    ASSERT_NE(third, nullptr);
    EXPECT_EQ(third->displayName, "Red Mage 3") << "a newcomer never takes a fallen unit's name";
    RunePawn* sorcerer = roster.SpawnPawn("RuneSorcerer", 1, 3, 0);
    ASSERT_NE(sorcerer, nullptr);
    EXPECT_EQ(sorcerer->displayName, "Red Sorcerer 1") << "an upgrade's new unit counts in its own class";
}

TEST_F(UnitNamesTest, ANewBoardCountsAfresh) {
    roster.SpawnPawn("RuneDragon", 2, 0, 0);
    roster.Resize(13, 13);
    RunePawn* dragon = roster.SpawnPawn("RuneDragon", 2, 0, 0);
    ASSERT_NE(dragon, nullptr);
    EXPECT_EQ(dragon->displayName, "Blue Dragon 1");
}

TEST(MatchWords, EveryRefusalHasItsLine) {
    struct Case {
        Refusal refusal;
        const char* text;
    };
    const Case cases[] = {
        {Refusal::None, ""},
        {Refusal::OutOfRange, "Out of range"},
        {Refusal::NotEnoughActionPoints, "Not enough action points"},
        {Refusal::NoLineOfAttack, "No line of attack"},
        {Refusal::NotAnEnemy, "Not an enemy"},
        {Refusal::NotAnAlly, "Not an ally"},
        {Refusal::TileTaken, "That tile is taken"},
    };
    for (const Case& c : cases) EXPECT_STREQ(RefusalText(c.refusal), c.text);
    EXPECT_EQ(AimRefusal(true, false), Refusal::None);
    EXPECT_EQ(AimRefusal(true, true), Refusal::None);
    EXPECT_EQ(AimRefusal(false, false), Refusal::OutOfRange);
    EXPECT_EQ(AimRefusal(false, true), Refusal::NoLineOfAttack);
}

TEST(MatchWords, PreviewAndHealthFigures) {
    EXPECT_EQ(PreviewFigure(78, 32), "-32: 78 to 46");
    EXPECT_EQ(PreviewFigure(20, 32), "-20: 20 to 0") << "no more than the target has";
    EXPECT_EQ(PreviewFigure(50, 0), "-0: 50 to 50");
    EXPECT_EQ(HealthFigure(78, 120), "78 / 120");
    EXPECT_EQ(ChangeFigure(78, 46), "-32: 78 to 46");
    EXPECT_EQ(ChangeFigure(40, 60), "+20: 40 to 60");
    EXPECT_EQ(ChangeFigure(50, 50), "+0: 50 to 50") << "a heal that finds the unit whole";
    EXPECT_EQ(SpacedClassName("RuneNovaDragon"), "Nova Dragon");
    EXPECT_EQ(ResultHeadline(1), "Red wins");
    EXPECT_EQ(ResultHeadline(2), "Blue wins");
    EXPECT_EQ(ResultHeadline(0), "Draw");
}

TEST_F(UnitNamesTest, FiguresShowWhatEachUnitLostOrGainedAndBlockedWhereAGuardTookIt) {
    RunePawn* warrior = Place("RuneWarrior", 2, 5, 5, 0, 100);
    RunePawn* mage = Place("RuneMage", 2, 9, 9, 0, 100);
    RunePawn* knight = Place("RuneKnight", 2, 6, 5, 0, 100);
    ASSERT_TRUE(warrior && mage && knight);
    static_cast<RuneKnight*>(knight)->guardianActive = 1;

    std::vector<HealthReading> before = ReadHealth(roster.pawns);
    ResolveAttack(40, {warrior, mage}, roster, nullptr, nullptr);
    std::vector<RisingFigure> figures = FiguresBetween(before, roster.pawns, {warrior, mage});
    std::map<const RunePawn*, std::string> shown;
    for (const RisingFigure& f : figures) shown[f.pawn] = f.text;
    EXPECT_EQ(shown[mage], "-40");
    EXPECT_EQ(shown[knight], "-20") << "the guard takes half";
    EXPECT_EQ(shown[warrior], "Blocked");

    mage->stats.defense.value = 100;
    before = ReadHealth(roster.pawns);
    ResolveAttack(40, {mage}, roster, nullptr, nullptr);
    figures = FiguresBetween(before, roster.pawns, {mage});
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0].text, "0") << "nothing passed and nobody else took it";
    EXPECT_EQ(figures[0].kind, RisingFigure::Nothing);

    before = ReadHealth(roster.pawns);
    HealPawn(*mage, 25);
    figures = FiguresBetween(before, roster.pawns, {mage});
    ASSERT_EQ(figures.size(), 1u);
    EXPECT_EQ(figures[0].text, "+25");
    EXPECT_EQ(figures[0].kind, RisingFigure::Healing);
}

TEST(MatchWords, TheTallySumsRoundsLossesAndDamageBySide) {
    MatchTally tally;
    tally.NewRound();
    tally.NewRound();
    tally.UnitLost(2);
    tally.UnitLost(2);
    tally.UnitLost(1);
    tally.UnitLost(3);  // not a side
    tally.HealthLost(2, 120);  // red dealt it
    tally.HealthLost(1, 45);
    tally.HealthLost(1, -5);  // a gain is no damage
    EXPECT_EQ(tally.SummaryLines(), (std::vector<std::string>{"Rounds: 3", "Units lost: Red 1, Blue 2",
                                                              "Damage dealt: Red 120, Blue 45"}));
    tally.Reset();
    EXPECT_EQ(tally.SummaryLines()[0], "Rounds: 1");
}

// The turn's length comes from the settings; 0 means no clock.
TEST(MatchClock, TheTurnLengthIsASettingAndZeroMeansNoClock) {
    const std::string path = testing::TempDir() + "clock_settings.ini";
    struct Case {
        const char* text;
        float seconds;
    };
    const Case cases[] = {
        {"[game]\nturnSeconds=90\n", 90}, {"[game]\nturnSeconds=0\n", 0}, {"[game]\n", 60},
        {"[game]\nturnSeconds=-4\n", 60}, {"[window]\nturnSeconds=5\n", 60},
    };
    for (const Case& c : cases) {
        std::ofstream(path) << c.text;
        EXPECT_FLOAT_EQ(TurnSecondsSetting(path), c.seconds) << c.text;
    }

    int64_t now = 0;
    TurnTimer timer([&] { return now; }, 1000);
    timer.turnSeconds = 0;
    timer.Start();
    EXPECT_FALSE(timer.running) << "no clock runs";
    now = 1000000;
    EXPECT_FALSE(timer.Update()) << "and none runs out";
    timer.Resume();
    EXPECT_FALSE(timer.running);
    EXPECT_FALSE(InTurnWarning(timer));

    timer.turnSeconds = 30;
    timer.Start();
    EXPECT_FLOAT_EQ(timer.remaining, 30);
    EXPECT_FALSE(InTurnWarning(timer));
    now += 20000;
    timer.Update();
    EXPECT_TRUE(InTurnWarning(timer)) << "the last ten seconds";
}

TEST(MatchClock, APausedClockLosesNoTimeAndRunsOnWhenLetGo) {
    int64_t now = 0;
    TurnTimer timer([&] { return now; }, 1000);
    timer.Start();
    now = 5000;
    timer.Update();
    EXPECT_FLOAT_EQ(timer.remaining, 55);
    timer.Pause(true);
    now = 500000;  // the menu stays open for minutes
    EXPECT_FALSE(timer.Update());
    EXPECT_FLOAT_EQ(timer.remaining, 55);
    EXPECT_TRUE(timer.running) << "held, not stopped";
    timer.Pause(false);
    now += 5000;
    timer.Update();
    EXPECT_FLOAT_EQ(timer.remaining, 50) << "only the time after the menu closed counts";
}

}  // namespace
