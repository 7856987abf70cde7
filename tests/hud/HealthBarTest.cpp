// The health bar: its parts, the fill for both directions, the trail that follows damage.
#include <cmath>

#include "HudTestSupport.h"

using namespace hud_test;

namespace {

// Drives a bar through its life: Init builds it, SetValueNow gives a known starting value,
// SetValue plays a hit or a heal, and Update moves the trail one step per call. The tests then
// compare the frames of the fill and the trail, which are relative to the bar, with widths worked
// out from the value. A fall moves the fill at once and leaves the trail behind to shrink; a rise
// takes both along. Bars come from the object manager, which the base fixture shuts down after
// each test.
class HealthBarTest : public HudTest {
protected:
    // The bar sits at (5, 7), so a part frame starting at 0 proves that parts are placed relative
    // to the bar. At the default width of 200, a value of 0.25 is 50 wide.
    UIHealthBar* MakeBar(unsigned direction, float width = 200, float height = 10) {
        UIHealthBar* bar = Make<UIHealthBar>("UIHealthBar");
        bar->Init(direction, 5, 7, width, height);
        return bar;
    }
    // Update gets zeros and the trail is still expected to move 0.02 per call, so n counts calls,
    // not time.
    static void Frames(UIHealthBar* bar, int n) {
        for (int i = 0; i < n; ++i) bar->Update(0, 0, 0);
    }
};

TEST_F(HealthBarTest, InitBuildsTrailThenFillOverTheWholeBar) {
    UIHealthBar* bar = MakeBar(UIHealthBar::kFromRight, 120, 15);
    EXPECT_EQ(FrameOf(bar), (Frame{5, 7, 120, 15}));
    EXPECT_EQ(bar->color, (UI::Color{0, 0, 0, 0.5f}));
    // Ties kFromRight to the plain 1 that the other tests pass as direction.
    EXPECT_EQ(bar->direction, 1u);
    ASSERT_EQ(bar->children.size(), 2u);
    EXPECT_EQ(bar->children[0], bar->trail) << "the trail is drawn first, under the fill";
    EXPECT_EQ(bar->children[1], bar->fill);
    EXPECT_EQ(bar->trail->color, (UI::Color{1, 0.25f, 0, 1}));
    EXPECT_EQ(bar->fill->color, (UI::Color{1, 1, 0, 1}));
    EXPECT_EQ(FrameOf(bar->trail), (Frame{0, 0, 120, 15}));
    EXPECT_EQ(FrameOf(bar->fill), (Frame{0, 0, 120, 15}));
    EXPECT_EQ(bar->trail->parent, bar);
}

TEST_F(HealthBarTest, SecondInitReplacesTheParts) {
    UIHealthBar* bar = MakeBar(0);
    // Counted after the first Init, so an equal count later means that the new trail and fill
    // replaced the old pair instead of adding two objects.
    const int live = GameObjectManager::LiveObjectCount();
    bar->Init(0, 0, 0, 50, 5);
    EXPECT_EQ(bar->children.size(), 2u);
    EXPECT_EQ(GameObjectManager::LiveObjectCount(), live);
    EXPECT_EQ(FrameOf(bar->fill), (Frame{0, 0, 50, 5}));
}

// The expected fill in a 200 by 10 bar. From the left x stays 0; from the right x is 200 minus the
// width, so 0.75 gives a width of 150 at x 50.
struct FillCase {
    unsigned direction;
    float value;
    Frame fill;
};

TEST_F(HealthBarTest, FillGrowsFromTheChosenEdge) {
    const FillCase cases[] = {
        {0, 0.25f, {0, 0, 50, 10}},   {1, 0.25f, {150, 0, 50, 10}}, {0, 1.0f, {0, 0, 200, 10}},
        {1, 1.0f, {0, 0, 200, 10}},   {0, 0.0f, {0, 0, 0, 10}},     {1, 0.0f, {200, 0, 0, 10}},
        {1, 0.75f, {50, 0, 150, 10}},
    };
    for (const FillCase& c : cases) {
        UIHealthBar* bar = MakeBar(c.direction);
        bar->SetValueNow(c.value);
        EXPECT_EQ(FrameOf(bar->fill), c.fill) << "direction " << c.direction << " value " << c.value;
        EXPECT_EQ(FrameOf(bar->trail), c.fill) << "SetValueNow moves the trail too";
        EXPECT_FALSE(bar->animating);

        // Reaches the same value from 0 through SetValue. The cases with value 0 also check that
        // an unchanged value starts no trail.
        UIHealthBar* other = MakeBar(c.direction);
        other->SetValueNow(0);
        other->SetValue(c.value);  // rising: no trail animation
        EXPECT_EQ(FrameOf(other->fill), c.fill) << "SetValue, direction " << c.direction;
        EXPECT_FALSE(other->animating);
        EXPECT_EQ(other->trailValue, c.value);
    }
}

TEST_F(HealthBarTest, HalfDamageShowsAtOnceAndTheTrailTakesTwentyFiveFrames) {
    UIHealthBar* bar = MakeBar(0);
    bar->SetValueNow(1.0f);
    bar->SetValue(0.5f);
    EXPECT_EQ(FrameOf(bar->fill), (Frame{0, 0, 100, 10})) << "the fill is at half width at once";
    EXPECT_TRUE(bar->animating);
    EXPECT_EQ(bar->trailValue, 1.0f);
    EXPECT_EQ(FrameOf(bar->trail), (Frame{0, 0, 200, 10})) << "the trail still shows the old value";

    // The gap of 0.5 at 0.02 per frame takes 25 frames. After 24 the trail is at 0.52, a width of
    // 104, and still has to be moving.
    float expected = 1.0f;
    for (int frame = 1; frame <= 24; ++frame) {
        bar->Update(0, 0, 0);
        expected -= 0.02f;
        ASSERT_FLOAT_EQ(bar->trailValue, expected) << "frame " << frame;
        ASSERT_FLOAT_EQ(bar->trail->width, expected * 200) << "frame " << frame;
        ASSERT_TRUE(bar->animating) << "frame " << frame;
        ASSERT_EQ(bar->value, 0.5f);
    }
    // Float rounding over 25 subtractions may leave the trail a hair off 0.5, so a tolerance is
    // used here; one more frame has to put it exactly on the value and end the animation.
    bar->Update(0, 0, 0);
    EXPECT_NEAR(bar->trailValue, 0.5f, 1e-5f) << "frame 25 reaches the fill";
    EXPECT_NEAR(bar->trail->width, 100, 1e-3f);
    Frames(bar, 1);
    EXPECT_EQ(bar->trailValue, 0.5f) << "the trail stops exactly on the fill";
    EXPECT_FALSE(bar->animating);
    Frames(bar, 10);
    EXPECT_EQ(bar->trailValue, 0.5f);
    EXPECT_EQ(FrameOf(bar->trail), (Frame{0, 0, 100, 10}));
}

TEST_F(HealthBarTest, TrailOfARightToLeftBarShrinksTowardsTheRightEdge) {
    UIHealthBar* bar = MakeBar(1);
    bar->SetValueNow(0.8f);
    bar->SetValue(0.4f);
    EXPECT_NEAR(bar->fill->x, 120, 1e-3);
    EXPECT_NEAR(bar->fill->width, 80, 1e-3);
    Frames(bar, 1);
    // One frame takes the trail from 0.8 to 0.78: 156 wide, starting at 200 - 156 = 44.
    EXPECT_NEAR(bar->trail->x, 44, 1e-3);
    EXPECT_NEAR(bar->trail->width, 156, 1e-3);
    // The gap of 0.4 needs 20 frames, so 30 more are enough for the trail to land exactly on the
    // fill.
    Frames(bar, 30);
    EXPECT_EQ(FrameOf(bar->trail), FrameOf(bar->fill));
}

TEST_F(HealthBarTest, DamageDuringTheTrailRestartsItFromTheLastValue) {
    UIHealthBar* bar = MakeBar(0);
    bar->SetValueNow(1.0f);
    bar->SetValue(0.6f);
    Frames(bar, 5);  // trail near 0.9
    bar->SetValue(0.3f);
    EXPECT_TRUE(bar->animating);
    EXPECT_EQ(bar->trailValue, 0.6f) << "the trail starts again from the value before this hit";
    Frames(bar, 1);
    EXPECT_FLOAT_EQ(bar->trailValue, 0.58f);
}

TEST_F(HealthBarTest, HealingDuringTheTrailStopsIt) {
    UIHealthBar* bar = MakeBar(0);
    bar->SetValueNow(1.0f);
    bar->SetValue(0.5f);
    Frames(bar, 3);
    // The trail is near 0.94 here, above the new 0.9. The rise is judged against the old value
    // 0.5, not against the trail, so the trail snaps to 0.9.
    bar->SetValue(0.9f);
    EXPECT_FALSE(bar->animating);
    EXPECT_EQ(bar->trailValue, 0.9f);
    const float trailWidth = bar->trail->width;
    Frames(bar, 5);
    EXPECT_EQ(bar->trail->width, trailWidth) << "nothing animates once the trail is stopped";
    EXPECT_EQ(FrameOf(bar->fill), (Frame{0, 0, 180, 10}));
}

TEST_F(HealthBarTest, UpdateReachesTheChildrenOfTheBar) {
    UIHealthBar* outer = MakeBar(0);
    UIHealthBar* inner = MakeBar(0);
    UI::AddChild(outer, inner);
    inner->SetValueNow(1.0f);
    inner->SetValue(0.0f);
    // Only the outer bar is updated; the inner trail drops by 3 x 0.02 because the call is passed
    // on to children.
    Frames(outer, 3);
    EXPECT_FLOAT_EQ(inner->trailValue, 0.94f);
}

TEST_F(HealthBarTest, ColoursOfTheFillAndTrailCanBeChanged) {
    UIHealthBar* bar = MakeBar(0);
    bar->SetFillColor({206 / 255.0f, 11 / 255.0f, 11 / 255.0f, 1});
    bar->SetTrailColor({0, 0, 1, 1});
    EXPECT_EQ(bar->fill->color, (UI::Color{206 / 255.0f, 11 / 255.0f, 11 / 255.0f, 1}));
    EXPECT_EQ(bar->trail->color, (UI::Color{0, 0, 1, 1}));
}

TEST_F(HealthBarTest, DeletingTheBarDeletesItsParts) {
    GameObjectManager::Delete(MakeBar(0));  // the class descriptors now exist
    const int before = GameObjectManager::LiveObjectCount();
    UIHealthBar* bar = MakeBar(0);
    // One bar plus its trail and fill.
    EXPECT_EQ(GameObjectManager::LiveObjectCount(), before + 3);
    GameObjectManager::Delete(bar);
    EXPECT_EQ(GameObjectManager::LiveObjectCount(), before);
}

}  // namespace
