#include "PlayingLevel_WaitingForRejoinState.h"

#include <cinttypes>
#include <cmath>
#include <cstdio>

#include "Engine/Config.h"
#include "Engine/Log.h"
#include "JournalTransfer.h"
#include "LiveMatchModel.h"
#include "Network/EngineMessages.h"
#include "Network/Session.h"
#include "PlayingLevel.h"
#include "PlayingLevel_DisconnectedState.h"
#include "PlayingLevel_TurnDisplayState.h"
#include "RuneMessages.h"

namespace {

UI::View* Child(UI::View* panel, size_t index) {
    return panel != nullptr && index < panel->children.size() ? panel->children[index] : nullptr;
}

}  // namespace

PlayingLevel_WaitingForRejoinState::PlayingLevel_WaitingForRejoinState() = default;
PlayingLevel_WaitingForRejoinState::~PlayingLevel_WaitingForRejoinState() = default;

std::string PlayingLevel_WaitingForRejoinState::WaitingText(double secondsLeft) {
    const int whole = std::max(0, int(std::ceil(secondsLeft)));
    char text[64];
    std::snprintf(text, sizeof text, "Waiting for the opponent to rejoin ... %d:%02d", whole / 60, whole % 60);
    return text;
}

void PlayingLevel_WaitingForRejoinState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::WaitingForRejoinState.\r\n");
    owner = level;
    sending.reset();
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
    announceTimer = 1;  // the first announcement goes out at once
    channel.Open(ReadString(EngineIniPath(), "network", "broadcastAddress", AnnouncementChannel::kLimitedBroadcast));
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
    Announce(level, level->frameTime);
    if (sending && !session.StayingConnected()) {
        Log(LOG_NETWORK, "The rejoining game dropped before it had the whole journal.\r\n");
        sending.reset();
    }
    // A peer that left, or was refused, makes room for the next.
    if (!session.Connected() && session.requestedSessionState == Disconnected) session.requestedSessionState = Listening;
    if (sending) SendJournalPieces();
    if (sending && sending->Done()) Resume(level);
}

void PlayingLevel_WaitingForRejoinState::Announce(PlayingLevel* level, double dt) {
    announceTimer += dt;
    if (!channel.IsOpen() || announceTimer < 1) return;
    announceTimer -= std::floor(announceTimer);
    GameAnnouncement announcement;
    announcement.SetAddress(session.localAddressText);
    announcement.status = GameAnnouncement::kRejoinable;
    announcement.matchBits = level->matchId & GameAnnouncement::kMatchBitsMask;
    channel.Broadcast(announcement);
}

void PlayingLevel_WaitingForRejoinState::StopAnnouncing() {
    if (!channel.IsOpen()) return;
    GameAnnouncement announcement;
    announcement.SetAddress(session.localAddressText);
    announcement.status = GameAnnouncement::kCancelled;
    for (int i = 0; i < 3; ++i) channel.Broadcast(announcement);
    channel.Close();
}

void PlayingLevel_WaitingForRejoinState::Receive(PlayingLevel* level, const Bedrock::NetworkMessage& message) {
    if (message.id >= Bedrock::DisconnectMessage::kId) return;  // the session's own
    if (sending) {
        Refuse(uint8_t(RejoinVerdict::NotWaiting), "it sent message " + std::to_string(message.id) +
                                                       " before it had the whole journal");
        return;
    }
    const auto* request = dynamic_cast<const RuneRejoinRequestMessage*>(&message);
    if (request == nullptr) {
        Refuse(uint8_t(RejoinVerdict::NotWaiting),
               "it sent message " + std::to_string(message.id) + " and did not ask to rejoin");
        return;
    }
    if (request->matchId != level->matchId || level->matchId == 0) {
        char why[96];
        std::snprintf(why, sizeof why, "it names match %016" PRIx64 " and this is match %016" PRIx64,
                      request->matchId, level->matchId);
        Refuse(uint8_t(RejoinVerdict::AnotherMatch), why);
        return;
    }
    // A match is taken up again at the turn it stopped at.
    if (level->CurrentPawn() == nullptr) {
        Refuse(uint8_t(RejoinVerdict::NotWaiting), "the match had not begun its turns");
        return;
    }
    Accept(level);
}

void PlayingLevel_WaitingForRejoinState::Accept(PlayingLevel* level) {
    std::vector<uint8_t> bytes;
    std::string why;
    if (!level->journal.Recording() && level->journal.Path().empty()) why = "no journal is kept of this match";
    else if (!ReadJournalFileBytes(level->journal.Path(), bytes, why)) why = "its journal " + why;
    else if (bytes.size() > kMaxTransferredJournalBytes) why = "its journal is too large to send";
    if (!why.empty()) {
        Refuse(uint8_t(RejoinVerdict::NoJournal), why);
        return;
    }
    auto* answer = dynamic_cast<RuneRejoinAnswerMessage*>(CreateMessage(RuneRejoinAnswerMessage::kId));
    if (answer == nullptr) return;
    answer->verdict = uint8_t(RejoinVerdict::Accepted);
    answer->journalBytes = uint32_t(bytes.size());
    Log(LOG_NETWORK, "The opponent asks to rejoin this match; sending it the journal of %zu bytes.\r\n", bytes.size());
    sending = std::make_unique<JournalSender>(std::move(bytes));
}

void PlayingLevel_WaitingForRejoinState::Refuse(uint8_t verdict, const std::string& why) {
    Log(LOG_NETWORK, "Refused a rejoin: %s.\r\n", why.c_str());
    sending.reset();
    if (auto* answer = dynamic_cast<RuneRejoinAnswerMessage*>(CreateMessage(RuneRejoinAnswerMessage::kId)))
        answer->verdict = verdict;
    SendNow();
    session.requestedSessionState = Listening;
}

void PlayingLevel_WaitingForRejoinState::SendJournalPieces() {
    if (session.UnsentBytes() > kMaxUnsentWhileSending) return;
    for (int i = 0; i < kPiecesPerFrame && !sending->Done(); ++i) {
        auto* piece = dynamic_cast<RuneJournalPieceMessage*>(CreateMessage(RuneJournalPieceMessage::kId));
        if (piece == nullptr || !sending->NextPiece(*piece)) return;
    }
}

// The turn the drop interrupted begins again, from its banner, as on the rejoined game (only a
// match in its turns is taken back; the interrupted state is the fallback).
void PlayingLevel_WaitingForRejoinState::Resume(PlayingLevel* level) {
    Log(LOG_NETWORK, "The opponent rejoined; the match goes on.\r\n");
    sending.reset();
    if (level->CurrentPawn() != nullptr)
        ResumeTurn(*level);
    else if (interrupted != nullptr)
        level->SetState(*interrupted);
}

void PlayingLevel_WaitingForRejoinState::ShowWaitingText() {
    const std::string text = WaitingText(secondsLeft);
    if (text == shownText) return;
    shownText = text;
    Log(LOG_STANDARD, "%s\r\n", text.c_str());
    if (UI::View* message = Child(owner->ui.disconnect, 1)) message->label = text;
}

void PlayingLevel_WaitingForRejoinState::exit(PlayingLevel* level) {
    sending.reset();
    StopAnnouncing();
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
