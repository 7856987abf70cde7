// The buff and debuff icons above a unit: which icons, which images, where.
#include "HudTestSupport.h"
#include "PawnStats.h"

using namespace hud_test;

namespace {

// Checks the three icons that tell how a unit's attack, defense and movement range differ from the
// base stats of its class. The fixture spawns a warrior, keeps its base stats and creates the
// widget; the tests alter stats, call Refresh and look at each icon's hidden flag, image and
// frame. A value above the base shows the Up image, one below it the Down image, and an equal one
// hides the icon.
class PawnConditionTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        ASSERT_TRUE(RuneWarrior::LoadUnitDefinition());
        unit = roster.SpawnPawn("RuneWarrior", 1, 4, 4);
        ASSERT_NE(unit, nullptr);
        // Kept apart from unit->stats, which the tests overwrite, so the deltas stay relative to
        // the class.
        unit->GetBaseStats(base);
        condition = Make<UIPawnCondition>("UIPawnCondition");
        condition->SetFrame(0, 0, 24, 24);
    }
    // The stats of the unit with attack, defense and movement range moved by the deltas.
    PawnStats Changed(int attack, int defense, int speed) const {
        // The three values are set to base plus delta, not added to the current ones, so repeated
        // calls do not pile up.
        PawnStats s = unit->stats;
        s.attack.value = base.attack.value + attack;
        s.defense.value = base.defense.value + defense;
        s.movementRange.value = base.movementRange.value + speed;
        return s;
    }
    RunePawn* unit = nullptr;
    PawnStats base;
    UIPawnCondition* condition = nullptr;
};

TEST_F(PawnConditionTest, StartsWithThreeHiddenIcons) {
    // The icons are there before any Refresh; the tests below rely on this order of attack, shield
    // and speed.
    ASSERT_EQ(condition->children.size(), 3u);
    EXPECT_EQ(condition->children[0], condition->attackIcon);
    EXPECT_EQ(condition->children[1], condition->shieldIcon);
    EXPECT_EQ(condition->children[2], condition->speedIcon);
    for (UI::View* icon : condition->children) {
        EXPECT_TRUE(icon->hidden);
        EXPECT_EQ(icon->parent, condition);
    }
}

struct IconCase {
    const char* what;
    int attack, defense, speed;
    // Image and x of the attack, shield and speed icons; "" for hidden.
    const char* images[3];
    // Visible icons are 30 wide, 16 apart and centred on x 0 of the widget. Two span 46 and start
    // at -23 and -7; three span 62 and start at -31. A hidden icon leaves no gap, and its 0 here
    // is not checked.
    float xs[3];
};

TEST_F(PawnConditionTest, ChangedStatsShowIconsCentredOnTheWidget) {
    const IconCase cases[] = {
        {"attack up, speed down", 5, 0, -1,
         {"CG_Icon_Stats_Attack_Up.png", "", "CG_Icon_Stats_Speed_Down.png"}, {-23, 0, -7}},
        {"nothing changed", 0, 0, 0, {"", "", ""}, {0, 0, 0}},
        {"shield down only", 0, -3, 0, {"", "CG_Icon_Stats_Shield_Down.png", ""}, {0, -15, 0}},
        {"speed up only", 0, 0, 2, {"", "", "CG_Icon_Stats_Speed_Up.png"}, {0, 0, -15}},
        {"all three", -2, 4, 1,
         {"CG_Icon_Stats_Attack_Down.png", "CG_Icon_Stats_Shield_Up.png", "CG_Icon_Stats_Speed_Up.png"},
         {-31, -15, 1}},
        {"attack and shield up", 1, 1, 0,
         {"CG_Icon_Stats_Attack_Up.png", "CG_Icon_Stats_Shield_Up.png", ""}, {-23, -7, 0}},
    };
    // One widget serves all the cases, so "nothing changed" also proves that icons shown by the
    // case before it are hidden again.
    for (const IconCase& c : cases) {
        unit->stats = Changed(c.attack, c.defense, c.speed);
        condition->Refresh(unit);
        UI::View* icons[3] = {condition->attackIcon, condition->shieldIcon, condition->speedIcon};
        for (int i = 0; i < 3; ++i) {
            SCOPED_TRACE(std::string(c.what) + ", icon " + std::to_string(i));
            if (*c.images[i] == '\0') {
                EXPECT_TRUE(icons[i]->hidden);
                continue;
            }
            EXPECT_FALSE(icons[i]->hidden);
            EXPECT_EQ(icons[i]->image, TextureFile(c.images[i]));
            EXPECT_EQ(FrameOf(icons[i]), (Frame{c.xs[i], -15, 30, 30}));
        }
    }
}

TEST_F(PawnConditionTest, StatsGivenByTheCallerAreComparedWithTheClassBase) {
    // The changed stats go in as an argument and unit->stats stays as it was, so the plain Refresh
    // below hides the icon again.
    condition->Refresh(unit, Changed(3, 0, 0));  // e.g. a crown buff
    EXPECT_FALSE(condition->attackIcon->hidden);
    EXPECT_EQ(condition->attackIcon->image, TextureFile("CG_Icon_Stats_Attack_Up.png"));
    EXPECT_TRUE(condition->shieldIcon->hidden);
    condition->Refresh(unit);  // the pawn's own stats are the class's
    EXPECT_TRUE(condition->attackIcon->hidden);
}

TEST_F(PawnConditionTest, ModifiersCountInTheCurrentValue) {
    // Leaves the stored value at the base, so the speed icon appears just when Refresh compares
    // the value with modifiers applied.
    struct PlusTwo : StatModifier {
        void Apply(int& v) const override { v += 2; }
    } plusTwo;
    plusTwo.remainingRounds = 1;
    unit->stats.movementRange.modifiers.push_back(&plusTwo);
    condition->Refresh(unit);
    EXPECT_FALSE(condition->speedIcon->hidden);
    EXPECT_EQ(condition->speedIcon->image, TextureFile("CG_Icon_Stats_Speed_Up.png"));
    // The list holds a pointer to a local variable, so it has to be emptied before the test
    // returns; the unit lives on until TearDown.
    unit->stats.movementRange.modifiers.clear();
}

TEST_F(PawnConditionTest, ANullUnitHidesEverything) {
    unit->stats = Changed(1, 1, 1);
    // Shows all three icons first, so that hiding them is a real change.
    condition->Refresh(unit);
    condition->Refresh(nullptr);
    for (UI::View* icon : condition->children) EXPECT_TRUE(icon->hidden);
}

}  // namespace
