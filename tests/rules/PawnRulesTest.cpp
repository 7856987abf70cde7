/*
 * Checks the rules for damage, stats, unit files, general buffs and player control. The damage
 * tests place pawns, run ResolveAttack and read back each pawn's health and, where a listener is
 * passed, the bar fractions it received. In the buff tests a bonus reaches an attack through the
 * BuffList handed to ResolveAttack. Class definitions and NetworkRole are global, so tests that
 * change them reset them.
 */
#include <tinyxml2.h>

#include "AttackRules.h"
#include "Buffs.h"
#include "MatchRoles.h"
#include "RulesTestSupport.h"
#include "UnitDefinition.h"
#include "core/LogCapture.h"

namespace {

struct DamageCase {
    int attack, defense, damage;
};

// Defense is a percentage taken off the attack, and the rest is rounded up: 10 against 33 leaves
// 6.7 and costs 7, 1 against 99 still costs 1. 300 against 30 is exactly 210, where a result a
// hair too high would become 211.
TEST(DamageRule, RoundsUpInSinglePrecision) {
    const DamageCase cases[] = {{10, 0, 10}, {10, 50, 5}, {10, 33, 7}, {10, 100, 0}, {150, 35, 98},
                                {300, 30, 210}, {45, 25, 34}, {1, 99, 1}};
    for (const DamageCase& c : cases)
        EXPECT_EQ(AttackDamage(c.attack, c.defense), c.damage) << c.attack << " vs " << c.defense;
}

// Keeps the last fraction reported for each bar, indexed by team 1 or 2. A slot still at -1 means
// that bar was not updated.
class StubBars : public HealthBarListener {
public:
    void SetGeneralHealth(int team, float f) override { general[team] = f; }
    void SetCrystalHealth(int team, float f) override { crystal[team] = f; }
    float general[3] = {-1, -1, -1};
    float crystal[3] = {-1, -1, -1};
};

class Damage : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        roster.Resize(13, 13);
    }
};

TEST_F(Damage, DefenseTableAgainstOnePawn) {
    for (const DamageCase& c : {DamageCase{10, 0, 10}, {10, 50, 5}, {10, 33, 7}, {10, 100, 0}, {150, 35, 98}}) {
        RunePawn* p = Place("RuneWarrior", 1, 5, 5, c.defense, 200);
        ResolveAttack(c.attack, {p}, roster, nullptr, nullptr);
        EXPECT_EQ(p->stats.health.value, 200 - c.damage) << c.attack << " vs " << c.defense;
        roster.DespawnPawn(p);
    }
}

TEST_F(Damage, HealthNeverDropsBelowZero) {
    RunePawn* p = Place("RuneMage", 2, 1, 1, 0, 20);
    ResolveAttack(300, {p}, roster, nullptr, nullptr);
    EXPECT_EQ(p->stats.health.value, 0);
}

TEST_F(Damage, HealingStopsAtMaximumHealth) {
    RunePawn* p = Place("RuneMage", 1, 1, 1, 0, 120);
    // Place sets maxHealth along with health, so lowering health alone leaves 20 points to heal;
    // 115 + 50 is then cut to 120.
    p->stats.health.value = 100;
    HealPawn(*p, 15);
    EXPECT_EQ(p->stats.health.value, 115);
    HealPawn(*p, 50);
    EXPECT_EQ(p->stats.health.value, 120);
}

TEST_F(Damage, EmptyTargetListDoesNothing) {
    StubBars bars;
    ResolveAttack(100, {}, roster, nullptr, &bars);
    EXPECT_EQ(bars.general[1], -1);
}

struct GuardCase {
    const char* name;
    std::vector<TileCoord> knights;  // guardian knights of team 1
    int knightDamage;                // each knight's loss (defense 0)
    int warriorLoss;
};

