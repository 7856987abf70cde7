// The match: the board, the rules data, the turn order, the HUD, sounds and music, the
// turn timer, the event log and the state machine of its substates.
#pragma once
#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "AttackRules.h"
#include "Buffs.h"
#include "Engine/GameState.h"
#include "Engine/StateMachine.h"
#include "GameData.h"
#include "GuardianRings.h"
#include "Graphics/DrawObserver.h"
#include "LevelData.h"
#include "MatchLayout.h"
#include "MatchPresentation.h"
#include "MatchRules.h"
#include "Network/Session.h"
#include "Pathfinding.h"
#include "PlayingLevel_CoinTossState.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_DetermineNextTurnState.h"
#include "PlayingLevel_DisconnectedState.h"
#include "PlayingLevel_DragonAttackState.h"
#include "PlayingLevel_InitState.h"
#include "PlayingLevel_ObjectiveState.h"
#include "PlayingLevel_PreDeploymentCheckState.h"
#include "PlayingLevel_PreDeploymentDisplayState.h"
#include "PlayingLevel_PreDeploymentPhase.h"
#include "PlayingLevel_SelectPathState.h"
#include "PlayingLevel_SelectSpawnPointState.h"
#include "PlayingLevel_SelectTargetState.h"
#include "PlayingLevel_TurnDisplayState.h"
#include "PlayingLevel_UnitAttackingState.h"
#include "PlayingLevel_UnitBeingSpawnedState.h"
#include "PlayingLevel_UnitDyingState.h"
#include "PlayingLevel_UnitMovingState.h"
#include "PlayingLevel_VictoryState.h"
#include "PlayingLevel_WaitingState.h"
#include "PlayingLevel_WarriorAttackState.h"
// Cards and status cards
#include "BuffIconOverlay.h"
#include "PlayingLevel_DisdainSelectState.h"
#include "PlayingLevel_DisdainState.h"
#include "PlayingLevel_DispelSelectState.h"
#include "PlayingLevel_DispelState.h"
#include "PlayingLevel_HasteSelectState.h"
#include "PlayingLevel_HasteState.h"
#include "PlayingLevel_SelectCardState.h"
#include "PlayingLevel_SwapCardState.h"
#include "PlayingLevel_UpgradeSelectState.h"
#include "PlayingLevel_UpgradeState.h"
#include "PlayingLevel_WeakenSelectState.h"
#include "PlayingLevel_WeakenState.h"
// Abilities
#include "PlayingLevel_AoEHealSelectState.h"
#include "PlayingLevel_AoEHealState.h"
#include "PlayingLevel_FlameBiteSelectState.h"
#include "PlayingLevel_FlameBiteState.h"
#include "PlayingLevel_FuriousSwipeState.h"
#include "PlayingLevel_FuriousSwipeTargetState.h"
#include "PlayingLevel_GuardianState.h"
#include "PlayingLevel_HealSelectState.h"
#include "PlayingLevel_HealState.h"
#include "PlayingLevel_HolyBringerSelectState.h"
#include "PlayingLevel_HolyBringerState.h"
#include "PlayingLevel_IceBlockSelectState.h"
#include "PlayingLevel_IceBlockState.h"
#include "PlayingLevel_MeteorStrikeSelectState.h"
#include "PlayingLevel_MeteorStrikeState.h"
#include "PlayingLevel_PlasmaBoltSelectState.h"
#include "PlayingLevel_PlasmaBoltState.h"
#include "PlayingLevel_SkewerSelectState.h"
#include "PlayingLevel_SkewerState.h"
#include "PlayingLevel_TeleportSelectDestinationState.h"
#include "PlayingLevel_TeleportSelectUnitState.h"
#include "PlayingLevel_TeleportState.h"
#include "PlayingLevel_WingStrikeSelectState.h"
#include "PlayingLevel_WingStrikeState.h"
#include "RuneMessages.h"
#include "StackManager.h"
#include "TileDrawer.h"
#include "UI/UIButton.h"
#include "UnitDrawer.h"

class PolarCam;
class RunePawn;
class Session;
class UIHealthBar;
class UIMarbles;
class UIPawnProfileView;
class UIPawnStack;
struct PawnStats;

