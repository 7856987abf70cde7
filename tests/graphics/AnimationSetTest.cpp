/*
 * Checks how an animation set is read from XML and how its clock moves through the clips. The
 * tests parse a small document, often the synthetic seventeen-clip one, load it, then compare the
 * stored times or drive the set with SetClip and Update. The end of each clip is covered,
 * including the global callback that clip 16 fires. The last test loads the animation files from
 * the source tree.
 */
#include <gtest/gtest.h>
#include <tinyxml2.h>

#include <string>

#include "Graphics/AnimationSet.h"
#include "core/LogCapture.h"

namespace {

// 17 clips; clip i runs from frame 30 i to 30 i + 15 (so from i to i + 0.5 seconds).
std::string SeventeenClips() {
    std::string xml = "<animset frames=\"600\">";
    for (int i = 0; i < 17; ++i)
        xml += "<clip start=\"" + std::to_string(30 * i) + "\" end=\"" + std::to_string(30 * i + 15) + "\"/>";
    return xml + "</animset>";
}

// The document dies on return, so the set must have copied what it needs. A failed load is
// reported but does not stop the calling test.
AnimationSet Loaded(const std::string& xml) {
    tinyxml2::XMLDocument document;
    document.Parse(xml.c_str());
    AnimationSet set;
    EXPECT_TRUE(set.Load(document));
    return set;
}

int stopped = 0;
void CountShockWaveStop() { ++stopped; }

}  // namespace

TEST(AnimationSet, ReadsClipTimesAsFramesAtThirtyPerSecond) {
    AnimationSet set = Loaded(SeventeenClips());
    EXPECT_EQ(set.frames, 600u);
    // 600 frames at 30 per second make 20 seconds.
    EXPECT_FLOAT_EQ(set.duration, 20);
    EXPECT_FLOAT_EQ(set.ClipStart(3), 3);
    EXPECT_FLOAT_EQ(set.ClipEnd(3), 3.5f);
    EXPECT_EQ(set.GetClip(), 0);
    EXPECT_EQ(set.GetTime(), 0);
}

TEST(AnimationSet, ElementNamesDoNotMatterOnlyTheirOrder) {
    AnimationSet set = Loaded("<animset frames=\"90\"><a start=\"3\" end=\"6\"/><zz start=\"9\" end=\"12.5\"/>"
                              "<a/><a/><a/><a/><a/><a/><a/><a/><a/><a/><a/><a/><a/><a/><a/></animset>");
    EXPECT_FLOAT_EQ(set.ClipStart(0), 0.1f);
    // Frame numbers may be fractional: 12.5 must not be cut to 12 before the division.
    EXPECT_FLOAT_EQ(set.ClipEnd(1), 12.5f / 30);
}

TEST(AnimationSet, FewerThanSeventeenClipsWarnsAndLeavesTheRestAtZero) {
    // The capture has to exist before the load, which is when the warning is written.
    LogCapture log;
    AnimationSet set = Loaded("<animset frames=\"300\"><c start=\"30\" end=\"60\"/></animset>");
    EXPECT_NE(log.All().find("Warning: Insufficient animation tracks!\r\n"), std::string::npos);
    ASSERT_FALSE(log.channels.empty());
    EXPECT_EQ(log.channels.back(), unsigned(LOG_WARNING));
    EXPECT_FLOAT_EQ(set.ClipStart(0), 1);
    EXPECT_EQ(set.ClipStart(16), 0);
    EXPECT_EQ(set.ClipEnd(16), 0);
}

TEST(AnimationSet, ClipEndTable) {
    struct Case {
        int clip;
        int next;  // the clip playing after the end
        bool loops;
    } cases[] = {{0, 1, false},   {1, 1, true},   {2, 1, false},  {3, 1, false}, {4, 1, false},  {5, 1, false},
                 {6, 6, true},    {7, 7, true},   {8, 1, false},  {9, 1, false}, {10, 1, false}, {11, 12, false},
                 {12, 12, true},  {13, 14, false}, {14, 14, true}, {15, 1, false}, {16, 1, false}};
    for (const Case& c : cases) {
        AnimationSet set = Loaded(SeventeenClips());
        set.SetClip(c.clip);
        set.Update(0.3f);
        EXPECT_EQ(set.GetClip(), c.clip) << "still inside clip " << c.clip;
        // The clock is now 0.1 s past the end. A looping clip carries that overrun into its next
        // round, while any other clip drops it and the next clip begins exactly at its start.
        set.Update(0.3f);  // 0.6 s into a 0.5 s clip
        EXPECT_EQ(set.GetClip(), c.next) << "after clip " << c.clip;
        if (c.loops)
            EXPECT_NEAR(set.GetTime(), set.ClipStart(c.clip) + 0.1f, 1e-4f) << "clip " << c.clip;
        else
            EXPECT_FLOAT_EQ(set.GetTime(), set.ClipStart(c.next)) << "clip " << c.clip;
    }
}

TEST(AnimationSet, WingStrikeEndStopsTheShockWave) {
    onWingStrikeClipEnd = CountShockWaveStop;
    stopped = 0;
    AnimationSet set = Loaded(SeventeenClips());
    set.SetClip(16);
    set.Update(0.6f);
    EXPECT_EQ(stopped, 1);
    set.SetClip(5);
    set.Update(0.6f);
    EXPECT_EQ(stopped, 1);
    // The callback is global, so it is cleared to keep later tests from calling the counter.
    onWingStrikeClipEnd = nullptr;
}

TEST(AnimationSet, ClipsOutsideTheTableAreIgnored) {
    AnimationSet set = Loaded(SeventeenClips());
    set.SetClip(17);
    set.SetClip(-1);
    EXPECT_EQ(set.GetClip(), 0);
    set.SwitchToClip(4);
    set.SetTime(4.2f);
    // Clip 4 runs from 4.0 to 4.5 s, so a restart would show as 4.0.
    set.SwitchToClip(4);  // already playing: keeps its time
    EXPECT_FLOAT_EQ(set.GetTime(), 4.2f);
}

TEST(AnimationSet, ShippedSetsHoldSeventeenClipsInsideTheirFrames) {
    // Both spellings are loaded, so on a case-sensitive file system both files must exist.
    for (const char* name : {"Humanoid_anim.xml", "humanoid_anim.xml", "Dragon_anim.xml"}) {
        const std::string path = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/XML/" + name;
        tinyxml2::XMLDocument document;
        if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
            ADD_FAILURE() << path << " missing";
            continue;
        }
        LogCapture log;
        AnimationSet set;
        ASSERT_TRUE(set.Load(document));
        EXPECT_EQ(log.All().find("Insufficient"), std::string::npos) << name;
        for (int c = 0; c < AnimationSet::kClipCount; ++c) {
            // The strict comparison also catches a clip left at zero, whose start and end would be
            // equal.
            EXPECT_LT(set.ClipStart(c), set.ClipEnd(c)) << name << " clip " << c;
            EXPECT_LE(set.ClipEnd(c), set.duration) << name << " clip " << c;
        }
    }
}
