#include "PlayingLevel.h"

#include <SDL.h>

#include <algorithm>
#include <cstdio>

#include "AttackRules.h"
#include "BoardView.h"
#include "ComputerTurnDriver.h"
#include "JournalContinue.h"
#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "Engine/Input.h"
#include "Engine/Log.h"
#include "EventLogger.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/PolarCam.h"
#include "LiveMatchModel.h"
#include "MainMenu.h"
#include "MatchAction.h"
#include "MatchReplay.h"
#include "MatchHudWidgets.h"
#include "PlayingLevel_Actions.h"
#include "MatchRoles.h"
#include "MatchSnapshot.h"
#include "MatchSoundsAndClips.h"
#include "Network/EngineMessages.h"
#include "Network/Session.h"
#include "PlayingLevel_CrownBuffs.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_DisconnectedState.h"
#include "MatchRejoin.h"
#include "PlayingLevel_WaitingForRejoinState.h"
#include "PlayingLevel_DragonAttackState.h"
#include "PlayingLevel_GuardianState.h"
#include "PlayingLevel_InitState.h"
#include "PlayingLevel_PlasmaBoltState.h"
#include "PlayingLevel_SelectCardState.h"
#include "PlayingLevel_SelectSpawnPointState.h"
#include "PlayingLevel_SelectTargetState.h"
#include "PlayingLevel_UnitAttackingState.h"
#include "PlayingLevel_UnitDyingState.h"
#include "PlayingLevel_VictoryState.h"
#include "PlayingLevel_WaitingState.h"
#include "PlayingLevel_WarriorAttackState.h"
#include "RuneCrystal.h"
#include "RunePawn.h"
#include "UI/UIRoot.h"
#include "UI/UISelectionList.h"
#include "UnitDefinition.h"

namespace {

// World units between a unit's head and the current-unit arrow.
constexpr float kArrowGap = 0.25f;
// Half the width a crystal takes on the canvas, for the hover profile to keep clear of.
constexpr float kCrystalHalfWidth = 22;

constexpr UI::Color kClockColour{1, 1, 1, 1}, kClockWarningColour{1, 0.3f, 0.25f, 1};

// The position in this list is the track number that LoadAudio loads the file under, so the order
// must agree with constants such as kMatchMusic.
const char* const kTrackFiles[kTrackCount] = {"Prospectus.mp3", "29 - Critical Mass.mp3",
                                              "45 - Blueprint To Concrete.mp3"};

// The match's general and crystal bars follow the damage rule.
class HudHealthBars : public HealthBarListener {
public:
    explicit HudHealthBars(PlayingLevel& level) : level(level) {}
    // Slots 0 and 1 are the generals of teams 1 and 2, slots 2 and 3 their crystals: the crystal
    // of team 2 is slot 2 + 1 = 3. PrepareHealthBars fills healthBars in the same order as the
    // placeholders.
    void SetGeneralHealth(int team, float fraction) override { Set(team - 1, fraction); }
    void SetCrystalHealth(int team, float fraction) override { Set(team + 1, fraction); }

private:
    void Set(int slot, float fraction) {
        // A team number that leads outside the four slots, or a bar the layout has no place for,
        // is passed over.
        if (slot >= 0 && slot < 4 && level.healthBars[slot]) level.healthBars[slot]->SetValue(fraction);
    }
    PlayingLevel& level;
};

void Hide(UI::View* view) {
    if (view) view->Hide();
}
void Show(UI::View* view) {
    if (view) view->Show();
}

// A match without every unit class, its actions and its cards is not played: no substate
// runs, and the player is back at the main menu (exit tears down what was set up).
bool RefuseToStart(PlayingLevel& level) {
    Log(LOG_ERROR, "Error: the match cannot start without its unit, action and card data.\n");
    level.ChangeState("MainMenu");
    return false;
}

}  // namespace

void SetMatchButtonLook(UIButton* button) {
    if (button == nullptr) return;
    const UI::Color clear{0, 0, 0, 0}, white{1, 1, 1, 1}, black{0, 0, 0, 1};
    // The current colours are set together with the normal ones, so the button has its look
    // without waiting for a change of hover or click.
    button->color = clear;
    button->textColor = white;
    button->normalColor = clear;
    button->normalTextColor = white;
    button->hoverColor = button->clickedColor = white;
    button->hoverTextColor = button->clickedTextColor = black;
}

PlayingLevel::~PlayingLevel() {
    EndSession(logSession);
    // The machine refers to this level and its substates, so it goes first. The overlay is
    // attached to the buff list, and the buff list was built on the unit drawer, so each is let go
    // before the thing it relies on.
    machine.reset();
    buffOverlay.Detach();
    buffs.reset();
    unitDrawer.reset();
}

// ---- enter ------------------------------------------------------------------------

