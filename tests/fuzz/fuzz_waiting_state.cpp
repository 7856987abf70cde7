// The waiting side's answer to the peer's turn: decoded messages go to the waiting state's
// table on a seeded board (both generals and crystals, and one unit of every class for
// each team). The first byte picks the side this machine plays, which of the peer's units
// has the turn, and whether the match restarts halfway; the rest is the stream as the
// session decodes it. The match runs without a window, and every action plays out.
#include <cstddef>
#include <cstdint>
#include <filesystem>
#include <string>
#include <vector>

#include "CreatableClassCreators.h"
#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "Engine/Input.h"
#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"
#include "MatchPresentation.h"
#include "MatchRoles.h"
#include "Network/MessageStreamDecoder.h"
#include "Network/Session.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_WaitingState.h"
#include "RuneMessages.h"
#include "RunePawn.h"
#include "SilentMatchPresentation.h"
#include "UI/UIRoot.h"

namespace {

constexpr float kFrame = 1.0f / 60.0f;
// Enough for the longest action to play out and the next turn to begin.
constexpr int kFramesAfterMessages = 400;

const char* const kUnitClasses[] = {"RuneWarrior", "RuneMage",     "RuneDragon",
                                    "RuneKnight",  "RuneSorcerer", "RuneNovaDragon"};

// One unit of every class per team, team 1 on row 8 and team 2 on row 4; the peer's unit
// of `turn` has the turn (its units in class order, the general after them).
RunePawn* SeedBoard(PlayingLevel* level, int peerTeam, int turn) {
    RunePawn* current = nullptr;
    int index = 0;
    for (int team = 1; team <= 2; ++team)
        for (int c = 0; c < 6; ++c) {
            RunePawn* pawn = level->board().SpawnPawn(kUnitClasses[c], team, 2 + c, team == 1 ? 8 : 4);
            if (pawn == nullptr || team != peerTeam) continue;
            if (index++ == turn) current = pawn;
        }
    if (current == nullptr) current = level->board().General(peerTeam);
    for (RunePawn* pawn : level->board().pawns)
        if (pawn) pawn->stats.actionPoints.value = pawn->stats.maxActionPoints.Get(0);
    return current;
}

// A match standing in the peer's turn, past the peer's opening messages.
PlayingLevel* WaitingMatch(uint8_t setup) {
    PlayingLevel* level = GameObjectManager::CreateAs<PlayingLevel>("PlayingLevel");
    level->UsePresentation(std::make_unique<SilentPresentation>());
    level->Enter();
    level->update(kFrame);
    const int peerTeam = NetworkRole == ROLE_HOST ? 2 : 1;
    level->currentTurnState.currentPawn = SeedBoard(level, peerTeam, (setup >> 1) & 7);
    if (NetworkRole == ROLE_HOST) level->waitingState.Receive(level, RuneDeployedMessage());
    else level->waitingState.Receive(level, RuneCoinTossMessage());
    level->SetState(level->waitingState);
    return level;
}

void Frame(PlayingLevel* level) {
    level->update(kFrame);
    level->Draw();
}

void EndMatch(PlayingLevel* level) {
    level->exit();
    GameObjectManager::Delete(level);
    for (Bedrock::NetworkMessage* m : session.outgoingMessages) delete m;
    session.outgoingMessages.clear();
}

}  // namespace

extern "C" int LLVMFuzzerInitialize(int*, char***) {
    PrepareHeadlessMatch("clangambit-fuzz-waiting");
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    if (size == 0) return 0;
    const uint8_t setup = data[0];
    NetworkRole = (setup & 1) ? ROLE_CLIENT : ROLE_HOST;
    std::vector<Bedrock::NetworkMessage*> messages;
    Bedrock::MessageStreamDecoder decoder;
    decoder.Feed(data + 1, size - 1, messages);

    GameObjectManager::Init();
    ClearInput();
    PlayingLevel* level = WaitingMatch(setup);
    const size_t restartAt = (setup & 0x10) ? messages.size() / 2 : messages.size() + 1;
    for (size_t i = 0; i < messages.size(); ++i) {
        // The restart frees the match's board and everything it held, between two messages.
        if (i == restartAt) {
            level->exit();
            level->Enter();
            level->update(kFrame);
        }
        session.receivedMessages = {messages[i]};
        Frame(level);
        session.receivedMessages.clear();
        delete messages[i];
        // Some messages come while the last one still plays.
        if (setup & 0x20) Frame(level);
    }
    messages.clear();
    for (int frame = 0; frame < kFramesAfterMessages; ++frame) Frame(level);
    EndMatch(level);
    UI::ClearUserInterface();
    GameObjectManager::Shutdown();
    NetworkRole = ROLE_LOCAL;
    return 0;
}