// A guarded warrior loses nothing and the guardians together lose only half, so the rest of the
// damage is dropped. The half of 9 is cut to 4: one knight loses 4, two lose 2 each. A knight two
// cells away still guards.
TEST_F(Damage, GuardianKnightsTakeHalfTheDamage) {
    // Damage 9 against the warrior at (6, 6): half = 4, shared between the guardians.
    const GuardCase cases[] = {
        {"one knight at distance 1", {{6, 5}}, 4, 0},
        {"two knights at distance 1 and 2", {{6, 5}, {6, 8}}, 2, 0},
        {"a knight at distance 3 does not guard", {{6, 9}}, 0, 9},
    };
    for (const GuardCase& c : cases) {
        SCOPED_TRACE(c.name);
        RunePawn* warrior = Place("RuneWarrior", 1, 6, 6, 0, 100);
        std::vector<RuneKnight*> knights;
        for (TileCoord t : c.knights) {
            auto* k = static_cast<RuneKnight*>(Place("RuneKnight", 1, t.x, t.y, 0, 100));
            k->guardianActive = 1;
            knights.push_back(k);
        }
        ResolveAttack(9, {warrior}, roster, nullptr, nullptr);
        EXPECT_EQ(warrior->stats.health.value, 100 - c.warriorLoss);
        for (RuneKnight* k : knights) EXPECT_EQ(k->stats.health.value, 100 - c.knightDamage);
        // Left on the board, the knights of one case could go on guarding the warrior of the next.
        roster.Clear();
    }
}

TEST_F(Damage, GuardianShareIsReducedByTheKnightsDefense) {
    RunePawn* warrior = Place("RuneWarrior", 1, 6, 6, 0, 100);
    auto* k = static_cast<RuneKnight*>(Place("RuneKnight", 1, 6, 7, 50, 100));
    k->guardianActive = 1;
    ResolveAttack(20, {warrior}, roster, nullptr, nullptr);  // half 10 -> 5 after defense 50
    EXPECT_EQ(k->stats.health.value, 95);
    EXPECT_EQ(warrior->stats.health.value, 100);
}

// The knight and the crystal stand one cell from the active guard, yet take the full 10. The mage
// is beyond its reach, next to a knight whose guardianActive was left alone.
TEST_F(Damage, KnightsCrystalsAndInactiveGuardiansAreNotProtected) {
    auto* guard = static_cast<RuneKnight*>(Place("RuneKnight", 1, 6, 7, 0, 100));
    guard->guardianActive = 1;
    RunePawn* knight = Place("RuneKnight", 1, 6, 6, 0, 100);
    RunePawn* crystal = Place("RuneCrystal", 1, 5, 7, 0, 100);
    auto* idle = static_cast<RuneKnight*>(Place("RuneKnight", 1, 1, 1, 0, 100));
    RunePawn* mage = Place("RuneMage", 1, 1, 2, 0, 100);
    ResolveAttack(10, {knight, crystal, mage}, roster, nullptr, nullptr);
    EXPECT_EQ(knight->stats.health.value, 90);
    EXPECT_EQ(crystal->stats.health.value, 90);
    EXPECT_EQ(mage->stats.health.value, 90);
    EXPECT_EQ(guard->stats.health.value, 100);
    EXPECT_EQ(idle->stats.health.value, 100);
}

TEST_F(Damage, MixedTeamsUseTheFirstTargetsTeam) {
    StubBars bars;
    RunePawn* redGeneral = Place("RuneGeneral", 1, 6, 11, 0, 400);
    Place("RuneGeneral", 2, 6, 1, 0, 400);
    RunePawn* blueWarrior = Place("RuneWarrior", 2, 3, 3, 0, 100);
    auto* blueGuard = static_cast<RuneKnight*>(Place("RuneKnight", 2, 3, 4, 0, 100));
    // Both guards are one cell from the blue warrior, but only the red one pays, half of 100. It
    // is 12 cells from the red general, who therefore loses the full 100.
    auto* redGuard = static_cast<RuneKnight*>(Place("RuneKnight", 1, 3, 2, 0, 100));
    blueGuard->guardianActive = redGuard->guardianActive = 1;
    // The red general comes first: team 1's knights guard every target and team 1's bar
    // follows, even for the blue warrior.
    ResolveAttack(100, {redGeneral, blueWarrior}, roster, nullptr, &bars);
    EXPECT_EQ(redGeneral->stats.health.value, 300);
    EXPECT_EQ(blueWarrior->stats.health.value, 100);
    EXPECT_EQ(redGuard->stats.health.value, 50);
    EXPECT_EQ(blueGuard->stats.health.value, 100);
    EXPECT_FLOAT_EQ(bars.general[1], 0.75f);
    EXPECT_EQ(bars.general[2], -1);
}

