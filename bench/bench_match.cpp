// A local match scene through the engine's own frame loop: the match level with the tile
// set, every starting unit and eight summoned ones (some walking, one highlighted area, the
// cursor on the board), the match's effects loaded as the match loads them with the marker
// under the current unit running, the match layout with the turn-order strip, health bars,
// action marbles, a profile panel and the units' status widgets. Seeded, so every run shows
// the same scene. bench_match.sh runs it beside bench_board_reference and ref_quad.
//
//   bench_match uncapped   frame cap lifted: milliseconds per frame, wall and CPU
//   bench_match capped     cap at 60: frames per second, 99th-percentile frame interval
//   bench_match passes     frame cap lifted, the GL finished after every pass: the time of
//                          each pass (the 3D target, tiles, units, effects, final pass, HUD)
//   bench_match picture    a fixed frame time, so that BENCH_MATCH_SCREENSHOT is the same
//                          picture in every run (to compare pictures across changes)
//
// All print what is resident after start-up, once the scene is loaded and after its first
// frame, and the peak resident memory. Run from the repository root under a display.
#include <SDL.h>
#include <sys/resource.h>
#include <unistd.h>

#include <algorithm>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include <GL/glew.h>

#include <map>

#include "CreatableClassCreators.h"
#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "Engine/FramePresenter.h"
#include "Engine/GameState.h"
#include "Graphics/AnimatedTextureManager.h"
#include "Graphics/SpriteEffectManager.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/DrawObserver.h"
#include "Graphics/PolarCam.h"
#include "LevelData.h"
#include "RuneCrystal.h"
#include "RuneDragon.h"
#include "RuneGeneral.h"
#include "RuneIceBlock.h"
#include "RuneKnight.h"
#include "RuneMage.h"
#include "RuneNovaDragon.h"
#include "RuneSorcerer.h"
#include "RuneWarrior.h"
#include "StackManager.h"
#include "TileDrawer.h"
#include "UI/UIButton.h"
#include "UI/UIRoot.h"
#include "UI/UISelectionList.h"
#include "UI/View.h"
#include "UIHealthBar.h"
#include "UIMarbles.h"
#include "UIPawnCondition.h"
#include "UIPawnProfileView.h"
#include "UIPawnStack.h"
#include "UnitDefinition.h"
#include "UnitDrawer.h"
#include "Graphics/ModelPreview.h"
#include "BoardView.h"
#include "Graphics/InterfaceTransform.h"
#include "Graphics/Renderer.h"
#include "bench_board_scene.h"

namespace {

constexpr unsigned kSeed = 20261221;
// This is a target, not a guarantee: Summon gives up after 1000 attempts.
constexpr int kSummoned = 8;
constexpr int kCappedFrames = 600;  // ten seconds at 60 frames per second

// The scene as a game state, drawn by the frame loop like the match.
class BenchMatchScene : public Bedrock::GameState, public Bedrock::DrawObserver {
public:
    BEDROCK_DECLARE_CLASS()
    BenchMatchScene() { BEDROCK_SET_CLASS(BenchMatchScene); }

    void enter() override {
        UI::CreateUserInterface(int(kInterfaceCanvas.width), int(kInterfaceCanvas.height));
        UI::LoadLayout(XMLPath("playinglevel_ui.xml"));
        LoadAllUnitDefinitions();
        LoadLevelXMLData(XMLPath("level_13x13.xml"), level);
        camera.SetYaw(PolarCam::kBoardYaw);
        camera.SetPitch(PolarCam::kBoardPitch);
        camera.Update(0.016f);
        FitCameraLikeTheMatch();
        tiles.LoadTiles(XMLPath("default_tiles.xml"));
        tiles.ReadLevelXMLData(&level);
        tiles.SetCamera(&camera);
        tiles.SetTileHovering(true);
        units.Init();
        units.SetTileDrawer(&tiles);
        units.SetCamera(&camera);
        units.ReadLevelXMLData(&level);
        units.AttachConditionLayer();
        Summon();
        BuildHud();
        tiles.HighlightTiles(ReachOf(walkers.empty() ? TileCoord{6, 6} : units.TileOf(*walkers[0]), 3), 0, 0, 1, 0.5f);
        tiles.AddRangeOutline(2, 6, 6, 1, 1, 0, 1);
        LoadEffects();
        AddDrawObserver(this);
    }

