// The splash, the main menu and the credits with their shipped layouts.
#include <SDL_mixer.h>

#include "Audio/AudioSystem.h"
#include "CreditsScreen.h"
#include "Engine/Engine.h"
#include "FrontEndSupport.h"
#include "MainMenu.h"
#include "MatchRoles.h"
#include "SplashScreen.h"
#include "UI/UIRoot.h"

using frontend_test::SetLeftButton;

namespace {

// Runs whole screens against the shipped layouts. The tests drive them through enter, update and
// exit, and send pointer input straight to the UI root with the helpers below.
class ScreensTest : public frontend_test::FrontEndFixture {
protected:
    void SetUp() override {
        FrontEndFixture::SetUp();
        // Fixes the window size that positions are judged by: the menu column is expected around x
        // = 512, half of 1024.
        engine.windowSettings.width = 1024;
        engine.windowSettings.height = 768;
        engine.quitRequested = 0;
        // This and the quit flag are globals that screens change, so each test starts as if the
        // menu had not been shown yet.
        menuFadePending = true;
        splashMusic = nullptr;
    }
    void TearDown() override {
        engine.quitRequested = 0;
        FrontEndFixture::TearDown();
    }
    // A frame with the pointer at window pixel (x, y): button press, then release.
    void ClickAt(float x, float y) {
        // The order matters: a button takes a press only when the pointer was over it in an
        // earlier frame, so a frame without the button comes first. The last call clears the
        // release edge, so the next update does not see it again.
        SetLeftButton(false, false);
        UI::GetRoot()->Update(x, y, 0);
        SetLeftButton(true, false);
        UI::GetRoot()->Update(x, y, 1);
        SetLeftButton(false, true);
        UI::GetRoot()->Update(x, y, 0);
        SetLeftButton(false, false);
    }
    // Aims at the centre of the view, whether or not it is hidden or covered, which lets a test
    // try a button that should not react. A failed ASSERT leaves only this helper; the calling
    // test goes on.
    void ClickOn(const char* tag) {
        UI::View* view = UI::FindView(tag);
        ASSERT_NE(view, nullptr) << tag;
        float ax, ay;
        view->AbsolutePosition(ax, ay);
        ClickAt(ax + view->width / 2, ay + view->height / 2);
    }
    // Sets a press edge without any position, which is enough for the splash, where a click counts
    // anywhere. A test calls NoClick before a frame that should see no click.
    static void Click() { SetLeftButton(true, false); }
    static void NoClick() { SetLeftButton(false, false); }
};

// SplashLookAt depends on the time alone, so this needs no window or fixture. The overlay clears
// over 0 to 1.5, covers again from 3.5 to 5, clears until 7, and turns black from 8.5 to 10. At t
// = 4.25 the alpha is (4.25 - 3.5) / 1.5 = 0.5. A boundary belongs to the phase that starts there:
// at 1.5 the click target is already 3.5.
TEST(SplashTableTest, EachPhaseHasItsOverlayAndClickTarget) {
    struct Row {
        float t;
        float alpha;
        float red;
        float clickTarget;
    };
    const Row rows[] = {
        {0, 1, 1, 1.5f},     {0.75f, 0.5f, 1, 1.5f}, {1.5f, 0, 1, 3.5f},   {3.4f, 0, 1, 3.5f},
        {3.5f, 0, 1, 5},     {4.25f, 0.5f, 1, 5},    {5, 1, 1, 7},         {6, 0.5f, 1, 7},
        {7, 0, 1, 8.5f},     {8.5f, 0, 0, 10},       {9.25f, 0.5f, 0, 10}, {9.999f, 1, 0, 10},
    };
    for (const Row& r : rows) {
        SCOPED_TRACE(r.t);
        SplashLook look = SplashLookAt(r.t);
        EXPECT_TRUE(look.setsOverlay);
        // The tolerance is needed by the last row: at 9.999 the alpha is 1.499 / 1.5, about
        // 0.9993, and not quite 1.
        EXPECT_NEAR(look.overlay.a, r.alpha, 1e-3);
        EXPECT_FLOAT_EQ(look.overlay.r, r.red);
        EXPECT_FLOAT_EQ(look.clickTarget, r.clickTarget);
    }
    EXPECT_TRUE(SplashLookAt(1).setsLogos && SplashLookAt(1).kestrelShown);
    EXPECT_TRUE(SplashLookAt(6).setsLogos && !SplashLookAt(6).kestrelShown);
    EXPECT_FALSE(SplashLookAt(2).setsLogos);
    EXPECT_FALSE(SplashLookAt(10).setsOverlay);
    // From ten seconds on there is no later phase to jump to, which a negative target expresses.
    EXPECT_LT(SplashLookAt(10).clickTarget, 0);
}

TEST_F(ScreensTest, TheSplashAsksForTheMenuAtTheFirstFrameReachingTenSeconds) {
    SplashScreen splash;
    splash.enter();
    ASSERT_NE(UI::FindView("overlay"), nullptr);
    ASSERT_NE(UI::FindView("kestrel_logo"), nullptr);
    ASSERT_NE(UI::FindView("runecasters_logo"), nullptr);
    NoClick();
    // 0.25 is exact in binary, so the sum has no rounding error: 39 frames reach 9.75 and the
    // fortieth reaches exactly 10. A step such as 0.1 could miss the boundary by a frame.
    for (int frame = 0; frame < 39; ++frame) {
        splash.update(0.25f);
        ASSERT_FALSE(splash.pending) << frame;
    }
    splash.update(0.25f);
    EXPECT_TRUE(splash.pending);
    EXPECT_EQ(splash.nextStateName, "MainMenu");
    splash.exit();
    EXPECT_EQ(UI::GetRoot(), nullptr);
}

TEST_F(ScreensTest, TheSplashShowsOneLogoThenTheOther) {
    SplashScreen splash;
    splash.enter();
    NoClick();
    splash.update(0.1f);
    EXPECT_FALSE(UI::FindView("kestrel_logo")->hidden);
    EXPECT_TRUE(UI::FindView("runecasters_logo")->hidden);
    // Brings the time to 5.6, inside the phase from 5 to 7 where the second logo appears.
    splash.update(5.5f);
    EXPECT_TRUE(UI::FindView("kestrel_logo")->hidden);
    EXPECT_FALSE(UI::FindView("runecasters_logo")->hidden);
    splash.exit();
}

TEST_F(ScreensTest, AClickDuringTheFirstFadeJumpsToTheFullyVisibleLogo) {
    SplashScreen splash;
    splash.enter();
    Click();
    splash.update(0.1f);
    // The click sets the timer to the phase's target itself, 1.5, without adding the frame's 0.1.
    // The next frame then draws the overlay fully clear.
    EXPECT_FLOAT_EQ(splashTimer, 1.5f);
    NoClick();
    splash.update(0.01f);
    EXPECT_FLOAT_EQ(UI::FindView("overlay")->color.a, 0);
    EXPECT_FALSE(UI::FindView("kestrel_logo")->hidden);
    splash.exit();
}

TEST_F(ScreensTest, AClickDuringTheBlackFadeGoesToTheMenu) {
    SplashScreen splash;
    splash.enter();
    NoClick();
    // At 9.0 the fade to black is running, and its click target is 10, the end of the splash. The
    // click must therefore ask for the menu within the same update.
    splash.update(9.0f);
    EXPECT_FALSE(splash.pending);
    Click();
    splash.update(0.01f);
    EXPECT_TRUE(splash.pending);
    splash.exit();
}

TEST_F(ScreensTest, ClicksSkipPhaseByPhase) {
    SplashScreen splash;
    splash.enter();
    NoClick();
    splash.update(1.6f);  // first logo fully shown
    int clicks = 0;
    // Starting at 1.6, the clicks jump to 3.5, 5, 7, 8.5 and 10, which makes five. A frame without
    // a click separates them, and the limit of 10 ends the loop if the splash never finishes.
    while (!splash.pending && clicks < 10) {
        Click();
        splash.update(0.016f);
        ++clicks;
        NoClick();
        if (!splash.pending) splash.update(0.016f);
    }
    EXPECT_EQ(clicks, 5);
    splash.exit();
}

TEST_F(ScreensTest, TheMenuFadesInOnlyTheFirstTime) {
    {
        MainMenu menu;
        menu.enter();
        UI::View* overlay = UI::FindView("overlay");
        ASSERT_NE(overlay, nullptr);
        EXPECT_EQ(overlay->color, (UI::Color{0, 0, 0, 1}));
        // The fade takes 1.5 seconds, so half of that leaves an alpha of 0.5. The flag is checked
        // only after one more frame past the end, when the overlay must be exactly clear.
        menu.update(0.75f);
        EXPECT_NEAR(overlay->color.a, 0.5f, 1e-4);
        menu.update(0.75f);
        EXPECT_NEAR(overlay->color.a, 0, 1e-4);
        menu.update(0.016f);
        EXPECT_FALSE(menuFadePending);
        EXPECT_EQ(overlay->color, (UI::Color{0, 0, 0, 0}));
        menu.exit();
    }
    // A new menu object, so what it knows of the earlier fade can come only from the global flag.
    MainMenu again;
    again.enter();
    EXPECT_EQ(UI::FindView("overlay")->color, (UI::Color{0, 0, 0, 0}));
    again.exit();
}

TEST_F(ScreensTest, TheMenuButtonsAreWhiteTextOnNothingAndInvertOnHover) {
    MainMenu menu;
    menu.enter();
    for (const char* tag : {"Local", "LAN", "help", "credits", "Quit", "close"}) {
        SCOPED_TRACE(tag);
        auto* button = Bedrock::Cast<UIButton>(UI::FindView(tag));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->delegate, &menu);
        EXPECT_EQ(button->color, (UI::Color{0, 0, 0, 0}));
        EXPECT_EQ(button->textColor, (UI::Color{1, 1, 1, 1}));
        EXPECT_EQ(button->hoverColor, (UI::Color{1, 1, 1, 1}));
        EXPECT_EQ(button->hoverTextColor, (UI::Color{0, 0, 0, 1}));
        EXPECT_FALSE(button->label.empty());
    }
    for (const char* tag : {"inst_controls", "inst_objective", "inst_ap", "inst_turns", "inst_cards"}) {
        SCOPED_TRACE(tag);
        auto* button = Bedrock::Cast<UIButton>(UI::FindView(tag));
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->delegate, &menu);
        EXPECT_EQ(button->color, (UI::Color{1, 1, 1, 0}));
        // Unlike the menu buttons, the tabs keep an alpha of 0 on hover, so no box is drawn behind
        // them.
        EXPECT_EQ(button->hoverColor, (UI::Color{1, 1, 1, 0}));
    }
    menu.exit();
}