TEST_F(Damage, CrystalBarCountsFallenCrystalsInTheDenominator) {
    StubBars bars;
    RunePawn* a = Place("RuneCrystal", 2, 3, 0, 0, 400);
    RunePawn* b = Place("RuneCrystal", 2, 9, 0, 0, 400);
    // An inactive crystal adds its maximum to the total but none of its health, though that still
    // reads 400: (300 + 0) / (400 + 400).
    b->active = false;
    ResolveAttack(100, {a}, roster, nullptr, &bars);
    EXPECT_FLOAT_EQ(bars.crystal[2], 300.0f / 800.0f);
}

// TakeDamage rounds down, unlike AttackDamage, and does so once on the sum. The log cuts each part
// by itself, so it shows 6 and 2 while the pawn loses 9.
TEST_F(Damage, TakeDamageTruncatesAndLogs) {
    LogCapture log;
    RunePawn* p = Place("RuneMage", 1, 2, 2, 33, 100);
    p->stats.magicDefense.value = 50;
    p->TakeDamage(10, 5);  // 6.7 + 2.5 = 9.2 -> 9
    EXPECT_EQ(p->stats.health.value, 91);
    std::string expected = p->name.ToString() + " takes 6 physical, 2 magical damage! (Remaining: 91 hp)\n";
    EXPECT_NE(log.All().find(expected), std::string::npos) << log.All();
}

class AddTwo : public StatModifier {
public:
    void Apply(int& v) const override { v += 2; }
};

// A modifier counts at offset n while its remainingRounds is at least n: both at 0, only lasting
// at 1, neither at 3. Tick drops brief, which had no rounds left. The stat points at locals here,
// so dropping a modifier must not free it.
TEST(PawnStatRules, GetTickAndProjection) {
    AddTwo lasting, brief;
    lasting.remainingRounds = 2;
    brief.remainingRounds = 0;
    PawnStat s(10);
    s.modifiers = {&lasting, &brief};
    EXPECT_EQ(s.Get(0), 14);
    EXPECT_EQ(s.Get(1), 12);
    EXPECT_EQ(s.Get(3), 10);
    s.Tick();
    EXPECT_EQ(s.modifiers.size(), 1u);
    EXPECT_EQ(s.Get(0), 12);

    InitiativeStat init;
    init.value = 10;
    init.recovery.value = 3;
    EXPECT_EQ(init.ProjectInitiative(0), 10);
    EXPECT_EQ(init.ProjectInitiative(4), 22);
    AddTwo boost;
    // Three rounds counted from 0 read offsets -1, 0 and 1. With 0 rounds left the boost covers
    // the first two, so recovery reads 5, 5 and then 3.
    boost.remainingRounds = 0;
    init.recovery.modifiers = {&boost};
    // Round i reads recovery at offset i - 1: the first two rounds see the boost.
    EXPECT_EQ(init.ProjectInitiative(3), 10 + 5 + 5 + 3);
}

TEST(PawnStatRules, NewRoundRefillsAndRecovers) {
    PawnStats s;
    s.maxActionPoints.value = 3;
    s.actionPoints.value = 0;
    s.initiative.value = 4;
    s.initiative.recovery.value = 11;
    s.BeginNewRound();
    EXPECT_EQ(s.actionPoints.value, 3);
    EXPECT_EQ(s.initiative.value, 15);
}

// Assignment leaves the team alone, so class defaults can be written over a pawn without changing
// its side. The copy constructor takes the team too, so the two are not interchangeable.
TEST(PawnStatRules, AssignmentKeepsTheTeamCopyTakesIt) {
    PawnStats defaults;
    defaults.attack.value = 40;
    defaults.team.value = 0;
    PawnStats pawn;
    pawn.team.value = 2;
    pawn = defaults;
    EXPECT_EQ(pawn.attack.value, 40);
    EXPECT_EQ(pawn.team.value, 2);
    PawnStats copy(pawn);
    EXPECT_EQ(copy.team.value, 2);
}

const char* kStatsOutOfOrder = R"(<unit><stats>
  <actionPoints>3</actionPoints><initiative>12</initiative><initiativeRecovery>9</initiativeRecovery>
  <health>180</health><movementRange>4</movementRange><defense>25</defense><attack>45</attack>
  <attackRange>1</attackRange><magicAttack>0</magicAttack><magicDefense>10</magicDefense>
  <magicRange>0</magicRange><animWalkSpeed>2.5</animWalkSpeed></stats></unit>)";

