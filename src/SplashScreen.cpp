#include "SplashScreen.h"

#include <GL/glew.h>
#include <SDL.h>

#include "Audio/AudioSystem.h"
#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "Engine/Input.h"
#include "UI/InterfaceLook.h"
#include "UI/UIRoot.h"

float splashTimer = 0;
Music* splashMusic = nullptr;
bool menuFadePending = true;

namespace {

const UI::Color kClearWhite{1, 1, 1, 0};

UI::Color White(float alpha) { return {1, 1, 1, alpha}; }
UI::Color Black(float alpha) { return {0, 0, 0, alpha}; }

// A layout without the tagged view is left as it is.
void ShowLogo(const char* tag, bool shown) {
    if (UI::View* logo = UI::FindView(tag)) logo->hidden = !shown;
}

}  // namespace

SplashLook SplashLookAt(float t) {
    // The overlay starts opaque and clears: at t = 0.75 the eased alpha is 0.5.
    if (t < 1.5f) return {true, true, true, White(FadeEase(1 - t / 1.5f)), 1.5f};
    if (t < 3.5f) return {false, false, true, kClearWhite, 3.5f};
    if (t < 5.0f) return {false, false, true, White(FadeEase((t - 3.5f) / 1.5f)), 5.0f};
    // The logos swap at t = 5, when the overlay is fully white and hides the change.
    if (t < 7.0f) return {true, false, true, White(FadeEase(1 - (t - 5) / 2)), 7.0f};
    if (t < 8.5f) return {false, false, true, kClearWhite, 8.5f};
    if (t < 10.0f) return {false, false, true, Black(FadeEase((t - 8.5f) / 1.5f)), 10.0f};
    return {false, false, false, {}, -1};
}

void SplashScreen::enter() {
    SDL_ShowCursor(0);
    AddDrawObserver(this);
    UI::CreateUserInterface(int(kInterfaceCanvas.width), int(kInterfaceCanvas.height));
    if (UI::LoadLayout(XMLPath("SplashScreen.xml")) == nullptr) {
        EndGameWithError("Error: the splash screen cannot be shown: its layout %s cannot be loaded.\n",
                         XMLPath("SplashScreen.xml").c_str());
        return;
    }
    if (splashMusic == nullptr) {
        splashMusic = CreateMusic("25 - Twin Towers.mp3");
        // A track that could not be read leaves the handle empty: the front end is silent.
        if (splashMusic && !splashMusic->HasData()) DestroyMusic(splashMusic);
    }
    if (splashMusic) Play(splashMusic);
    splashTimer = 0;
}

void SplashScreen::update(float dt) {
    splashTimer += dt;
    const SplashLook look = SplashLookAt(splashTimer);
    if (look.setsLogos) {
        ShowLogo("kestrel_logo", look.kestrelShown);
        ShowLogo("runecasters_logo", !look.kestrelShown);
    }
    if (look.setsOverlay) {
        if (UI::View* overlay = UI::FindView("overlay")) overlay->color = look.overlay;
    }
    // The look was applied already, so a skip shows on the next update; in the last phase it sets
    // 10 and the menu follows at once.
    if (look.clickTarget >= 0 && Input.ButtonClicked(MOUSE_LEFT)) splashTimer = look.clickTarget;
    if (splashTimer >= kSplashLength) ChangeState("MainMenu");
}

void SplashScreen::exit() {
    RemoveDrawObserver(this);
    UI::ClearUserInterface();
}

bool SplashScreen::DrawsThisFrame() const { return UI::OpaqueCover() == nullptr; }

void SplashScreen::Draw() {
    glClearColor(1, 1, 1, 1);
    glClear(GL_COLOR_BUFFER_BIT | GL_DEPTH_BUFFER_BIT);
}
