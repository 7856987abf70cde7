#include "MatchHarness.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <unistd.h>

#include "CreatableClassCreators.h"
#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "Engine/Input.h"
#include "EventLogger.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/PolarCam.h"
#include "MatchRoles.h"
#include "Network/Session.h"
#include "PlayingLevel_CoinTossState.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_ObjectiveState.h"
#include "PlayingLevel_PreDeploymentDisplayState.h"
#include "PlayingLevel_PreDeploymentPhase.h"
#include "PlayingLevel_SelectSpawnPointState.h"
#include "PlayingLevel_TurnDisplayState.h"
#include "PlayingLevel_UnitBeingSpawnedState.h"
#include "UI/UIRoot.h"
#include "UI/UISelectionList.h"

namespace match_test {
namespace {

// The class table takes its name-table entries before anything else in the program, as
// in the game.
class ClassTableFirst : public ::testing::Environment {
public:
    void SetUp() override { RegisterAllCreatableClasses(); }
};
// Runs during static initialisation, so the environment is known before the first test starts.
// GoogleTest takes ownership of the object, which must not be deleted here.
const ::testing::Environment* const kClassTableFirst = ::testing::AddGlobalTestEnvironment(new ClassTableFirst);

std::string TempUserFolder() {
    // The process id keeps test programs that run at the same time out of each other's folder;
    // calls within one process share it.
    std::filesystem::path dir =
        std::filesystem::temp_directory_path() / ("clangambit-match-" + std::to_string(::getpid()));
    std::filesystem::create_directories(dir);
    return dir.string() + "/";
}

}  // namespace

void RecordingPresentation::StartInterface(int width, int height, const std::string& layoutFile) {
    UI::CreateUserInterface(width, height);
    UI::LoadLayout(layoutFile);
}

void RecordingPresentation::RemoveInterface() { UI::ClearUserInterface(); }

void RecordingPresentation::PrepareUnitDrawer(UnitDrawer& units) { units.AttachConditionLayer(); }

void RecordingPresentation::StopEffect(const std::string& name, uint32_t owner) {
    record.stoppedEffects.push_back(name + " " + std::to_string(owner));
    // Ends one effect at most, the oldest of that name and owner. A stop that matches nothing is
    // still recorded in stoppedEffects.
    auto effect = std::find_if(record.running.begin(), record.running.end(),
                               [&](const OwnedEffect& e) { return e.name == name && e.owner == owner; });
    if (effect != record.running.end()) record.running.erase(effect);
}

void RecordingPresentation::KeepEffectAt(const std::string& name, uint32_t owner, const Vec3& at) {
    for (OwnedEffect& e : record.running)
        if (e.name == name && e.owner == owner) e.at = at;
}

void RecordingPresentation::DrawBoard(TileDrawer& tiles, UnitDrawer& units) {
    tiles.Draw();
    units.Draw(float(engine.deltaTime));
}

void MatchTest::SetUp() {
    // Capture starts before the manager does and ends after its shutdown, so lines logged on the
    // way up or down are caught too.
    log = new LogCapture();
    GameObjectManager::Init();
    RegisterAllCreatableClasses();
    folders.resourceDirectory = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/";
    folders.userDirectory = TempUserFolder();
    engine.windowSettings.width = 1024;
    engine.windowSettings.height = 768;
    NetworkRole = ROLE_LOCAL;
    startingTeam = 1;
    session.receivedMessages.clear();
    ClearInput();
    // A fixed seed makes rand() give the same sequence in each test.
    std::srand(7);
}

void MatchTest::TearDown() {
    // A test that never called StartMatch has no level. Setting the pointer to null also lets a
    // test call TearDown itself and have GoogleTest call it again later.
    if (level) {
        level->exit();
        GameObjectManager::Delete(level);
        level = nullptr;
    }
    // The lists hold raw pointers, so each is emptied right after its messages are deleted;
    // otherwise a later pass would delete them twice.
    for (Bedrock::NetworkMessage* m : session.outgoingMessages) delete m;
    session.outgoingMessages.clear();
    for (Bedrock::NetworkMessage* m : session.receivedMessages) delete m;
    session.receivedMessages.clear();
    NetworkRole = ROLE_LOCAL;
    UI::ClearUserInterface();
    GameObjectManager::Shutdown();
    delete log;
    log = nullptr;
}

void MatchTest::StartMatch() {
    level = GameObjectManager::CreateAs<PlayingLevel>("PlayingLevel");
    ASSERT_NE(level, nullptr);
    // The presentation has to be in place before Enter, which already runs against it.
    level->UsePresentation(std::make_unique<RecordingPresentation>(record));
    ASSERT_TRUE(level->Enter());
}

void MatchTest::Frame(float dt) {
    // The last frame's input is saved before the new one is written. The other way round both
    // would be equal, and a press or release would never show as a change.
    std::memcpy(Input.previousKeys, Input.keys, sizeof Input.keys);
    std::memcpy(Input.previousMouseButtons, Input.mouseButtons, sizeof Input.mouseButtons);
    Input.mouseX = int32_t(mouseX);
    Input.mouseY = int32_t(mouseY);
    Input.mouseButtons[MOUSE_LEFT] = leftDown;
    Input.mouseButtons[MOUSE_RIGHT] = rightDown;
    engine.deltaTime = dt;
    // The fraction of a microsecond is cut off: a frame of 1/60 s adds 16666, so 60 frames make
    // 999960, 40 short of a second.
    record.clock += int64_t(double(dt) * 1e6);
    level->update(dt);
    // The network service replaces the received messages every frame.
    for (Bedrock::NetworkMessage* m : session.receivedMessages) delete m;
    session.receivedMessages.clear();
    level->Draw();
    // The views get the mouse after the level has updated and drawn, so the level sees a press
    // first. Bit 0 is the left button and bit 2 the right one; there is no root once the interface
    // is cleared.
    if (UI::View* root = UI::GetRoot()) root->Update(mouseX, mouseY, (leftDown ? 1 : 0) | (rightDown ? 4 : 0));
}

void MatchTest::Frames(int n, float dt) {
    for (int i = 0; i < n; ++i) Frame(dt);
}

void MatchTest::ClickAt(float x, float y) {
    mouseX = x;
    mouseY = y;
    // The button is still up in this frame, so the board and the views see the mouse arrive before
    // the press.
    Frame();
    leftDown = true;
    Frame();
    leftDown = false;
    Frame();
}

void MatchTest::RightClick() {
    rightDown = true;
    Frame();
    rightDown = false;
    Frame();
}

void MatchTest::ClickView(const UI::View* view) {
    ASSERT_NE(view, nullptr);
    float ax = 0, ay = 0;
    view->AbsolutePosition(ax, ay);
    // A view at (100, 40) that is 80 wide and 20 high is clicked at (140, 50).
    ClickAt(ax + view->width / 2, ay + view->height / 2);
}

void MatchTest::ClickTag(const std::string& tag) { ClickView(UI::FindView(tag)); }

Vec3 MatchTest::TilePixel(TileCoord tile) const {
    return level->camera->WorldToScreen(level->tileDrawer->TileCenter(tile.x, tile.y));
}

void MatchTest::HoverTile(TileCoord tile) {
    Vec3 p = TilePixel(tile);
    mouseX = p.x;
    mouseY = p.y;
    Frame();
}

void MatchTest::ClickTile(TileCoord tile) {
    Vec3 p = TilePixel(tile);
    ClickAt(p.x, p.y);
}

void MatchTest::ChooseCommand(const std::string& label) {
    UISelectionList* list = level->ui.commandWindow;
    ASSERT_NE(list, nullptr);
    for (UI::View* row : list->children)
        if (row->label == label) {
            // Returns at once, because the frames of the click may change the list this loop
            // walks. Of several rows with the same label, the first is taken.
            ClickView(row);
            return;
        }
    FAIL() << "no command " << label;
}

bool MatchTest::RunUntil(const State<PlayingLevel>& state, int limit) {
    // Steps no frame if the state is already current. The default limit of 2000 frames is about 33
    // s of game time.
    for (int i = 0; i < limit && !In(state); ++i) Frame();
    return In(state);
}

void MatchTest::DeployTeam(int units) {
    ASSERT_TRUE(RunUntil(level->preDeploymentPhase));
    const int team = level->preDeploymentPhase.team;
    int placed = 0;
    for (int slot = 0; slot < kHandSize && placed < units; ++slot) {
        const std::string card = level->hands[team - 1][size_t(slot)];
        if (!IsSummonCard(card)) continue;
        ClickView(CardButton(level->ui, slot));
        ASSERT_TRUE(In(level->selectSpawnPointState)) << card;
        TileCoord free{-1, -1};
        for (TileCoord t : level->selectSpawnPointState.spawnTiles)
            if (level->board().PawnAt(t) == nullptr) {
                free = t;
                break;
            }
        ClickTile(free);
        ASSERT_TRUE(In(level->unitBeingSpawnedState));
        ASSERT_TRUE(RunUntil(level->preDeploymentPhase));
        ++placed;
    }
    ClickView(level->ui.closeCards);
}

void MatchTest::PlayOpening(int units) {
    StartMatch();
    Frame();
    ASSERT_TRUE(In(level->objectiveState));
    // 512 is the middle of the 1024 pixel wide window chosen in SetUp.
    ClickAt(512, 100);
    for (int team = 0; team < 2; ++team) {
        ASSERT_TRUE(RunUntil(level->preDeploymentDisplayState));
        ClickAt(512, 100);
        DeployTeam(units);
    }
    ASSERT_TRUE(RunUntil(level->coinTossState));
    ASSERT_TRUE(RunUntil(level->turnDisplayState));
    ASSERT_TRUE(RunUntil(level->currentTurnState));
}

int MatchTest::Count(int team, const std::string& event) const {
    // -1 tells a match without a log session from one that logged no such event.
    return level->logSession ? level->logSession->Count(team, event) : -1;
}

int MatchTest::CountLines(const std::string& text) const {
    int n = 0;
    for (const std::string& line : log->lines)
        if (line == text) ++n;
    return n;
}

}  // namespace match_test
