// The button's three states, its colours and its delegate calls.
#include "FrontEndSupport.h"

using frontend_test::SetLeftButton;

namespace {

// Appends one word and a trailing space per callback, so a single string comparison checks which
// calls came, in what order and how often: a hover followed by a leave gives "hover leave ", space
// included.
struct Recorder : UIButton::Delegate {
    void OnButtonHover(UIButton*) override { calls += "hover "; }
    void OnButtonLeave(UIButton*) override { calls += "leave "; }
    void OnButtonPress(UIButton*) override { calls += "press "; }
    void OnButtonClick(UIButton*) override { calls += "click "; }
    std::string calls;
};

// One frame: pointer at (x, y) in the button's coordinates, left button down or up (and
// whether it was down the frame before), plus any other buttons in the mask.
struct Frame {
    float x, y;
    bool left, leftBefore;
    // Further bits for the mouse mask; Run ORs them with 1, the left button's bit.
    int otherButtons = 0;
};

// Each value serves for both x and y: 10 lies inside the 100 by 40 button on either axis, 500 lies
// past both.
constexpr float kIn = 10, kOut = 500;
// The two flags read as now and before, so true, false is a press edge, false, true a release
// edge, and true, true a button held down.
const Frame kHoverIn{kIn, kIn, false, false};
const Frame kPressIn{kIn, kIn, true, false};
const Frame kHoldIn{kIn, kIn, true, true};
const Frame kHoldOut{kOut, kOut, true, true};
const Frame kReleaseIn{kIn, kIn, false, true};
const Frame kReleaseOut{kOut, kOut, false, true};
const Frame kAwayOut{kOut, kOut, false, false};
const Frame kPressOut{kOut, kOut, true, false};

struct Sequence {
    const char* what;
    std::vector<Frame> frames;
    const char* calls;
    const char* finalState;
};

// Gives each test a fresh 100 by 40 button. The base SetUp has to run first, since it registers
// the classes that CreateAs looks up by name.
class ButtonTest : public frontend_test::FrontEndFixture {
protected:
    void SetUp() override {
        FrontEndFixture::SetUp();
        button = GameObjectManager::CreateAs<UIButton>("UIButton");
        button->SetFrame(0, 0, 100, 40);
    }
    // Feeds one frame through both inputs the button depends on: the global left-button state with
    // its previous value, and the mask given to Update. Both come from the same Frame, so they
    // agree.
    void Run(const Frame& f) {
        SetLeftButton(f.left, f.leftBefore);
        button->Update(f.x, f.y, (f.left ? 1 : 0) | f.otherButtons);
    }
    // Returns "?" when none of the three queries holds, so a button in no known state fails a
    // comparison with readable text.
    std::string State() const {
        return button->IsNormal() ? "Normal" : button->IsHover() ? "Hover" : button->IsClicked() ? "Clicked" : "?";
    }
    UIButton* button = nullptr;
    Recorder recorder;
};

TEST_F(ButtonTest, StartsNormalWithDefaultColours) {
    EXPECT_EQ(State(), "Normal");
    EXPECT_EQ(button->color, (UI::Color{1, 1, 1, 1}));
    EXPECT_EQ(button->hoverColor, (UI::Color{0.8f, 0.8f, 0.8f, 1}));
    EXPECT_EQ(button->clickedColor, (UI::Color{0.6f, 0.6f, 0.6f, 1}));
    EXPECT_EQ(button->delegate, nullptr);
}

TEST_F(ButtonTest, SequencesOfFramesGiveTheseCallsAndStates) {
    Frame leftAndRight = kHoldIn;
    // With left still held the mask becomes 1 | 4 = 5. The row that uses this frame expects a
    // click, so a second button ends the press just as a release would.
    leftAndRight.otherButtons = 4;
    const Sequence sequences[] = {
        {"a full click", {kHoverIn, kPressIn, kHoldIn, kReleaseIn}, "hover press click ", "Hover"},
        {"hover then leave", {kHoverIn, kAwayOut}, "hover leave ", "Normal"},
        {"pressed outside, released inside", {kPressOut, kHoldIn, kReleaseIn}, "hover ", "Hover"},
        {"out while held, released outside", {kHoverIn, kPressIn, kHoldOut, kReleaseOut}, "hover press ", "Normal"},
        {"out and back in while held", {kHoverIn, kPressIn, kHoldOut, kHoldIn, kReleaseIn}, "hover press click ", "Hover"},
        {"left and right together count as a release", {kHoverIn, kPressIn, leftAndRight}, "hover press click ", "Hover"},
        {"held from before does not press", {kHoverIn, kHoldIn, kHoldIn}, "hover ", "Hover"},
        {"press and move out in one frame", {kHoverIn, kPressIn, kReleaseOut}, "hover press ", "Normal"},
        {"two clicks", {kHoverIn, kPressIn, kReleaseIn, kPressIn, kReleaseIn}, "hover press click press click ", "Hover"},
    };
    for (const Sequence& s : sequences) {
        SCOPED_TRACE(s.what);
        // One button serves all rows. A row ending in Hover would send a "leave " during the frame
        // that moves the pointer away, so the record is cleared after that frame and before the
        // row's own frames.
        button->SetDelegate(&recorder);
        Run(kAwayOut);
        recorder.calls.clear();
        for (const Frame& f : s.frames) Run(f);
        EXPECT_EQ(recorder.calls, s.calls);
        EXPECT_EQ(State(), s.finalState);
    }
}

// A quick click, or a tap on a slow frame: SDL reports the press and the release within
// one frame, and the button is clicked all the same.
TEST_F(ButtonTest, APressAndReleaseWithinOneFrameClicks) {
    button->SetDelegate(&recorder);
    Run(kHoverIn);
    SDL_Event e{};
    e.button.button = SDL_BUTTON_LEFT;
    BeginInputFrame();
    e.type = SDL_MOUSEBUTTONDOWN;
    HandleEvent(e);
    e.type = SDL_MOUSEBUTTONUP;
    HandleEvent(e);
    // The mask is 0 because the button is up again by the end of the frame; the press can be
    // learnt only from the events handled above. A second frame without events follows, and the
    // calls are checked after both.
    button->Update(kIn, kIn, 0);
    BeginInputFrame();
    button->Update(kIn, kIn, 0);
    EXPECT_EQ(recorder.calls, "hover press click ");
    EXPECT_EQ(State(), "Hover");
}

TEST_F(ButtonTest, EdgesCountAsInside) {
    const std::pair<float, float> inside[] = {{0, 0}, {100, 40}, {0, 40}, {100, 0}};
    // Each of these points misses on one axis only, so a check that forgot one of the four sides
    // would let one of them through.
    const std::pair<float, float> outside[] = {{-0.01f, 0}, {100.01f, 40}, {50, -0.5f}, {50, 40.5f}};
    for (auto [x, y] : inside) {
        // Setting the stored pointer position directly tests PointerInside alone, with no state
        // change from Update.
        button->mouseX = x;
        button->mouseY = y;
        EXPECT_TRUE(button->PointerInside()) << x << "," << y;
    }
    for (auto [x, y] : outside) {
        button->mouseX = x;
        button->mouseY = y;
        EXPECT_FALSE(button->PointerInside()) << x << "," << y;
    }
}

TEST_F(ButtonTest, EachStateShowsItsColourPair) {
    // All six colours differ, so a swapped pair or a text colour used as background cannot pass
    // unnoticed.
    button->normalColor = {0, 0, 0, 0};
    button->normalTextColor = {1, 1, 1, 1};
    button->hoverColor = {1, 0, 0, 1};
    button->hoverTextColor = {0, 1, 0, 1};
    button->clickedColor = {0, 0, 1, 1};
    button->clickedTextColor = {1, 1, 0, 1};
    Run(kHoverIn);
    EXPECT_EQ(button->color, button->hoverColor);
    EXPECT_EQ(button->textColor, button->hoverTextColor);
    Run(kPressIn);
    EXPECT_EQ(button->color, button->clickedColor);
    EXPECT_EQ(button->textColor, button->clickedTextColor);
    // Moves from Clicked straight to Normal, with no Hover frame between, and the normal pair must
    // still come back.
    Run(kReleaseOut);
    EXPECT_EQ(button->color, button->normalColor);
    EXPECT_EQ(button->textColor, button->normalTextColor);
}

TEST_F(ButtonTest, SetDelegateTakesHoverWhenThePointerIsInside) {
    Run(kHoverIn);
    ASSERT_EQ(State(), "Hover");
    // The first hover happened with no delegate, so nobody heard of it. Setting the delegate must
    // announce the hover again, although the state was Hover already.
    button->SetDelegate(&recorder);
    EXPECT_EQ(State(), "Hover");
    EXPECT_EQ(recorder.calls, "hover ");
    Run(kAwayOut);
    button->SetDelegate(&recorder);
    EXPECT_EQ(State(), "Normal");
}

// Before its first Update a button must not take its initial pointer position for one inside its
// frame, or each new screen would start with a false hover call.
TEST_F(ButtonTest, AFreshButtonHasNoPointerInside) {
    button->SetDelegate(&recorder);
    EXPECT_EQ(State(), "Normal");
    EXPECT_EQ(recorder.calls, "");
}

// Passes through hover, press, click and leave, so each of the four notifications meets a null
// delegate once.
TEST_F(ButtonTest, WorksWithoutADelegate) {
    for (const Frame& f : {kHoverIn, kPressIn, kReleaseIn, kAwayOut}) Run(f);
    EXPECT_EQ(State(), "Normal");
}

TEST_F(ButtonTest, PassesTheMouseOnToItsChildren) {
    auto* child = GameObjectManager::CreateAs<UIButton>("UIButton");
    child->SetFrame(50, 10, 20, 20);
    UI::View* parent = button;
    // The link is made by hand in both directions: the parent reaches the child through children,
    // and the child knows its parent.
    child->parent = parent;
    parent->children.push_back(child);
    // The child sits at (50, 10) in the parent, so the pointer at (55, 15) must reach it as (5,
    // 5), in its own coordinates.
    Run({55, 15, false, false});
    EXPECT_TRUE(child->IsHover());
    EXPECT_FLOAT_EQ(child->mouseX, 5);
    EXPECT_FLOAT_EQ(child->mouseY, 5);
}

}  // namespace
