// The match's sprite effects without drawing them: reading AnimatedTextures.xml, frame
// timing, the looping kinds, the guardian following its knight, and the projectiles'
// arcs, pool and landings.
#include <gtest/gtest.h>

#include <cmath>
#include <fstream>
#include <set>
#include <string>
#include <tinyxml2.h>
#include <vector>

#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "GameObjects/GameObjectManager.h"
#include "GameObjects/Name.h"
#include "Graphics/AnimatedTextureManager.h"
#include "Graphics/AnimatedTextures.h"
#include "Graphics/AnimationSet.h"
#include "Graphics/Material.h"
#include "Graphics/PEffect.h"
#include "Graphics/PolarCam.h"
#include "Graphics/SmokeE.h"
#include "Graphics/SpriteEffectManager.h"
#include "Graphics/Texture.h"
#include "GraphicsTestSupport.h"

namespace {

using Bedrock::AnimatedTextures;

// Builds one texture element for a sheet of 4 by 2 frames. The extra argument is the maxInstances
// attribute as raw text, so a test can pass "0", "-4" or a huge count; left empty it becomes "2".
std::string Kind(const std::string& name, const std::string& extra = "") {
    return "<texture name=\"" + name + "\" image=\"CG_FX_Heal.png\" time=\"1\" fpw=\"4\" fph=\"2\" totalFrames=\"8\" "
           "fps=\"8\" sizeX=\"0.5\" sizeY=\"0.75\" maxInstances=\"" + (extra.empty() ? "2" : extra) + "\"/>";
}

std::string Document(const std::string& kinds) { return "<animatedtextures>" + kinds + "</animatedtextures>"; }

// Headless fixture holding its own texture manager, sprite manager and camera. A test loads kinds
// from XML text, plays or launches them, then steps time by calling Update itself, so nothing
// depends on a real clock.
class EffectTest : public GraphicsHeadlessTest {
protected:
    void SetUp() override {
        GraphicsHeadlessTest::SetUp();
        // Code that is never handed the manager, such as a landing projectile or an AnimationSet,
        // can then start and stop effects on this fixture's instances.
        engine.animatedTextures = &textures;
    }
    void TearDown() override {
        sprites.Clear();
        textures.Clear();
        // The manager is a member of the fixture and dies with it, so the engine must not keep
        // pointing at it once the test is over.
        engine.animatedTextures = nullptr;
    }
    bool Load(const std::string& kinds) {
        // Kept in a named string because LoadText takes a pointer and a length, and the characters
        // must stay alive during the call.
        const std::string text = Document(kinds);
        return textures.LoadText(text.data(), text.size());
    }
    // Finds the first instance of a kind in file order, whether it is running or not. At least one
    // instance of some kind must be loaded.
    AnimatedTextures& First(const std::string& name) {
        for (AnimatedTextures* t : textures.Instances())
            if (t->name == name) return *t;
        ADD_FAILURE() << "no instance named " << name;
        return *textures.Instances().front();
    }
    // Updates until the instance has moved on by one frame; how many updates that took.
    int UpdatesToNextFrame(AnimatedTextures& t, double dt) {
        const float u = t.u, v = t.v;
        // Gives up after 999 updates and returns -1, so an instance that never moves fails the
        // comparison in the test instead of hanging it.
        for (int n = 1; n < 1000; ++n) {
            textures.Update(dt);
            // Switching off counts as a move too, which lets the caller time the end of a sheet in
            // the same way as a step between frames.
            if (t.u != u || t.v != v || !t.active) return n;
        }
        return -1;
    }