// The reader looks for an element after the one found before it. It skips past defense to reach
// attack, then cannot find defense behind it and stops. A false result does not mean untouched
// stats: what was read before the stop stays written.
TEST(UnitDefinitionReader, StatsMustComeInOrder) {
    tinyxml2::XMLDocument doc;
    ASSERT_EQ(doc.Parse(kStatsOutOfOrder), tinyxml2::XML_SUCCESS);
    PawnStats s;
    s.defense.value = -7;
    s.magicRange.value = -8;
    s.animWalkSpeed = -9;
    EXPECT_FALSE(LoadStats(doc, s));
    EXPECT_EQ(s.attack.value, 45);     // found after movementRange
    EXPECT_EQ(s.defense.value, -7);    // stands before attack: never reached
    EXPECT_EQ(s.magicRange.value, -8);
    EXPECT_EQ(s.animWalkSpeed, -9);
    EXPECT_EQ(s.maxActionPoints.value, 3);
    EXPECT_EQ(s.actionPoints.value, 3);
    EXPECT_EQ(s.health.value, 180);
    EXPECT_EQ(s.maxHealth, 180);
    EXPECT_EQ(s.initiative.recovery.value, 9);
}

// None of these texts holds a mesh, so the one set beforehand must survive. The animation set
// comes from the format and is filled in even for empty text.
TEST(UnitDefinitionReader, ToleratesMissingParts) {
    const char* documents[] = {"", "<unit/>", "<unit><model/></unit>", "<unit><model><p1Texture>a</p1Texture></model></unit>",
                               "<unit><stats><actionPoints>x</actionPoints></stats></unit>", "<notunit/>", "<unit><obb/></unit>",
                               "<unit><obb><halfextents>1,2</halfextents></obb></unit>"};
    const UnitDefinitionFormat crystal{false, true, "Humanoid_anim.xml"};
    for (const char* text : documents) {
        UnitDefinition def;
        def.mesh = "kept.mesh";
        LoadUnitDefinitionText(text, std::strlen(text), crystal, def);
        EXPECT_EQ(def.mesh, "kept.mesh") << text;
        EXPECT_EQ(def.animationSet, "Humanoid_anim.xml");
    }
}

// The 16 transform numbers are stored in reading order, so 3 4 5 lands in elements 12 to 14 and
// element 13 is 4.
TEST(UnitDefinitionReader, ReadsModelAndBox) {
    const char* text = R"(<unit><model><mesh>Crystal.mesh</mesh><p1Texture>r.png</p1Texture><p2Texture>b.png</p2Texture>
        </model><obb><halfextents>0.5, 1, 0.25</halfextents><transform>1 0 0 0 0 1 0 0 0 0 1 0 3 4 5 1</transform></obb></unit>)";
    UnitDefinition def;
    ASSERT_TRUE(LoadUnitDefinitionText(text, std::strlen(text), {false, true, "Humanoid_anim.xml"}, def));
    EXPECT_EQ(def.mesh, "Crystal.mesh");
    EXPECT_EQ(def.team1Texture, "r.png");
    EXPECT_EQ(def.team2Texture, "b.png");
    EXPECT_TRUE(def.hasObb);
    EXPECT_FLOAT_EQ(def.halfExtents[2], 0.25f);
    EXPECT_FLOAT_EQ(def.transform[13], 4.0f);
}

class Buffs : public RulesTest {
protected:
    void SetUp() override {
        RulesTest::SetUp();
        roster.Resize(13, 13);
        // These defaults belong to the class, not to one pawn, so they must be set before a
        // warrior is spawned and reset in TearDown.
        RuneWarrior::Definition().defaultStats.attack.value = 50;
        RuneWarrior::Definition().defaultStats.defense.value = 25;
        list.roster = &roster;
    }
    void TearDown() override {
        // Buffs hold raw pointers to pawns, so the list is emptied before the base class clears
        // the roster.
        list.Clear();
        RuneWarrior::Definition() = UnitDefinition();
        RulesTest::TearDown();
    }
    BuffList list;
};