bool PlayingLevel::Enter() {
    if (!presentation) presentation = MakeLiveMatchPresentation();
    presentation->RegisterDrawObserver(this);
    presentation->StartInterface(int(kInterfaceCanvas.width), int(kInterfaceCanvas.height),
                                 XMLPath("playinglevel_ui.xml"));
    ui.LookUp();
    const bool unitsLoaded = LoadAllUnitDefinitions();
    LoadLevelXMLData(XMLPath("level_13x13.xml"), level);
    pathfinder.LoadFromFile(XMLPath("level_13x13.xml"));
    stack.Reset();
    CreateBoard();
    const bool rulesLoaded = LoadRules();
    if (!unitsLoaded || !rulesLoaded) return RefuseToStart(*this);
    rulesTables = std::make_unique<MatchTables>();
    if (!BuildMatchTables(data, level, *rulesTables)) rulesTables.reset();
    buffs = std::make_unique<BuffList>(unitDrawer.get());
    buffOverlay.Attach(*buffs, ui.main, [this](const Vec3& world) { return ScreenPoint(world); });
    hudBars = std::make_unique<HudHealthBars>(*this);
    BuildHud();
    feedback.Attach(ui.main, [this](const Vec3& world) { return ScreenPoint(world); }, ui.descriptionText);
    LoadAudio();
    if (ui.timer) {
        ui.timer->color = {1, 1, 1, 1};
        ui.timer->textColor = {1, 1, 1, 1};
    }
    turnTimer = std::make_unique<TurnTimer>([this] { return presentation->Counter(); },
                                            presentation->CounterFrequency());
    turnTimer->turnSeconds = TurnSecondsSetting(GameIniPath());
    PrepareHealthBars();
    SetMatchButtonLook(ui.closeCards);
    if (ui.swapCards && !ui.swapCards->children.empty())
        SetMatchButtonLook(Bedrock::Cast<UIButton>(ui.swapCards->children.front()));
    pawnStack = GameObjectManager::CreateAs<UIPawnStack>("UIPawnStack");
    if (pawnStack) {
        pawnStack->Init(839, 120, 180, 340);
        UI::AddChild(ui.main, pawnStack);
        pawnStack->Hide();
    }
    boardFittedWidth = boardFittedHeight = 0;
    FitBoardToWindow();
    waitingState.Reset();
    guardianRings.Clear();
    sessionWasConnected = false;
    computerDriver.reset();
    replay.reset();
    if (!chosenReplay.empty() && !BeginReplay()) return false;
    if (IsComputerControlled(computerTeam) && !replay)
        computerDriver = std::make_unique<ComputerTurnDriver>(*this, computerTeam, ComputerStrength(computerStrength),
                                                              uint32_t(presentation->Counter()));
    continuedJournal = TakeContinuedMatchRequest();
    machine = std::make_unique<StateMachine<PlayingLevel>>(this);
    SetState(initState);
    PrepareButtons();
    presentation->LoadEffects(camera.get());
    presentation->SetLandingReaction(
        [this](const std::string& name, uint32_t owner) { OnProjectileLanded(name, owner); });
    return true;
}

// The recorded actions are carried out by the driver's hands, for both sides; the clock never
// ends a turn (a turn that timed out is in the journal as its end).
bool PlayingLevel::BeginReplay() {
    const std::string path = chosenReplay;
    chosenReplay.clear();
    NetworkRole = ROLE_LOCAL;
    computerTeam = 0;
    replay = MatchReplay::Open(*this, path);
    if (!replay) {
        reopenReplays = true;
        ChangeState("MainMenu");
        return false;
    }
    computerDriver = std::make_unique<ComputerTurnDriver>(*this, replay->MakeSource());
    turnTimer->turnSeconds = 0;
    return true;
}

void PlayingLevel::OnProjectileLanded(const std::string& name, uint32_t owner) {
    // Landings are told apart by effect name. The mortar goes to the plasma bolt, the two
    // fireballs go to the dragon attack together with their owner, and other names cause no
    // reaction.
    if (name == "PurpleMortar") {
        plasmaBoltState.OnMortarLanded(this);
        return;
    }
    if (name == "FireBall" || name == "NovaFireBall") dragonAttackState.OnFireLanded(this, owner);
}

void PlayingLevel::CreateBoard() {
    camera = std::make_unique<PolarCam>();
    camera->SetViewport(uint32_t(kInterfaceCanvas.width), uint32_t(kInterfaceCanvas.height));
    camera->SetYaw(PolarCam::kBoardYaw);
    camera->SetPitch(PolarCam::kBoardPitch);
    camera->Update(0);
    tileDrawer = std::make_unique<TileDrawer>();
    presentation->LoadTileSet(*tileDrawer, XMLPath("default_tiles.xml"));
    tileDrawer->SetCamera(camera.get());
    tileDrawer->SetTileHovering(true);
    unitDrawer = std::make_unique<UnitDrawer>();
    unitDrawer->SetTileDrawer(tileDrawer.get());
    unitDrawer->SetCamera(camera.get());
    presentation->PrepareUnitDrawer(*unitDrawer);
}

bool PlayingLevel::LoadRules() {
    // Both files are read before the results are combined, so a failure in the first does not keep
    // the second from loading.
    const bool actionsLoaded = data.LoadActionPrototypes(XMLPath("prototype_actions.xml"));
    const bool cardsLoaded = data.LoadCardPrototypes(XMLPath("prototype_cards.xml"));
    BindHandlers();
    return actionsLoaded && cardsLoaded;
}

