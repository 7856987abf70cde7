#include "MatchReplay.h"

#include <cinttypes>
#include <optional>

#include "ComputerPlayer.h"
#include "ComputerTurnDriver.h"
#include "Engine/Input.h"
#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"
#include "JournalReplay.h"
#include "JournalSwap.h"
#include "MainMenu.h"
#include "MatchHudWidgets.h"
#include "MatchWords.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Substates.h"
#include "UI/UIRoot.h"

std::string chosenReplay;

namespace {

constexpr int kRightKey = 275;  // SDLK_RIGHT
// Above the description bar, clear of the board, the profile and the command list.
constexpr float kStatusBox[4] = {196, 696, 590, 24};
constexpr const char* kKeysHelp = "Space pause   N step   1 2 4 speed   Esc leave";

const char* TeamWord(int team) { return team == 1 ? "Red" : "Blue"; }

}  // namespace

// The journal's actions, in order: first each team's deployment from the opening, then the
// recorded actions. The console's "endgame" is carried out as the console carried it out.
class JournalActionSource : public DriverActionSource {
public:
    explicit JournalActionSource(MatchReplay& replay) : replay(replay) {}

    bool MayBegin() override {
        if (replay.stopped) return false;
        const bool stepping = replay.pacer.Stepping();
        const bool may = replay.pacer.MayBeginAction();
        if (stepping && replay.pacer.Paused()) Log(LOG_STANDARD, "Replay: paused after one action.\n");
        return may;
    }

    std::optional<Action> Next(const MatchModel& position, std::string& description) override {
        std::optional<Action> action = position.phase == MatchPhase::Deployment ? NextDeployment(position)
                                                                               : NextAction(position);
        if (action) {
            MatchModel after = position;
            description = DescribeAction(position, *action, Apply(after, *action), replay.level.data);
            handed = description;
        }
        return action;
    }

    void Carried() override {
        if (deploying != 0) {
            ++replay.deploymentsDone[size_t(deploying - 1)];
            return;
        }
        ++replay.nextAction;
        Log(LOG_STANDARD, "Replay: action %zu of %zu carried out: %s.\n", replay.nextAction, replay.journal.actions.size(),
            handed.c_str());
    }

    void Failed(const std::string& why) override {
        Log(LOG_WARNING, "Warning: replay: %s %zu of %s cannot be carried out (%s); the replay stops there.\n",
            deploying != 0 ? "deployment" : "action", deploying != 0 ? replay.deploymentsDone[size_t(deploying - 1)] + 1 : replay.nextAction + 1,
            replay.file.c_str(), why.c_str());
        replay.stopped = true;
    }

private:
    std::optional<Action> NextDeployment(const MatchModel& position) {
        const int team = position.deployingTeam;
        if (team != 1 && team != 2) return std::nullopt;
        deploying = team;
        const std::vector<Action> deployments = OpeningDeployments(replay.journal, position, team);
        const size_t done = replay.deploymentsDone[size_t(team - 1)];
        if (done >= deployments.size()) return std::nullopt;
        Action action = deployments[done];
        MatchModel probe = position;
        if (action.kind == ActionKind::Deploy && !GiveCardSlot(replay.journal, probe, action)) {
            Failed(std::string("no summon card of ") + TeamWord(team) + " raises that unit");
            return std::nullopt;
        }
        HoldPeerCard(probe, action, team);
        return action;
    }

    std::optional<Action> NextAction(const MatchModel& position) {
        deploying = 0;
        if (replay.RanOut()) {
            replay.LogRunOut(BoardDigest(position));
            return std::nullopt;
        }
        const JournalMessage& message = replay.journal.actions[replay.nextAction];
        if (message.Id() == RuneJournalEndgameMessage::kId) {
            ++replay.nextAction;
            Log(LOG_STANDARD, "Replay: action %zu of %zu is the console's endgame.\n", replay.nextAction,
                replay.journal.actions.size());
            replay.level.FellBlueGeneral();
            return std::nullopt;
        }
        MatchModel probe = position;
        std::string why;
        std::optional<JournalStep> step = StepOf(replay.journal, message, probe, why);
        if (!step) {
            Failed(why);
            return std::nullopt;
        }
        if (step->restoreHand) HoldPeerCard(probe, step->action, ActingTeam(position));
        return step->action;
    }

    // The peer of a LAN match dealt its hand on its own machine: a card it played that this
    // hand does not hold is put into the slot the journal's model found for it, so that the
    // card window offers it.
    void HoldPeerCard(const MatchModel& probe, const Action& action, int team) {
        if ((team != 1 && team != 2) || action.cardSlot < 0 || action.cardSlot >= kModelHandSlots) return;
        Hand& hand = replay.level.hands[size_t(team - 1)];
        const CardId card = probe.hands[size_t(team - 1)].slots[size_t(action.cardSlot)];
        if (size_t(action.cardSlot) >= hand.size() || card == CardId::None || CardNamed(hand[size_t(action.cardSlot)]) == card)
            return;
        hand[size_t(action.cardSlot)] = CardTag(card);
        Log(LOG_STANDARD, "Replay: the peer's %s is put into its hand.\n", CardTag(card));
        // A card window already open shows the hand as it was: it is opened again.
        PlayingLevel& level = replay.level;
        State<PlayingLevel>* now = level.CurrentState();
        if (now == &level.preDeploymentPhase || now == &level.selectCardState) level.SetState(*now);
        else if (now == &level.swapCardState) level.SetState(level.selectCardState);
    }

