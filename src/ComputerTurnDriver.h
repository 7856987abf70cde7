// The computer's hands in a single-player match: when its side has the move (its deployment,
// a turn of one of its pawns) it takes a copy of the match as a model, thinks on a worker
// thread so the frames keep their rate, waits its pace, and carries the action out through
// the match's own command list, card window and target selections, as a person's clicks
// would, with the same highlights, animations and sounds. The description bar tells what it
// did. While it acts the match's pointer is the computer's: the person's mouse reaches the
// options menu only.
#pragma once
#include <chrono>
#include <cstdint>
#include <future>
#include <memory>
#include <optional>
#include <string>

#include "ComputerPlayer.h"
#include "LevelData.h"
#include "MatchAction.h"
#include "MatchModel.h"

class PlayingLevel;
class UIButton;
template <class T>
class State;

// The least time between two of the computer's actions, and between two of its clicks within
// one action (choosing a row, then a tile), in seconds of the match's clock.
constexpr float kComputerActionPause = 0.6f;
constexpr float kComputerStepPause = 0.3f;

// Where a driver's actions come from when they are not its own search's: a replay hands the
// recorded ones, one by one, to the same hands that carry the computer's out.
class DriverActionSource {
public:
    virtual ~DriverActionSource() = default;
    // Whether the next action may begin now (a paused replay holds it back).
    virtual bool MayBegin() = 0;
    // The next action on the position as it stands, with the description bar's words; none
    // when there is no action to carry out now.
    virtual std::optional<Action> Next(const MatchModel& position, std::string& description) = 0;
    // The action handed last has been carried out.
    virtual void Carried() = 0;
    // The action handed last could not be carried out: the source hands no more.
    virtual void Failed(const std::string& why) = 0;
};

class ComputerTurnDriver {
public:
    ComputerTurnDriver(PlayingLevel& level, int team, ComputerStrength strength, uint32_t seed);
    // Hands for both sides, carrying out the actions the source hands them.
    ComputerTurnDriver(PlayingLevel& level, std::unique_ptr<DriverActionSource> source);
    // Waits for a search still running (it holds copies only, but its result is not wanted).
    ~ComputerTurnDriver();
    ComputerTurnDriver(const ComputerTurnDriver&) = delete;
    ComputerTurnDriver& operator=(const ComputerTurnDriver&) = delete;

    // Once a frame, after the match's substate: thinks, waits or takes the next step.
    void Update(float dt);

    // The match's pointer while the computer acts: the tile it points at and its clicks.
    // With a source, the pointer is the driver's all the time: no one else's reaches the match.
    bool DrivesPointer() const { return acting || source != nullptr; }
    bool PointerTile(TileCoord& tile) const;
    bool PointerClicked() const { return acting && clickNow; }
    bool PointerRightClicked() const { return acting && rightClickNow; }
    // Carrying out an action, from its first click until it has played out.
    bool Busy() const { return stage == Stage::Acting; }

    int Team() const { return team; }
    // A search runs on the worker thread and has not finished.
    bool Thinking() const {
        return stage == Stage::Thinking && thought.valid() &&
               thought.wait_for(std::chrono::seconds(0)) != std::future_status::ready;
    }
    ComputerStrength Strength() const { return strength; }
    // What the computer did last, as the description bar shows it.
    const std::string& LastDescription() const { return description; }

private:
    enum class Stage { Idle, Thinking, Acting, Finishing };

    bool HasTheMove() const;
    bool Choosing() const;
    void StartThinking();
    void TakeFromSource();
    ActionOutcome BeginAction(const MatchModel& position, const Action& chosen);
    void TakeThought();
    void BeginCarryingOut();
    void Step();
    bool StepInCardWindow(State<PlayingLevel>* now);
    void StepForCommand(State<PlayingLevel>* now);
    void PointAtTile(TileCoord tile, bool carriesOut);
    void PointAtRow(int row, bool carriesOut);
    void PressButton(UIButton* button, bool carriesOut);
    void Finish();
    void GiveUp();
    void Forget();
    void KeepPersonOut();
    void CheckForeseen();
    void ShowDescription();
    std::optional<TileCoord> ActionTile(State<PlayingLevel>* now) const;
    int CommandRow(ActionKind kind, int buffType) const;
    bool TakeModel(MatchModel& out) const;
    uint64_t ProgressKey() const;

    PlayingLevel& level;
    const int team;  // 0: both
    const ComputerStrength strength;
    uint32_t seed;
    std::unique_ptr<DriverActionSource> source;
    bool sourceFailed = false;
    std::shared_ptr<MatchTables> tables;

    Stage stage = Stage::Idle;
    float clock = 0;            // seconds of the match's clock since the driver began
    float lastActionAt = -100;  // when the last action was carried out
    float lastStepAt = -100;
    std::future<ComputerChoice> thought;
    MatchModel thoughtOn;       // the position the running search started from
    Action action;              // what is being carried out
    std::string pendingDescription;
    uint64_t keyBefore = 0;     // the position before the action, to see it has happened
    std::string foreseen;       // the board the model gave after the action (BoardDigestText)
    bool foreseenPending = false;  // to be compared with the board once the action has played
    bool foreseenTurnPasses = false;  // and the model passed the turn with it
    bool issued = false;        // the click that carries the action out has been given
    int framesSinceIssue = 0;
    int stepsTaken = 0;
    int failures = 0;           // actions that did not happen in this turn
    uint8_t turnPawn = kNoPawn;

    // The pointer.
    bool acting = false;
    bool pointing = false;      // the pointer is on a tile
    bool tileClicked = false;   // and has clicked it
    TileCoord pointer{-1, -1};
    bool clickNow = false, rightClickNow = false;
    bool pointedRow = false;    // a row or a button is pointed at, its click to come
    int pointedRowIndex = -1;
    UIButton* pointedButton = nullptr;
    bool pointedCarriesOut = false;
    bool personInputTaken = false;
    bool unreadable = false;    // the match did not fit a model (said once)

    std::string description;
};
