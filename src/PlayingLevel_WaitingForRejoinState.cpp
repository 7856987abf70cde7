#include "PlayingLevel_WaitingForRejoinState.h"

#include <cmath>
#include <cstdio>

#include "Engine/Config.h"
#include "Engine/Log.h"
#include "Network/Session.h"
#include "PlayingLevel.h"
#include "PlayingLevel_DisconnectedState.h"

namespace {

UI::View* Child(UI::View* panel, size_t index) {
    return panel != nullptr && index < panel->children.size() ? panel->children[index] : nullptr;
}

}  // namespace

std::string PlayingLevel_WaitingForRejoinState::WaitingText(double secondsLeft) {
    const int whole = std::max(0, int(std::ceil(secondsLeft)));
    char text[64];
    std::snprintf(text, sizeof text, "Waiting for the opponent to rejoin ... %d:%02d", whole / 60, whole % 60);
    return text;
}

void PlayingLevel_WaitingForRejoinState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::WaitingForRejoinState.\r\n");
    owner = level;
    secondsLeft = ReadInt(EngineIniPath(), "network", "rejoinSeconds", kDefaultRejoinSeconds);
    Log(LOG_NETWORK, "The opponent dropped; waiting %d seconds for it to rejoin.\r\n", int(secondsLeft));
    level->StopTurnTimer();
    session.requestedSessionState = Listening;
    MatchLayout& ui = level->ui;
    if (ui.confirm) ui.confirm->Hide();
    if (ui.main) ui.main->enabled = false;
    if (UI::View* message = Child(ui.disconnect, 1)) {
        savedMessage = message->label;
        savedMessageX = message->x;
        savedMessageWidth = message->width;
        // The waiting line is longer than the panel's usual message.
        message->x = 20;
        message->width = ui.disconnect->width - 40;
    }
    for (size_t i = 0; i < 2; ++i)
        if (UI::View* label = Child(ui.disconnect, i)) {
            label->color = {0, 0, 0, 0};
            label->textColor = {0, 0, 0, 1};
        }
    if (UIButton* button = ui.disconnectToMain) {
        savedButton = button->label;
        button->label = "        Leave";
        const UI::Color clear{0, 0, 0, 0}, white{1, 1, 1, 1};
        button->ApplyColors(clear, white);
        button->normalColor = button->hoverColor = button->clickedColor = clear;
        button->normalTextColor = button->hoverTextColor = button->clickedTextColor = white;
        button->SetDelegate(this);
    }
    shownText.clear();
    ShowWaitingText();
    if (ui.disconnect) ui.disconnect->Show();
}

void PlayingLevel_WaitingForRejoinState::update(PlayingLevel* level) {
    secondsLeft -= level->frameTime;
    if (secondsLeft <= 0) {
        Log(LOG_NETWORK, "The opponent did not rejoin in time.\r\n");
        session.requestedSessionState = Disconnected;
        level->SetState(level->disconnectedState);
        return;
    }
    ShowWaitingText();
}

void PlayingLevel_WaitingForRejoinState::ShowWaitingText() {
    const std::string text = WaitingText(secondsLeft);
    if (text == shownText) return;
    shownText = text;
    Log(LOG_STANDARD, "%s\r\n", text.c_str());
    if (UI::View* message = Child(owner->ui.disconnect, 1)) message->label = text;
}

void PlayingLevel_WaitingForRejoinState::exit(PlayingLevel* level) {
    MatchLayout& ui = level->ui;
    if (UI::View* message = Child(ui.disconnect, 1)) {
        message->label = savedMessage;
        message->x = savedMessageX;
        message->width = savedMessageWidth;
    }
    if (ui.disconnectToMain) ui.disconnectToMain->label = savedButton;
    if (ui.disconnect) ui.disconnect->Hide();
    if (ui.main) ui.main->enabled = true;
}

void PlayingLevel_WaitingForRejoinState::OnButtonClick(UIButton* button) {
    if (owner && button == owner->ui.disconnectToMain) {
        Log(LOG_NETWORK, "Leaving the match without waiting for the opponent.\r\n");
        owner->ChangeState("MainMenu");
    }
}
