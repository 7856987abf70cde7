// The match: the board, the rules data, the turn order, the HUD, sounds and music, the
// turn timer, the event log and the state machine of its substates.
#pragma once
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AttackRules.h"
#include "BuffIconOverlay.h"
#include "Buffs.h"
#include "Engine/GameState.h"
#include "Engine/StateMachine.h"
#include "GameData.h"
#include "GuardianRings.h"
#include "JournalFile.h"
#include "Graphics/DrawObserver.h"
#include "Graphics/InterfaceTransform.h"
#include "LevelData.h"
#include "MatchFeedback.h"
#include "MatchLayout.h"
#include "MatchPresentation.h"
#include "MatchRules.h"
#include "MatchWords.h"
#include "Network/Session.h"
#include "Pathfinding.h"
#include "RuneMessages.h"
#include "StackManager.h"
#include "TileDrawer.h"
#include "UI/UIButton.h"
#include "UnitDrawer.h"

#define MATCH_SUBSTATE(Class, member) class Class;
#include "PlayingLevel_SubstateList.h"
struct PlayingLevelSubstates;

class ComputerTurnDriver;
class MatchReplay;
class PolarCam;
struct Action;
struct MatchTables;
class RunePawn;
class Session;
class TimerDelegate;
class UIHealthBar;
class UIMarbles;
class UIPawnProfileView;
class UIPawnStack;
struct PawnStats;

// Music tracks by number.
enum MatchTrack : int { kMatchMusic = 0, kVictoryMusic = 1, kDefeatMusic = 2, kTrackCount = 3 };

class PlayingLevel : public Bedrock::GameState, public Bedrock::DrawObserver, public UIButton::Delegate {
public:
    PlayingLevel();
    ~PlayingLevel() override;

    bool Enter();
    void enter() override { Enter(); }
    void update(float dt) override;
    void exit() override;
    void Draw() override;
    // The board's drawing starts by clearing the scene.
    bool ClearsScene() const override { return tileDrawer && unitDrawer; }
    void OnButtonClick(UIButton* button) override;

    // Tests replace the live presentation before enter.
    void UsePresentation(std::unique_ptr<MatchPresentation> p) { presentation = std::move(p); }

    // ---- Substate changes ----
    void SetState(State<PlayingLevel>& state);
    // A substate by its class name (the handlers' bindings); the substates of later
    // abilities are not in this match yet and only log. False for a name that is unknown
    // or not available; the current substate stays.
    bool SetState(const std::string& stateName);
    State<PlayingLevel>* CurrentState() const { return machine ? machine->current : nullptr; }

    // ---- Shared operations of the substates ----
    RunePawn* CurrentPawn() const;
    // The board of the rules (grid, pawns, keys, lists); the unit drawer is its drawing.
    UnitRoster& board() { return *unitDrawer; }
    const UnitRoster& board() const { return *unitDrawer; }
    bool Networked() const;
    // The team this machine plays (1 host, 2 client; 0 in a local match).
    int OwnTeam() const;
    // The computer is carrying out an action: its pointer is the match's mouse, and no key
    // of the player's counts.
    bool ComputerActing() const;
    bool Clicked() const;
    // A right click, or Escape: backs out of an aim.
    bool RightClicked() const;
    // A click, or Space: ends a banner, the coin toss, the result.
    bool Skipped() const;
    // A key pressed in this frame while the keyboard is the match's (no console, no chat,
    // no open menu).
    bool ShortcutPressed(int key) const;
    // The row (0 to 8) of a digit key pressed in this frame; -1 when none.
    int DigitShortcut() const;
    // The tile under the mouse when it is on the board and has a tile instance.
    bool HoveredTile(TileCoord& tile) const;
    RunePawn* HoveredPawn() const;
    TileCoord TileOf(const RunePawn& pawn) const;
    // A world point's place on the interface's canvas (where HUD views over units go).
    Vec3 ScreenPoint(const Vec3& world) const;
    PawnStats StatsAfterBuffs(const RunePawn& pawn) const;
    // Initiative and action points of an action or a card by tag (0 when unknown).
    void PayForAction(RunePawn& pawn, const std::string& actionTag);
    void PlayAnimation(RunePawn& pawn, int clip);
    void FaceEachOther(RunePawn* attacker, RunePawn* target);
    void FaceAttacker(RunePawn* target, RunePawn* attacker);
    void RecordEvent(int team, const std::string& name);
    // The damage rule against one target; the general and crystal bars follow.
    void Attack(int attackValue, RunePawn* target);
    // The damage rule against every target, with the figures over the units it touched.
    void AttackAll(int attackValue, const std::vector<RunePawn*>& targets);
    // Figures over every unit whose health changed since `before`, and over every target
    // that lost nothing; the tally counts the losses.
    void ShowHealthChanges(const std::vector<HealthReading>& before, const std::vector<RunePawn*>& targets);
    // The point just above a unit's head, where its markers and figures go.
    Vec3 AboveHead(const RunePawn& pawn, float gap = 0) const;
    // Figures over every unit the action would touch ("-32: 78 to 46"), from the rules run on
    // a copy of the match; ClearActionPreview takes them away.
    void PreviewAction(const Action& action);
    void ClearActionPreview();
    // The line that tells the player why a choice did nothing.
    void Refuse(Refusal refusal);
    void PlaySound(int number);
    void HighlightTiles(const std::vector<TileCoord>& tiles, float r, float g, float b, float a);
    // Guarding knights' "Guardian" rings follow them.
    void KeepGuardianEffects();
    // A projectile's landing: the pawn it flew at reacts (a hit, a sound).
    void OnProjectileLanded(const std::string& name, uint32_t owner);

