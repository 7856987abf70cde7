#include "PlayingLevel_InitState.h"

#include "Engine/Config.h"
#include "Engine/Log.h"
#include "EventLogger.h"
#include "MatchHudWidgets.h"
#include "MatchRejoin.h"
#include "Network/EngineMessages.h"
#include "Network/Session.h"
#include "MatchRoles.h"
#include "PlayingLevel.h"
#include "PlayingLevel_DisconnectedState.h"
#include "PlayingLevel_ObjectiveState.h"

namespace {

// Each widget is touched only if it exists; a missing one is passed over.
void ResetHud(PlayingLevel* level) {
    MatchLayout& ui = level->ui;
    if (level->profileViews[0]) level->profileViews[0]->Hide();
    for (UIHealthBar* bar : level->healthBars)
        if (bar) bar->SetValueNow(1.0f);
    if (ui.smallTurnLabel) ui.smallTurnLabel->Hide();
    if (ui.options) ui.options->Hide();
    if (ui.confirm) ui.confirm->Hide();
    if (ui.descriptionText) ui.descriptionText->color = {0, 0, 0, 0};
    if (ui.cardsCountValue) {
        ui.cardsCountValue->color = {0, 0, 0, 0};
        ui.cardsCountValue->textColor = {1, 1, 1, 1};
    }
}

}  // namespace

void PlayingLevel_InitState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::InitState.\r\n");
    // The board is read again below: nothing of the last match may be held on to.
    level->ForgetWhatSubstatesHold();
    LoadLevelXMLData(XMLPath("level_13x13.xml"), level->level);
    level->tileDrawer->ReadLevelXMLData(&level->level);
    level->unitDrawer->ReadLevelXMLData(&level->level);
    // A continued match takes its decks and hands from its journal, and goes on writing it.
    if (level->continuedJournal.empty()) {
        level->data.BuildDecks(XMLPath("prototype_cards.xml"));
        // A rejoined match records on in a journal of its own once it is laid out.
        if (!PendingRejoin()) level->BeginJournal();
        for (int team = 0; team < 2; ++team) {
            ClearHand(level->hands[team]);
            RefillHand(level->hands[team], level->data.decks[team]);
        }
    }
    level->redDeployed = level->blueDeployed = false;
    ResetHud(level);
    startingTeam = 1;
    // A replay counts nothing in the match log: its match was counted when it was played.
    if (!level->Replaying()) StartMatchLogging(level->logSession);
    level->buffs->Clear();
    level->RefreshBuffOverlay();
    level->tally.Reset();
    level->feedback.Silence();
    level->feedback.ClearFigures();
}

void PlayingLevel_InitState::update(PlayingLevel* level) {
    if (!level->continuedJournal.empty()) {
        if (!level->ContinueFromJournal()) level->ChangeState("MainMenu");
        return;
    }
    if (!PendingRejoin()) {
        level->SetState(level->objectiveState);
        return;
    }
    if (StartRejoinedMatch(*level)) return;
    CreateMessage(Bedrock::DisconnectMessage::kId);
    SendNow();
    session.requestedSessionState = Disconnected;
    level->SetState(level->disconnectedState);
}
