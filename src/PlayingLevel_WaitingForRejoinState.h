#pragma once
#include <cstdint>
#include <memory>
#include <string>

#include "Engine/StateMachine.h"
#include "Network/AnnouncementChannel.h"
#include "UI/UIButton.h"

class JournalSender;
class PlayingLevel;
namespace Bedrock {
class NetworkMessage;
}

// The host's opponent dropped without a goodbye: the host listens again and waits
// `[network] rejoinSeconds` for it to come back, the clock stopped and the board out of
// reach (only the options menu answers). "Leave" ends the match; when the time is up the
// match is lost to the connection as before. A game that connects meanwhile must first ask
// to rejoin this match by its id: it is then sent the host's journal, a few pieces a frame,
// and the match goes on at the turn it stopped at. Any other peer is refused and the host
// listens again. Meanwhile the lobbies of the network hear, once a second, that the match
// may be rejoined here.
class PlayingLevel_WaitingForRejoinState : public State<PlayingLevel>, public UIButton::Delegate {
public:
    static constexpr int kDefaultRejoinSeconds = 120;

    PlayingLevel_WaitingForRejoinState();
    ~PlayingLevel_WaitingForRejoinState() override;

    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;
    void OnButtonClick(UIButton* button) override;
    // A message from a peer that connected while the host waits.
    void Receive(PlayingLevel* level, const Bedrock::NetworkMessage& message);

    // Journal pieces sent in one frame: the peer reads about one a frame, and what it has
    // not taken waits in the session, which drops a peer that leaves too much.
    static constexpr int kPiecesPerFrame = 2;
    // No more pieces while so much has not been taken: far below what drops a peer.
    static constexpr size_t kMaxUnsentWhileSending = 8 * 1024;

    // "Waiting for the opponent to rejoin ... 1:59" for 119.2 seconds left.
    static std::string WaitingText(double secondsLeft);

    PlayingLevel* owner = nullptr;
    double secondsLeft = 0;
    // The state the drop interrupted, where a rejoined match goes on.
    State<PlayingLevel>* interrupted = nullptr;

private:
    void ShowWaitingText();
    void Accept(PlayingLevel* level);
    void Refuse(uint8_t verdict, const std::string& why);
    void SendJournalPieces();
    void Resume(PlayingLevel* level);
    void Announce(PlayingLevel* level, double dt);
    void StopAnnouncing();
    AnnouncementChannel channel;
    double announceTimer = 0;
    std::unique_ptr<JournalSender> sending;
    std::string shownText;
    std::string savedTitle, savedMessage, savedButton;
    float savedMessageX = 0, savedMessageWidth = 0;
};