    // The board as the match shows it in this window: clear of the HUD, as large as that allows.
    void FitCameraLikeTheMatch() {
        const InterfaceTransform t = UI::CurrentTransform();
        std::vector<CanvasRect> hud = BoardKeepsClearOf(nullptr, nullptr);
        for (CanvasRect& r : hud) r = t.ToWindow(r);
        const BoardView view = FitBoardView(camera, int(level.width), int(level.height), t.windowWidth,
                                            t.windowHeight, hud);
        ApplyBoardView(camera, view, t.windowWidth, t.windowHeight);
        camera.Update(0.016f);
    }

    // The scene advances by frame count and a fixed camera step and ignores dt here, so the bars
    // and the choice of walker follow the frame number rather than the speed of the machine.
    void update(float dt) override {
        camera.Update(0.016f);
        // A new walk starts only once no unit is moving, so the scene sets off one walker at a
        // time.
        if (!units.IsMoving()) WalkNext();
        // Each value holds for 30 frames, cycling through 0.25, 0.5, 0.75 and 1. At frame 75, 75 /
        // 30 = 2 gives 0.25 + 0.75 * 2 / 3 = 0.75.
        for (UIHealthBar* bar : bars) bar->SetValue(0.25f + 0.75f * float((frame / 30) % 4) / 3.0f);
        ++frame;
        (void)dt;
    }

    void exit() override {
        RemoveDrawObserver(this);
        engine.animatedTextures->SetCamera(nullptr);
        engine.animatedTextures->Clear();
        engine.spriteEffects->SetCamera(nullptr);
        engine.spriteEffects->Clear();
        units.Clear();
        tiles.ClearTiles();
        UI::ClearUserInterface();
    }

    // As the match draws its board.
    void Draw() override {
        tiles.DrawOnClearedScene();
        MarkFramePass("tiles");
        units.Draw();
        MarkFramePass("units");
    }
    bool ClearsScene() const override { return true; }

private:
    // As the match does when it starts; the marker under the unit whose turn it is runs.
    void LoadEffects() {
        engine.animatedTextures->Clear();
        engine.animatedTextures->Load();
        engine.animatedTextures->SetCamera(&camera);
        engine.spriteEffects->Clear();
        engine.spriteEffects->CreateProjectiles();
        engine.spriteEffects->SetCamera(&camera);
        if (RunePawn* general = units.General(1)) engine.animatedTextures->Play("CurrentPlayer", 0, general->position, 0.5f);
    }

    // Draws random cells and classes until eight units stand on the board. A taken cell or a
    // failed spawn costs an attempt but does not count as placed, so the next attempt is for the
    // same team.
    void Summon() {
        static const char* const kClasses[] = {"RuneWarrior", "RuneMage", "RuneDragon",
                                               "RuneKnight",  "RuneSorcerer", "RuneNovaDragon"};
        // The output sequence of mt19937 is fixed by the C++ standard, and plain remainders are
        // used instead of library distributions, whose results may differ between implementations.
        // Each statement draws once, so the order of draws is fixed too. Adding or moving a draw
        // changes the whole scene.
        std::mt19937 random(kSeed);
        int placed = 0;
        // The attempt limit ends the loop even when the board has no free cell left.
        for (int attempt = 0; placed < kSummoned && attempt < 1000; ++attempt) {
            const int team = 1 + placed % 2;
            const int column = int(random() % level.width);
            const int row = int(random() % level.height);
            if (units.PawnAt(column, row) != nullptr) continue;
            RunePawn* pawn = units.SpawnPawn(kClasses[random() % std::size(kClasses)], team, column, row);
            if (pawn == nullptr) continue;
            ++placed;
            // placed has already been incremented, so the first, fourth and seventh units become
            // walkers: three when all eight are placed, on teams 1, 2 and 1.
            if (placed % 3 == 1) walkers.push_back(pawn);
        }
    }