void PlayingLevel::BindHandlers() {
    MatchHandlerHooks hooks;
    hooks.enterState = [this](const std::string& name) { SetState(name); };
    hooks.attackTargeting = [this](const std::string& tag) { BeginAttackTargeting(tag); };
    hooks.enterCardSelection = [this] {
        selectSpawnPointState.returnState = &selectCardState;
        SetState(selectCardState);
    };
    hooks.guardian = [this] { Perform(ActionBy(CurrentPawn(), ActionKind::Guardian)); };
    hooks.crownBuffAction = [this](int type, const std::string& tag) { UseCrownBuffAction(this, type, tag); };
    hooks.crownBuffCard = [this](int type, const std::string& tag) { PlayCrownBuffCard(this, type, tag); };
    hooks.summonSetup = [this](const std::string& className, const std::string&) {
        selectCardState.BeginSummon(this, className);
    };
    data.BindActionHandlers(hooks);
    data.BindCardHandlers(hooks);
}

void PlayingLevel::BuildHud() {
    // Both views start hidden. The second one is the hover profile, and ShowHoverProfile moves it
    // beside the unit, so its place here is only a starting point.
    const float profileY[2] = {584, 614};
    for (int i = 0; i < 2; ++i) {
        profileViews[i] = GameObjectManager::CreateAs<UIPawnProfileView>("UIPawnProfileView");
        if (profileViews[i] == nullptr) continue;
        profileViews[i]->SetFrame(10, profileY[i], 177, 144);
        UI::AddChild(ui.main, profileViews[i]);
        profileViews[i]->Hide();
    }
    marbles = GameObjectManager::CreateAs<UIMarbles>("UIMarbles");
    if (marbles) {
        marbles->SetFrame(36, 3.5f, 100, 20);
        marbles->SetAvailableImage("marble-gold-icon.png");
        marbles->SetSpentImage("marble-platinum-icon.png");
        marbles->SetPreviewImage("marble-red-icon.png");
        marbles->Build();
        UI::AddChild(ui.apBackground, marbles);
    }
    apLabel = GameObjectManager::CreateAs<UI::View>("UIView");
    if (apLabel) {
        apLabel->SetFrame(5, 3.5f, 30, 20);
        apLabel->label = "AP";
        apLabel->color = {0, 0, 0, 0};
        apLabel->textColor = {1, 1, 1, 1};
        UI::AddChild(ui.apBackground, apLabel);
    }
}

void PlayingLevel::LoadAudio() {
    presentation->StopPlayingMusic();
    for (int t = 0; t < kTrackCount; ++t) presentation->LoadMusic(t, kTrackFiles[t]);
    // A track that did not load leaves the match without music instead of stopping it.
    if (presentation->HasMusic(kMatchMusic)) presentation->PlayMusic(kMatchMusic);
    // The count is kept as the upper bound that PlaySound checks.
    soundCount = presentation->LoadSounds(XMLPath("PlayingLevelSounds.xml"));
    // The match goes on with the missing sounds silent.
    if (soundCount < kMatchSoundCount) Log(LOG_WARNING, "Warning: Insufficient sound files in xml!\r\n");
}

void PlayingLevel::PrepareHealthBars() {
    for (int i = 0; i < 4; ++i) {
        UI::View* placeholder = ui.healthPlaceholders[i];
        // The slot is cleared first, so a missing placeholder or a failed creation leaves null
        // there, which HudHealthBars skips, and not a bar from an earlier match.
        healthBars[i] = nullptr;
        if (placeholder == nullptr) continue;
        placeholder->color = {0, 0, 0, 0};
        UIHealthBar* bar = GameObjectManager::CreateAs<UIHealthBar>("UIHealthBar");
        if (bar == nullptr) continue;
        // The bar is a child of its placeholder, so 0, 0 and the placeholder's own size make it
        // cover the placeholder exactly.
        bar->Init(UIHealthBar::kFromLeft, 0, 0, placeholder->width, placeholder->height);
        bar->color = {0, 0, 0, 0};
        bar->SetFillColor({206.0f / 255.0f, 11.0f / 255.0f, 11.0f / 255.0f, 1});
        // Bars start full; fractions run from 0 to 1.
        bar->SetValueNow(1.0f);
        UI::AddChild(placeholder, bar);
        healthBars[i] = bar;
    }
}

void PlayingLevel::PrepareButtons() {
    UIButton* buttons[] = {ui.optionsButton, ui.resetButton, ui.mainMenuButton,
                           ui.cancelButton,  ui.confirmYes,  ui.confirmNo};
    for (UIButton* b : buttons) {
        if (b == nullptr) continue;
        b->SetDelegate(this);
        if (b != ui.optionsButton) SetMatchButtonLook(b);
    }
    if ((Networked() || replay) && ui.resetButton) {
        ui.resetButton->color = {1, 1, 1, 0.5f};
        ui.resetButton->enabled = false;
    }
    if (ui.confirmQuestion) {
        ui.confirmQuestion->color = {0, 0, 0, 0};
        ui.confirmQuestion->textColor = {1, 1, 1, 1};
    }
}

