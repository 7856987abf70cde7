// The stats panel of one unit: its children, the team panels and portraits, the labels.
#include "HudTestSupport.h"
#include "PawnStats.h"

using namespace hud_test;

namespace {

// Panel size shared by the fixture and the expected frames. With these values the captions start
// at x = 2 * 177 / 3 - 10 = 108, the values at 143, and the health bar is 177 - 45 = 132 wide.
constexpr float kW = 177, kH = 144;

class PawnProfileViewTest : public HudTest {
protected:
    // The tests receive a panel that is already built: giving the view its frame is what creates
    // the labels, the portrait and the bar, so a test may use those pointers without calling
    // SetFrame itself.
    void SetUp() override {
        HudTest::SetUp();
        view = Make<UIPawnProfileView>("UIPawnProfileView");
        view->SetFrame(10, 584, kW, kH);
    }
    UIPawnProfileView* view = nullptr;
};

TEST_F(PawnProfileViewTest, SetFrameBuildsThePanelFromItsSize) {
    struct Child {
        const char* what;
        UI::View* view;
        Frame frame;
        const char* label;
    };
    const float captionX = 2 * kW / 3 - 10, valueX = 2 * kW / 3 + 25;
    const Child expected[] = {
        {"portrait", view->portrait, {0, 0, kW, kH}, ""},
        {"name", view->nameLabel, {0, 0, kW, 20}, ""},
        {"HP", view->healthLabel, {0, kH - 20, 30, 20}, "HP:"},
        {"health bar", view->healthBar, {35, kH - 20, kW - 45, 15}, ""},
        {"health figure", view->healthValue, {35, kH - 39, kW - 45, 18}, ""},
        {"ATK", view->attackCaption, {captionX, 30, 30, 20}, "ATK"},
        {"DEF", view->defenseCaption, {captionX, 60, 30, 20}, "DEF"},
        {"SPD", view->speedCaption, {captionX, 90, 30, 20}, "SPD"},
        {"attack", view->attackValue, {valueX, 30, 30, 20}, "999"},
        {"defense", view->defenseValue, {valueX, 60, 30, 20}, "999"},
        {"speed", view->speedValue, {valueX, 90, 30, 20}, "999"},
    };
    ASSERT_EQ(view->children.size(), std::size(expected));
    for (size_t i = 0; i < std::size(expected); ++i) {
        const Child& c = expected[i];
        SCOPED_TRACE(c.what);
        ASSERT_NE(c.view, nullptr);
        EXPECT_EQ(view->children[i], c.view) << "child order";
        EXPECT_EQ(FrameOf(c.view), c.frame);
        EXPECT_EQ(c.view->label, c.label);
    }
    for (UI::View* label : {view->nameLabel, view->healthLabel}) {
        EXPECT_EQ(label->color.a, 0) << "transparent";
        EXPECT_EQ(label->textColor, (UI::Color{1, 1, 1, 1})) << "white text";
    }
    EXPECT_EQ(view->healthBar->fill->color, (UI::Color{0, 1, 0, 1}));
    EXPECT_EQ(view->healthBar->color, (UI::Color{0.75f, 0.75f, 0.75f, 1}));
    EXPECT_EQ(view->healthBar->direction, 0u);
    EXPECT_EQ(FrameOf(view), (Frame{10, 584, kW, kH}));
}

struct ShowCase {
    const char* className;
    int unitTeam;
    int shownTeam;
    const char* panel;
    const char* portrait;  // "" leaves the portrait unchanged
};

// The picture of the panel follows the team passed to Show, not the unit's own: a mage of team 1
// shown for team 0 gets the grey panel and keeps its old portrait. The ice block has the same
// portrait whichever team is passed here, so it appears even when shown for team 3.
TEST_F(PawnProfileViewTest, PanelAndPortraitFollowTheTeamAndClass) {
    const ShowCase cases[] = {
        {"RuneWarrior", 1, 1, "statsRedBG.png", "profilestatspic_redwarrior.png"},
        {"RuneGeneral", 2, 2, "statsBlueBG.png", "profilestatspic_bluegeneral.png"},
        {"RuneMage", 1, 1, "statsRedBG.png", "profilestatspic_redmage.png"},
        {"RuneDragon", 2, 2, "statsBlueBG.png", "profilestatspic_bluedragon.png"},
        {"RuneCrystal", 1, 1, "statsRedBG.png", "profilestatspic_redcrystal.png"},
        {"RuneKnight", 2, 2, "statsBlueBG.png", "profilestatspic_blueknight.png"},
        {"RuneSorcerer", 1, 1, "statsRedBG.png", "profilestatspic_redsorcerer.png"},
        {"RuneNovaDragon", 2, 2, "statsBlueBG.png", "profilestatspic_bluenovadragon.png"},
        {"RuneIceBlock", 2, 2, "statsBlueBG.png", "profilestatspic_iceblock.png"},
        {"RuneIceBlock", 1, 3, "statsGreyBG.png", "profilestatspic_iceblock.png"},
        {"RuneMage", 1, 0, "statsGreyBG.png", ""},
    };
    int column = 0;
    for (const ShowCase& c : cases) {
        SCOPED_TRACE(std::string(c.className) + " shown for team " + std::to_string(c.shownTeam));
        RunePawn* unit = roster.SpawnPawn(c.className, c.unitTeam, column++, 6);
        ASSERT_NE(unit, nullptr);
        // A marker image and a wrong frame are set before the call, so that a portrait left alone
        // can be told from one that was set, and a frame that Show resets from one that was right
        // already.
        view->portrait->image = "before.png";
        view->portrait->SetFrame(3, 4, 5, 6);
        view->Show(unit, unit->stats, c.shownTeam);
        EXPECT_EQ(view->image, TextureFile(c.panel));
        EXPECT_EQ(view->portrait->image, *c.portrait ? TextureFile(c.portrait) : std::string("before.png"));
        EXPECT_EQ(FrameOf(view->portrait), (Frame{0, 0, kW, kH})) << "the portrait frame is always reset";
    }
}

TEST_F(PawnProfileViewTest, LabelsShowTheUnitNameAndTheGivenStats) {
    roster.SpawnPawn("RuneWarrior", 1, 0, 0);
    RunePawn* second = roster.SpawnPawn("RuneWarrior", 1, 1, 0);
    ASSERT_NE(second, nullptr);
    PawnStats stats = second->stats;  // what the caller computed, e.g. after buffs
    stats.attack.value = 17;
    stats.defense.value = -3;
    stats.movementRange.value = 4;
    stats.health.value = 30;
    stats.maxHealth = 120;
    view->Show(second, stats, 1);
    EXPECT_EQ(view->nameLabel->label, "Red Warrior 2") << "the name it keeps, not its key";
    EXPECT_EQ(view->healthValue->label, "30 / 120");
    EXPECT_EQ(view->attackValue->label, "17");
    EXPECT_EQ(view->defenseValue->label, "-3");
    EXPECT_EQ(view->speedValue->label, "4");
    EXPECT_FLOAT_EQ(view->healthBar->value, 0.25f);
    EXPECT_FALSE(view->healthBar->animating) << "a new unit's bar is set at once";
    EXPECT_FLOAT_EQ(view->healthBar->fill->width, 0.25f * (kW - 45));
    EXPECT_FLOAT_EQ(view->healthBar->trail->width, 0.25f * (kW - 45));
}

TEST_F(PawnProfileViewTest, AUnitWithoutMaximumHealthShowsAnEmptyBar) {
    RunePawn* unit = roster.SpawnPawn("RuneMage", 2, 2, 2);
    PawnStats stats = unit->stats;
    // 0 / 0 would be a NaN, which compares unequal to 0; the exact comparisons below therefore
    // also prove that no such quotient reaches the bar.
    stats.maxHealth = 0;
    stats.health.value = 0;
    view->Show(unit, stats, 2);
    EXPECT_EQ(view->healthBar->value, 0.0f);
    EXPECT_EQ(view->healthBar->fill->width, 0.0f);
}

TEST_F(PawnProfileViewTest, MovingThePanelKeepsWhatItShowsAndResizingRebuildsIt) {
    RunePawn* unit = roster.SpawnPawn("RuneDragon", 2, 5, 5);
    view->Show(unit, unit->stats, 2);
    UI::View* name = view->nameLabel;
    view->SetFrame(400, 200, kW, kH);
    EXPECT_EQ(view->nameLabel, name);
    EXPECT_EQ(view->nameLabel->label, "Blue Dragon 1");
    EXPECT_EQ(view->children.size(), 11u);

    const int live = GameObjectManager::LiveObjectCount();
    view->SetFrame(0, 0, 300, 150);
    EXPECT_EQ(GameObjectManager::LiveObjectCount(), live) << "the old children are deleted";
    EXPECT_EQ(view->children.size(), 11u);
    EXPECT_EQ(FrameOf(view->portrait), (Frame{0, 0, 300, 150}));
    EXPECT_EQ(FrameOf(view->attackCaption), (Frame{190, 30, 30, 20}));
    EXPECT_EQ(view->attackValue->label, "999");
}

TEST_F(PawnProfileViewTest, NoUnitChangesOnlyThePanelAndTheValues) {
    PawnStats stats;
    stats.attack.value = 8;
    view->nameLabel->label = "Mage02";
    view->portrait->image = "before.png";
    view->Show(nullptr, stats, 2);
    EXPECT_EQ(view->image, TextureFile("statsBlueBG.png"));
    EXPECT_EQ(view->portrait->image, "before.png");
    EXPECT_EQ(view->nameLabel->label, "Mage02");
    EXPECT_EQ(view->attackValue->label, "8");
}

struct LabelCase {
    const char* className;
    int team;
    int position;  // how many of the class come before it
    const char* label;
};

// The number counts the earlier units of the class, with the general as the exception: the first
// general of team 2 is already 01.
TEST_F(PawnProfileViewTest, UnitLabelsDropThePrefixAndNumberTheInstance) {
    const LabelCase cases[] = {
        {"RuneWarrior", 1, 1, "Warrior01"}, {"RuneNovaDragon", 2, 0, "NovaDragon00"},
        {"RuneIceBlock", 1, 2, "IceBlock02"}, {"RuneGeneral", 2, 0, "General01"},
        {"RuneMage", 2, 11, "Mage11"},
    };
    for (const LabelCase& c : cases) {
        // Each case spawns from column 0 of row 3 again, so the roster is resized between cases.
        // Thirteen columns leave room for Mage11, whose twelve mages take columns 0 to 11.
        roster.Resize(13, 13);
        RunePawn* unit = nullptr;
        for (int i = 0; i <= c.position; ++i) unit = roster.SpawnPawn(c.className, c.team, i, 3);
        ASSERT_NE(unit, nullptr) << c.className;
        EXPECT_EQ(UnitLabel(*unit), c.label);
    }
}

}  // namespace