// Follows the two halves of the menu as they change places. Hiding and enabling are separate
// switches: opening the help must disable the idle part, or its buttons would still take clicks
// beneath the instructions, and closing must reverse both.
TEST_F(ScreensTest, HelpOpensTheInstructionsAndCloseRestoresTheMenu) {
    MainMenu menu;
    menu.enter();
    UI::View* instructions = UI::FindView("instructions");
    UI::View* idle = UI::FindView("idle");
    ASSERT_NE(instructions, nullptr);
    ASSERT_NE(idle, nullptr);
    EXPECT_TRUE(instructions->hidden);
    ClickOn("help");
    EXPECT_FALSE(instructions->hidden);
    EXPECT_FALSE(idle->enabled);
    ClickOn("Quit");  // under the overlay: the menu buttons do not react
    EXPECT_EQ(engine.quitRequested, 0);
    const std::pair<const char*, const char*> pages[] = {
        {"inst_objective", "instructions_objectives.png"}, {"inst_ap", "instructions_AP.png"},
        {"inst_turns", "instructions_turns.png"},          {"inst_cards", "instructions_cards.png"},
        {"inst_controls", "instructions_controls.png"}};
    // The controls tab comes last, so its click has to bring its page back after the cards page.
    // Clicked first, it could pass by finding the page already there.
    for (auto [tab, page] : pages) {
        ClickOn(tab);
        EXPECT_EQ(UI::FindView("inst_content")->image, TexturePath(page)) << tab;
    }
    ClickOn("close");
    EXPECT_TRUE(instructions->hidden);
    EXPECT_FALSE(instructions->enabled);
    EXPECT_TRUE(idle->enabled);
    ClickOn("Quit");
    EXPECT_EQ(engine.quitRequested, 1);
    menu.exit();
}