    // Turn timer: Start shows it with 60 s, Stop hides and halts it, Resume shows it and
    // lets it run on from the time left.
    void StartTurnTimer();
    void StopTurnTimer();
    void ResumeTurnTimer();
    void UpdateTurnTimer();
    // In a match on one machine the clock stands still while the options menu is open.
    void HoldClockForMenu();

    // Current-pawn arrow, hover profile, the S key's turn order print-out.
    void ShowCurrentIndicator(RunePawn& pawn);
    void ShowHoverProfile(RunePawn* pawn);
    void KeepBadgesOffTheArrow();
    // True when a rectangle of the canvas covers a crystal on the board.
    bool CoversACrystal(float x, float y, float width, float height) const;
    void PrintStackOnKey();
    // The turn order from the board's pawns, as long as the pawn stack shows it; acting is
    // the pawn whose turn it is (null at a round's start), justActed once it has acted.
    void ComputeTurnOrder(RunePawn* acting, bool justActed);
    void RefreshPawnStack();
    // The auras with the icons over the units they cover, and the units' status widgets.
    void RefreshBuffOverlay();
    void RefreshHealthBars();

    // ---- Actions ----
    // Every action of either side goes through here: this side's (built by a selection
    // state) is checked against the rules, and refused with a warning when they do not allow
    // it, then sent to the peer in a network match; the journal hook hears of it; the state
    // that shows it is entered. The peer's comes from the waiting state, already checked.
    // False when the action was refused.
    bool Perform(const Action& action);
    // The action's message to the peer, in a network match (Encode's bytes).
    void SendToPeer(const Action& action);
    // True when this machine decides the action: a local match, or the acting side is ours.
    bool IsLocalAction(const Action& action) const;
    // The state that shows an attack of the attacker's class, on the side that attacks or
    // on the side that watches the peer's attack.
    State<PlayingLevel>& AttackStateFor(const RunePawn& attacker, bool byPeer);
    // Told of every action Perform carries out, on both machines alike, before it is shown:
    // where the match journal records it. Empty: nothing is told.
    std::function<void(const Action&)> onPerformed;

    // ---- The journal (PlayingLevel_Journal.cpp) ----
    // A new journal with the sides and both decks as shuffled, before the hands are dealt.
    void BeginJournal();
    // The deployments and the coin toss, once both sides have deployed.
    void RecordOpening(int tossWinner);
    // An action Perform carries out, in its wire encoding (deployments are in the opening).
    void RecordAction(const Action& action);
    // A card of this side swapped back into its deck: the peer never hears of it.
    void RecordSwap(int team, int slot, const std::string& card);
    // The console's "endgame", which no action carries.
    void RecordEndgame();
    void EndJournal(int winner);
    // "Continue" in the menu: the journal whose match this one continues, taken as the
    // match is entered; empty for a new match.
    std::string continuedJournal;
    // Rebuilds the match of continuedJournal from its journal and resumes it at the turn it
    // was in, appending to the same journal; false, with a warning, when it cannot.
    bool ContinueFromJournal();
    MatchJournal journal;
    // The console's "endgame": the blue General falls outside any action.
    void FellBlueGeneral();

    // ---- A replay (MatchReplay.h): set up on entering when a journal was chosen ----
    std::unique_ptr<MatchReplay> replay;
    bool Replaying() const { return replay != nullptr; }
    // The network match this is, as both journals name it; 0 for a match on one machine.
    uint64_t matchId = 0;
    // The match's rules tables, for models of the match (null until the rules are loaded).
    std::unique_ptr<MatchTables> rulesTables;