    // Collects cells by Manhattan distance alone, row by row, without regard to units in the way.
    // Radius 3 gives a diamond of 25 cells when the board edge does not cut it.
    std::vector<TileCoord> ReachOf(TileCoord from, int radius) const {
        std::vector<TileCoord> cells;
        for (int r = 0; r < int(level.height); ++r)
            for (int c = 0; c < int(level.width); ++c)
                if (ManhattanDistance(from, {c, r}) <= radius) cells.push_back({c, r});
        return cells;
    }

    // The walkers take turns: one step along the row and back again, with the walk clip.
    void WalkNext() {
        // Also keeps the remainder below from dividing by zero.
        if (walkers.empty()) return;
        // The frame number picks the walker, so which one goes next depends on the frame in which
        // the last move ended. With three walkers, frame 31 picks index 1.
        RunePawn* pawn = walkers[size_t(frame) % walkers.size()];
        const TileCoord at = units.TileOf(*pawn);
        // The cell at x + 1 is tried first; x - 1 is used only when that one is off the board or
        // occupied. If both are blocked nothing starts, and the next update tries again.
        for (int dx : {1, -1}) {
            const TileCoord to{at.x + dx, at.y};
            if (!InsideBoard(to, level.width, level.height) || units.PawnAt(to) != nullptr) continue;
            pawn->animation.currentAnimation = 7;
            // The path includes the starting cell as well as the destination.
            units.MoveUnit(pawn, std::vector<TileCoord>{at, to});
            return;
        }
    }

    void BuildHud() {
        UI::View* main = UI::FindView("main");
        // A layout without a "main" view still works, because the widgets then hang from the root.
        if (main == nullptr) main = UI::GetRoot();
        if (auto* stack = GameObjectManager::CreateAs<UIPawnStack>("UIPawnStack")) {
            UI::AddChild(main, stack);
            stack->Init(839, 120, 180, 400);
            std::vector<StackEntry> order;
            // Goes round the pawn list repeatedly until seven entries are found, so a pawn can
            // appear more than once. The empty check guards the remainder inside the loop.
            for (size_t i = 0; order.size() < 7 && !units.pawns.empty(); ++i) {
                const RunePawn* p = units.pawns[i % units.pawns.size()];
                // Only generals and pawns that have a condition entry are listed.
                if (units.ConditionOf(p) || p == units.General(1) || p == units.General(2))
                    order.push_back({p->name.ToString(), 10, 0, 0});
                // Ends the search when no pawn qualifies, which would otherwise loop forever.
                if (i > 100) break;
            }
            stack->Refresh(order);
        }
        const char* barTags[] = {"p1_general_health", "p1_crystal_health", "p2_general_health", "p2_crystal_health"};
        // The tags are ordered by player, so indices 0 and 1 pass 0 to Init and indices 2 and 3
        // pass 1. A tag missing from the layout leaves out that bar alone, and update then moves
        // only the bars collected here.
        for (int i = 0; i < 4; ++i) {
            UI::View* holder = UI::FindView(barTags[i]);
            auto* bar = GameObjectManager::CreateAs<UIHealthBar>("UIHealthBar");
            if (holder == nullptr || bar == nullptr) continue;
            UI::AddChild(holder, bar);
            bar->Init(i < 2 ? 0 : 1, 0, 0, holder->width, holder->height);
            bar->SetValueNow(1);
            bars.push_back(bar);
        }
        // What a turn shows: the timer, the action points and the command window.
        for (const char* tag : {"timer_text", "timer", "ap_bg", "command_box"})
            if (UI::View* v = UI::FindView(tag)) v->Show();
        UI::View* apHolder = UI::FindView("ap_bg");
        if (auto* marbles = GameObjectManager::CreateAs<UIMarbles>("UIMarbles")) {
            // Without an "ap_bg" view the marbles are attached to the main view, with the same
            // frame numbers.
            UI::AddChild(apHolder ? apHolder : main, marbles);
            marbles->SetFrame(40, 2, 105, 23);
            marbles->color = {0, 0, 0, 0};
            marbles->SetAvailableImage("marble-gold-icon.png");
            marbles->SetSpentImage("marble-platinum-icon.png");
            marbles->SetPreviewImage("marble-red-icon.png");
            marbles->Build();
            marbles->SetAvailable(3);
            marbles->SetPreview(1);
        }
        if (auto* profile = GameObjectManager::CreateAs<UIPawnProfileView>("UIPawnProfileView")) {
            UI::AddChild(main, profile);
            profile->SetFrame(10, 584, 177, 144);
            if (RunePawn* general = units.General(2)) profile->Show(general, general->stats, 2);
        }
        units.RefreshConditions();
    }

