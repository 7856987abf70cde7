#include "CreditsScreen.h"

#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "MainMenu.h"
#include "UI/UIRoot.h"

void CreditsScreen::enter() {
    UI::CreateUserInterface(int(kInterfaceCanvas.width), int(kInterfaceCanvas.height));
    if (UI::LoadLayout(XMLPath("CreditsScreen.xml")) == nullptr) {
        // Without its layout the screen has no way back: it goes back at once.
        Log(LOG_ERROR, "Error: the credits cannot be shown: their layout %s cannot be loaded.\n",
            XMLPath("CreditsScreen.xml").c_str());
        ChangeState("MainMenu");
        return;
    }
    if (UIButton* back = Bedrock::Cast<UIButton>(UI::FindView("Back"))) {
        back->Show();
        back->SetDelegate(this);
        SetMenuButtonColors(back);
    }
    sounds.Load();
}

void CreditsScreen::update(float) {}

void CreditsScreen::exit() {
    sounds.Free();
    UI::ClearUserInterface();
}

void CreditsScreen::Draw() {}

void CreditsScreen::OnButtonClick(UIButton* button) {
    // The null check matters: if the layout has no Back view, the lookup gives null and would
    // match a null button.
    if (button != nullptr && button == UI::FindView("Back")) ChangeState("MainMenu");
}

void CreditsScreen::OnButtonHover(UIButton*) { sounds.Hover(); }

void CreditsScreen::OnButtonPress(UIButton*) { sounds.Press(); }