TEST_F(ScreensTest, TheInstructionsOpenAndCloseAgainAndAgain) {
    MainMenu menu;
    menu.enter();
    // The rounds use different pages, so an image left over from the first round would fail the
    // second.
    const std::pair<const char*, const char*> rounds[] = {{"inst_turns", "instructions_turns.png"},
                                                          {"inst_cards", "instructions_cards.png"}};
    for (auto [tab, page] : rounds) {
        SCOPED_TRACE(tab);
        ClickOn("help");
        ASSERT_FALSE(UI::FindView("instructions")->hidden);
        ClickOn(tab);
        EXPECT_EQ(UI::FindView("inst_content")->image, TexturePath(page));
        ClickOn("close");
        EXPECT_TRUE(UI::FindView("instructions")->hidden);
        EXPECT_TRUE(UI::FindView("idle")->enabled);
    }
    menu.exit();
}

TEST_F(ScreensTest, TheMenuButtonsAskForTheirStates) {
    const std::pair<const char*, const char*> targets[] = {
        {"Local", "PlayingLevel"}, {"LAN", "HostJoinState"}, {"credits", "CreditsScreen"}};
    for (auto [tag, state] : targets) {
        SCOPED_TRACE(tag);
        // A new menu for each target, so pending and nextStateName cannot carry over from the row
        // before.
        MainMenu menu;
        menu.enter();
        // Set after enter, because enter itself makes the role local. Only the click on Local can
        // then account for the change back.
        NetworkRole = ROLE_CLIENT;
        ClickOn(tag);
        EXPECT_TRUE(menu.pending);
        EXPECT_EQ(menu.nextStateName, state);
        if (std::string(tag) == "Local") {
            EXPECT_EQ(NetworkRole, ROLE_LOCAL);
        }
        menu.exit();
    }
}

