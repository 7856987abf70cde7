// The selection list: rows from the delegate, hover, selection and refused rows.
#include <set>

#include "FrontEndSupport.h"
#include "UI/UIRoot.h"

using frontend_test::SetLeftButton;

namespace {

// Drives a single selection list with a scripted delegate and simulated mouse moves. The delegate
// answers the list's questions from `rows` and `refused` and appends every notification to
// `calls`, so comparing one string checks both which calls came and in what order. Tests set those
// fields before Reload, which reads the rows, and then send the pointer through Move or OverRow.
// Those helpers store the global button state before calling Update on the list.
struct ListRecorder : UISelectionList::Delegate {
    int GetCount(UISelectionList*) override { return rows; }
    std::string GetLabel(UISelectionList*, int i) override { return "row " + std::to_string(i); }
    void OnSelect(UISelectionList*, int i) override { calls += "select " + std::to_string(i) + " "; }
    void OnReload(UISelectionList*) override { calls += "reload "; }
    bool CanHover(UISelectionList*, int i) override { return refused.count(i) == 0; }
    // An index of -1 stands for no row: entering row 0 records "hover -1>0 " and leaving it again
    // "hover 0>-1 ".
    void OnHoverChanged(UISelectionList*, int from, int to) override {
        calls += "hover " + std::to_string(from) + ">" + std::to_string(to) + " ";
    }
    int rows = 3;
    std::set<int> refused;
    std::string calls;
};

class SelectionListTest : public frontend_test::FrontEndFixture {
protected:
    void SetUp() override {
        FrontEndFixture::SetUp();
        list = GameObjectManager::CreateAs<UISelectionList>("UISelectionList");
        // The height of 30 is that of one row, not of the whole list. Update takes positions in
        // the list's own space, so the (5, 5) offset plays no part in the coordinates used below.
        list->SetFrame(5, 5, 200, 30);
    }
    // Pointer over row `row` (or outside for -1); press: the left button went down now.
    void Move(float x, float y, bool press = false, bool held = false) {
        // `press` gives down now and up before, which is a fresh click; `held` gives down in both
        // frames; neither gives up in both.
        SetLeftButton(press || held, held);
        list->Update(x, y, (press || held) ? 1 : 0);
    }
    // Aims at the middle of a row: row 2 gives y = 75, within 60 to 90, and -1 gives -15, above
    // the list.
    void OverRow(int row, bool press = false) { Move(100, row * 30.0f + 15, press); }
    void Reloaded() {
        list->SetDelegate(&recorder);
        list->Reload();
        // Drops the "reload " entry, so that expected strings start with the first mouse move.
        recorder.calls.clear();
    }
    UISelectionList* list = nullptr;
    ListRecorder recorder;
};

TEST_F(SelectionListTest, SetFrameMakesOnePlaceholderRowAndHidesTheList) {
    ASSERT_EQ(list->children.size(), 1u);
    EXPECT_EQ(list->count, 1u);
    UI::View* row = list->children[0];
    EXPECT_NE(Bedrock::Cast<UISelectionList::Element>(row), nullptr);
    EXPECT_EQ(row->label, "Label");
    EXPECT_FLOAT_EQ(row->x, 0);
    EXPECT_FLOAT_EQ(row->width, 200);
    EXPECT_FLOAT_EQ(row->height, 30);
    // Alpha 0 hides only the list's own background; the rows have colours of their own.
    EXPECT_EQ(list->color, (UI::Color{1, 1, 1, 0}));
    EXPECT_TRUE(list->label.empty());
}

TEST_F(SelectionListTest, ReloadBuildsRowsFromTheDelegate) {
    // Set before Reload, because that is when the rows take over the list's image.
    list->image = "rows.png";
    list->SetDelegate(&recorder);
    list->Reload();
    ASSERT_EQ(list->children.size(), 3u);
    EXPECT_EQ(list->count, 3u);
    for (int i = 0; i < 3; ++i) {
        UI::View* row = list->children[size_t(i)];
        EXPECT_FLOAT_EQ(row->y, 30.0f * i);
        EXPECT_FLOAT_EQ(row->height, 30);
        EXPECT_FLOAT_EQ(row->width, 200);
        EXPECT_EQ(row->label, "row " + std::to_string(i));
        EXPECT_EQ(row->image, "rows.png");
        EXPECT_EQ(row->parent, list);
    }
    EXPECT_EQ(recorder.calls, "reload ");
    EXPECT_TRUE(list->IsNormal());
    EXPECT_EQ(list->hover, -1);
    EXPECT_EQ(list->selected, -1);
}

TEST_F(SelectionListTest, ReloadWithoutADelegateDoesNothing) {
    list->Reload();
    // The one child is still the placeholder row made by SetFrame.
    EXPECT_EQ(list->children.size(), 1u);
}

TEST_F(SelectionListTest, HoveringMovesTheHighlightAndTellsTheDelegate) {
    Reloaded();
    auto* row0 = list->Row(0);
    auto* row1 = list->Row(1);
    OverRow(0);  // Normal -> Hover
    EXPECT_TRUE(list->IsHover());
    EXPECT_EQ(list->hover, 0);
    EXPECT_EQ(row0->color, row0->hoverColor);
    OverRow(1);
    EXPECT_EQ(list->hover, 1);
    EXPECT_EQ(list->previousHover, 0);
    EXPECT_EQ(row0->color, row0->normalColor);
    EXPECT_EQ(row1->color, row1->hoverColor);
    OverRow(1);  // same row: nothing new
    Move(-5, 15);
    EXPECT_TRUE(list->IsNormal());
    EXPECT_EQ(list->hover, -1);
    EXPECT_EQ(recorder.calls, "hover -1>0 hover 0>1 hover 1>-1 ");
}

TEST_F(SelectionListTest, ClickingARowSelectsItAndLeavingResetsItsColours) {
    Reloaded();
    OverRow(2);
    // The click comes after a plain hover, so the list passes through Normal, Hover and Clicked in
    // turn.
    OverRow(2, true);
    EXPECT_TRUE(list->IsClicked());
    EXPECT_EQ(list->selected, 2);
    EXPECT_EQ(list->Row(2)->color, list->Row(2)->clickedColor);
    Move(100, 75, false, true);  // still held: stays clicked
    EXPECT_TRUE(list->IsClicked());
    Move(100, 75);  // released inside
    EXPECT_TRUE(list->IsHover());
    Move(300, 75);
    EXPECT_TRUE(list->IsNormal());
    // Leaving the list resets the row's colour but not the selection.
    EXPECT_EQ(list->selected, 2);
    EXPECT_EQ(list->Row(2)->color, list->Row(2)->normalColor);
    EXPECT_EQ(recorder.calls, "hover -1>2 select 2 hover 2>-1 ");
}

TEST_F(SelectionListTest, EdgesAreOutside) {
    Reloaded();
    // The borders themselves are outside: 0 and 200 across, 0 and 3 * 30 = 90 down. Half a unit
    // inside the far corner, y = 89.5 still falls in row 2.
    const std::pair<float, float> outside[] = {{0, 15}, {200, 15}, {100, 0}, {100, 90}};
    for (auto [x, y] : outside) {
        Move(x, y);
        EXPECT_TRUE(list->IsNormal()) << x << "," << y;
    }
    Move(199.5f, 89.5f);
    EXPECT_TRUE(list->IsHover());
    EXPECT_EQ(list->hover, 2);
}

TEST_F(SelectionListTest, AListWithNoRowsNeverLeavesNormal) {
    recorder.rows = 0;
    Reloaded();
    EXPECT_TRUE(list->children.empty());
    Move(100, 1);
    Move(100, 1, true);
    EXPECT_TRUE(list->IsNormal());
    EXPECT_EQ(recorder.calls, "");
}

TEST_F(SelectionListTest, ReloadWithoutRowsSpansTheList) {
    recorder.rows = 0;
    Reloaded();
    recorder.rows = 2;
    // The previous reload removed even the placeholder, so the width of 200 and row height of 30
    // have to be remembered by the list, not read from an existing row.
    list->Reload();
    ASSERT_EQ(list->children.size(), 2u);
    EXPECT_FLOAT_EQ(list->children[1]->x, 0);
    EXPECT_FLOAT_EQ(list->children[1]->y, 30);
    EXPECT_FLOAT_EQ(list->children[1]->width, 200);
    EXPECT_FLOAT_EQ(list->children[1]->height, 30);
}

TEST_F(SelectionListTest, ANegativeCountGivesNoRows) {
    recorder.rows = -4;
    Reloaded();
    // The count is unsigned, so a negative answer has to become 0; converted as it stands, -4
    // would be a huge number of rows.
    EXPECT_EQ(list->count, 0u);
    EXPECT_TRUE(list->children.empty());
}

TEST_F(SelectionListTest, ARefusedRowIsNeitherHighlightedNorSelected) {
    recorder.refused = {2};
    Reloaded();
    // Straight onto the refused row.
    OverRow(2);
    EXPECT_EQ(list->Row(2)->color, list->Row(2)->normalColor);
    OverRow(2, true);
    EXPECT_EQ(list->selected, -1);
    // From an allowed row onto the refused one, then a click there.
    Move(300, 15);
    OverRow(1);
    OverRow(2);
    // The highlight stays on the last allowed row while the pointer is on the refused one. The
    // click that follows must select neither row 2 nor the still highlighted row 1.
    EXPECT_EQ(list->hover, 1);
    EXPECT_EQ(list->Row(2)->color, list->Row(2)->normalColor);
    OverRow(2, true);
    EXPECT_EQ(list->selected, -1);
    EXPECT_FALSE(list->IsClicked());
    EXPECT_EQ(recorder.calls.find("select"), std::string::npos) << recorder.calls;
}

TEST_F(SelectionListTest, RowsDoNotReceiveTheMouse) {
    Reloaded();
    auto* probe = GameObjectManager::CreateAs<UIButton>("UIButton");
    // Large enough to contain the pointer at (100, 15), so a forwarded update would put the button
    // into hover and set its mouseX to 100.
    probe->SetFrame(0, 0, 200, 200);
    UI::AddChild(list, probe);
    OverRow(0);
    EXPECT_TRUE(probe->IsNormal());
    EXPECT_LT(probe->mouseX, 0);
}

}  // namespace