    AnimatedTextureManager textures;
    SpriteEffectManager sprites;
    // Projectiles do not move until the sprite manager has been given a camera, so tests that need
    // flight pass this one to SetCamera.
    PolarCam camera;
};

// ---- AnimatedTextures.xml --------------------------------------------------------------

TEST_F(EffectTest, KindsAreReadInFileOrderWithTheirInstancesSideBySide) {
    // Counts of 2, 3 and 1 give six instances. The names are not in alphabetical order, so a
    // sorted list would fail the comparison below.
    ASSERT_TRUE(Load(Kind("Heal", "2") + Kind("summon", "3") + Kind("Damage", "1")));
    std::vector<std::string> names;
    for (AnimatedTextures* t : textures.Instances()) names.push_back(t->name);
    EXPECT_EQ(names, (std::vector<std::string>{"Heal", "Heal", "summon", "summon", "summon", "Damage"}));
    const AnimatedTextures& heal = *textures.Instances().front();
    EXPECT_EQ(heal.image, TexturePath("CG_FX_Heal.png"));
    // Texture steps are one over the frame counts: 1/4 across and 1/2 down.
    EXPECT_FLOAT_EQ(heal.uStep, 0.25f);
    EXPECT_FLOAT_EQ(heal.vStep, 0.5f);
    EXPECT_FLOAT_EQ(heal.framesWide, 4);
    EXPECT_FLOAT_EQ(heal.framesHigh, 2);
    // The file's sizeX and sizeY are taken as half sizes unchanged; they are not divided by two on
    // reading.
    EXPECT_FLOAT_EQ(heal.halfSize[0], 0.5f);
    EXPECT_FLOAT_EQ(heal.halfSize[1], 0.75f);
    // One second over 8 frames and 1/8 from the fps both come to 0.125, so this value holds until
    // Play sets another duration.
    EXPECT_FLOAT_EQ(heal.frameDuration, 0.125f);
    EXPECT_FALSE(heal.active);
    EXPECT_EQ(heal.owner, 0);
    ASSERT_NE(heal.material, nullptr);
    ASSERT_EQ(heal.material->textures.size(), 1u);
    EXPECT_NE(heal.material->program, nullptr);
}

// One unusual document and what reading it must give. The return value and the instance count are
// separate because a well-formed file can be accepted and still yield nothing.
struct BadDocument {
    const char* what;
    std::string text;
    // What LoadText returns: false for text that does not parse or has another root element, true
    // even when each kind in it was skipped.
    bool parsed;
    size_t instances;
    const char* complaint;  // a piece of the line on standard error, or "" for none
};

// GoogleTest finds this overload by argument lookup and prints the short label for a failing case
// instead of the bytes of the struct.
void PrintTo(const BadDocument& d, std::ostream* os) { *os << d.what; }

class EffectFileTest : public EffectTest, public ::testing::WithParamInterface<BadDocument> {};

TEST_P(EffectFileTest, BadFilesGiveFewerInstancesAndNeverFail) {
    const BadDocument& d = GetParam();
    // The capture spans just the load, so the text compared below holds nothing but what the
    // reader wrote.
    testing::internal::CaptureStderr();
    const bool parsed = textures.LoadText(d.text.data(), d.text.size());
    const std::string complaints = testing::internal::GetCapturedStderr();
    EXPECT_EQ(parsed, d.parsed);
    EXPECT_EQ(textures.Instances().size(), d.instances);
    // An empty complaint means the reader must stay silent, which is checked as strictly as an
    // expected message.
    if (*d.complaint)
        EXPECT_NE(complaints.find(d.complaint), std::string::npos) << complaints;
    else
        EXPECT_EQ(complaints, "");
    // The cases that yield instances all yield some named Heal, so Play must succeed exactly when
    // the count is above zero. This also shows that the manager stays usable after a rejected
    // document.
    EXPECT_EQ(textures.Play("Heal", 0, Vec3(), 1.0f), d.instances > 0);
}

// Three groups: text that fails to parse or has the wrong root gives false; elements that ask for
// no instances are dropped silently; a missing name or unusable frame counts drop the element with
// a message. Texture numbering in messages starts at 1, and the good Heal after the nameless one
// still gives its 2 instances. A count of 2000000000 is cut to the limit rather than refused.
INSTANTIATE_TEST_SUITE_P(
    Reader, EffectFileTest,
    ::testing::Values(
        BadDocument{"empty", "", false, 0, ""}, BadDocument{"not XML", "<<animatedtextures>", false, 0, ""},
        BadDocument{"cut short", "<animatedtextures><texture name=\"Heal\"", false, 0, ""},
        BadDocument{"other root", "<textures>" + Kind("Heal") + "</textures>", false, 0, ""},
        BadDocument{"no kinds", Document(""), true, 0, ""},
        BadDocument{"other elements", Document("<sprite name=\"Heal\" maxInstances=\"2\"/>"), true, 0, ""},
        BadDocument{"no instances", Document(Kind("Heal", "0")), true, 0, ""},
        BadDocument{"negative instances", Document(Kind("Heal", "-4")), true, 0, ""},
        BadDocument{"instances missing",
                    Document("<texture name=\"Heal\" image=\"a.png\" fpw=\"4\" fph=\"2\" fps=\"8\"/>"), true, 0, ""},
        BadDocument{"no name", Document("<texture image=\"a.png\" fpw=\"4\" fph=\"2\" maxInstances=\"2\"/>" + Kind("Heal")),
                    true, 2, "texture 1 has no name"},
        BadDocument{"no columns", Document("<texture name=\"Heal\" fpw=\"0\" fph=\"2\" maxInstances=\"2\"/>"), true, 0,
                    "\"Heal\" needs frames"},
        BadDocument{"negative rows", Document("<texture name=\"Heal\" fpw=\"4\" fph=\"-1\" maxInstances=\"2\"/>"), true, 0,
                    "\"Heal\" needs frames"},
        BadDocument{"rows not a number", Document("<texture name=\"Heal\" fpw=\"4\" fph=\"two\" maxInstances=\"2\"/>"),
                    true, 0, "\"Heal\" needs frames"},
        BadDocument{"huge instance count", Document(Kind("Heal", "2000000000")), true,
                    size_t(kMaxAnimatedTextureInstances), "asks for 2000000000 instances; it gets 64"}));

// A missing file is reported by the return value alone. The manager stays empty but usable, so a
// later Play just returns false.
TEST_F(EffectTest, AMissingFileAddsNothingAndSaysNothing) {
    testing::internal::CaptureStderr();
    EXPECT_FALSE(textures.LoadFile("/nonexistent/AnimatedTextures.xml"));
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
    EXPECT_TRUE(textures.Instances().empty());
    EXPECT_FALSE(textures.Play("Heal", 0, Vec3(), 1.0f));
}

TEST_F(EffectTest, LoadingTwiceAppendsAndClearDeletesEveryInstanceAndMaterial) {
    // The count covers all live objects in the process, so the test looks at differences from this
    // baseline and not at absolute numbers.
    const int before = GameObjectManager::LiveObjectCount();
    ASSERT_TRUE(Load(Kind("Heal", "2")));
    ASSERT_TRUE(Load(Kind("Heal", "1")));
    EXPECT_EQ(textures.Instances().size(), 3u);
    // Each instance and its material are registry objects (the shared sheet and program
    // stay with their managers).
    const int sheetAndProgram = 2;
    // Three instances with a material each make 6 objects. The sheet and program are shared and
    // may already be live from earlier use, so the total can lie between 6 and 8.
    EXPECT_LE(GameObjectManager::LiveObjectCount() - before, 6 + sheetAndProgram);
    EXPECT_GE(GameObjectManager::LiveObjectCount() - before, 6);
    textures.Clear();
    EXPECT_TRUE(textures.Instances().empty());
    // The six instance and material objects must be gone; at most the two shared ones may remain.
    EXPECT_LE(GameObjectManager::LiveObjectCount() - before, sheetAndProgram);
}

TEST_F(EffectTest, TheRendererRegistersTheEightGraphicsClassesInOrder) {
    const char* order[] = {"Material", "Mesh", "Model", "Texture", "AnimatedTexture", "Shader", "VertexShader",
                           "PixelShader"};
    // Each name's index must be exactly one above that of the name before it, so registering
    // another class in between, or swapping two, fails here. The loop starts at 1 because each
    // step looks back at its predecessor.
    for (size_t i = 1; i < 8; ++i)
        EXPECT_EQ(NameTable::FindOrAdd(order[i]), NameTable::FindOrAdd(order[i - 1]) + 1) << order[i];
    // Creating by name must give the real class: the cast yields null if the name is bound to
    // another type. The test deletes the object itself, since no manager holds it.
    Bedrock::Object* made = GameObjectManager::Create("AnimatedTexture");
    ASSERT_NE(Bedrock::Cast<AnimatedTextures>(made), nullptr);
    GameObjectManager::Delete(made);
}

// ---- frame timing ----------------------------------------------------------------------

TEST_F(EffectTest, ASheetOfFourByTwoPlayedForTwoSecondsShowsEachFrameForAQuarterSecond) {
    ASSERT_TRUE(Load(Kind("Heal")));
    AnimatedTextures& heal = First("Heal");
    // The requested duration replaces the one read from the file: 2 s over 8 frames is 0.25 s each
    // instead of 0.125.
    ASSERT_TRUE(textures.Play("Heal", 0, Vec3(1, 2, 3), 2.0f));
    EXPECT_FLOAT_EQ(heal.frameDuration, 0.25f);
    EXPECT_EQ(heal.position, Vec3(1, 2, 3));
    // Exactly a quarter second is not more than the frame's time.
    textures.Update(0.25);
    EXPECT_EQ(heal.u, 0.0f);
    // The timer is now at 0.26, above 0.25, so the frame advances. The timer restarts at zero and
    // the surplus 0.01 is dropped, not carried over.
    textures.Update(0.01);
    EXPECT_EQ(heal.u, 0.25f);
    EXPECT_EQ(heal.timer, 0.0);
    // The remaining frames in order: along the first row, then u wraps to 0 as v steps down by
    // 0.5.
    const float expected[][2] = {{0.5f, 0}, {0.75f, 0}, {0, 0.5f}, {0.25f, 0.5f}, {0.5f, 0.5f}, {0.75f, 0.5f}};
    for (const auto& uv : expected) {
        // With steps of 0.1 the timer reads 0.1, 0.2, 0.3, and only the third exceeds 0.25. As the
        // timer restarts at zero, the count is 3 for each frame.
        EXPECT_EQ(UpdatesToNextFrame(heal, 0.1), 3);
        EXPECT_EQ(heal.u, uv[0]);
        EXPECT_EQ(heal.v, uv[1]);
        EXPECT_TRUE(heal.active);
    }
    // Passing the last frame of the second row ends it, back at the first frame.
    EXPECT_EQ(UpdatesToNextFrame(heal, 0.1), 3);
    EXPECT_FALSE(heal.active);
    EXPECT_EQ(heal.u, 0.0f);
    EXPECT_EQ(heal.v, 0.0f);
    EXPECT_FALSE(textures.AnyActive());
}

TEST_F(EffectTest, AtMostOneFrameIsAdvancedPerUpdateHoweverLongTheFrame) {
    ASSERT_TRUE(Load(Kind("Heal")));
    AnimatedTextures& heal = First("Heal");
    ASSERT_TRUE(textures.Play("Heal", 0, Vec3(), 0.5f));
    // Each frame lasts 0.5 / 8 = 0.0625 s, so even the shortest step here spans several frames.
    // Three single advances take u from 0 to 0.75, which stays in the first row and needs no wrap.
    for (double dt : {10.0, 1e9, 0.2}) {
        const float u = heal.u;
        textures.Update(dt);
        EXPECT_EQ(heal.u, u + 0.25f) << dt;
    }
}

// Play sets the position and duration but leaves the frame and timer as they were, so an instance
// stopped halfway resumes from there. The single instance makes sure the second Play gets the same
// one.
TEST_F(EffectTest, StartingAgainDoesNotRewindAStoppedInstance) {
    ASSERT_TRUE(Load(Kind("Heal", "1")));
    AnimatedTextures& heal = First("Heal");
    ASSERT_TRUE(textures.Play("Heal", 0, Vec3(), 0.8f));
    // At 0.8 / 8 = 0.1 s a frame, the two steps of 0.2 advance one frame each, to u = 0.5. The
    // last step of 0.05 is too short to advance and stays in the timer.
    textures.Update(0.2);
    textures.Update(0.2);
    textures.Update(0.05);
    ASSERT_EQ(heal.u, 0.5f);
    textures.Stop("Heal", 0);
    EXPECT_FALSE(heal.active);
    ASSERT_TRUE(textures.Play("Heal", 0, Vec3(5, 0, 5), 0.8f));
    EXPECT_EQ(heal.u, 0.5f);
    EXPECT_DOUBLE_EQ(heal.timer, 0.05);
    EXPECT_EQ(heal.position, Vec3(5, 0, 5));
}

TEST_F(EffectTest, PlayTakesTheFirstIdleInstanceAndFailsWhenAllRun) {
    ASSERT_TRUE(Load(Kind("Heal", "2") + Kind("Damage", "1")));
    EXPECT_TRUE(textures.Play("Heal", 0, Vec3(1, 0, 0), 1));
    EXPECT_TRUE(textures.Play("Heal", 0, Vec3(2, 0, 0), 1));
    // A full kind refuses the request and does not take over a running instance; the positions
    // below show the first two are untouched.
    EXPECT_FALSE(textures.Play("Heal", 0, Vec3(3, 0, 0), 1));
    EXPECT_EQ(textures.Instances()[0]->position, Vec3(1, 0, 0));
    EXPECT_EQ(textures.Instances()[1]->position, Vec3(2, 0, 0));
    EXPECT_FALSE(textures.Play("heal", 0, Vec3(), 1)) << "names are matched exactly";
    EXPECT_FALSE(textures.Play("Unknown", 0, Vec3(), 1));
    // Running out of one kind has no effect on another: the idle Damage instance was not borrowed
    // for the third Heal.
    EXPECT_EQ(textures.ActiveCount("Damage"), 0);
    textures.StopAll();
    EXPECT_FALSE(textures.AnyActive());
}

// ---- looping kinds, flat kinds, the guardian ----------------------------------------------

struct KindCase {
    const char* name;
    // Starts over after the last frame and runs until Stop; kinds without this switch themselves
    // off.
    bool loops;
    bool flat;
};

class EffectKindTest : public EffectTest, public ::testing::WithParamInterface<KindCase> {};

// Runs two instances of a kind through three whole passes, then stops one, to tell looping kinds
// from those that end by themselves.
TEST_P(EffectKindTest, LoopingKindsCycleUntilStoppedAndTheRestSwitchOff) {
    const KindCase& k = GetParam();
    ASSERT_TRUE(Load(Kind(k.name, "2")));
    AnimatedTextures& t = First(k.name);
    EXPECT_EQ(t.IsFlat(), k.flat);
    EXPECT_EQ(t.Loops(), k.loops);
    ASSERT_TRUE(textures.Play(k.name, 7, Vec3(), 0.8f));
    ASSERT_TRUE(textures.Play(k.name, 7, Vec3(), 0.8f));
    // A frame lasts 0.8 / 8 = 0.1 s, so each step of 0.2 advances exactly one. After 24 steps a
    // looping instance has wrapped three times and the others ended after the first pass; both sit
    // at frame 0, which is why u and v are zero in either case.
    for (int frame = 0; frame < 8 * 3; ++frame) textures.Update(0.2);
    EXPECT_EQ(textures.ActiveCount(k.name), k.loops ? 2 : 0);
    EXPECT_EQ(t.u, 0.0f);
    EXPECT_EQ(t.v, 0.0f);
    // Stop compares the owner as well as the name. Both instances were played with key 7, but only
    // a Guardian stores it; the others hold 0 and must be stopped with 0.
    const int owner = std::string(k.name) == "Guardian" ? 7 : 0;
    textures.Stop(k.name, owner);
    EXPECT_EQ(textures.ActiveCount(k.name), k.loops ? 1 : 0) << "Stop ends only the first one";
}

// The lower-case "currentplayer" shows that the kinds are told apart by exact spelling: it neither
// loops nor lies flat. The names double as test names, so they must be unique and made of letters,
// digits or underscores.
INSTANTIATE_TEST_SUITE_P(
    Kinds, EffectKindTest,
    ::testing::Values(KindCase{"CurrentPlayer", true, true}, KindCase{"Guardian", true, false},
                      KindCase{"ShockWave", true, true}, KindCase{"summon", false, true},
                      KindCase{"HealCircle", false, true}, KindCase{"BuffDebuffCircle", false, true},
                      KindCase{"Heal", false, false}, KindCase{"MeteorExplosion", false, false},
                      KindCase{"LinkExplosion", false, false}, KindCase{"currentplayer", false, false}),
    [](const ::testing::TestParamInfo<KindCase>& info) { return std::string(info.param.name); });

TEST_F(EffectTest, OnlyGuardiansRecordTheirOwnerAndFollowIt) {
    ASSERT_TRUE(Load(Kind("Guardian", "2") + Kind("Heal", "1")));
    ASSERT_TRUE(textures.Play("Guardian", 11, Vec3(1, 0, 1), 1));
    ASSERT_TRUE(textures.Play("Guardian", 22, Vec3(2, 0, 2), 1));
    ASSERT_TRUE(textures.Play("Heal", 11, Vec3(3, 0, 3), 1));
    // Instances keep file order, so the two guardians are at 0 and 1 and the heal is at 2.
    AnimatedTextures& first = *textures.Instances()[0];
    AnimatedTextures& second = *textures.Instances()[1];
    AnimatedTextures& heal = *textures.Instances()[2];
    EXPECT_EQ(first.owner, 11);
    EXPECT_EQ(second.owner, 22);
    EXPECT_EQ(heal.owner, 0);
    // The owner key picks the guardian: only the one played with 22 moves, although both are
    // running.
    textures.MoveGuardian(Vec3(4, 0.5f, 4), 22);
    EXPECT_EQ(first.position, Vec3(1, 0, 1));
    EXPECT_EQ(second.position, Vec3(4, 0.5f, 4));
    textures.MoveGuardian(Vec3(9, 9, 9), 11);
    EXPECT_EQ(first.position, Vec3(9, 9, 9));
    EXPECT_EQ(heal.position, Vec3(3, 0, 3)) << "only guardians follow";
    // Stopping takes the owner: 0 stops no guardian, the knight's key stops its own.
    textures.Stop("Guardian", 0);
    EXPECT_EQ(textures.ActiveCount("Guardian"), 2);
    textures.Stop("Guardian", 22);
    EXPECT_TRUE(first.active);
    EXPECT_FALSE(second.active);
    // A stopped guardian no longer follows.
    textures.MoveGuardian(Vec3(7, 0, 7), 22);
    EXPECT_EQ(second.position, Vec3(4, 0.5f, 4));
    // The key 11 passed to Play was not stored for the heal, whose owner stays 0, so this request
    // finds nothing to stop.
    textures.Stop("Heal", 11);
    EXPECT_TRUE(heal.active) << "a heal has no owner, so key 11 matches none";
}

// The finished clip has to reach the effects through the engine pointer, since the AnimationSet is
// not handed a manager. The texture manager is never updated here, so a change in the count can
// only come from the animation.
TEST_F(EffectTest, AFinishedWingStrikeStopsTheShockWaveThatFollowsNoUnit) {
    ASSERT_TRUE(Load(Kind("ShockWave", "2")));
    ASSERT_TRUE(textures.Play("ShockWave", 0, Vec3(), 0.5f));
    ASSERT_TRUE(textures.Play("ShockWave", 0, Vec3(), 0.5f));
    AnimationSet set;
    // Clip 16 runs from 1.0 to 2.0 s.
    set.clipStart[16] = 1.0f;
    set.clipEnd[16] = 2.0f;
    set.clipStart[1] = 0.0f;
    set.clipEnd[1] = 1.0f;
    set.SetClip(16);
    // Half a second in, the clip is at 1.5 and still playing, so both shock waves go on.
    set.Update(0.5f);
    EXPECT_EQ(textures.ActiveCount("ShockWave"), 2);
    // Another second passes the clip's end at 2.0. One shock wave ends and the other keeps
    // running, because a stop ends a single instance.
    set.Update(1.0f);
    EXPECT_EQ(textures.ActiveCount("ShockWave"), 1);
}

// ---- the shipped effects -------------------------------------------------------------------

TEST_F(EffectTest, TheShippedFileDefinesEveryEffectTheGameStartsWithSheetsThatFit) {
    ASSERT_TRUE(textures.Load());
    const char* started[] = {"CurrentPlayer", "summon", "upgrade", "Damage", "dragonbite", "PlasmaBolt",
                             "RedTeamExplosion", "BlueTeamExplosion", "Heal", "HealCircle", "teleport",
                             "holybringer", "skewer", "FuriousSwipe", "MeteorExplosion", "ShockWave", "Guardian",
                             "BuffDebuffCircle", "BuffDebuffShower", "LinkExplosion", "PurpleMortarExplosion"};
    std::set<std::string> defined;
    for (AnimatedTextures* t : textures.Instances()) {
        defined.insert(t->name);
        ASSERT_NE(t->material, nullptr);
        // Access through at() throws on an empty texture list, so a material without a sheet fails
        // the test instead of reading out of bounds.
        Texture* sheet = t->material->textures.at(0);
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->HasPixels()) << t->image;
        // The frame counts are stored as floats and need a cast for the remainder. A sheet that
        // does not divide evenly would put frame borders between pixels.
        EXPECT_EQ(sheet->GetWidth() % int(t->framesWide), 0) << t->image;
        EXPECT_EQ(sheet->GetHeight() % int(t->framesHigh), 0) << t->image;
        EXPECT_EQ(sheet->GetWidth() / int(t->framesWide), sheet->GetHeight() / int(t->framesHigh))
            << t->image << ": square frames";
    }
    for (const char* name : started) EXPECT_TRUE(defined.count(name)) << name;
    // Every effect the board can show at once has an instance: the five targets of a
    // plasma bolt, an area heal's five allies.
    EXPECT_GE(textures.Instances().size(), 21u);
    for (const char* name : {"PlasmaBolt", "PurpleMortarExplosion", "Heal"}) {
        // Plays until the kind refuses. Nothing is updated in between, so no instance becomes idle
        // again and n is the number the file provides.
        int n = 0;
        while (textures.Play(name, 0, Vec3(), 1)) ++n;
        EXPECT_GE(n, 5) << name;
    }
}