    // A message to the peer in a network match; null in a local match.
    template <class M>
    M* QueueMessage() const {
        if (!Networked()) return nullptr;
        return dynamic_cast<M*>(CreateMessage(M::kId));
    }

    // ---- The match ----
    std::unique_ptr<MatchPresentation> presentation;
    // In single player, the computer's hands on its side's turns (ComputerTurnDriver.h).
    std::unique_ptr<ComputerTurnDriver> computerDriver;
    MatchLayout ui;
    std::unique_ptr<PolarCam> camera;
    std::unique_ptr<TileDrawer> tileDrawer;
    std::unique_ptr<UnitDrawer> unitDrawer;
    std::unique_ptr<BuffList> buffs;
    std::unique_ptr<HealthBarListener> hudBars;
    LevelData level;
    Pathfinder pathfinder;
    StackManager stack;
    GameData data;
    Hand hands[2];
    bool redDeployed = false;
    bool blueDeployed = false;
    std::unique_ptr<RuneDeployedMessage> receivedDeployed;
    std::unique_ptr<RuneServerDeployFinalizeMessage> receivedDeployFinalize;
    std::unique_ptr<RuneCoinTossMessage> receivedCoinToss;
    Session* logSession = nullptr;
    TimerDelegate* timerDelegate = nullptr;
    std::unique_ptr<TurnTimer> turnTimer;
    int soundCount = 0;
    // The frame time handed to the last update, seconds.
    float frameTime = 0;

    // HUD made in code: the current pawn's and the hovered pawn's profiles.
    UIPawnProfileView* profileViews[2] = {};
    UIMarbles* marbles = nullptr;
    UI::View* apLabel = nullptr;
    // Team 1 general, team 2 general, team 1 crystals, team 2 crystals.
    UIHealthBar* healthBars[4] = {};
    UIPawnStack* pawnStack = nullptr;

    enum class PendingChoice { None, Restart, MainMenu };
    PendingChoice pendingChoice = PendingChoice::None;
    // The session was connected during this match.
    bool sessionWasConnected = false;

    BuffIconOverlay buffOverlay;
    GuardianRings guardianRings;
    // The notice line and the rising figures; the counts of the result's summary.
    MatchFeedback feedback;
    MatchTally tally;

    // ---- Substates ----
private:
    struct SubstatesDeleter {
        void operator()(PlayingLevelSubstates* substates) const;
    };
    std::unique_ptr<PlayingLevelSubstates, SubstatesDeleter> substates;

public:
    // Each substate by the name of its row in PlayingLevel_SubstateList.h; a source that
    // uses one includes its header.
#define MATCH_SUBSTATE(Class, member) Class& member;
#include "PlayingLevel_SubstateList.h"
    // All of them, for pointers to substate members (PlayingLevel_Substates.h).
    PlayingLevelSubstates& AllSubstates() { return *substates; }
    std::unique_ptr<StateMachine<PlayingLevel>> machine;

    // The substates by class name, for the handlers and the tests.
    State<PlayingLevel>* FindState(const std::string& stateName);
    std::vector<std::string> StateNames();
    // Every substate lets go of the views and pawns it holds, without reading them: they
    // belong to a layout and a board that are gone or about to go.
    void ForgetWhatSubstatesHold();

private:
    void CreateBoard();
    // False when the action or the card file could not be loaded.
    bool LoadRules();
    void BindHandlers();
    void BuildHud();
    void LoadAudio();
    void PrepareHealthBars();
    void PrepareButtons();
    void HandleMatchMessages();
    void NoticeLostConnection();
    void HandleConsoleCommand();
    void BeginAttackTargeting(const std::string& actionTag);
    // Reads the chosen journal; false when it cannot be watched (back to the list then).
    bool BeginReplay();
    // One frame of the match's own work, its time dt seconds.
    void UpdateMatch(float dt);
    void ShowAction(const Action& action, bool byPeer);
    void ShowOptions(bool shown);
    void ShowClock();
    void TickInTheLastSeconds();
    void ShowConfirm(bool shown);
    void SetMainInput(bool on);
    void TearDownBoard();
    // Shows the board as large as the window allows, clear of the HUD; again whenever the
    // window's size changes.
    void FitBoardToWindow();
    float boardFittedWidth = 0, boardFittedHeight = 0;
    std::vector<std::pair<const char*, State<PlayingLevel>*>> StateTable();
};

// The button look of the match: white text on clear, black on white while hovered or held.
void SetMatchButtonLook(UIButton* button);