// ---- update, Draw, exit -----------------------------------------------------------

void PlayingLevel::update(float dt) {
    if (!machine) return;
    if (replay) {
        replay->HandleKeys();
        if (!machine) return;
        replay->ShowStatus();
        if (unitDrawer) unitDrawer->timeScale = replay->MatchTime(1);
        if (replay->Paused()) {
            FitBoardToWindow();
            camera->Update(0.016f);
            buffOverlay.Place();
            KeepBadgesOffTheArrow();
            return;
        }
        dt = replay->MatchTime(dt);
    }
    UpdateMatch(dt);
}

void PlayingLevel::UpdateMatch(float dt) {
    frameTime = dt;
    KeepGuardianEffects();
    HandleConsoleCommand();
    HandleMatchMessages();
    UpdateTurnTimer();
    FitBoardToWindow();
    camera->Update(0.016f);
    buffOverlay.Place();
    machine->Update();
    currentTurnState.KeepCommandsOnlyForTheAim(this);
    KeepBadgesOffTheArrow();
    feedback.Update(frameTime);
    if (computerDriver) computerDriver->Update(dt);
    presentation->UpdateChat();
}

void PlayingLevel::KeepGuardianEffects() {
    if (unitDrawer) guardianRings.Follow(*presentation, board().pawns);
}

void PlayingLevel::HandleConsoleCommand() {
    // A replay carries out the endgame the journal holds, and no other.
    if (presentation->ConsoleCommandLine() != "endgame" || replay) return;
    FellBlueGeneral();
}

void PlayingLevel::FellBlueGeneral() {
    RunePawn* general = board().General(2);
    if (general == nullptr) return;
    RecordEndgame();
    // Others already falling: the general falls with them and their end decides the match.
    if (CurrentState() == &unitDyingState) {
        unitDyingState.Join(this, *general);
        return;
    }
    unitDyingState.dyingPawns.push_back(general);
    SetState(unitDyingState);
}

void PlayingLevel::HandleMatchMessages() {
    waitingState.BeginFrame();
    // A peer that connects while the host waits is no opponent until it has rejoined. The
    // messages of a connection that is closing, or has closed (they stay in the list until
    // the next one), are no one's.
    if (CurrentState() == &waitingForRejoinState) {
        for (Bedrock::NetworkMessage* message : session.receivedMessages)
            if (message != nullptr && session.StayingConnected()) waitingForRejoinState.Receive(this, *message);
        NoticeLostConnection();
        return;
    }
    for (Bedrock::NetworkMessage* message : session.receivedMessages) {
        if (message == nullptr) continue;
        LogFolded(LOG_STANDARD, "Received message %d.\r\n", message->id);
        if (AnswerRejoinWithNewMatch(*message)) continue;
        waitingState.Receive(this, *message);
        if (auto* deployed = dynamic_cast<RuneDeployedMessage*>(message)) {
            Log(LOG_STANDARD, "Received deployed message.\n");
            receivedDeployed = std::make_unique<RuneDeployedMessage>(*deployed);
        } else if (auto* finalize = dynamic_cast<RuneServerDeployFinalizeMessage*>(message)) {
            Log(LOG_STANDARD, "Received finalizedeployed message.\n");
            receivedDeployFinalize = std::make_unique<RuneServerDeployFinalizeMessage>(*finalize);
        } else if (auto* coin = dynamic_cast<RuneCoinTossMessage*>(message)) {
            Log(LOG_STANDARD, "Received coin toss message.\n");
            receivedCoinToss = std::make_unique<RuneCoinTossMessage>(*coin);
        } else if (message->id == Bedrock::DisconnectMessage::kId) {
            if (CurrentState() != &victoryState) SetState(disconnectedState);
        }
    }
    NoticeLostConnection();
}

// A peer that goes without a goodbye (its program killed, its cable pulled) is only timed
// out by the session; the match then shows the same screen as for a goodbye.
void PlayingLevel::NoticeLostConnection() {
    if (!Networked()) return;
    if (session.Connected()) {
        sessionWasConnected = true;
        return;
    }
    if (!sessionWasConnected) return;
    sessionWasConnected = false;
    if (CurrentState() == &victoryState || CurrentState() == &disconnectedState) return;
    // The host waits for a client that dropped without a goodbye; the client cannot be waited for.
    if (OwnTeam() == 1 && CurrentState() != &waitingForRejoinState) {
        waitingForRejoinState.interrupted = CurrentState();
        SetState(waitingForRejoinState);
    } else if (CurrentState() != &waitingForRejoinState) {
        SetState(disconnectedState);
    }
}

void PlayingLevel::Draw() {
    if (!tileDrawer || !unitDrawer) return;
    presentation->DrawBoard(*tileDrawer, *unitDrawer);
    presentation->DrawChat();
}