TEST_F(EffectTest, TheProjectileSheetsAreFourFramesByTwo) {
    sprites.CreateProjectiles();
    for (const auto& entry : sprites.Pool()) {
        const Bedrock::SmokeE& e = *entry.effect;
        ASSERT_NE(e.material, nullptr);
        Texture* sheet = e.material->textures.at(0);
        ASSERT_TRUE(sheet && sheet->HasPixels()) << e.image;
        // Four columns by two rows: a quarter of the width must equal half the height for the
        // frames to be square.
        EXPECT_EQ(sheet->GetWidth() / 4, sheet->GetHeight() / 2) << e.image;
        EXPECT_EQ(sheet->GetWidth() % 4, 0) << e.image;
        EXPECT_FLOAT_EQ(e.uStep, 0.25f);
        EXPECT_FLOAT_EQ(e.vStep, 0.5f);
    }
}

// ---- trajectories ----------------------------------------------------------------------------

TEST(EffectTrajectory, TheWorkedExample) {
    Bedrock::PEffect e;
    e.SetTrajectory(Vec3(0, 1, 0), Vec3(3, 0.5f, 4), 60);
    EXPECT_EQ(e.start, Vec3(0, 1, 0));
    EXPECT_EQ(e.end, Vec3(3, 0.5f, 4));
    EXPECT_NEAR(e.velocity.x, 2.26, 0.01);
    EXPECT_NEAR(e.velocity.y, 6.52, 0.01);
    EXPECT_NEAR(e.velocity.z, 3.01, 0.01);
    const float h = std::hypot(e.velocity.x, e.velocity.z);
    EXPECT_NEAR(h, 3.76, 0.01);
    EXPECT_NEAR(std::hypot(h, e.velocity.y), 7.53, 0.01);
    EXPECT_NEAR(e.flightTime, 1.33, 0.01);
    // The arc comes down at the start's height right above the end point.
    const float t = float(e.flightTime);
    EXPECT_NEAR(e.start.x + e.velocity.x * t, 3, 1e-4);
    EXPECT_NEAR(e.start.z + e.velocity.z * t, 4, 1e-4);
    // The solution ignores the height difference: at the flight time the arc is back at y = 1, not
    // at the target's 0.5.
    EXPECT_NEAR(e.start.y + e.velocity.y * t - 0.5f * 9.81f * t * t, 1, 1e-4);
    EXPECT_FALSE(e.HasLanded());
}