// Music tracks by number.
enum MatchTrack : int { kMatchMusic = 0, kVictoryMusic = 1, kDefeatMusic = 2, kTrackCount = 3 };
constexpr int kMatchSoundCount = 32;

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
    RunePawn* CurrentPawn() const { return currentTurnState.currentPawn; }
    bool Networked() const;
    // The team this machine plays (1 host, 2 client; 0 in a local match).
    int OwnTeam() const;
    bool Clicked() const;
    bool RightClicked() const;
    // The tile under the mouse when it is on the board and has a tile instance.
    bool HoveredTile(TileCoord& tile) const;
    RunePawn* HoveredPawn() const;
    TileCoord TileOf(const RunePawn& pawn) const;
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

    // Current-pawn arrow, hover profile, the S key's turn order print-out.
    void ShowCurrentIndicator(RunePawn& pawn);
    void ShowHoverProfile(RunePawn* pawn);
    void PrintStackOnKey();
    void RefreshPawnStack();
    // The auras with the icons over the units they cover, and the units' status widgets.
    void RefreshBuffOverlay();
    void RefreshHealthBars();

    // A message to the peer in a network match; null in a local match.
    template <class M>
    M* QueueMessage() const {
        if (!Networked()) return nullptr;
        return dynamic_cast<M*>(CreateMessage(M::kId));
    }

    // ---- The match ----
    std::unique_ptr<MatchPresentation> presentation;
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

    // ---- Substates ----
    PlayingLevel_InitState initState;
    PlayingLevel_ObjectiveState objectiveState;
    PlayingLevel_PreDeploymentCheckState preDeploymentCheckState;
    PlayingLevel_PreDeploymentDisplayState preDeploymentDisplayState;
    PlayingLevel_PreDeploymentPhase preDeploymentPhase;
    PlayingLevel_SelectSpawnPointState selectSpawnPointState;
    PlayingLevel_UnitBeingSpawnedState unitBeingSpawnedState;
    PlayingLevel_CoinTossState coinTossState;
    PlayingLevel_TurnDisplayState turnDisplayState;
    PlayingLevel_DetermineNextTurnState determineNextTurnState;
    PlayingLevel_CurrentTurnState currentTurnState;
    PlayingLevel_WaitingState waitingState;
    PlayingLevel_DisconnectedState disconnectedState;
    PlayingLevel_VictoryState victoryState;
    PlayingLevel_SelectPathState selectPathState;
    PlayingLevel_UnitMovingState unitMovingState;
    PlayingLevel_SelectTargetState selectTargetState;
    PlayingLevel_UnitAttackingState unitAttackingState;
    PlayingLevel_WarriorAttackState warriorAttackState;
    PlayingLevel_DragonAttackState dragonAttackState;
    PlayingLevel_UnitDyingState unitDyingState;
    // Cards and status cards
    PlayingLevel_SelectCardState selectCardState;
    PlayingLevel_SwapCardState swapCardState;
    PlayingLevel_UpgradeSelectState upgradeSelectState;
    PlayingLevel_UpgradeState upgradeState;
    PlayingLevel_HasteSelectState hasteSelectState;
    PlayingLevel_HasteState hasteState;
    PlayingLevel_DisdainSelectState disdainSelectState;
    PlayingLevel_DisdainState disdainState;
    PlayingLevel_WeakenSelectState weakenSelectState;
    PlayingLevel_WeakenState weakenState;
    PlayingLevel_DispelSelectState dispelSelectState;
    PlayingLevel_DispelState dispelState;
    BuffIconOverlay buffOverlay;
    GuardianRings guardianRings;
    // Abilities
    PlayingLevel_PlasmaBoltSelectState plasmaBoltSelectState;
    PlayingLevel_PlasmaBoltState plasmaBoltState;
    PlayingLevel_HealSelectState healSelectState;
    PlayingLevel_HealState healState;
    PlayingLevel_AoEHealSelectState aoeHealSelectState;
    PlayingLevel_AoEHealState aoeHealState;
    PlayingLevel_FlameBiteSelectState flameBiteSelectState;
    PlayingLevel_FlameBiteState flameBiteState;
    PlayingLevel_FuriousSwipeTargetState furiousSwipeTargetState;
    PlayingLevel_FuriousSwipeState furiousSwipeState;
    PlayingLevel_WingStrikeSelectState wingStrikeSelectState;
    PlayingLevel_WingStrikeState wingStrikeState;
    PlayingLevel_SkewerSelectState skewerSelectState;
    PlayingLevel_SkewerState skewerState;
    PlayingLevel_HolyBringerSelectState holyBringerSelectState;
    PlayingLevel_HolyBringerState holyBringerState;
    PlayingLevel_MeteorStrikeSelectState meteorStrikeSelectState;
    PlayingLevel_MeteorStrikeState meteorStrikeState;
    PlayingLevel_TeleportSelectUnitState teleportSelectUnitState;
    PlayingLevel_TeleportSelectDestinationState teleportSelectDestinationState;
    PlayingLevel_TeleportState teleportState;
    PlayingLevel_IceBlockSelectState iceBlockSelectState;
    PlayingLevel_IceBlockState iceBlockState;
    PlayingLevel_GuardianState guardianState;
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
    void ShowOptions(bool shown);
    void ShowConfirm(bool shown);
    void SetMainInput(bool on);
    void TearDownBoard();
    std::vector<std::pair<const char*, State<PlayingLevel>*>> StateTable();
};

// The button look of the match: white text on clear, black on white while hovered or held.
void SetMatchButtonLook(UIButton* button);
