// A match rebuilt from its journal on a MatchModel alone: the level's starting pawns, the
// decks as they were shuffled, the opening's deployments and coin toss, then every action
// with Apply. No window, no animation: a replay of the board, a check of a journal against
// the board digests the live match logged, and the position a continued match resumes from.
#pragma once
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "Journal.h"
#include "MatchAction.h"
#include "MatchWords.h"

struct ComputerMatchRules;

// A turn begun, as the live match logs it ("Board digest ... at the turn of ...").
struct ReplayedTurn {
    uint64_t digest = 0;
    uint32_t pawnKey = 0;
    size_t actionsBefore = 0;  // journal actions carried out before it began
};

struct JournalReplay {
    MatchModel model;
    std::vector<ReplayedTurn> turns;
    // The result screen's counts of the actions replayed, as the live match counts them.
    MatchTally tally;
    size_t actionsApplied = 0;
    // Empty while every record played; else why the replay stopped and where.
    std::string problem;
    bool Complete() const { return problem.empty(); }
};

// The model as deployment begins, from the journal's decks (each dealt its opening hand).
// False, with why, when the journal has no deck of a team or the board does not fit.
bool JournalStartingModel(const ComputerMatchRules& rules, const Journal& journal, MatchModel& out, std::string& why);

// Plays the opening onto a starting model: team 1's units (the finalize message), team 2's
// (the deployed message), both deployments ended, and the coin toss that begins the turns.
bool ReplayOpening(const Journal& journal, MatchModel& model, std::string& why);

// The action a journal's message stands for on the model as it stands: decoded against it,
// a card given the slot it is held in (a peer's card, whose hand this machine never saw, is
// put into a slot first). None, with why, when it names no action.
struct JournalStep {
    Action action;
    bool restoreHand = false;  // the side is a peer: this machine never saw its hand
};
std::optional<JournalStep> StepOf(const Journal& journal, const JournalMessage& message, MatchModel& model,
                                  std::string& why);
// A card action (a deployment too) given the slot of the acting side's hand that makes it
// legal, as StepOf gives it; false when none does.
bool GiveCardSlot(const Journal& journal, MatchModel& model, Action& action);
// The opening's deployments of a team, one Deploy each in the report's order (no card slot
// yet; a unit of a class the model does not know is left out), then the end of its deployment.
std::vector<Action> OpeningDeployments(const Journal& journal, const MatchModel& model, int team);
// The team the opening's coin toss lets start; 0 when it has none.
int OpeningTossWinner(const Journal& journal);

// Applies one step as the live match carried it out; false, with why, when it is not legal.
bool ApplyStep(const JournalStep& step, MatchModel& model, std::string& why, ActionOutcome* outcome = nullptr);

// Starting model, opening and the first actionLimit actions (all by default), each turn begun
// noted. Stops at the first record that does not play, saying which.
JournalReplay ReplayJournal(const ComputerMatchRules& rules, const Journal& journal,
                            size_t actionLimit = size_t(-1));

// ---- Writing a journal from a model (a match played on the model alone) ----
// A team's deck as it stood before the first hand was dealt: the hand's cards, then the rest.
std::vector<std::string> DeckBeforeTheDeal(const MatchModel& model, int team);
// The opening as the match reports it once both sides have deployed: team 2's deployed
// message, team 1's finalize (with every pawn's key) and the coin toss for startingTeam.
void WriteOpening(const MatchModel& model, int startingTeam, Journal& journal);
// What the journal keeps for an action on the model as it stands: its wire message, or for a
// swap (which sends none) the journal's own record. Null for an action with no message.
std::unique_ptr<Bedrock::NetworkMessage> JournalRecordOf(const MatchModel& model, const Action& action);
// The team's deployed units (neither its General nor its Crystals) into a deployment report,
// in board order, as many as the report holds.
template <class Report>
void ReportUnits(const MatchModel& model, int team, Report& report) {
    size_t n = 0;
    for (int i = 0; i < model.pawnCount && n < report.keys.size(); ++i) {
        const ModelPawn& p = model.pawns[size_t(i)];
        if (p.team != team || p.unitClass == UnitClass::General || p.unitClass == UnitClass::Crystal) continue;
        report.keys[n] = p.key;
        report.columns[n] = p.x;
        report.rows[n] = p.y;
        ++n;
    }
}
