#include "CreditsScreen.h"

#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "MainMenu.h"
#include "UI/UIRoot.h"

void CreditsScreen::enter() {
    UI::CreateUserInterface(engine.windowSettings.width, engine.windowSettings.height);
    UI::LoadLayout(XMLPath("CreditsScreen.xml"));
    if (UIButton* back = Bedrock::Cast<UIButton>(UI::FindView("Back"))) {
        back->Show();
        back->SetDelegate(this);
        SetMenuButtonColors(back);
    }
}

void CreditsScreen::update(float) {}

void CreditsScreen::exit() { UI::ClearUserInterface(); }

void CreditsScreen::Draw() {}

void CreditsScreen::OnButtonClick(UIButton* button) {
    if (button != nullptr && button == UI::FindView("Back")) ChangeState("MainMenu");
}