void PlayingLevel::exit() {
    if (!presentation) return;
    if (Networked() && CreateMessage(Bedrock::DisconnectMessage::kId) != nullptr) {
        ServiceSession();
        session.requestedSessionState = Disconnected;
    }
    EndMatchLogging(logSession);
    computerDriver.reset();
    replay.reset();
    presentation->SetLandingReaction(nullptr);
    // The substate takes its views off the layout and its fallen off the board while both
    // are still there; then no substate may hold on to anything of this match.
    if (machine) machine->ChangeState(nullptr);
    ForgetWhatSubstatesHold();
    machine.reset();
    buffOverlay.Detach();
    feedback.Detach();
    TearDownBoard();
    presentation->UnregisterDrawObserver(this);
    presentation->ClearEffects();
    presentation->StopAllAudio();
    presentation->RemoveInterface();
    ui = MatchLayout();
    profileViews[0] = profileViews[1] = nullptr;
    marbles = nullptr;
    apLabel = nullptr;
    pawnStack = nullptr;
    std::fill(std::begin(healthBars), std::end(healthBars), nullptr);
    receivedDeployed.reset();
    receivedDeployFinalize.reset();
    receivedCoinToss.reset();
    waitingState.Reset();
    guardianRings.Clear();
    timerDelegate = nullptr;
}

void PlayingLevel::TearDownBoard() {
    hudBars.reset();
    // The buff list works on the unit drawer, and that one on the tile drawer and camera, so users
    // are released before what they use.
    buffs.reset();
    unitDrawer.reset();
    tileDrawer.reset();
    camera.reset();
    // The unit drawer holds the match's pawns, so a pointer to one of them must not outlast it.
    currentTurnState.currentPawn = nullptr;
}

// ---- Options menu -------------------------------------------------------------------

void PlayingLevel::ShowOptions(bool shown) { shown ? Show(ui.options) : Hide(ui.options); }
void PlayingLevel::ShowConfirm(bool shown) { shown ? Show(ui.confirm) : Hide(ui.confirm); }
void PlayingLevel::SetMainInput(bool on) {
    if (ui.main) ui.main->enabled = on;
}

void PlayingLevel::OnButtonClick(UIButton* button) {
    if (button == nullptr) return;
    if (button == ui.optionsButton) {
        if (ui.options) {
            bool open = !ui.options->hidden;
            ShowOptions(!open);
        }
        if (ui.main) ui.main->enabled = !ui.main->enabled;
        ShowConfirm(false);
    } else if (button == ui.resetButton || button == ui.mainMenuButton) {
        ShowOptions(false);
        ShowConfirm(true);
        pendingChoice = button == ui.resetButton ? PendingChoice::Restart : PendingChoice::MainMenu;
    } else if (button == ui.cancelButton) {
        ShowOptions(false);
        SetMainInput(true);
    } else if (button == ui.confirmYes) {
        ShowConfirm(false);
        SetMainInput(true);
        if (pendingChoice == PendingChoice::Restart) SetState(initState);
        else if (pendingChoice == PendingChoice::MainMenu) ChangeState("MainMenu");
    } else if (button == ui.confirmNo) {
        ShowConfirm(false);
        SetMainInput(true);
    }
    if (turnTimer) HoldClockForMenu();
}

// ---- Substate changes -----------------------------------------------------------------

void PlayingLevel::SetState(State<PlayingLevel>& state) {
    // Without a machine, before Enter or after exit, the request is dropped.
    if (machine) machine->ChangeState(&state);
}

bool PlayingLevel::SetState(const std::string& name) {
    // An unknown name, for instance from a data file, is logged and leaves the current substate
    // running.
    if (State<PlayingLevel>* state = FindState(name)) {
        SetState(*state);
        return true;
    }
    Log(LOG_ERROR, "Error: the match has no state named \"%s\"; it stays where it is.\r\n", name.c_str());
    return false;
}

void PlayingLevel::BeginAttackTargeting(const std::string& tag) {
    RunePawn* pawn = CurrentPawn();
    if (pawn == nullptr) return;
    tileDrawer->ClearHighlights();
    HighlightTiles(AttackTargetTiles(*pawn, board(), AttackMinimumDistance(tag, *pawn)), 1, 0, 0, 0.5f);
    SetState(selectTargetState);
}

// ---- Shared operations ------------------------------------------------------------------

bool PlayingLevel::Networked() const { return NetworkRole != ROLE_LOCAL; }

int PlayingLevel::OwnTeam() const {
    if (NetworkRole == ROLE_HOST) return 1;
    if (NetworkRole == ROLE_CLIENT) return 2;
    // In a local match no single team belongs to this machine, so the answer is 0, which matches
    // neither team.
    return 0;
}

// While the computer acts, its pointer stands in for the mouse and the keys.
bool PlayingLevel::ComputerActing() const { return computerDriver && computerDriver->DrivesPointer(); }

bool PlayingLevel::Clicked() const {
    if (ComputerActing()) return computerDriver->PointerClicked();
    return Input.ButtonClicked(MOUSE_LEFT);
}
bool PlayingLevel::RightClicked() const {
    if (ComputerActing()) return computerDriver->PointerRightClicked();
    return Input.ButtonClicked(MOUSE_RIGHT) || ShortcutPressed(kEscapeKey);
}