struct NoArc {
    const char* what;
    Vec3 from, to;
    // Launch angle above the horizontal, in degrees.
    float angle;
};

void PrintTo(const NoArc& c, std::ostream* os) { *os << c.what; }

class EffectNoArcTest : public EffectTest, public ::testing::WithParamInterface<NoArc> {};

// A launch that has no solution must not leave a projectile hanging. It counts as landed from the
// start, with zero velocity, so one update ends the flight and plays the explosion at the target.
TEST_P(EffectNoArcTest, ALaunchWithNoArcLandsAtOnce) {
    const NoArc& c = GetParam();
    Bedrock::PEffect e;
    e.SetTrajectory(c.from, c.to, c.angle);
    EXPECT_TRUE(e.HasLanded());
    EXPECT_EQ(e.velocity, Vec3(0, 0, 0));
    ASSERT_TRUE(Load(Kind("LinkExplosion", "1")));
    sprites.CreateProjectiles();
    // The camera is needed even here, because a flight without one does not land.
    sprites.SetCamera(&camera);
    ASSERT_TRUE(sprites.Launch("FireBall", c.from, c.to, c.angle, 5));
    sprites.Update(1.0 / 60);
    EXPECT_TRUE(sprites.Flights().empty());
    EXPECT_FALSE(sprites.AnyActive());
    const AnimatedTextures& blast = First("LinkExplosion");
    EXPECT_TRUE(blast.active);
    // The blast uses the requested end point, which is kept although no arc was found.
    EXPECT_EQ(blast.position, c.to);
}