// A role left over from an earlier match must not survive the return to the menu.
TEST_F(ScreensTest, EnteringTheMenuMakesTheRoleLocal) {
    NetworkRole = ROLE_HOST;
    MainMenu menu;
    menu.enter();
    EXPECT_EQ(NetworkRole, ROLE_LOCAL);
    menu.exit();
}

TEST_F(ScreensTest, TheMenuButtonsSitInATidyColumnClearOfTheHiddenOverlaysButtons) {
    MainMenu menu;
    menu.enter();
    float previousBottom = 0;
    for (const char* tag : {"Local", "LAN", "help", "credits", "Quit"}) {
        SCOPED_TRACE(tag);
        UI::View* b = UI::FindView(tag);
        float ax, ay;
        b->AbsolutePosition(ax, ay);
        EXPECT_NEAR(ax + b->width / 2, 512, 1.0);
        // Here y grows downwards. The comparison is strict, so each button needs a gap to the one
        // above, and the first must start below the top edge.
        EXPECT_GT(ay, previousBottom);
        previousBottom = ay + b->height;
        for (const char* hiddenTag : {"inst_controls", "inst_objective", "inst_ap", "inst_turns", "inst_cards", "close"}) {
            UI::View* h = UI::FindView(hiddenTag);
            float hx, hy;
            h->AbsolutePosition(hx, hy);
            // Two boxes overlap when, on both axes, each starts before the other ends. Touching
            // edges do not count as an overlap.
            bool overlap = ax < hx + h->width && hx < ax + b->width && ay < hy + h->height && hy < ay + b->height;
            EXPECT_FALSE(overlap) << hiddenTag;
        }
    }
    menu.exit();
}

