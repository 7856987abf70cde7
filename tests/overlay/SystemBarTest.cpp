// The rows of the "System" tweak bar: order, groups, live values and the volume sliders.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "Audio/AudioSystem.h"
#include "Engine/Engine.h"
#include "Engine/OverlaySystemBar.h"
#include "GameObjects/GameObjectManager.h"
#include "GameObjects/Name.h"
#include "Network/Session.h"

namespace {

// An empty class whose only use is to be counted: no other test creates it, so its row starts at
// zero.
class Gadget : public Bedrock::Object {};
// At namespace scope because its address is handed to the object manager, which is used until the
// last test ends.
Bedrock::Creator<Gadget> gadgetCreator;

// The result points into the caller's vector and is valid only while that vector lives unchanged.
// A label without a row gives null.
const TweakRow* Find(const std::vector<TweakRow>& rows, const std::string& label) {
    for (const TweakRow& row : rows)
        if (row.label == label) return &row;
    return nullptr;
}

// The rows take their values from globals: the session, the engine's frame time, the volumes and
// the object counts. Each test builds the rows first and changes the globals afterwards, so a
// value copied while building the bar would fail. TearDown puts the globals back.
class SystemBar : public ::testing::Test {
protected:
    static void SetUpTestSuite() {
        GameObjectManager::Init();
        GameObjectManager::Register("BarGadget", &gadgetCreator);
    }
    void TearDown() override {
        // This runs after each test, while the class is registered once for the suite; later tests
        // still create gadgets, so the registration has to outlast it. It also has to clear
        // gadgets a test leaves alive, since another test expects a count of 0.
        GameObjectManager::Shutdown();
        session.localAddressText.clear();
        session.remoteAddressText.clear();
        session.sessionState = Disconnected;
        session.bytesSent = session.bytesReceived = 0;
        engine.deltaTime = 0;
        musicVolume = soundVolume = 1;
    }
};

TEST_F(SystemBar, RowsInTheirOrderAndGroups) {
    const std::vector<TweakRow> rows = MakeSystemBarRows();
    std::vector<std::pair<std::string, std::string>> expected = {
        {"Frame Rate", ""}, {"Frame Time", ""}, {"Graphics Time", "Graphics"}, {"Game Objects", "Objects"}};
    // The name table depends on what else the process has registered, so this part of the list is
    // taken from the table instead of being written out. Index 0 gets no row.
    for (size_t i = 1; i < NameTable::Size(); ++i) expected.push_back({*NameTable::Get(uint16_t(i)), "Objects"});
    for (const char* label : {"IP Address", "Remote Address", "Connected", "Sent bytes", "Received bytes"})
        expected.push_back({label, "Network"});
    expected.push_back({"BGM Volume", "Audio"});
    expected.push_back({"FX Volume", "Audio"});
    std::vector<std::pair<std::string, std::string>> actual;
    for (const TweakRow& row : rows) actual.push_back({row.label, row.group});
    EXPECT_EQ(actual, expected);
    // The comparison above would also pass with a table that lacked these names; these two checks
    // rule that out.
    ASSERT_NE(Find(rows, "BarGadget"), nullptr);
    EXPECT_NE(Find(rows, "Class"), nullptr);
    // Works both ways: the two volume rows must be sliders, and no other row may be one.
    for (const TweakRow& row : rows)
        EXPECT_EQ(row.kind == TweakKind::Volume, row.label == "BGM Volume" || row.label == "FX Volume") << row.label;
}

TEST_F(SystemBar, ObjectCountsAreLive) {
    const std::vector<TweakRow> rows = MakeSystemBarRows();
    const TweakRow& gadgets = *Find(rows, "BarGadget");
    const TweakRow& all = *Find(rows, "Game Objects");
    EXPECT_EQ(TweakValueText(gadgets), "0");
    // The first object of a class also brings its class descriptor to life.
    GameObjectManager::Delete(GameObjectManager::Create("BarGadget"));
    // Read only now, after one gadget has been created and deleted, so that the difference checked
    // below comes from the two new gadgets alone.
    const std::string before = TweakValueText(all);
    Bedrock::Object* a = GameObjectManager::Create("BarGadget");
    GameObjectManager::Create("BarGadget");
    EXPECT_EQ(TweakValueText(gadgets), "2");
    // The total includes objects other than gadgets, so only its growth by two is fixed.
    EXPECT_EQ(std::stoi(TweakValueText(all)), std::stoi(before) + 2);
    GameObjectManager::Delete(a);
    EXPECT_EQ(TweakValueText(gadgets), "1");
}

TEST_F(SystemBar, AClassNamedAfterTheBarWasMadeHasNoRowAndHarmsNone) {
    const std::vector<TweakRow> rows = MakeSystemBarRows();
    // The name table grows after the rows were built. The bar must neither gain a row from this
    // nor lose track of the names it already shows.
    NameTable::FindOrAdd("NamedLaterForTheBar");
    for (const TweakRow& row : rows) EXPECT_NE(row.label, "NamedLaterForTheBar");
    EXPECT_EQ(TweakValueText(*Find(rows, "BarGadget")), "0");
}

TEST_F(SystemBar, FrameFiguresAndGraphicsTime) {
    const std::vector<TweakRow> rows = MakeSystemBarRows();
    engine.deltaTime = 0;
    // The rate is the inverse of the frame time, so a time of zero needs its own answer instead of
    // a division: 0. With 0.02 seconds it is 1 / 0.02 = 50.
    EXPECT_EQ(TweakValueText(*Find(rows, "Frame Rate")), "0.0000");  // the first frame has no rate
    engine.deltaTime = 0.02;
    EXPECT_EQ(TweakValueText(*Find(rows, "Frame Rate")), "50.0000");
    EXPECT_EQ(TweakValueText(*Find(rows, "Frame Time")), "0.0200");
    graphicsTime = 0.0042;
    EXPECT_EQ(TweakValueText(*Find(rows, "Graphics Time")), "0.0042");
    // TearDown does not reset this global, so the test does it itself.
    graphicsTime = 0;
}

TEST_F(SystemBar, NetworkRows) {
    const std::vector<TweakRow> rows = MakeSystemBarRows();
    session.localAddressText = "192.168.100.200:2000-too-long";
    session.remoteAddressText = "10.0.0.7";
    session.bytesSent = 1234;
    session.bytesReceived = 56;
    EXPECT_EQ(TweakValueText(*Find(rows, "IP Address")), "192.168.100.200:");  // at most 16
    // The address is already set in the session, yet stays hidden until the state is one of the
    // two connected ones.
    EXPECT_EQ(TweakValueText(*Find(rows, "Remote Address")), "");            // not connected
    EXPECT_EQ(TweakValueText(*Find(rows, "Connected")), "false");
    EXPECT_EQ(TweakValueText(*Find(rows, "Sent bytes")), "1234");
    EXPECT_EQ(TweakValueText(*Find(rows, "Received bytes")), "56");
    for (SessionState connected : {HostConnected, ClientConnected}) {
        session.sessionState = connected;
        EXPECT_EQ(TweakValueText(*Find(rows, "Remote Address")), "10.0.0.7");
        EXPECT_EQ(TweakValueText(*Find(rows, "Connected")), "true");
    }
    // Waiting for a peer is not a connection, so the row goes back to false.
    session.sessionState = Listening;
    EXPECT_EQ(TweakValueText(*Find(rows, "Connected")), "false");
}

TEST_F(SystemBar, VolumeSlidersSetTheVolumesInHundredths) {
    const std::vector<TweakRow> rows = MakeSystemBarRows();
    const TweakRow& bgm = *Find(rows, "BGM Volume");
    const TweakRow& fx = *Find(rows, "FX Volume");
    EXPECT_EQ(TweakValueText(bgm), "1.00");
    EXPECT_EQ(TweakValueText(fx), "1.00");
    struct Case {
        float moved, volume;
    } cases[] = {{0.5f, 0.5f}, {0.334f, 0.33f}, {0.336f, 0.34f}, {-0.2f, 0}, {1.7f, 1}, {0, 0}, {1, 1}};
    for (const Case& c : cases) {
        // The value is rounded to hundredths and held between 0 and 1: 0.334 gives 0.33, 0.336
        // gives 0.34, -0.2 gives 0 and 1.7 gives 1.
        fx.set(c.moved);
        EXPECT_FLOAT_EQ(soundVolume, c.volume) << c.moved;
        // Checked at every step, so a slider wired to the wrong volume is noticed at once.
        EXPECT_FLOAT_EQ(musicVolume, 1.0f);
    }
    bgm.set(0.25f);
    EXPECT_FLOAT_EQ(musicVolume, 0.25f);
    EXPECT_EQ(TweakValueText(bgm), "0.25");
    soundVolume = 0.75f;  // set elsewhere: the slider shows it
    EXPECT_EQ(TweakValueText(fx), "0.75");
}

}  // namespace