bool PlayingLevel::Skipped() const { return Clicked() || ShortcutPressed(' '); }

bool PlayingLevel::ShortcutPressed(int key) const {
    if (ComputerActing()) return false;
    if (!Input.KeyPressed(key) || (presentation && presentation->KeysTakenByTyping())) return false;
    return ui.main == nullptr || ui.main->enabled;
}

int PlayingLevel::DigitShortcut() const {
    for (int key = '1'; key <= '9'; ++key)
        if (ShortcutPressed(key)) return DigitRow(key);
    return -1;
}

bool PlayingLevel::HoveredTile(TileCoord& tile) const {
    if (computerDriver && computerDriver->DrivesPointer()) {
        if (!computerDriver->PointerTile(tile)) return false;
    } else if (!tileDrawer || !tileDrawer->HoveredTileOnBoard(tile)) {
        return false;
    }
    return InsideBoard(tile, board().width, board().height);
}

RunePawn* PlayingLevel::HoveredPawn() const {
    if (computerDriver && computerDriver->DrivesPointer()) {
        TileCoord tile;
        return HoveredTile(tile) ? unitDrawer->PawnAt(tile) : nullptr;
    }
    return unitDrawer ? unitDrawer->HoveredPawn() : nullptr;
}

TileCoord PlayingLevel::TileOf(const RunePawn& pawn) const { return board().TileOf(pawn); }

Vec3 PlayingLevel::ScreenPoint(const Vec3& world) const {
    Vec3 screen;
    if (!camera) return screen;
    camera->WorldToScreen(world.x, world.y, world.z, screen.x, screen.y);
    const InterfaceTransform transform = UI::CurrentTransform();
    return {transform.ToCanvasX(screen.x), transform.ToCanvasY(screen.y), 0};
}

void PlayingLevel::FitBoardToWindow() {
    if (!camera || level.width == 0 || level.height == 0) return;
    const InterfaceTransform transform = UI::CurrentTransform();
    if (transform.windowWidth == boardFittedWidth && transform.windowHeight == boardFittedHeight) return;
    boardFittedWidth = transform.windowWidth;
    boardFittedHeight = transform.windowHeight;
    std::vector<CanvasRect> hud = BoardKeepsClearOf(pawnStack, profileViews[0]);
    for (CanvasRect& r : hud) r = transform.ToWindow(r);
    camera->Update(0);
    const BoardView view = FitBoardView(*camera, int(level.width), int(level.height), boardFittedWidth,
                                        boardFittedHeight, hud);
    ApplyBoardView(*camera, view, boardFittedWidth, boardFittedHeight);
    camera->Update(0);
    Log(LOG_GRAPHICS, "The board fits the %d x %d window at %.4f pixels a unit, its middle at (%.2f, %.2f).\n",
        int(boardFittedWidth), int(boardFittedHeight), double(view.pixelsPerUnit), double(view.middleX),
        double(view.middleY));
}

PawnStats PlayingLevel::StatsAfterBuffs(const RunePawn& pawn) const {
    // The result is a copy, so a caller may change it without touching the pawn. Before the buff
    // list exists the plain stats stand in.
    return buffs ? buffs->EffectiveStats(pawn) : pawn.stats;
}

void PlayingLevel::PayForAction(RunePawn& pawn, const std::string& tag) {
    // Actions are searched before cards, so a tag found in both costs what the action says. A tag
    // found in neither costs nothing.
    auto action = data.actions.find(tag);
    if (action != data.actions.end()) {
        PayCost(pawn, action->second.ap, action->second.init);
        return;
    }
    auto card = data.cards.find(tag);
    if (card != data.cards.end()) PayCost(pawn, card->second.ap, card->second.init);
}

void PlayingLevel::PlayAnimation(RunePawn& pawn, int clip) {
    pawn.animation.currentAnimation = clip;
    // Rewinding makes the clip start from its beginning even when the same clip was already
    // playing.
    pawn.animation.time = 0;
}

void PlayingLevel::FaceAttacker(RunePawn* target, RunePawn* attacker) {
    ::FaceAttacker(target, attacker, board(), [](RunePawn& p, int facing) { FacePawn(p, facing); });
}

void PlayingLevel::FaceEachOther(RunePawn* attacker, RunePawn* target) {
    // The same turn is made twice with the roles swapped: first the target faces the attacker,
    // then the attacker faces the target.
    FaceAttacker(target, attacker);
    FaceAttacker(attacker, target);
}

void PlayingLevel::RecordEvent(int team, const std::string& name) {
    // Events are logged for teams 1 and 2; any other number is dropped.
    if (team == 1 || team == 2) ::RecordEvent(logSession, team, name);
}

void PlayingLevel::Attack(int attackValue, RunePawn* target) {
    if (target == nullptr) return;
    AttackAll(attackValue, {target});
}

