// The match's journal: begun as the decks are shuffled, the opening written once both sides
// have deployed, every action as Perform carries it out (and the swaps, which the peer never
// hears of), the result as the match ends. Both machines of a network match keep one.
#include <cinttypes>
#include <memory>

#include "BoardDigest.h"
#include "ComputerMatch.h"
#include "Engine/Config.h"
#include "Engine/Log.h"
#include "JournalContinue.h"
#include "JournalSwap.h"
#include "LiveMatchModel.h"
#include "MatchAction.h"
#include "MatchReplay.h"
#include "MatchRoles.h"
#include "Network/Session.h"
#include "PlayingLevel.h"
#include "PlayingLevel_DeploymentReports.h"
#include "RunePawn.h"

namespace {

JournalSide SideOf(int team) {
    if (NetworkRole == ROLE_HOST) return team == 1 ? JournalSide::Human : JournalSide::Network;
    if (NetworkRole == ROLE_CLIENT) return team == 2 ? JournalSide::Human : JournalSide::Network;
    return IsComputerControlled(team) ? JournalSide::Computer : JournalSide::Human;
}

}  // namespace

// A replay writes no journal: its decks are the ones its journal recorded.
void PlayingLevel::BeginJournal() {
    if (replay) {
        replay->DealDecks(data.decks);
        replay->Restart();
        return;
    }
    const bool computerPlays = SideOf(1) == JournalSide::Computer || SideOf(2) == JournalSide::Computer;
    const uint8_t strength = computerPlays ? uint8_t(computerStrength) : 0;
    JournalHeader header = MatchJournal::NewHeader(SideOf(1), SideOf(2), strength, MatchRandomSeed(GameIniPath()));
    if (Networked()) {
        header.matchId = matchId = session.ConnectionMatchId(NetworkRole == ROLE_HOST);
        Log(LOG_NETWORK, "Network match %016" PRIx64 ".\r\n", header.matchId);
    }
    journal.Begin(header);
    journal.RecordDeck(1, data.decks[0]);
    journal.RecordDeck(2, data.decks[1]);
}

// The deployments as the network match reports them, whatever kind of match this is: team
// 2's units, team 1's with every key in the board's order, and who won the toss.
void PlayingLevel::RecordOpening(int tossWinner) {
    if (replay) return;
    journal.RecordOpening(DeployedReport(*this));
    journal.RecordOpening(DeployFinalizeReport(*this));
    RuneCoinTossMessage toss;
    toss.team = tossWinner;
    journal.RecordOpening(toss);
}

void PlayingLevel::RecordAction(const Action& action) {
    if (replay) return;
    // A deployment is in the opening, written once both sides have placed their units.
    if (action.kind == ActionKind::Deploy || action.kind == ActionKind::EndDeployment) return;
    if (std::unique_ptr<Bedrock::NetworkMessage> message = Encode(action)) journal.RecordMessage(*message);
}

void PlayingLevel::RecordEndgame() {
    if (!replay) journal.RecordMessage(RuneJournalEndgameMessage());
}

void PlayingLevel::RecordSwap(int team, int slot, const std::string& card) {
    if (replay) return;
    RuneJournalSwapMessage swap;
    swap.team = uint8_t(team);
    swap.slot = uint8_t(slot);
    swap.card = uint8_t(CardNamed(card));
    journal.RecordMessage(swap);
}

void PlayingLevel::EndJournal(int winner) {
    const uint64_t digest = BoardDigest(board());
    if (replay) {
        replay->LogEnd(digest);
        return;
    }
    Log(LOG_STANDARD, "The match ends on the board digest %016" PRIx64 ".\n", digest);
    journal.End({uint8_t(winner == 1 || winner == 2 ? winner : 0), digest});
}

bool PlayingLevel::ContinueFromJournal() {
    const std::string path = continuedJournal;
    continuedJournal.clear();
    // The rules this match read as it was entered.
    ComputerMatchRules rules;
    rules.data = data;
    rules.level = level;
    if (!BuildMatchTables(rules.data, rules.level, rules.tables)) return false;
    std::optional<ContinuableMatch> match = MatchToContinueAt(rules, path);
    if (!match || !LayOutLevel(*this, match->replay.model)) {
        Log(LOG_WARNING, "Warning: the match of %s cannot be continued; back to the menu.\r\n", path.c_str());
        return false;
    }
    // The result screen counts the whole match, the part played before the stop too.
    tally = match->replay.tally;
    // Without its journal the match still goes on, as a new match does (the warning says so).
    journal.Continue(path, match->reading);
    Log(LOG_STANDARD, "Continued the match of %s at action %zu.\r\n", path.c_str(), match->replay.actionsApplied);
    ResumeTurn(*this);
    return true;
}