// The first three have no horizontal distance to cover. In the others sin(2 * angle) is not
// positive: 0 for 0 degrees, and negative for -30 and 120, so the range formula has no speed to
// offer.
INSTANTIATE_TEST_SUITE_P(
    Launches, EffectNoArcTest,
    ::testing::Values(NoArc{"straight down", Vec3(2, 3, 2), Vec3(2, 0.5f, 2), 60},
                      NoArc{"straight up", Vec3(-1, 0, 4), Vec3(-1, 5, 4), 60},
                      NoArc{"onto itself", Vec3(0, 0, 0), Vec3(0, 0, 0), 60},
                      NoArc{"flat launch", Vec3(0, 0, 0), Vec3(3, 0, 4), 0},
                      NoArc{"into the ground", Vec3(0, 0, 0), Vec3(3, 0, 4), -30},
                      NoArc{"backwards", Vec3(0, 0, 0), Vec3(3, 0, 4), 120}));

// ---- projectiles in flight ---------------------------------------------------------------------

TEST_F(EffectTest, TheProjectileSetIsMadeInOrderAndIdle) {
    sprites.CreateProjectiles();
    std::vector<std::string> names;
    for (const auto& entry : sprites.Pool()) {
        names.push_back(entry.name);
        EXPECT_EQ(entry.effect->name, entry.name);
        EXPECT_FALSE(entry.effect->active);
        // Creating the pool attaches no camera; SetCamera does that later.
        EXPECT_EQ(entry.effect->camera, nullptr);
        EXPECT_EQ(entry.effect->gravity, Vec3(0, -9.81f, 0));
        EXPECT_FLOAT_EQ(entry.effect->launchAngle, 60);
    }
    EXPECT_EQ(names, (std::vector<std::string>{"FireBall", "NovaFireBall", "PurpleMortar", "PurpleMortar",
                                               "PurpleMortar", "PurpleMortar", "PurpleMortar"}));
    EXPECT_FLOAT_EQ(sprites.Pool()[0].effect->halfWidth, 0.4f);
    EXPECT_EQ(sprites.Pool()[0].effect->image, "CG_SpriteSheet_Fireball.png");
    EXPECT_FLOAT_EQ(sprites.Pool()[1].effect->halfHeight, 0.5f);
    EXPECT_EQ(sprites.Pool()[1].effect->image, "CG_SpriteSheet_FlameMortar.png");
    EXPECT_EQ(sprites.Pool()[6].effect->image, "CG_SpriteSheet_PurpleFlameMortar.png");
    EXPECT_FALSE(sprites.AnyActive());
}

