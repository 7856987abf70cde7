#include "MainMenu.h"

#include <SDL.h>

#include "Audio/AudioSystem.h"
#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "MatchRoles.h"
#include "SplashScreen.h"
#include "UI/UIRoot.h"

namespace {

const char* const kMainButtons[] = {"Quit", "Local", "LAN", "help", "credits", "close"};
const char* const kTabButtons[] = {"inst_controls", "inst_objective", "inst_ap", "inst_turns",
                                   "inst_cards"};
// The page each tab shows, in the order of kTabButtons.
const char* const kTabPages[] = {"instructions_controls.png", "instructions_objectives.png",
                                 "instructions_AP.png", "instructions_turns.png",
                                 "instructions_cards.png"};

UIButton* FindButton(const char* tag) { return Bedrock::Cast<UIButton>(UI::FindView(tag)); }

bool Is(UIButton* button, const char* tag) { return button != nullptr && UI::FindView(tag) == button; }

void SetTabColors(UIButton* button) {
    const UI::Color clear{1, 1, 1, 0};
    button->color = button->normalColor = button->hoverColor = button->clickedColor = clear;
}

void ShowPage(const char* file) {
    if (UI::View* content = UI::FindView("inst_content")) content->image = TexturePath(file);
}

// The marker over the tabs sits on the tab whose page is shown.
void MarkTab(UIButton* tab) {
    UI::View* marker = UI::FindView("inst_tab_marker");
    if (marker == nullptr || tab == nullptr) return;
    marker->SetFrame(tab->x, tab->y, marker->width, marker->height);
}

// Shown with both flags: after a "close" the overlay is disabled too, and its tabs and its
// own "close" must answer again.
void OpenInstructions() {
    if (UI::View* instructions = UI::FindView("instructions")) instructions->Show();
    if (UI::View* idle = UI::FindView("idle")) idle->enabled = false;
}

void CloseInstructions() {
    if (UI::View* instructions = UI::FindView("instructions")) instructions->Hide();
    if (UI::View* idle = UI::FindView("idle")) idle->enabled = true;
}

}  // namespace

void SetMenuButtonColors(UIButton* button) {
    const UI::Color clear{0, 0, 0, 0}, white{1, 1, 1, 1}, black{0, 0, 0, 1};
    button->ApplyColors(clear, white);
    button->normalColor = clear;
    button->normalTextColor = white;
    button->hoverColor = button->clickedColor = white;
    button->hoverTextColor = button->clickedTextColor = black;
}

void MainMenu::enter() {
    SDL_ShowCursor(1);
    UI::CreateUserInterface(int(kInterfaceCanvas.width), int(kInterfaceCanvas.height));
    if (UI::LoadLayout(XMLPath("MainMenu.xml")) == nullptr) {
        EndGameWithError("Error: the main menu cannot be shown: its layout %s cannot be loaded.\n",
                         XMLPath("MainMenu.xml").c_str());
        return;
    }
    if (UI::View* overlay = UI::FindView("overlay"))
        overlay->color = menuFadePending ? UI::Color{0, 0, 0, 1} : UI::Color{0, 0, 0, 0};
    for (const char* tag : kMainButtons) {
        UIButton* button = FindButton(tag);
        if (button == nullptr) continue;
        button->Show();
        button->SetDelegate(this);
        SetMenuButtonColors(button);
    }
    for (const char* tag : kTabButtons) {
        UIButton* button = FindButton(tag);
        if (button == nullptr) continue;
        button->SetDelegate(this);
        SetTabColors(button);
    }
    NetworkRole = ROLE_LOCAL;
    if (splashMusic) Play(splashMusic);
    fadeTimer = 0;
    sounds.Load();
}

void MainMenu::update(float dt) {
    UI::View* overlay = UI::FindView("overlay");
    if (overlay == nullptr) return;
    if (menuFadePending && fadeTimer < kMenuFadeLength) {
        fadeTimer += dt;
        overlay->color = {0, 0, 0, 1 - FadeEase(fadeTimer / kMenuFadeLength)};
    } else if (menuFadePending) {
        menuFadePending = false;
    }
    if (!menuFadePending) overlay->color = {0, 0, 0, 0};
}

void MainMenu::exit() {
    sounds.Free();
    UI::ClearUserInterface();
}

void MainMenu::Draw() {}

void MainMenu::OnButtonClick(UIButton* button) {
    if (Is(button, "Quit")) {
        engine.quitRequested = 1;
    } else if (Is(button, "Local")) {
        NetworkRole = ROLE_LOCAL;
        ChangeState("PlayingLevel");
    } else if (Is(button, "LAN")) {
        ChangeState("HostJoinState");
    } else if (Is(button, "credits")) {
        ChangeState("CreditsScreen");
    } else if (Is(button, "help")) {
        OpenInstructions();
    } else if (Is(button, "close")) {
        CloseInstructions();
    } else {
        for (size_t i = 0; i < std::size(kTabButtons); ++i)
            if (Is(button, kTabButtons[i])) {
                ShowPage(kTabPages[i]);
                MarkTab(button);
            }
    }
}

void MainMenu::OnButtonHover(UIButton*) { sounds.Hover(); }

void MainMenu::OnButtonPress(UIButton*) { sounds.Press(); }
