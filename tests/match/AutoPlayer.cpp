#include "AutoPlayer.h"

#include <algorithm>
#include <cmath>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <unistd.h>

#include "Engine/Config.h"
#include "GameData.h"
#include "MatchRoles.h"
#include "PlayingLevel_AbilitySelectStateBase.h"
#include "PlayingLevel_CardTargetSelectStateBase.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_DetermineNextTurnState.h"
#include "PlayingLevel_ObjectiveState.h"
#include "PlayingLevel_PreDeploymentDisplayState.h"
#include "PlayingLevel_PreDeploymentPhase.h"
#include "PlayingLevel_SelectCardState.h"
#include "PlayingLevel_SelectPathState.h"
#include "PlayingLevel_SelectSpawnPointState.h"
#include "PlayingLevel_SelectTargetState.h"
#include "PlayingLevel_SwapCardState.h"
#include "PlayingLevel_TurnDisplayState.h"
#include "PlayingLevel_VictoryState.h"
#include "RuneCrystal.h"
#include "RuneGeneral.h"
#include "RuneIceBlock.h"
#include "RunePawn.h"
#include "TileDrawer.h"
#include "UI/UISelectionList.h"

namespace match_test {
namespace {

// Upper bound for one WaitForTurnOrEnd call, so a state that never settles cannot hang the match.
constexpr int kSettleFrames = 3000;
// Counts calls of TakeTurnAction, failed ones included: the thirteenth call in a turn ends it.
constexpr int kActionsPerTurn = 12;
// How many aims at empty tiles ResolveAbilityAim keeps besides those at units.
constexpr size_t kSampledAims = 10;

// Steps along the grid without diagonals: from (1,2) to (4,0) is 3 + 2 = 5.
int Distance(TileCoord a, TileCoord b) { return std::abs(a.x - b.x) + std::abs(a.y - b.y); }

// What an action or card is for, by its tag.
bool Helps(const std::string& tag) {
    static const std::set<std::string> helping = {"heal",  "aoeheal", "teleport",     "haste",
                                                  "dispel", "upgrade_unit", "guardian"};
    return helping.count(tag) > 0 || tag.rfind("crown_", 0) == 0;
}
bool Places(const std::string& tag) { return tag == "iceblock"; }
// Decided by exclusion, so a tag unknown to the other helpers counts as an attack and gets aimed
// at enemies. A new friendly action has to be added to Helps or Places.
bool Harms(const std::string& tag) {
    return tag != "move" && tag != "card" && tag != "end" && !Helps(tag) && !Places(tag) && !IsSummonCard(tag);
}

// The game seeds its random numbers at the coin toss from DefaultGame.ini (from the clock
// when it says 0). A folder that links to every part of the data and holds a copy of that
// file with the match's seed makes a seeded match replay exactly; no event log is written.
std::string SeededDataFolder(const std::string& data, uint32_t seed) {
    namespace fs = std::filesystem;
    std::error_code error;
    // The process id keeps test processes running side by side out of each other's folder.
    // PlayMatch deletes the level above "Resources", so the nesting matters.
    const fs::path folder = fs::temp_directory_path() / ("clangambit-autoplayer-" + std::to_string(::getpid())) / "Resources";
    fs::create_directories(folder, error);
    for (const fs::directory_entry& entry : fs::directory_iterator(data, error)) {
        const fs::path link = folder / entry.path().filename();
        // The settings file must not be linked: opening it for writing below would then truncate
        // the original. Asking for the link's own status also finds a link whose target is gone.
        if (entry.path().filename() == "DefaultGame.ini" || fs::exists(fs::symlink_status(link))) continue;
        // The target is made absolute because a relative one would be resolved from the link's
        // folder, not from the working directory.
        fs::create_symlink(fs::absolute(entry.path()), link, error);
    }
    std::ifstream in(fs::path(data) / "DefaultGame.ini");
    std::ofstream out(folder / "DefaultGame.ini", std::ios::trunc);
    // An empty result tells PlayMatch to stay with the folder it already has.
    if (!in || !out) return std::string();
    for (std::string line; std::getline(in, line);) {
        // Seed 0 is written as 1, since 0 would bring back the clock. Only lines already in the
        // file are replaced; the rest are copied as they are.
        if (line.rfind("randomSeed=", 0) == 0) line = "randomSeed=" + std::to_string(seed == 0 ? 1 : seed);
        if (line.rfind("logData=", 0) == 0) line = "logData=False";
        out << line << '\n';
    }
    return folder.string() + "/";
}

}  // namespace

// Labels of the rows the turn state lets a player hover. The result is empty while the window is
// absent or hidden, which Step takes as a sign to run another frame instead of acting.
std::vector<std::string> EnabledCommands(PlayingLevel& level) {
    std::vector<std::string> labels;
    UISelectionList* list = level.ui.commandWindow;
    if (list == nullptr || list->hidden) return labels;
    PlayingLevel_CurrentTurnState& turn = level.currentTurnState;
    for (int i = 0; i < turn.GetCount(list); ++i)
        if (turn.CanHover(list, i)) labels.push_back(turn.GetLabel(list, i));
    return labels;
}

MatchOutcome AutoPlayer::PlayMatch(const AutoPlayerSettings& s) {
    settings = s;
    outcome = MatchOutcome();
    // Drives the player's own choices; the game's draws are seeded apart from it, through the
    // settings file and std::srand.
    rng.seed(s.seed);
    turnPawn = nullptr;
    playedThisRound.clear();
    record = PresentationRecord();
    SetUp();
    // Has to happen before StartMatch, so that the match starts with the seeded folder in place.
    const std::string data = SeededDataFolder(s.resourceDirectory.empty() ? folders.resourceDirectory : s.resourceDirectory, s.seed);
    if (!data.empty()) folders.resourceDirectory = data;
    std::srand(s.seed);
    StartMatch();
    PlayUntilOver();
    TearDown();
    if (!data.empty()) {
        std::error_code error;
        // The path ends in a slash, so the first parent_path only drops that and the second drops
        // "Resources". Links are removed as links; the data they point to stays.
        std::filesystem::remove_all(std::filesystem::path(data).parent_path().parent_path(), error);
    }
    return outcome;
}

// Ends in one of three ways: a victory fills in the winner, passing the round cap just returns,
// and running out of frames sets frameCapped. The frame cap is checked between steps, so a long
// wait inside one step can overshoot it.
void AutoPlayer::PlayUntilOver() {
    bool inBanner = false;
    while (outcome.frames < settings.frameCap) {
        if (In(level->victoryState)) {
            outcome.winner = level->victoryState.winner;
            outcome.decidedRound = outcome.rounds;
            return;
        }
        const bool banner = In(level->turnDisplayState);
        // The banner can stay up over several steps; only the change into it counts as a new turn.
        if (banner && !inBanner) NoteTurnStart();
        inBanner = banner;
        // With a cap of 20 the match stops when round 21 begins, so the twentieth is played out.
        if (outcome.rounds > settings.roundCap) return;
        Step();
    }
    outcome.frameCapped = true;
}

// Counts rounds by watching for a pawn that has already had its turn: after A, B, C, a second
// banner for A opens round 2. Units summoned in between join the current round without starting a
// new one.
void AutoPlayer::NoteTurnStart() {
    RunePawn* pawn = level->CurrentPawn();
    if (pawn == nullptr) return;
    if (outcome.rounds == 0) {
        outcome.rounds = 1;
        outcome.firstTeam = pawn->Team();
        // Fixes how many copies of each card a team owns: hand, deck and those already played. One
        // copy summoned in the opening and one left in the deck make 2, and TryCards stops
        // offering the card once two are played.
        for (int team = 0; team < 2; ++team) {
            copies[team].clear();
            for (const std::string& card : level->hands[team]) ++copies[team][card];
            for (const std::string& card : level->data.decks[team]) ++copies[team][card];
            // Cards summoned in the opening are counted as played.
            for (const auto& [tag, n] : outcome.cardsPlayed[team]) copies[team][tag] += n;
        }
    }
    if (playedThisRound.count(pawn)) {
        ++outcome.rounds;
        playedThisRound.clear();
    }
    playedThisRound.insert(pawn);
    // Failures hold for one turn only, as another pawn, or the same one later, may succeed.
    failedThisTurn.clear();
    actionsThisTurn = 0;
    NoteBoard();
}

void AutoPlayer::NoteBoard() {
    for (RunePawn* p : level->board().pawns) {
        if (!Bedrock::Cast<RunePlayerCharacter>(p) || Bedrock::Cast<RuneGeneral>(p)) continue;
        const int team = p->Team();
        if (team == 1 || team == 2) outcome.classesFielded[team - 1].insert(p->ClassName());
    }
}

// Does one thing for the current state. A selection found open here was left over from an earlier
// try and is closed; a state that wants no input just gets a frame.
void AutoPlayer::Step() {
    if (In(level->objectiveState) || In(level->preDeploymentDisplayState)) {
        ClickAt(512, 100);
    } else if (In(level->preDeploymentPhase)) {
        Deploy();
    } else if (In(level->currentTurnState) && EnabledCommands(*level).size() > 0) {
        TakeTurnAction();
    } else if (Selecting() || In(level->selectCardState) || In(level->swapCardState)) {
        LeaveSelection();
    } else {
        Frame();
        ++outcome.frames;
    }
}

// ---- The opening ----

void AutoPlayer::Deploy() {
    const int team = level->preDeploymentPhase.team;
    for (int slot = 0; slot < kHandSize; ++slot) {
        // Copied, because playing the card may change the hand before the name is counted below.
        const std::string card = level->hands[team - 1][size_t(slot)];
        if (!IsSummonCard(card)) continue;
        ClickView(CardButton(level->ui, slot));
        // The click did not open the spawn selection, so this card cannot be placed now; go on to
        // the next slot.
        if (!In(level->selectSpawnPointState)) continue;
        if (!ResolveSpawn()) break;
        ++outcome.cardsPlayed[team - 1][card];
        ++outcome.earlyCards[team - 1][card];
        WaitForTurnOrEnd();
        // The phase may end with this card, and then there is no card window left to close.
        if (!In(level->preDeploymentPhase)) return;
    }
    ClickView(level->ui.closeCards);
}

bool AutoPlayer::ResolveSpawn() {
    std::vector<TileCoord> free;
    for (TileCoord t : level->selectSpawnPointState.spawnTiles)
        if (level->board().PawnAt(t) == nullptr) free.push_back(t);
    if (free.empty()) {
        RightClick();
        return false;
    }
    ClickTile(free[std::uniform_int_distribution<size_t>(0, free.size() - 1)(rng)]);
    return !In(level->selectSpawnPointState);
}

// ---- A turn ----

int AutoPlayer::Team() const {
    RunePawn* p = level->CurrentPawn();
    return p ? p->Team() : 0;
}

int AutoPlayer::ActionPoints() const {
    RunePawn* p = level->CurrentPawn();
    return p ? p->stats.actionPoints.Get(0) : 0;
}

std::vector<RunePawn*> AutoPlayer::Enemies(int team) const {
    std::vector<RunePawn*> list;
    for (RunePawn* p : level->board().pawns)
        if (p && p->Team() != team && (p->Team() == 1 || p->Team() == 2) && !Bedrock::Cast<RuneIceBlock>(p))
            list.push_back(p);
    return list;
}

// Tries things in order: summons for the General, strikes, cards, helping actions, a move, and
// finally the end of the turn. A try returning true ends the call and Step comes back for the next
// one; false falls through to the next choice.
void AutoPlayer::TakeTurnAction() {
    RunePawn* pawn = level->CurrentPawn();
    const std::vector<std::string> enabled = EnabledCommands(*level);
    if (++actionsThisTurn > kActionsPerTurn || pawn == nullptr) {
        ChooseCommand("End Turn");
        return;
    }
    // label -> tag for this class's rows
    std::vector<std::pair<std::string, std::string>> rows;
    for (const std::string& tag : level->data.unitActions[pawn->ClassName()]) {
        const ActionPrototype& action = level->data.actions[tag];
        if (std::find(enabled.begin(), enabled.end(), action.label) != enabled.end() && !failedThisTurn.count(tag))
            rows.push_back({action.label, tag});
    }
    std::vector<std::pair<std::string, std::string>> harm, help;
    // Tags for moving, cards and ending the turn land in neither list; those commands are chosen
    // by label further down.
    for (auto& row : rows) {
        if (Harms(row.second)) harm.push_back(row);
        else if (Helps(row.second) || Places(row.second)) help.push_back(row);
    }
    // The most expensive strike first: abilities before the basic attack; equal costs in
    // a seeded order.
    std::shuffle(harm.begin(), harm.end(), rng);
    std::stable_sort(harm.begin(), harm.end(), [&](auto& a, auto& b) {
        return level->data.actions[a.second].ap > level->data.actions[b.second].ap;
    });
    // Now and then the cost order is dropped, so that cheaper strikes are seen too.
    if (Chance(settings.randomShare)) {
        std::shuffle(harm.begin(), harm.end(), rng);
        std::shuffle(help.begin(), help.end(), rng);
    }
    const bool general = Bedrock::Cast<RuneGeneral>(pawn) != nullptr;
    auto canCard = [&] { return std::find(enabled.begin(), enabled.end(), "Cards") != enabled.end() && !failedThisTurn.count("card"); };
    // The "summon" mark only stops this early look at the hand, while "card" stops both looks.
    if (general && canCard() && !failedThisTurn.count("summon") && TryCards(true)) return;
    for (auto& row : harm)
        if (TryCommand(row.first, row.second)) return;
    if (canCard() && Chance(0.6) && TryCards(false)) return;
    for (auto& row : help)
        if (Chance(0.5) && TryCommand(row.first, row.second)) return;
    const bool mayMove = std::find(enabled.begin(), enabled.end(), "Move") != enabled.end() && !failedThisTurn.count("move");
    // The General walks only about one time in five; other units move whenever nothing better
    // worked.
    if (mayMove && (!general || Chance(0.2)) && TryMove()) return;
    ChooseCommand("End Turn");
}

// Clicks a command only if it is enabled at this moment and has a row in the window. The list
// taken at the start of TakeTurnAction may be outdated after a failed try, so it is read afresh.
bool AutoPlayer::Choose(const std::string& label) {
    if (!In(level->currentTurnState)) return false;
    const std::vector<std::string> enabled = EnabledCommands(*level);
    if (std::find(enabled.begin(), enabled.end(), label) == enabled.end()) return false;
    bool shown = false;
    for (UI::View* row : level->ui.commandWindow->children) shown = shown || row->label == label;
    if (!shown) return false;
    ChooseCommand(label);
    return true;
}

bool AutoPlayer::TryCommand(const std::string& label, const std::string& tag) {
    RunePawn* pawn = level->CurrentPawn();
    // Read beforehand, because afterwards the current pawn may belong to the other team.
    const int team = Team(), before = ActionPoints();
    if (!Choose(label)) {
        failedThisTurn.insert(tag);
        // True here means the turn state is gone, so the caller must stop and let Step look at the
        // new state.
        return !In(level->currentTurnState);
    }
    Intent intent = Helps(tag) ? Intent::Help : Places(tag) ? Intent::Place : Intent::Harm;
    bool done = Selecting() ? ResolveSelection(intent, tag) : true;
    WaitForTurnOrEnd();
    // The pawn is compared as well as the points: if a pawn with 2 points ends its turn and the
    // next has 5, the points alone would look like a failure.
    done = done && (level->CurrentPawn() != pawn || ActionPoints() < before);
    if (done) ++outcome.actionsUsed[team - 1][label];
    else failedThisTurn.insert(tag);
    return done;
}

// Plays at most one card. With summonsOnly it considers just summons and the meteor.
bool AutoPlayer::TryCards(bool summonsOnly) {
    RunePawn* pawn = level->CurrentPawn();
    const int team = Team(), points = ActionPoints();
    if (!Choose("Cards")) return !In(level->currentTurnState);
    if (!In(level->selectCardState)) {
        failedThisTurn.insert("card");
        return false;
    }
    Hand& hand = level->hands[team - 1];
    std::vector<int> slots;
    for (int slot = 0; slot < int(hand.size()) && slot < kHandSize; ++slot) {
        const std::string& tag = hand[size_t(slot)];
        auto card = level->data.cards.find(tag);
        if (card == level->data.cards.end() || card->second.ap > points || failedThisTurn.count("card " + tag)) continue;
        // Never play more copies than were counted at the first turn.
        if (outcome.cardsPlayed[team - 1][tag] >= copies[team - 1][tag]) continue;
        if (summonsOnly && !IsSummonCard(tag) && tag != "meteor_strike") continue;
        slots.push_back(slot);
    }
    if (slots.empty()) {
        ClickView(level->ui.closeCards);
        WaitForTurnOrEnd();
        // Remember which look found nothing, so a General without summons can still play other
        // cards later in the turn.
        failedThisTurn.insert(summonsOnly ? "summon" : "card");
        return false;
    }
    std::shuffle(slots.begin(), slots.end(), rng);
    // The meteor when it is at hand, then summons: an empty board loses.
    auto rank = [&](int slot) { return hand[size_t(slot)] == "meteor_strike" ? 2 : IsSummonCard(hand[size_t(slot)]) ? 1 : 0; };
    std::stable_sort(slots.begin(), slots.end(), [&](int a, int b) { return rank(a) > rank(b); });
    // A copy, since hand refers to the live hand, which may change once the card is clicked.
    const std::string tag = hand[size_t(slots.front())];
    ClickView(CardButton(level->ui, slots.front()));
    bool done = false;
    if (In(level->selectSpawnPointState)) done = ResolveSpawn();
    else if (Selecting()) done = ResolveSelection(Helps(tag) ? Intent::Help : Intent::Harm, tag);
    else done = !In(level->selectCardState) || ActionPoints() < points;
    WaitForTurnOrEnd();
    // A hand still open would hide the turn's commands from the next action.
    if (In(level->selectCardState)) ClickView(level->ui.closeCards);
    WaitForTurnOrEnd();
    const bool turnOver = level->CurrentPawn() != pawn;
    done = done && (turnOver || ActionPoints() < points);
    if (done) {
        ++outcome.cardsPlayed[team - 1][tag];
        if (outcome.rounds <= 2) ++outcome.earlyCards[team - 1][tag];
    }
    else failedThisTurn.insert("card " + tag);
    return done;
}

bool AutoPlayer::TryMove() {
    RunePawn* pawn = level->CurrentPawn();
    const int before = ActionPoints();
    if (!Choose("Move")) return !In(level->currentTurnState);
    if (!In(level->selectPathState) || level->selectPathState.reachableTiles.empty()) {
        LeaveSelection();
        failedThisTurn.insert("move");
        return false;
    }
    std::vector<TileCoord> tiles = level->selectPathState.reachableTiles;
    std::vector<RunePawn*> enemies = Enemies(pawn->Team());
    // At least 1, so that no unit aims to stand on the enemy's own tile.
    const int range = std::max(1, level->StatsAfterBuffs(*pawn).attackRange.Get(0));
    // The nearest enemy, the General and crystals counting as closer: walk to attack range.
    auto goal = [&](TileCoord t) {
        double best = 1e9;
        for (RunePawn* e : enemies) {
            double d = std::abs(Distance(t, level->TileOf(*e)) - range);
            if (Bedrock::Cast<RuneGeneral>(e) || Bedrock::Cast<RuneCrystal>(e)) d -= 1.5;
            best = std::min(best, d);
        }
        return best;
    };
    TileCoord to = tiles.front();
    if (Chance(settings.randomShare)) {
        to = tiles[std::uniform_int_distribution<size_t>(0, tiles.size() - 1)(rng)];
    } else {
        double best = goal(level->TileOf(*pawn));
        for (TileCoord t : tiles)
            if (goal(t) < best) {
                best = goal(t);
                to = t;
            }
        // Only a strictly better place is worth the points; otherwise units would shuffle between
        // equal tiles.
        if (goal(to) >= goal(level->TileOf(*pawn))) {
            LeaveSelection();
            failedThisTurn.insert("move");
            return false;
        }
    }
    ClickTile(to);
    WaitForTurnOrEnd();
    const bool moved = level->CurrentPawn() != pawn || ActionPoints() < before;
    // Clearing the marks cannot make the turn endless, as actionsThisTurn keeps counting.
    if (moved) {
        ++outcome.actionsUsed[pawn->Team() - 1]["Move"];
        // A new place: the abilities may find targets now.
        failedThisTurn.clear();
    } else {
        LeaveSelection();
        failedThisTurn.insert("move");
    }
    return moved;
}

// ---- Selections ----

bool AutoPlayer::Selecting() const {
    State<PlayingLevel>* s = level->CurrentState();
    return s == &level->selectTargetState || s == &level->selectPathState || s == &level->selectSpawnPointState ||
           dynamic_cast<PlayingLevel_AbilitySelectStateBase*>(s) || dynamic_cast<PlayingLevel_CardTargetSelectStateBase*>(s);
}

// True while the game is working by itself. The turn banner counts as not busy on purpose: a wait
// that ran through it would hide it from PlayUntilOver, and the turn start would go unnoticed.
bool AutoPlayer::Busy() const {
    if (In(level->currentTurnState) || In(level->selectCardState) || In(level->swapCardState) || Selecting())
        return false;
    return !In(level->victoryState) && !In(level->preDeploymentPhase) && !In(level->turnDisplayState);
}

void AutoPlayer::WaitForTurnOrEnd() {
    for (int i = 0; i < kSettleFrames && Busy(); ++i) {
        Frame();
        ++outcome.frames;
    }
}

void AutoPlayer::LeaveSelection() {
    // One right click may only step back to an earlier selection, so a few are tried.
    for (int i = 0; i < 3 && Selecting(); ++i) RightClick();
    if (In(level->selectCardState) || In(level->swapCardState)) ClickView(level->ui.closeCards);
    if (Selecting() || In(level->selectCardState) || In(level->swapCardState)) {
        // Nothing lets go: give the turn away rather than stand still.
        if (RunePawn* p = level->CurrentPawn()) p->stats.actionPoints.value = 0;
        level->SetState(level->determineNextTurnState);
    }
}

// Picks the way of aiming by the kind of selection. Those that are neither spawn nor ability
// selections are answered from the highlighted cells.
bool AutoPlayer::ResolveSelection(Intent intent, const std::string& tag) {
    State<PlayingLevel>* s = level->CurrentState();
    if (s == &level->selectSpawnPointState) return ResolveSpawn();
    if (dynamic_cast<PlayingLevel_AbilitySelectStateBase*>(s)) return ResolveAbilityAim(intent, tag);
    return ResolveTileList(intent, tag, level->tileDrawer->HighlightedCells());
}

// The summed score an aim must exceed. Four healthy ordinary units give exactly 4 and are not
// enough for the meteor; a healthy General with a healthy crystal gives 3 + 2 = 5 and is.
double AutoPlayer::WorthToCast(const std::string& tag) { return tag == "meteor_strike" ? 4.0 : 0.0; }

// Weakened pawns are worth up to twice as much: a General at 10 of 20 health scores 3 * (2 - 0.5)
// = 4.5. The lower bound of 1 on maximum health avoids dividing by zero.
double AutoPlayer::PawnWorth(const RunePawn& pawn) const {
    RunePawn* p = const_cast<RunePawn*>(&pawn);
    double worth = 1;
    if (Bedrock::Cast<RuneGeneral>(p)) worth = 3;
    else if (Bedrock::Cast<RuneCrystal>(p)) worth = 2;
    const double maxHealth = std::max(1, pawn.stats.maxHealth);
    return worth * (2 - pawn.stats.health.Get(0) / maxHealth);
}

double AutoPlayer::TileValue(TileCoord tile, Intent intent, const std::string& tag) const {
    RunePawn* mover = level->CurrentPawn();
    const int team = mover ? mover->Team() : 0;
    RunePawn* p = level->board().PawnAt(tile);
    if (intent == Intent::Place) {
        if (p) return -1;
        double nearest = 1e9;
        for (RunePawn* e : Enemies(team)) nearest = std::min(nearest, double(Distance(tile, level->TileOf(*e))));
        return 10 - nearest;
    }
    if (p == nullptr || Bedrock::Cast<RuneIceBlock>(p)) return 0;
    if (intent == Intent::Harm && p->Team() != team) return PawnWorth(*p);
    // Hurting one's own General or crystals is the last thing a player wants.
    if (intent == Intent::Harm) return Bedrock::Cast<RuneGeneral>(p) ? -20 : Bedrock::Cast<RuneCrystal>(p) ? -5 : -PawnWorth(*p);
    if (p->Team() != team) return -0.1;
    if (tag == "heal" || tag == "aoeheal") {
        const double missing = 1 - double(p->stats.health.Get(0)) / std::max(1, p->stats.maxHealth);
        return missing > 0.1 ? missing * PawnWorth(*p) : 0;
    }
    return Bedrock::Cast<RuneGeneral>(p) && tag != "upgrade_unit" ? 0.2 : 1;
}

// Clicks up to four of the best tiles until one changes the state, which is how an accepted click
// is recognised. The shuffle before the stable sort settles ties by seed.
bool AutoPlayer::ResolveTileList(Intent intent, const std::string& tag, std::vector<TileCoord> tiles) {
    std::shuffle(tiles.begin(), tiles.end(), rng);
    std::vector<std::pair<double, TileCoord>> scored;
    for (TileCoord t : tiles) {
        double v = TileValue(t, intent, tag);
        if (v > 0) scored.push_back({v, t});
    }
    std::stable_sort(scored.begin(), scored.end(), [](auto& a, auto& b) { return a.first > b.first; });
    State<PlayingLevel>* selection = level->CurrentState();
    for (size_t i = 0; i < scored.size() && i < 4; ++i) {
        ClickTile(scored[i].second);
        if (level->CurrentState() != selection) return true;
    }
    LeaveSelection();
    return false;
}

bool AutoPlayer::ResolveAbilityAim(Intent intent, const std::string& tag) {
    auto* select = dynamic_cast<PlayingLevel_AbilitySelectStateBase*>(level->CurrentState());
    std::vector<TileCoord> aims = select->castTiles;
    if (aims.empty()) {
        LeaveSelection();
        return false;
    }
    // Aims at units first, then a few others: a wide cast list (the meteor's) is sampled.
    std::shuffle(aims.begin(), aims.end(), rng);
    std::stable_partition(aims.begin(), aims.end(), [&](TileCoord t) { return level->board().PawnAt(t) != nullptr; });
    size_t withUnits = 0;
    while (withUnits < aims.size() && level->board().PawnAt(aims[withUnits])) ++withUnits;
    aims.resize(std::min(aims.size(), withUnits + kSampledAims));
    std::vector<std::pair<double, TileCoord>> scored;
    State<PlayingLevel>* selection = level->CurrentState();
    for (TileCoord aim : aims) {
        HoverTile(aim);
        if (level->CurrentState() != selection) return false;
        std::vector<TileCoord> area = select->areaTiles;
        if (area.empty()) area.push_back(aim);
        double v = 0;
        for (TileCoord t : area) v += TileValue(t, intent, tag);
        if (v > WorthToCast(tag)) scored.push_back({v, aim});
    }
    std::stable_sort(scored.begin(), scored.end(), [](auto& a, auto& b) { return a.first > b.first; });
    for (size_t i = 0; i < scored.size() && i < 4; ++i) {
        ClickTile(scored[i].second);
        if (level->CurrentState() == selection) continue;
        // A two-step aim (the teleport's unit, then its place) goes on in the next selection.
        if (dynamic_cast<PlayingLevel_AbilitySelectStateBase*>(level->CurrentState()))
            return ResolveAbilityAim(tag == "teleport" ? Intent::Place : intent, tag);
        return true;
    }
    LeaveSelection();
    return false;
}

}  // namespace match_test