TEST_F(EffectTest, AFlightAdvancesASixtiethOfASecondPerFrameAndLandsTheFrameAfterItsTime) {
    ASSERT_TRUE(Load(Kind("LinkExplosion", "1")));
    sprites.CreateProjectiles();
    sprites.SetCamera(&camera);
    std::vector<std::pair<std::string, int>> landings;
    // Records the name and owner key of each landing, so both the number and the moment of the
    // calls can be checked.
    sprites.onLanding = [&](const std::string& name, int key) { landings.emplace_back(name, key); };
    ASSERT_TRUE(sprites.Launch("FireBall", Vec3(0, 1, 0), Vec3(3, 0.5f, 4), 60, 42));
    const Bedrock::SmokeE& ball = *sprites.Pool()[0].effect;
    EXPECT_TRUE(ball.active);
    EXPECT_EQ(ball.ownerKey, 42);
    ASSERT_EQ(sprites.Flights().size(), 1u);
    // A long frame and a very long one: the first moves 1/60 s of flight, the second none.
    sprites.Update(0.5);
    EXPECT_FLOAT_EQ(ball.elapsed, 1.0f / 60);
    // Updates of a whole second or more are skipped, so a stall does not move the ball.
    sprites.Update(1.0);
    sprites.Update(5.0);
    EXPECT_FLOAT_EQ(ball.elapsed, 1.0f / 60);
    // Steps of 0.001 still move the flight a full 1/60 s, as the step does not scale with the time
    // passed in. The first update and these 29 make 30 / 60 = 0.5 s of flight.
    for (int frame = 2; frame <= 30; ++frame) sprites.Update(0.001);
    const float t = 0.5f;
    EXPECT_NEAR(ball.position.x, ball.velocity.x * t, 1e-3);
    EXPECT_NEAR(ball.position.y, 1 + ball.velocity.y * t - 0.5f * 9.81f * t * t, 1e-3);
    EXPECT_NEAR(ball.position.z, ball.velocity.z * t, 1e-3);
    int frames = 30;
    while (!ball.HasLanded() && frames < 1000) {
        sprites.Update(1.0 / 60);
        ++frames;
    }
    // 1.33 s is about 79.7 frames, so the flight time is passed on frame 80. The small addition
    // covers a flight time that falls on a whole frame, since it must be passed and not just
    // reached.
    EXPECT_EQ(frames, int(std::ceil(ball.flightTime * 60 + 1e-3)));
    // Passing the flight time stops the ball where it was; the landing comes a frame later.
    EXPECT_TRUE(ball.active);
    EXPECT_TRUE(landings.empty());
    EXPECT_FALSE(First("LinkExplosion").active);
    // The ball covers about 3.76 / 60 = 0.06 along the ground in a frame, so stopping within one
    // step of the target stays inside this tolerance.
    EXPECT_NEAR(ball.position.x, 3, 0.1);
    EXPECT_NEAR(ball.position.z, 4, 0.1);
    sprites.Update(1.0 / 60);
    EXPECT_FALSE(ball.active);
    // Landing resets elapsed time and frame, ready for the next launch from the pool.
    EXPECT_EQ(ball.elapsed, 0.0f);
    EXPECT_EQ(ball.u, 0.0f);
    EXPECT_TRUE(sprites.Flights().empty());
    ASSERT_EQ(landings.size(), 1u);
    EXPECT_EQ(landings[0], (std::pair<std::string, int>("FireBall", 42)));
    const AnimatedTextures& blast = First("LinkExplosion");
    EXPECT_TRUE(blast.active);
    // The blast is placed at the exact end point, not where the ball stopped.
    EXPECT_EQ(blast.position, Vec3(3, 0.5f, 4));
    // A landing plays its explosion for 2 s, spread over 8 frames.
    EXPECT_FLOAT_EQ(blast.frameDuration, 2.0f / 8);
}

