#pragma once
#include <cstddef>
#include <cstdint>
#include <deque>
#include <memory>

#include "Engine/StateMachine.h"

class PlayingLevel;
namespace Bedrock {
class NetworkMessage;
}

// The opponent's turn in a network match: the peer's actions arrive as game messages and
// are replayed through the same action states its machine ran.
//
// Messages that arrive while an earlier one is still being played (the attack animation
// of the last message, say) are held and replayed in order once the match is back in this
// state or in the turn banner; none is dropped, or the two boards would part.
class PlayingLevel_WaitingState : public State<PlayingLevel> {
public:
    void enter(PlayingLevel* level) override;
    void update(PlayingLevel* level) override;
    void exit(PlayingLevel* level) override;

    // The most messages held ahead of play; past it the peer is disconnected.
    static constexpr size_t kMaxHeld = 256;

    // Every message of the frame's received list passes here, in arrival order: the game
    // messages of the peer's turns are copied and held (those of its deployment, before its
    // last opening message, are not turns and are left alone). One that comes while a pawn
    // of this side has the turn is refused with a warning.
    void Receive(PlayingLevel* level, const Bedrock::NetworkMessage& message);
    // The most held messages replayed in one frame, however many the peer sent: the frame
    // goes on drawing and reading input.
    static constexpr int kReplaysPerFrame = 8;

    // Once at the start of every match frame, before the received list is taken.
    void BeginFrame();
    // Replays held messages while the match is ready for them and the turn is the peer's,
    // at most kReplaysPerFrame in a frame.
    void ReplayHeld(PlayingLevel* level);
    // Forgets everything held and the opening (the match ends or starts again).
    void Reset();
    // A match taken up again after its opening (a rejoin): the peer's turns are replayed at once.
    void SkipPeerOpening() { peerOpeningOver = true; }
    size_t HeldCount() const { return held.size(); }
    // One message by the table, at once; false when it was ignored.
    bool Replay(PlayingLevel* level, const Bedrock::NetworkMessage& message);
    // True for the identifiers the table replays.
    static bool IsReplayed(uint8_t id);

    PlayingLevel* owner = nullptr;

private:
    bool ReadyToReplay(const PlayingLevel* level) const;
    bool InPeerTurn(const PlayingLevel* level) const;
    void RefuseOutsidePeerTurn(const PlayingLevel* level, const Bedrock::NetworkMessage& message);
    void RefuseHeldOutsidePeerTurn(PlayingLevel* level);
    void DropPeer(PlayingLevel* level);
    // The peer's sync after the last action of a turn that this side has already ended by
    // itself, when the replayed action spent the last action points.
    bool IsSyncOfEndedTurn(const PlayingLevel* level, const Bedrock::NetworkMessage& message) const;
    void NoteAction(const PlayingLevel* level, const Bedrock::NetworkMessage& message);

    std::deque<std::unique_ptr<Bedrock::NetworkMessage>> held;
    bool peerOpeningOver = false;
    // Cut off for sending too much; nothing more of it is taken until the match starts again.
    bool peerDropped = false;
    int replaysLeftThisFrame = kReplaysPerFrame;
    // The pawn of the last replayed action and the turn it was played in.
    uint32_t lastActionKey = 0;
    int lastActionTurn = -1;
};