    LevelData level;
    PolarCam camera;
    TileDrawer tiles;
    UnitDrawer units;
    // The scene only borrows these pawns and bars and never deletes them. Summon and BuildHud fill
    // the lists, and exit does not empty them.
    std::vector<RunePawn*> walkers;
    std::vector<UIHealthBar*> bars;
    long frame = 0;
};

BEDROCK_DEFINE_CLASS(BenchMatchScene, Bedrock::GameState)

void RegisterClasses() {
    using Bedrock::Creator;
    // Static, because the manager is handed its address and the object must outlive this function.
    static Creator<BenchMatchScene> scene;
    RegisterAllCreatableClasses();  // the program's class table
    // The name has to match the string main passes to SetState.
    GameObjectManager::Register("BenchMatchScene", &scene);
}

// Resident now, from /proc: what start-up, loading the scene and its first frame each add.
double ResidentMegabytes() {
    long pages = 0, resident = 0;
    if (FILE* statm = std::fopen("/proc/self/statm", "r")) {
        if (std::fscanf(statm, "%ld %ld", &pages, &resident) != 2) resident = 0;
        std::fclose(statm);
    }
    return double(resident) * double(sysconf(_SC_PAGESIZE)) / (1024.0 * 1024.0);
}

double PeakMegabytes() {
    rusage usage;
    getrusage(RUSAGE_SELF, &usage);
    // Linux reports ru_maxrss in kilobytes, so one division gives megabytes.
    return double(usage.ru_maxrss) / 1024.0;
}

// Frames per second and the 99th-percentile interval between frame ends, cap at 60.
void MeasureCapped() {
    using Clock = std::chrono::steady_clock;
    // Warm-up frames run before the clock starts, keeping first-use costs out of the intervals.
    for (int f = 0; f < BenchBoard::kWarmupFrames; ++f) EngineRunFrame();
    std::vector<double> intervals;
    // Reserving up front avoids reallocations inside the timed loop.
    intervals.reserve(kCappedFrames);
    Clock::time_point last = Clock::now();
    const Clock::time_point start = last;
    for (int f = 0; f < kCappedFrames; ++f) {
        EngineRunFrame();
        const Clock::time_point now = Clock::now();
        intervals.push_back(std::chrono::duration<double, std::milli>(now - last).count());
        last = now;
    }
    const double seconds = std::chrono::duration<double>(last - start).count();
    std::sort(intervals.begin(), intervals.end());
    // With 600 intervals, 600 * 0.99 = 594 and the index is 593: the 594th shortest interval, with
    // six sorted after it.
    const double p99 = intervals[size_t(double(intervals.size()) * 0.99) - 1];
    std::printf("match60    %7.2f fps   p99 interval %6.2f ms   peak memory %6.1f MB\n", kCappedFrames / seconds, p99,
                PeakMegabytes());
    std::fflush(stdout);
}

// Per-pass times: the GL is finished at every mark, and the time since the previous mark
// goes to the pass that ended.
struct PassTimes {
    using Clock = std::chrono::steady_clock;
    std::map<std::string, double> wall, cpu;  // milliseconds over the measured frames
    std::vector<std::string> order;           // first-seen order of the passes
    Clock::time_point last;
    double lastCpu = 0;
    bool measuring = false;