TEST_F(EffectTest, AProjectileWithoutACameraNeitherMovesNorLands) {
    sprites.CreateProjectiles();
    ASSERT_TRUE(sprites.Launch("NovaFireBall", Vec3(0, 0, 0), Vec3(1, 0, 0), 60, 1));
    // A distance of 1 takes about 0.6 s, so 200 frames would be more than enough if the ball could
    // move.
    for (int frame = 0; frame < 200; ++frame) sprites.Update(1.0 / 60);
    EXPECT_EQ(sprites.Pool()[1].effect->elapsed, 0.0f);
    EXPECT_EQ(sprites.Flights().size(), 1u);
    // The camera reaches projectiles that are already in flight, so the waiting launch now runs
    // its course.
    sprites.SetCamera(&camera);
    for (int frame = 0; frame < 200; ++frame) sprites.Update(1.0 / 60);
    EXPECT_TRUE(sprites.Flights().empty());
}

TEST_F(EffectTest, SpritesStepOneFramePerUpdate) {
    sprites.CreateProjectiles();
    sprites.SetCamera(&camera);
    // A distance of 10 takes about 1.9 s, far longer than the nine updates below, so no landing
    // disturbs the sheet.
    ASSERT_TRUE(sprites.Launch("FireBall", Vec3(0, 0, 0), Vec3(10, 0, 0), 60, 1));
    const Bedrock::SmokeE& ball = *sprites.Pool()[0].effect;
    // The frame advances before the first check, so the list starts with the second frame. After
    // the eighth update it wraps to the first and goes on.
    const float expected[][2] = {{0.25f, 0}, {0.5f, 0}, {0.75f, 0}, {0, 0.5f}, {0.25f, 0.5f},
                                 {0.5f, 0.5f}, {0.75f, 0.5f}, {0, 0}, {0.25f, 0}};
    for (const auto& uv : expected) {
        sprites.Update(1.0 / 60);
        EXPECT_EQ(ball.u, uv[0]);
        EXPECT_EQ(ball.v, uv[1]);
    }
    EXPECT_TRUE(ball.active) << "projectiles keep cycling their sheet while they fly";
}

TEST_F(EffectTest, TheFirstIdleProjectileFliesAndAFullPoolRefuses) {
    ASSERT_TRUE(Load(Kind("LinkExplosion", "2") + Kind("PurpleMortarExplosion", "5")));
    sprites.CreateProjectiles();
    sprites.SetCamera(&camera);
    EXPECT_TRUE(sprites.Launch("FireBall", Vec3(), Vec3(2, 0, 0), 60, 1));
    // The set has a single FireBall, which is still flying, so a second launch is refused whatever
    // its key.
    EXPECT_FALSE(sprites.Launch("FireBall", Vec3(), Vec3(2, 0, 0), 60, 2));
    EXPECT_TRUE(sprites.Launch("NovaFireBall", Vec3(), Vec3(2, 0, 0), 60, 2));
    for (int key = 10; key < 15; ++key) EXPECT_TRUE(sprites.Launch("PurpleMortar", Vec3(), Vec3(1, 0, 1), 60, key));
    EXPECT_FALSE(sprites.Launch("PurpleMortar", Vec3(), Vec3(1, 0, 1), 60, 15));
    EXPECT_FALSE(sprites.Launch("Mortar", Vec3(), Vec3(1, 0, 1), 60, 15));
    // One FireBall, one NovaFireBall and five mortars; the three refused launches added no flight.
    EXPECT_EQ(sprites.Flights().size(), 7u);
    // The longest of these flights takes about 0.85 s, so 200 frames land them all. The explosions
    // are never updated and stay active, which lets the counts below stand for how many were
    // started.
    for (int frame = 0; frame < 200; ++frame) sprites.Update(1.0 / 60);
    EXPECT_TRUE(sprites.Flights().empty());
    EXPECT_EQ(textures.ActiveCount("PurpleMortarExplosion"), 5);
    // FireBall and NovaFireBall share this explosion, hence two.
    EXPECT_EQ(textures.ActiveCount("LinkExplosion"), 2);
    EXPECT_TRUE(sprites.Launch("FireBall", Vec3(), Vec3(2, 0, 0), 60, 3)) << "a landed projectile can fly again";
}