void PlayingLevel::AttackAll(int attackValue, const std::vector<RunePawn*>& targets) {
    if (targets.empty()) return;
    const std::vector<HealthReading> before = ReadHealth(board().pawns);
    ResolveAttack(attackValue, targets, board(), buffs.get(), hudBars.get());
    ShowHealthChanges(before, targets);
}

void PlayingLevel::ShowHealthChanges(const std::vector<HealthReading>& before, const std::vector<RunePawn*>& targets) {
    for (const RisingFigure& figure : FiguresBetween(before, board().pawns, targets)) {
        if (figure.pawn == nullptr) continue;
        feedback.Rise(AboveHead(*figure.pawn, 0.1f), figure.text, figure.kind);
        Log(LOG_STANDARD, "Shown over %s: %s\r\n", ShownName(*figure.pawn).c_str(), figure.text.c_str());
        if (figure.change < 0) tally.HealthLost(figure.pawn->Team(), -figure.change);
    }
}

Vec3 PlayingLevel::AboveHead(const RunePawn& pawn, float gap) const {
    Vec3 at = pawn.position;
    at.y += (unitDrawer ? unitDrawer->HeadHeight(pawn) : UnitDrawer::kDefaultHeadHeight) + gap;
    return at;
}

void PlayingLevel::PreviewAction(const Action& action) {
    std::vector<MatchFeedback::Mark> marks;
    auto model = std::make_unique<MatchModel>();
    if (rulesTables && unitDrawer && SnapshotOf(*this, *rulesTables, *model)) {
        const ActionOutcome outcome = Apply(*model, action);
        for (size_t i = 0; i < outcome.changedCount; ++i) {
            const PawnHealthChange& change = outcome.changed[i];
            const RunePawn* pawn = board().GetPawn(change.key);
            if (pawn == nullptr) continue;
            const RisingFigure::Kind kind = change.after < change.before   ? RisingFigure::Damage
                                            : change.after > change.before ? RisingFigure::Healing
                                                                           : RisingFigure::Nothing;
            marks.push_back({AboveHead(*pawn, 0.1f), ChangeFigure(change.before, change.after), kind});
        }
    }
    feedback.ShowMarks(marks);
}

void PlayingLevel::ClearActionPreview() { feedback.ClearMarks(); }

void PlayingLevel::Refuse(Refusal refusal) {
    if (refusal == Refusal::None) return;
    feedback.Say(RefusalText(refusal));
    Log(LOG_STANDARD, "Refused: %s\r\n", RefusalText(refusal));
}

void PlayingLevel::PlaySound(int number) {
    // With 5 sounds loaded, numbers 0 to 4 play and 5 stays silent, so a short sound file does no
    // harm to the match.
    if (number >= 0 && number < soundCount) presentation->PlaySound(number);
}

void PlayingLevel::HighlightTiles(const std::vector<TileCoord>& tiles, float r, float g, float b, float a) {
    tileDrawer->HighlightTiles(tiles, r, g, b, a);
}

// ---- Turn timer ---------------------------------------------------------------------------

void PlayingLevel::StartTurnTimer() {
    turnTimer->Start();
    ShowClock();
}

// Without a clock the plaque stays away.
void PlayingLevel::ShowClock() {
    if (turnTimer->Unlimited()) {
        Hide(ui.timer);
        Hide(ui.timerText);
        return;
    }
    Show(ui.timer);
    Show(ui.timerText);
}

void PlayingLevel::StopTurnTimer() {
    Hide(ui.timer);
    Hide(ui.timerText);
    turnTimer->Stop();
}

void PlayingLevel::ResumeTurnTimer() {
    turnTimer->Resume();
    ShowClock();
}

void PlayingLevel::UpdateTurnTimer() {
    if (turnTimer->Update()) {
        Hide(ui.timer);
        Hide(ui.timerText);
        Log(LOG_STANDARD, "Time is up.\r\n");
        feedback.Say("Time is up");
        if (timerDelegate) timerDelegate->OnTimerReachedZero(this);
    }
    if (ui.timer && !ui.timer->hidden) {
        char text[32];
        std::snprintf(text, sizeof text, "%.0f\n", double(turnTimer->remaining));
        if (ui.timer->label != text) TickInTheLastSeconds();
        ui.timer->label = text;
        ui.timer->textColor = InTurnWarning(*turnTimer) ? kClockWarningColour : kClockColour;
    }
}

void PlayingLevel::TickInTheLastSeconds() {
    if (turnTimer->running && !turnTimer->paused && InTurnWarning(*turnTimer)) presentation->PlayTick();
}

// The clock stands still while the options menu (or its question) is open, but only where
// no other machine's clock runs on.
void PlayingLevel::HoldClockForMenu() {
    const bool menuOpen = (ui.options && !ui.options->hidden) || (ui.confirm && !ui.confirm->hidden);
    turnTimer->Pause(!Networked() && menuOpen);
}

// ---- HUD helpers ----------------------------------------------------------------------------