TEST_F(ScreensTest, TheMarkerSitsOnTheTabWhosePageIsShown) {
    MainMenu menu;
    menu.enter();
    UI::View* marker = UI::FindView("inst_tab_marker");
    ASSERT_NE(marker, nullptr);
    ClickOn("help");
    // Ends with the controls tab, which is the one the marker must still be on after closing and
    // reopening.
    for (const char* tab : {"inst_ap", "inst_cards", "inst_objective", "inst_turns", "inst_controls"}) {
        SCOPED_TRACE(tab);
        ClickOn(tab);
        UI::View* t = UI::FindView(tab);
        EXPECT_EQ(marker->x, t->x);
        EXPECT_EQ(marker->y, t->y);
        EXPECT_EQ(marker->width, t->width);
        EXPECT_FALSE(marker->hidden);
    }
    ClickOn("close");
    ClickOn("help");  // the page and its marker stay as they were left
    EXPECT_EQ(marker->x, UI::FindView("inst_controls")->x);
    menu.exit();
}

// A button under the pointer ticks, a pressed one clicks; each on a mixer channel of its own.
TEST_F(ScreensTest, ButtonsSoundOnHoverAndPress) {
    // Has to come before enter, which loads the sounds: without an open audio device they would
    // not load and the counts below would stay at 0.
    ASSERT_TRUE(InitAudio());
    {
        MainMenu menu;
        menu.enter();
        ASSERT_TRUE(menu.sounds.Loaded());
        UI::View* local = UI::FindView("Local");
        float ax, ay;
        local->AbsolutePosition(ax, ay);
        // With -1, Mix_Playing counts the playing channels. The count goes from 0 to 1 on hover
        // and to 2 on press, so the click sound must start while the tick is still playing and
        // must not cut it off.
        EXPECT_EQ(Mix_Playing(-1), 0);
        UI::GetRoot()->Update(ax + 10, ay + 10, 0);
        EXPECT_EQ(Mix_Playing(-1), 1);
        Click();
        UI::GetRoot()->Update(ax + 10, ay + 10, 1);
        EXPECT_EQ(Mix_Playing(-1), 2);
        NoClick();
        // Leaves the screen while the mixer is still open, so its sounds are released before
        // ShutdownAudio closes the device.
        menu.exit();
        EXPECT_FALSE(menu.sounds.Loaded());
    }
    {
        CreditsScreen credits;
        credits.enter();
        EXPECT_TRUE(credits.sounds.Loaded());
        credits.exit();
        EXPECT_FALSE(credits.sounds.Loaded());
    }
    ShutdownAudio();
}

TEST_F(ScreensTest, WithoutAnAudioDeviceTheButtonsStaySilent) {
    ShutdownAudio();  // as when no device could be opened
    ASSERT_FALSE(AudioAvailable());
    MainMenu menu;
    menu.enter();
    EXPECT_FALSE(menu.sounds.Loaded());
    UI::View* quit = UI::FindView("Quit");
    float ax, ay;
    quit->AbsolutePosition(ax, ay);
    UI::GetRoot()->Update(ax + 5, ay + 5, 0);  // hover: nothing to play, nothing breaks
    EXPECT_TRUE(Bedrock::Cast<UIButton>(quit)->IsHover());
    menu.exit();
}

// Clicking Back only records the request in pending and nextStateName; the interface stays until
// exit, after which no UI root may remain.
TEST_F(ScreensTest, TheCreditsGoBackToTheMenu) {
    CreditsScreen credits;
    credits.enter();
    auto* back = Bedrock::Cast<UIButton>(UI::FindView("Back"));
    ASSERT_NE(back, nullptr);
    EXPECT_EQ(back->delegate, &credits);
    EXPECT_EQ(back->textColor, (UI::Color{1, 1, 1, 1}));
    ClickOn("Back");
    EXPECT_TRUE(credits.pending);
    EXPECT_EQ(credits.nextStateName, "MainMenu");
    credits.exit();
    EXPECT_EQ(UI::GetRoot(), nullptr);
}

}  // namespace