TEST_F(EffectTest, ALandingRemovesOnlyItsOwnFlight) {
    ASSERT_TRUE(Load(Kind("PurpleMortarExplosion", "5")));
    sprites.CreateProjectiles();
    sprites.SetCamera(&camera);
    std::vector<int> landed;
    sprites.onLanding = [&](const std::string& name, int key) {
        EXPECT_EQ(name, "PurpleMortar");
        landed.push_back(key);
    };
    // Three mortars at three distances, launched far one first.
    ASSERT_TRUE(sprites.Launch("PurpleMortar", Vec3(), Vec3(0, 0, 5), 60, 30));
    ASSERT_TRUE(sprites.Launch("PurpleMortar", Vec3(), Vec3(0, 0, 1), 60, 10));
    ASSERT_TRUE(sprites.Launch("PurpleMortar", Vec3(), Vec3(0, 0, 3), 60, 20));
    std::vector<std::vector<int>> flightKeys;
    for (int frame = 0; frame < 200 && !sprites.Flights().empty(); ++frame) {
        const size_t before = sprites.Flights().size();
        sprites.Update(1.0 / 60);
        // Only frames on which a flight ended are recorded, giving one list of remaining keys per
        // landing.
        if (sprites.Flights().size() == before) continue;
        std::vector<int> keys;
        for (const auto& f : sprites.Flights()) keys.push_back(f.second);
        flightKeys.push_back(keys);
    }
    // Flights of 1, 3 and 5 units last about 0.59, 1.03 and 1.33 s, so they land in the reverse of
    // the launch order.
    EXPECT_EQ(landed, (std::vector<int>{10, 20, 30}));
    // The list keeps launch order as entries leave it, from the back here: 30 and 20 remain, then
    // 30, then none.
    EXPECT_EQ(flightKeys, (std::vector<std::vector<int>>{{30, 20}, {30}, {}}));
}

// All six flights carry key 0, so anything that looked a flight up by its key would mix them up.
// Equal arcs must land on the same frame. No explosion kinds are loaded; the landing callback
// still runs.
TEST_F(EffectTest, ProjectilesSharingAKeyStillFlyAtTheirOwnPace) {
    sprites.CreateProjectiles();
    sprites.SetCamera(&camera);
    ASSERT_TRUE(sprites.Launch("FireBall", Vec3(), Vec3(0, 0, 3), 60, 0));
    for (int n = 0; n < 5; ++n) ASSERT_TRUE(sprites.Launch("PurpleMortar", Vec3(), Vec3(0, 0, 3), 60, 0));
    std::vector<int> landingFrames;
    // Only the number of entries matters; the loop below compares it before and after an update to
    // find the frame of each landing.
    sprites.onLanding = [&](const std::string&, int) { landingFrames.push_back(-1); };
    std::vector<int> frames;
    for (int frame = 1; frame < 300 && !sprites.Flights().empty(); ++frame) {
        const size_t before = landingFrames.size();
        sprites.Update(1.0 / 60);
        // Several projectiles can land in one update, so the frame is noted once for each new
        // landing.
        for (size_t n = before; n < landingFrames.size(); ++n) frames.push_back(frame);
    }
    ASSERT_EQ(frames.size(), 6u);
    for (int f : frames) EXPECT_EQ(f, frames.front()) << "each flies the same arc in the same number of frames";
    for (const auto& entry : sprites.Pool()) EXPECT_FALSE(entry.effect->active);
}

TEST_F(EffectTest, StartingAndLaunchingMakeNoObjects) {
    ASSERT_TRUE(textures.Load());
    sprites.CreateProjectiles();
    sprites.SetCamera(&camera);
    // The baseline is taken after loading and creating the pool, so anything counted later was
    // made by playing, launching or updating.
    const int live = GameObjectManager::LiveObjectCount();
    const size_t instances = textures.Instances().size();
    for (int round = 0; round < 3; ++round) {
        // Walks over a copy of the list, so the loop does not depend on Play leaving the list
        // alone. Results are ignored, since looping kinds are still running in later rounds and
        // refuse.
        for (AnimatedTextures* t : std::vector<AnimatedTextures*>(textures.Instances()))
            textures.Play(t->name, 1, Vec3(), 0.5f);
        for (const char* name : {"FireBall", "NovaFireBall", "PurpleMortar", "PurpleMortar"})
            sprites.Launch(name, Vec3(), Vec3(1, 0, 0), 60, 2);
        // 120 frames are 2 s, well past the 0.6 s these launches need, so the projectiles are idle
        // again for the next round.
        for (int frame = 0; frame < 120; ++frame) {
            sprites.Update(1.0 / 60);
            textures.Update(1.0 / 60);
        }
    }
    EXPECT_EQ(GameObjectManager::LiveObjectCount(), live);
    EXPECT_EQ(textures.Instances().size(), instances);
    EXPECT_EQ(sprites.Pool().size(), 7u);
}

TEST_F(EffectTest, ClearDeletesThePoolAndDeactivateKeepsIt) {
    sprites.CreateProjectiles();
    sprites.SetCamera(&camera);
    ASSERT_TRUE(sprites.Launch("FireBall", Vec3(), Vec3(2, 0, 0), 60, 1));
    EXPECT_TRUE(sprites.AnyActive());
    // Ends the flights and makes each projectile idle, but keeps the pool so that it can be
    // launched again.
    sprites.DeactivateAll();
    EXPECT_FALSE(sprites.AnyActive());
    EXPECT_TRUE(sprites.Flights().empty());
    EXPECT_EQ(sprites.Pool().size(), 7u);
    const int live = GameObjectManager::LiveObjectCount();
    sprites.Clear();
    EXPECT_TRUE(sprites.Pool().empty());
    // The count drops by 7 for seven projectiles, one material each; shared sheets are not deleted
    // with the pool.
    EXPECT_EQ(GameObjectManager::LiveObjectCount(), live - 7) << "each projectile's material goes with it";
    // With an empty pool there is nothing to launch, so the call returns false.
    EXPECT_FALSE(sprites.Launch("FireBall", Vec3(), Vec3(2, 0, 0), 60, 1));
}

}  // namespace
