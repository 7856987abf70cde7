// Watching a match again: the match starts from its journal's opening (the decks as they were
// shuffled, the deployments, the coin toss) and each recorded action is handed to the same
// hands the computer player uses, so it is carried out through the same selection and
// execution states as in the live match, with the same animations, sounds and banners. The
// viewer's mouse and keys never reach the match; the viewer's keys pause it (Space or P),
// step it one action (N or Right), set its speed (1, 2, 4) and leave it (Escape). Nothing is
// journaled again. At the end the board digest is logged against the one the live match
// wrote at its end.
#pragma once
#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "Journal.h"
#include "MatchAction.h"
#include "ReplayPacer.h"

class DriverActionSource;
class PlayingLevel;
namespace UI {
class View;
}

// The journal the next match replays; empty for a match that is played.
extern std::string chosenReplay;

class MatchReplay {
public:
    // The journal at path, read whole; null, with a warning, when it cannot be watched.
    static std::unique_ptr<MatchReplay> Open(PlayingLevel& level, const std::string& path);

    // The hands that carry the recorded actions out (a ComputerTurnDriver takes it).
    std::unique_ptr<DriverActionSource> MakeSource();
    // The decks of the journal, as the match shuffled them, instead of a new shuffle.
    void DealDecks(std::vector<std::string> (&decks)[2]) const;
    int TossWinner() const { return tossWinner; }

    // Once a frame, before the match's substate: the viewer's keys and the status line.
    void HandleKeys();
    void ShowStatus();
    // The match's seconds for a frame of dt seconds (0 while paused).
    float MatchTime(float dt) const { return pacer.MatchTime(dt); }
    bool Paused() const { return pacer.Paused(); }
    // The match ended on the board with this digest.
    void LogEnd(uint64_t boardDigest);
    // The journal ran out of actions (an unfinished match) with the board at this digest.
    void LogRunOut(uint64_t boardDigest);
    bool RanOut() const { return nextAction >= journal.actions.size(); }
    bool Ended() const { return endLogged; }
    // The match starts again from the opening (the restart of the options menu).
    void Restart();

    ReplayPacer pacer;
    const std::string& File() const { return file; }

private:
    friend class JournalActionSource;
    MatchReplay(PlayingLevel& level, Journal journal, std::string file);

    PlayingLevel& level;
    Journal journal;
    std::string file;
    int tossWinner = 0;
    size_t nextAction = 0;
    std::array<size_t, 2> deploymentsDone{0, 0};
    bool stopped = false;
    bool endLogged = false;
    UI::View* status = nullptr;
    std::string shownStatus;
};
