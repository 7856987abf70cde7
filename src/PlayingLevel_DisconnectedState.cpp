/*
 * Shows the disconnect panel and leaves its button as the way to the main menu. Entering stops the
 * turn timer and detaches its delegate, closes the other dialogs and disables the main view; the
 * button then calls back into this state, which changes to the menu.
 */
#include "PlayingLevel_DisconnectedState.h"

#include "Engine/Log.h"
#include "PlayingLevel.h"

void PlayingLevel_DisconnectedState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::DisconnectedState.\r\n");
    // Kept because the button callback is given no level.
    owner = level;
    // A turn or a deployment that runs out now would carry the match on over a dead session.
    level->StopTurnTimer();
    level->timerDelegate = nullptr;
    MatchLayout& ui = level->ui;
    if (ui.options) ui.options->Hide();
    if (ui.confirm) ui.confirm->Hide();
    if (ui.main) ui.main->enabled = false;
    if (ui.disconnect) {
        // Bounded by the child count as well, so a panel with fewer than two children is fine.
        for (size_t i = 0; i < 2 && i < ui.disconnect->children.size(); ++i) {
            ui.disconnect->children[i]->color = {0, 0, 0, 0};
            ui.disconnect->children[i]->textColor = {0, 0, 0, 1};
        }
        ui.disconnect->Show();
    }
    if (UIButton* button = ui.disconnectToMain) {
        const UI::Color clear{0, 0, 0, 0}, white{1, 1, 1, 1};
        button->ApplyColors(clear, white);
        // Every button state gets the same colours, so hovering or clicking changes nothing.
        button->normalColor = button->hoverColor = button->clickedColor = clear;
        button->normalTextColor = button->hoverTextColor = button->clickedTextColor = white;
        button->SetDelegate(this);
    }
}

void PlayingLevel_DisconnectedState::exit(PlayingLevel* level) {
    if (level->ui.disconnect) level->ui.disconnect->Hide();
}

void PlayingLevel_DisconnectedState::OnButtonClick(UIButton* button) {
    if (owner && button == owner->ui.disconnectToMain) owner->ChangeState("MainMenu");
}