    void Mark(const char* pass) {
        glFinish();
        const Clock::time_point now = Clock::now();
        const double nowCpu = BenchBoard::CpuSeconds();
        if (measuring) {
            if (!wall.count(pass)) order.push_back(pass);
            wall[pass] += std::chrono::duration<double, std::milli>(now - last).count();
            cpu[pass] += (nowCpu - lastCpu) * 1000.0;
        }
        last = now;
        lastCpu = nowCpu;
    }
};
PassTimes passTimes;

void MeasurePasses() {
    framePassProbe = [](const char* pass) { passTimes.Mark(pass); };
    for (int f = 0; f < BenchBoard::kWarmupFrames; ++f) EngineRunFrame();
    passTimes.measuring = true;
    for (int f = 0; f < BenchBoard::kMeasuredFrames; ++f) {
        passTimes.Mark("before the frame");
        EngineRunFrame();
        passTimes.Mark("swap and the rest");
    }
    framePassProbe = nullptr;
    double wallSum = 0, cpuSum = 0;
    for (const std::string& pass : passTimes.order) {
        if (pass == "before the frame") continue;
        const double wall = passTimes.wall[pass] / BenchBoard::kMeasuredFrames;
        const double cpu = passTimes.cpu[pass] / BenchBoard::kMeasuredFrames;
        wallSum += wall;
        cpuSum += cpu;
        std::printf("pass       %-18s wall %7.3f ms/frame   cpu %7.3f ms/frame\n", pass.c_str(), wall, cpu);
    }
    std::printf("pass       %-18s wall %7.3f ms/frame   cpu %7.3f ms/frame   peak memory %6.1f MB\n", "all, finished",
                wallSum, cpuSum, PeakMegabytes());
    std::fflush(stdout);
}

// A fixed frame time instead of the clock's: every run poses and places the same.
void RunFixedFrames(int frames) {
    for (int f = 0; f < frames; ++f) {
        engine.deltaTime = 1.0 / 60.0;
        EngineRunFrame();
    }
    std::printf("picture    %d frames   peak memory %6.1f MB\n", frames, PeakMegabytes());
    std::fflush(stdout);
}

}  // namespace

// Usage: bench_match [uncapped|capped|passes|picture] [WIDTH HEIGHT]; the window is
// 1024 x 768 unless told.
int main(int argc, char** argv) {
    const std::string mode = argc > 1 ? argv[1] : "uncapped";
    const bool capped = mode == "capped";
    const int width = argc > 3 ? std::atoi(argv[2]) : 1024, height = argc > 3 ? std::atoi(argv[3]) : 768;
    RegisterClasses();
    if (!EngineInit()) {
        std::fprintf(stderr, "bench_match: the engine did not start\n");
        return 1;
    }
    if ((width != engine.windowSettings.width || height != engine.windowSettings.height) &&
        !SetVideoMode(width, height)) {
        std::fprintf(stderr, "bench_match: no %d x %d window\n", width, height);
        return 1;
    }
    renderer.width = float(width);
    renderer.height = float(height);
    renderer.ResizeTarget();
    engine.windowSettings.frameRate = capped ? 60 : 0;
    engine.windowSettings.framePeriod = capped ? 1.0f / 60.0f : 0.0f;
    const double startedMb = ResidentMegabytes();
    SetState("BenchMatchScene");
    const double loadedMb = ResidentMegabytes();
    engine.deltaTime = 1.0 / 60.0;  // the picture mode's frames all take the fixed time
    EngineRunFrame();
    std::printf("memory     resident after start-up %6.1f MB, the scene loaded %6.1f MB, its first frame %6.1f MB\n",
                startedMb, loadedMb, ResidentMegabytes());
    std::fflush(stdout);
    if (capped)
        MeasureCapped();
    else if (mode == "passes")
        MeasurePasses();
    else if (mode == "picture")
        RunFixedFrames(BenchBoard::kWarmupFrames + 90);
    else
        BenchBoard::Print("match", BenchBoard::Measure([](int) { EngineRunFrame(); }));
    if (const char* shot = std::getenv("BENCH_MATCH_SCREENSHOT")) {
        if (mode == "picture") engine.deltaTime = 1.0 / 60.0;
        EngineRunFrame();
        WritePng(shot, ReadWindowPixels(width, height), width, height);
    }
    EngineShutdown();
    return 0;
}