    MatchReplay& replay;
    int deploying = 0;  // the team whose deployment was handed last; 0 for a recorded action
    std::string handed;  // what the action handed last does
};

std::unique_ptr<MatchReplay> MatchReplay::Open(PlayingLevel& level, const std::string& path) {
    JournalReading reading = ReadJournalFile(path, {GameDataDigest()});
    const size_t slash = path.find_last_of('/');
    std::string file = slash == std::string::npos ? path : path.substr(slash + 1);
    if (!reading.Usable()) {
        Log(LOG_WARNING, "Warning: the replay %s cannot be watched: %s\n", file.c_str(), reading.problem.c_str());
        return nullptr;
    }
    if (!reading.journal.decks[0] || !reading.journal.decks[1] || OpeningTossWinner(reading.journal) == 0) {
        Log(LOG_WARNING, "Warning: the replay %s cannot be watched: its opening is incomplete.\n", file.c_str());
        return nullptr;
    }
    Log(LOG_STANDARD, "Replay: watching %s, %zu actions.\n", file.c_str(), reading.journal.actions.size());
    return std::unique_ptr<MatchReplay>(new MatchReplay(level, std::move(reading.journal), std::move(file)));
}

MatchReplay::MatchReplay(PlayingLevel& level, Journal journal, std::string file)
    : level(level), journal(std::move(journal)), file(std::move(file)) {
    tossWinner = OpeningTossWinner(this->journal);
}

std::unique_ptr<DriverActionSource> MatchReplay::MakeSource() { return std::make_unique<JournalActionSource>(*this); }

void MatchReplay::DealDecks(std::vector<std::string> (&decks)[2]) const {
    for (size_t team = 0; team < 2; ++team) decks[team] = *journal.decks[team];
}

void MatchReplay::Restart() {
    nextAction = 0;
    deploymentsDone = {0, 0};
    stopped = false;
    endLogged = false;
}

void MatchReplay::HandleKeys() {
    if (level.presentation && level.presentation->KeysTakenByTyping()) return;
    if (Input.KeyPressed(' ') || Input.KeyPressed('p')) {
        pacer.TogglePause();
        Log(LOG_STANDARD, "Replay: %s.\n", pacer.Paused() ? "paused" : "playing");
    }
    if (Input.KeyPressed('n') || Input.KeyPressed(kRightKey)) {
        pacer.Step(level.computerDriver && level.computerDriver->Busy());
        Log(LOG_STANDARD, "Replay: one action.\n");
    }
    for (int speed : ReplayPacer::kSpeeds)
        if (Input.KeyPressed('0' + speed)) {
            pacer.SetSpeed(speed);
            Log(LOG_STANDARD, "Replay: speed %dx.\n", speed);
        }
    // The victory picture asks for a click; the match is over, so the click leaves the replay.
    const bool over = level.CurrentState() == &level.victoryState;
    if (Input.KeyPressed(kEscapeKey) || (over && Input.ButtonClicked(MOUSE_LEFT))) {
        Log(LOG_STANDARD, "Replay: left.\n");
        reopenReplays = true;
        level.ChangeState("MainMenu");
    }
}

void MatchReplay::ShowStatus() {
    if (status == nullptr && level.ui.main != nullptr) {
        status = GameObjectManager::CreateAs<UI::View>("UIView");
        if (status == nullptr) return;
        status->SetFrame(kStatusBox[0], kStatusBox[1], kStatusBox[2], kStatusBox[3]);
        status->color = {0.04f, 0.03f, 0.07f, 0.7f};
        status->textColor = {1, 1, 1, 1};
        UI::AddChild(level.ui.main, status);
        if (status->parent == nullptr) {
            GameObjectManager::Delete(status);
            status = nullptr;
            return;
        }
    }
    if (status == nullptr) return;
    const std::string text = "  " + pacer.Status() + "     " + kKeysHelp;
    if (text != shownStatus) status->label = shownStatus = text;
}

void MatchReplay::LogEnd(uint64_t digest) {
    if (endLogged) return;
    endLogged = true;
    if (!journal.result) {
        Log(LOG_STANDARD, "Replay: the match ends on the board digest %016" PRIx64 "; the journal holds no result.\n",
            digest);
        return;
    }
    const uint64_t live = journal.result->boardDigest;
    Log(LOG_STANDARD, "Replay: the match ends on the board digest %016" PRIx64 "; the live match ended on %016" PRIx64
        ": %s.\n", digest, live, digest == live ? "the same" : "they differ");
}

void MatchReplay::LogRunOut(uint64_t digest) {
    if (endLogged) return;
    endLogged = true;
    Log(LOG_STANDARD, "Replay: the journal ends after %zu actions, on the board digest %016" PRIx64
        "; the match was not finished.\n", journal.actions.size(), digest);
}