// Type 0 adds 10 attack, a fifth of the base 50; a fifth of the raised 60 would give 72. Type 1
// adds a fifth of defense 25. Type 2 adds a tenth of both, 5 and 2.5, the latter cut to 2.
TEST_F(Buffs, BonusesComeFromTheClassBase) {
    RunePawn* general = Place("RuneGeneral", 1, 6, 6);
    RunePawn* warrior = roster.SpawnPawn("RuneWarrior", 1, 6, 8);
    warrior->stats.attack.value = 60;  // raised by a card; the bonus still reads the base 50
    struct BonusCase {
        int type, attack, defense;
    };
    for (BonusCase c : {BonusCase{0, 70, 25}, {1, 60, 30}, {2, 65, 27}}) {
        list.AddBuff(MakeCrownBuff(c.type, general));
        ASSERT_EQ(list.buffs.size(), 1u) << "the same general's buff is replaced";
        PawnStats e = list.EffectiveStats(*warrior);
        EXPECT_EQ(e.attack.value, c.attack) << c.type;
        EXPECT_EQ(e.defense.value, c.defense) << c.type;
        EXPECT_EQ(warrior->stats.attack.value, 60) << "the pawn's own stats are untouched";
    }
}

// Distance counts steps along rows and columns: (8, 9) is 2 + 3 = 5 from (6, 6). The crystal and
// the enemy are one step away but left out for what they are. By row, near at y 2 precedes second
// at y 5.
TEST_F(Buffs, AuraCoversAlliesWithinFourExceptGeneralsCrystalsAndOtherTeam) {
    RunePawn* general = Place("RuneGeneral", 1, 6, 6);
    RunePawn* near = roster.SpawnPawn("RuneWarrior", 1, 6, 2);      // distance 4
    RunePawn* far = roster.SpawnPawn("RuneWarrior", 1, 8, 9);       // distance 5
    RunePawn* crystal = roster.SpawnPawn("RuneCrystal", 1, 5, 6);
    RunePawn* enemy = roster.SpawnPawn("RuneWarrior", 2, 7, 6);
    RunePawn* second = roster.SpawnPawn("RuneMage", 1, 4, 5);
    list.AddBuff(MakeCrownBuff(0, general));
    ASSERT_EQ(list.buffs.size(), 1u);
    const std::vector<RunePawn*> expected = {near, second};  // row order
    EXPECT_EQ(list.buffs[0]->affected, expected);
    (void)far, (void)crystal, (void)enemy;
}

TEST_F(Buffs, LastCoveringBuffDecidesAndFallenGeneralsBuffStaysUntilRefresh) {
    RunePawn* red = Place("RuneGeneral", 1, 6, 6);
    RunePawn* warrior = roster.SpawnPawn("RuneWarrior", 1, 6, 7);
    list.AddBuff(MakeCrownBuff(1, red));
    EXPECT_EQ(list.EffectiveStats(*warrior).defense.value, 30);
    // Despawning does not touch the buff list, so the warrior keeps defense 30 until RefreshBuffs
    // drops the buff.
    roster.DespawnPawn(red);
    EXPECT_EQ(list.EffectiveStats(*warrior).defense.value, 30);
    list.RefreshBuffs();
    EXPECT_TRUE(list.buffs.empty());
    EXPECT_EQ(list.EffectiveStats(*warrior).defense.value, 25);
}

TEST_F(Buffs, DamageUsesDefenseAfterBuffs) {
    RunePawn* general = Place("RuneGeneral", 1, 6, 6);
    RunePawn* warrior = roster.SpawnPawn("RuneWarrior", 1, 6, 7);
    warrior->stats.health.value = 100;
    list.AddBuff(MakeCrownBuff(1, general));  // defense 25 -> 30
    // Defense 30 turns 100 into 70; the unbuffed 25 would leave the warrior 25 health, not 30.
    ResolveAttack(100, {warrior}, roster, &list, nullptr);
    EXPECT_EQ(warrior->stats.health.value, 30);
}

class LocalControl : public RulesTest {};

TEST_F(LocalControl, FollowsTheRole) {
    roster.Resize(2, 1);
    RunePawn& red = *roster.SpawnPawn("RuneWarrior", 1, 0, 0);
    RunePawn& blue = *roster.SpawnPawn("RuneWarrior", 2, 1, 0);
    struct RoleCase {
        int role;
        bool red, blue;
    };
    for (RoleCase c : {RoleCase{ROLE_LOCAL, true, true}, {ROLE_HOST, true, false}, {ROLE_CLIENT, false, true}}) {
        NetworkRole = c.role;
        EXPECT_EQ(IsLocallyControlled(&red), c.red);
        EXPECT_EQ(IsLocallyControlled(&blue), c.blue);
    }
    // NetworkRole is global and the fixture does not reset it. A failed EXPECT does not leave the
    // test, so this line is still reached.
    NetworkRole = ROLE_LOCAL;
}

}  // namespace