void PlayingLevel::ShowCurrentIndicator(RunePawn& pawn) {
    UI::View* arrow = ui.currentIndicator;
    if (arrow == nullptr) return;
    arrow->image = TexturePath(pawn.Team() == 1 ? "arrow_red.png" : "arrow_blue.png");
    Vec3 base = ScreenPoint(pawn.position);
    // Just over the unit's own head, never over the unit behind it.
    Vec3 above = ScreenPoint(AboveHead(pawn, kArrowGap));
    float px = 0, py = 0;
    if (arrow->parent) arrow->parent->AbsolutePosition(px, py);
    arrow->x = base.x - arrow->width / 2 - px;
    arrow->y = above.y - arrow->height - py;
    arrow->Show();
}

bool PlayingLevel::CoversACrystal(float x, float y, float width, float height) const {
    if (!unitDrawer) return false;
    for (RunePawn* pawn : board().pawns) {
        if (!Bedrock::Cast<RuneCrystal>(pawn)) continue;
        const Vec3 foot = ScreenPoint(pawn->position);
        const Vec3 top = ScreenPoint(AboveHead(*pawn));
        const float half = kCrystalHalfWidth;
        if (foot.x + half > x && foot.x - half < x + width && foot.y > y && top.y < y + height) return true;
    }
    return false;
}

// The current unit's badges stand above its arrow, not under it.
void PlayingLevel::KeepBadgesOffTheArrow() {
    if (!unitDrawer) return;
    UI::View* arrow = ui.currentIndicator;
    RunePawn* pawn = currentTurnState.currentPawn;
    if (arrow == nullptr || arrow->hidden || pawn == nullptr) {
        unitDrawer->KeepConditionAbove(nullptr, 0);
        return;
    }
    float ax = 0, ay = 0;
    arrow->AbsolutePosition(ax, ay);
    unitDrawer->KeepConditionAbove(pawn, ay);
}

void PlayingLevel::ShowHoverProfile(RunePawn* pawn) {
    UIPawnProfileView* view = profileViews[1];
    if (view == nullptr) return;
    view->Hide();
    if (pawn == nullptr) return;
    Vec3 at = ScreenPoint(AboveHead(*pawn));
    float x = at.x + 20;
    float y = at.y - view->height;
    if (at.x > kInterfaceCanvas.width / 2) x = at.x - 20 - view->width;
    if (at.y < kInterfaceCanvas.height / 2) y = at.y;
    // Of the four sides of the unit, the first that leaves the crystals in sight.
    const float xs[2] = {x, x == at.x + 20 ? at.x - 20 - view->width : at.x + 20};
    const float ys[2] = {y, y == at.y ? at.y - view->height : at.y};
    bool placed = false;
    for (int i = 0; i < 4 && !placed; ++i) {
        const float cx = xs[i & 1], cy = ys[i >> 1];
        if (CoversACrystal(cx, cy, view->width, view->height)) continue;
        x = cx;
        y = cy;
        placed = true;
    }
    float px = 0, py = 0;
    if (view->parent) view->parent->AbsolutePosition(px, py);
    view->SetFrame(x - px, y - py, view->width, view->height);
    view->Show(pawn, StatsAfterBuffs(*pawn), pawn->Team());
    view->UI::View::Show();
}

void PlayingLevel::PrintStackOnKey() {
    bool shift = Input.keys[SDLK_LSHIFT] || Input.keys[SDLK_RSHIFT];
    // A debugging aid: S alone prints the turn order, and with Shift held it does nothing.
    if (!Input.KeyPressed(SDLK_s) || shift) return;
    std::printf("\nCurrent Stack:\n");
    for (size_t i = 0; i < stack.order.size(); ++i) {
        const StackEntry& entry = stack.order[i];
        // The line is drawn ahead of the ninth entry, which sets the first eight apart from the
        // rest.
        if (i == 8) Log(LOG_STANDARD, "====================================================\r\n");
        // The stack stores names, not pointers, so the pawn is looked up again here. When none is
        // found, the stored name is printed in place of the unit's label.
        RunePawn* pawn = Bedrock::Cast<RunePawn>(GameObjectManager::Find(Name::FromString(entry.name)));
        char team[8];
        std::snprintf(team, sizeof team, "%s ", pawn && pawn->Team() == 2 ? "Blue" : "Red");
        std::string label = pawn ? UnitLabel(*pawn) : entry.name;
        Log(LOG_STANDARD, "%d\t%s\t%s\t%d\n", entry.round, team, label.c_str(), entry.value);
    }
    std::printf("\n");
}

void PlayingLevel::ComputeTurnOrder(RunePawn* acting, bool justActed) {
    stack.Compute(kTurnOrderEntries, kTurnOrderSize, acting, justActed, board().pawns);
}

void PlayingLevel::RefreshPawnStack() {
    if (pawnStack == nullptr) return;
    pawnStack->Refresh(stack.order);
}

// The auras follow the units, and the overlay rebuilds the icons over them.
void PlayingLevel::RefreshBuffOverlay() {
    if (buffs) buffs->RefreshBuffs();
}

void PlayingLevel::RefreshHealthBars() {
    if (unitDrawer) unitDrawer->RefreshConditions();
}
