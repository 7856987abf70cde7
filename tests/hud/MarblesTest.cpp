// The action-point marbles: layout, available and spent, the preview of a pending cost.
#include "HudTestSupport.h"

using namespace hud_test;

namespace {

// Reads the strip of five marbles through the image each child view shows. SetUp gives it a frame
// and three images and then calls Build; the tests change the available count, the preview or the
// images and compare the result from left to right. Available marbles come first, spent ones fill
// the rest, and a preview marks the last of the available ones. Build also resets the counts to
// five available and no preview, and the tests call it again after changing the frame.
class MarblesTest : public HudTest {
protected:
    void SetUp() override {
        HudTest::SetUp();
        marbles = Make<UIMarbles>("UIMarbles");
        marbles->SetFrame(36, 3.5f, 100, 20);
        marbles->SetAvailableImage("marble-gold-icon.png");
        marbles->SetSpentImage("marble-platinum-icon.png");
        marbles->SetPreviewImage("marble-red-icon.png");
        marbles->Build();
    }
    // One letter per marble: A available (gold), S spent (platinum), P preview (red).
    std::string Pattern() const {
        // An image outside the three roles becomes '?', which no expected pattern contains, so a
        // wrong or missing image fails the comparison.
        std::string p;
        for (const UI::View* m : marbles->children) {
            if (m->image == TextureFile("marble-gold-icon.png")) p += 'A';
            else if (m->image == TextureFile("marble-platinum-icon.png")) p += 'S';
            else if (m->image == TextureFile("marble-red-icon.png")) p += 'P';
            else p += '?';
        }
        return p;
    }
    UIMarbles* marbles = nullptr;
};

// Each marble is a square of the strip's height, and the step is (width - height) / 4, so the last
// one ends at the right edge. For 60 x 8 the step is 13 and the fifth marble runs from 52 to 60.
struct LayoutCase {
    float width, height;
    float xs[5];
};

TEST_F(MarblesTest, BuildSpreadsFiveSquareMarblesOverTheWidth) {
    const LayoutCase cases[] = {
        {100, 20, {0, 20, 40, 60, 80}},
        {120, 20, {0, 25, 50, 75, 100}},
        {60, 8, {0, 13, 26, 39, 52}},
    };
    for (const LayoutCase& c : cases) {
        marbles->SetFrame(0, 0, c.width, c.height);
        marbles->Build();
        ASSERT_EQ(marbles->children.size(), 5u);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(FrameOf(marbles->children[i]), (Frame{c.xs[i], 0, c.height, c.height}))
                << "marble " << i << " of a " << c.width << " x " << c.height << " strip";
            EXPECT_EQ(marbles->Marble(unsigned(i)), marbles->children[i]);
            EXPECT_EQ(marbles->children[i]->parent, marbles);
        }
        EXPECT_EQ(Pattern(), "AAAAA");
        EXPECT_EQ(marbles->available, 5u);
        EXPECT_EQ(marbles->preview, 0u);
        EXPECT_EQ(marbles->color.a, 0) << "the holder itself draws nothing";
    }
}

TEST_F(MarblesTest, BuildAgainReplacesTheMarbles) {
    // Leaves the freshly built state first, so the full row below proves that Build resets the
    // count.
    marbles->SetAvailable(2);
    const int live = GameObjectManager::LiveObjectCount();
    marbles->Build();
    EXPECT_EQ(GameObjectManager::LiveObjectCount(), live);
    EXPECT_EQ(Pattern(), "AAAAA");
    EXPECT_EQ(marbles->available, 5u);
}

// previewKept is the preview limited to the available count: 2 available with a preview of 3 keeps
// 2 and gives PPSSS. Marks run leftwards from the last available marble, so 4 available with a
// preview of 2 gives AAPPS.
struct MarbleCase {
    unsigned available, preview;
    const char* pattern;
    unsigned previewKept;
};

TEST_F(MarblesTest, AvailableSpentAndPreviewMarbles) {
    const MarbleCase cases[] = {
        {5, 0, "AAAAA", 0}, {3, 0, "AAASS", 0}, {0, 0, "SSSSS", 0}, {5, 1, "AAAAP", 1},
        {5, 3, "AAPPP", 3}, {4, 2, "AAPPS", 2}, {5, 5, "PPPPP", 5}, {2, 3, "PPSSS", 2},
        {1, 5, "PSSSS", 1}, {0, 2, "SSSSS", 0}, {3, 3, "PPPSS", 3},
    };
    // The same strip goes through all the cases without a new Build, so marks left over from one
    // case would show in the next.
    for (const MarbleCase& c : cases) {
        marbles->SetAvailable(c.available);
        marbles->SetPreview(c.preview);
        EXPECT_EQ(Pattern(), c.pattern) << c.available << " available, preview " << c.preview;
        EXPECT_EQ(marbles->preview, c.previewKept);
        EXPECT_EQ(marbles->available, c.available);
    }
}

TEST_F(MarblesTest, SetAvailableClearsThePreview) {
    marbles->SetAvailable(4);
    marbles->SetPreview(2);
    // Setting the same number again still has to drop the preview.
    marbles->SetAvailable(4);
    EXPECT_EQ(Pattern(), "AAAAS");
    EXPECT_EQ(marbles->preview, 0u);
}

TEST_F(MarblesTest, ASmallerPreviewLeavesNoStaleMarks) {
    marbles->SetAvailable(5);
    marbles->SetPreview(4);
    // The preview of 4 marked indices 1 to 4; going down to 1 has to turn 1 to 3 back to
    // available.
    marbles->SetPreview(1);
    EXPECT_EQ(Pattern(), "AAAAP");
}

TEST_F(MarblesTest, MoreAvailableThanMarblesMarksTheLastMarble) {
    marbles->SetAvailable(7);
    EXPECT_EQ(Pattern(), "AAAAA");
    marbles->SetPreview(2);
    EXPECT_EQ(Pattern(), "AAAAP") << "indices 6 and 5 clamp to the last marble";
}

TEST_F(MarblesTest, NewImagesGoToTheMarblesOfTheirRole) {
    marbles->SetAvailable(3);
    marbles->SetPreview(1);  // A A P S S
    // All three roles are on show, so an image sent to the wrong role would be noticed.
    marbles->SetAvailableImage("gold2.png");
    marbles->SetSpentImage("platinum2.png");
    marbles->SetPreviewImage("red2.png");
    const char* expected[] = {"gold2.png", "gold2.png", "red2.png", "platinum2.png", "platinum2.png"};
    for (int i = 0; i < 5; ++i) EXPECT_EQ(marbles->children[i]->image, TextureFile(expected[i])) << "marble " << i;
    // The fields keep the bare file name, while the marbles hold the full texture path.
    EXPECT_EQ(marbles->availableImage, "gold2.png");
    EXPECT_EQ(marbles->spentImage, "platinum2.png");
    EXPECT_EQ(marbles->previewImage, "red2.png");
}

TEST_F(MarblesTest, OperationsBeforeBuildDoNothingHarmful) {
    UIMarbles* bare = Make<UIMarbles>("UIMarbles");
    bare->SetAvailable(3);
    bare->SetPreview(2);
    bare->SetPreviewImage("x.png");
    EXPECT_TRUE(bare->children.empty());
    EXPECT_EQ(bare->Marble(0), nullptr);
    // The preview is limited by the stored count of 3, not by the number of marbles, which is
    // still zero.
    EXPECT_EQ(bare->preview, 2u);
}

}  // namespace
