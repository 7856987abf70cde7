// Layout loading, the tag table, update propagation, drawing and the image cache.
#include <cstdio>
#include <cstdlib>
#include <fstream>

#include "FrontEndSupport.h"
#include "Graphics/ResourceManager.h"
#include "UI/UIRoot.h"

namespace {

// Exercises the interface layer through its public calls: XML layouts become view trees, tags find
// views, updates carry the mouse down the tree, and labels, images and pixels show what is drawn.
// SetUp runs before each test and leaves a childless 640 by 480 root, to which the test attaches a
// layout or views of its own. The root, the tag table, the image cache and `folders` are shared by
// the whole program, so a test that needs other folders or another size changes them first and
// then calls CreateUserInterface again.
class LayoutTest : public frontend_test::FrontEndFixture {
protected:
    void SetUp() override {
        // The base set-up goes first because it puts the object manager and default folders in
        // place. The assignments below then override the folders, and the interface is created
        // last, with the final paths.
        FrontEndFixture::SetUp();
        folders.resourceDirectory = std::string(CLANGAMBIT_TEST_DATA) + "/";
        folders.textures = "frontend/";
        UI::CreateUserInterface(640, 480);
    }
};

TEST_F(LayoutTest, TheRootIsAnInvisibleViewOfTheWindowSize) {
    UI::View* root = UI::GetRoot();
    ASSERT_NE(root, nullptr);
    EXPECT_FLOAT_EQ(root->width, 640);
    EXPECT_FLOAT_EQ(root->height, 480);
    EXPECT_EQ(root->color, (UI::Color{0, 0, 0, 0}));
}

TEST_F(LayoutTest, NestedElementsBecomeNestedViewsWithAddedPositions) {
    UI::View* top = UI::LoadLayout(Layout("layout_nested.xml"));
    ASSERT_NE(top, nullptr);
    UI::View* root = UI::GetRoot();
    // A failed ASSERT leaves the test at once, which protects the indexing on the next line; the
    // EXPECT checks carry on after a failure.
    ASSERT_EQ(root->children.size(), 1u);
    EXPECT_EQ(root->children[0], top);
    EXPECT_EQ(top->parent, root);
    ASSERT_EQ(top->children.size(), 3u);
    UI::View* first = UI::FindView("first");
    UI::View* deep = UI::FindView("deep");
    ASSERT_NE(first, nullptr);
    ASSERT_NE(deep, nullptr);
    EXPECT_EQ(top->children[0], first);
    EXPECT_EQ(deep->parent, first);
    float ax, ay;
    // Writes the sum of the offsets along the parent chain: top (10, 20), `first` (5, 7) and
    // `deep` (1, 2) give (16, 29).
    deep->AbsolutePosition(ax, ay);
    EXPECT_FLOAT_EQ(ax, 10 + 5 + 1);
    EXPECT_FLOAT_EQ(ay, 20 + 7 + 2);
    EXPECT_FLOAT_EQ(first->width, 100);
    EXPECT_FLOAT_EQ(first->height, 50);
    EXPECT_EQ(first->label, "first");
    // The view holds the full path, already joined with the resource and texture folders, not the
    // bare name from the layout.
    EXPECT_EQ(first->image, folders.resourceDirectory + "frontend/red_4x4.png");
}

TEST_F(LayoutTest, MissingAttributesTakeTheirDefaults) {
    UI::LoadLayout(Layout("layout_nested.xml"));
    UI::View* view = UI::FindView("defaults");
    ASSERT_NE(view, nullptr);
    EXPECT_FLOAT_EQ(view->x, 0);
    EXPECT_FLOAT_EQ(view->y, 0);
    // The size defaults to 1 by 1, not to zero like the position.
    EXPECT_FLOAT_EQ(view->width, 1);
    EXPECT_FLOAT_EQ(view->height, 1);
    EXPECT_TRUE(view->label.empty());
    EXPECT_TRUE(view->image.empty());
    EXPECT_FALSE(view->hidden);
    EXPECT_TRUE(view->enabled);
    EXPECT_EQ(view->color, (UI::Color{1, 1, 1, 1}));
    EXPECT_EQ(view->textColor, (UI::Color{0, 0, 0, 1}));
}

TEST_F(LayoutTest, TheHiddenAttributeSetsOnlyTheHiddenFlag) {
    UI::LoadLayout(Layout("layout_hidden.xml"));
    const std::pair<const char*, bool> expected[] = {{"h_true", true},  {"h_false", false},
                                                     {"h_one", true},   {"h_zero", false},
                                                     {"h_seven", true}, {"h_absent", false}};
    for (const auto& [tag, hidden] : expected) {
        SCOPED_TRACE(tag);
        UI::View* view = UI::FindView(tag);
        ASSERT_NE(view, nullptr);
        EXPECT_EQ(view->hidden, hidden);
        // Hidden and disabled are separate states: a hidden view stays enabled and so goes on
        // receiving updates.
        EXPECT_TRUE(view->enabled);
    }
}

TEST_F(LayoutTest, TypesMapToClassesAndUnknownClassesAreSkippedWithTheirChildren) {
    UI::View* top = UI::LoadLayout(Layout("layout_types.xml"));
    ASSERT_NE(top, nullptr);
    EXPECT_NE(Bedrock::Cast<UI::View>(UI::FindView("plain")), nullptr);
    // A cast to the base class also succeeds for derived views, so this failed cast is what shows
    // that `plain` is not a button.
    EXPECT_EQ(Bedrock::Cast<UIButton>(UI::FindView("plain")), nullptr);
    EXPECT_NE(Bedrock::Cast<UIButton>(UI::FindView("button")), nullptr);
    EXPECT_NE(Bedrock::Cast<UISelectionList>(UI::FindView("list")), nullptr);
    // A class that is not registered takes its whole subtree with it. `under_slider` is not moved
    // up to the nearest known parent, which would also upset the child count below.
    EXPECT_EQ(UI::FindView("slider"), nullptr);
    EXPECT_EQ(UI::FindView("under_slider"), nullptr);
    EXPECT_EQ(UI::FindView("scroll"), nullptr);
    // plain, button, list, dup, dup, the untagged one.
    EXPECT_EQ(top->children.size(), 6u);
}

TEST_F(LayoutTest, ALaterTagReplacesAnEarlierOneAndEmptyTagsAreNotEntered) {
    UI::LoadLayout(Layout("layout_types.xml"));
    UI::View* dup = UI::FindView("dup");
    ASSERT_NE(dup, nullptr);
    // Both `dup` views stay in the tree, but the table has one entry per tag and the later view,
    // the one with x = 2, holds it.
    EXPECT_FLOAT_EQ(dup->x, 2);
    // Looks for the key itself, because a null from FindView could not tell a missing entry from
    // an entry holding null.
    EXPECT_EQ(UI::TagTable().count(""), 0u);
    EXPECT_EQ(UI::FindView("nothing here"), nullptr);
}

TEST_F(LayoutTest, AMissingFileOrAnotherRootAddsNothing) {
    EXPECT_EQ(UI::LoadLayout(Layout("no_such_layout.xml")), nullptr);
    EXPECT_EQ(UI::LoadLayout(Layout("layout_wrong_root.xml")), nullptr);
    EXPECT_TRUE(UI::GetRoot()->children.empty());
    EXPECT_TRUE(UI::TagTable().empty());
}

TEST_F(LayoutTest, ClearingEmptiesTheTagTableAndDeletesTheTree) {
    UI::LoadLayout(Layout("layout_nested.xml"));
    int before = GameObjectManager::LiveObjectCount();
    // The root, the top view, `first`, `second`, `deep` and `defaults` are all live here, which
    // makes at least six objects.
    ASSERT_GT(before, 5);
    UI::ClearUserInterface();
    EXPECT_EQ(UI::GetRoot(), nullptr);
    EXPECT_TRUE(UI::TagTable().empty());
    EXPECT_EQ(UI::FindView("first"), nullptr);
    // An upper bound, not an exact count: the five views of the layout must go, and the root goes
    // with them.
    EXPECT_LE(GameObjectManager::LiveObjectCount(), before - 5);
}

TEST_F(LayoutTest, RemovedViewsLeaveTheTagTable) {
    UI::View* top = UI::LoadLayout(Layout("layout_nested.xml"));
    UI::View* first = UI::FindView("first");
    // `deep` hangs below `first`, so removal has to drop the tags of the whole subtree while the
    // sibling `second` keeps its own.
    UI::RemoveChild(top, first);
    EXPECT_EQ(top->children.size(), 2u);
    EXPECT_EQ(UI::FindView("first"), nullptr);
    EXPECT_EQ(UI::FindView("deep"), nullptr);
    EXPECT_NE(UI::FindView("second"), nullptr);
}

// How full the tag table still was as each watcher left the tree.
std::vector<size_t> tagTableSizesSeen;

class TagTableWatcher : public UI::View {
public:
    // Runs while the tree is being deleted, so the size it stores tells whether the table was
    // emptied before the views went (0) or was still shrinking with them. The sizes go to a
    // variable outside the class because they are read after the watchers are gone.
    ~TagTableWatcher() override { tagTableSizesSeen.push_back(UI::TagTable().size()); }
};

// Handed to the object manager by address; static storage keeps that address valid after the
// registering test ends.
Bedrock::Creator<TagTableWatcher> watcherCreator;

// Builds one top element, `groups` elements below it and `viewsPerGroup` leaves in each, all with
// distinct tags. For example, (2, 3) gives 1 + 2 + 6 = 9 elements, the last leaf being "v1_2".
std::string HugeLayout(int groups, int viewsPerGroup) {
    std::string xml = "<ui tag=\"top\">\n";
    for (int g = 0; g < groups; ++g) {
        xml += "<ui tag=\"g" + std::to_string(g) + "\">";
        for (int v = 0; v < viewsPerGroup; ++v)
            xml += "<ui tag=\"v" + std::to_string(g) + "_" + std::to_string(v) + "\" x=\"1\"/>";
        xml += "</ui>\n";
    }
    return xml + "</ui>\n";
}

// Every view that leaves the tree forgets its tags; tearing the whole tree down must not
// make each of them search a table that is being emptied anyway.
TEST_F(LayoutTest, AHugeLayoutIsTornDownWithoutSearchingTheTagTableViewByView) {
    constexpr int kGroups = 200, kViewsPerGroup = 100;
    const std::string xml = HugeLayout(kGroups, kViewsPerGroup);
    const std::string path = frontend_test::WriteTempFile("huge_layout.xml", std::vector<uint8_t>(xml.begin(), xml.end()));
    // Taken after SetUp, so the root is already in this count; the last check of the test depends
    // on that.
    const int liveBefore = GameObjectManager::LiveObjectCount();
    ASSERT_NE(UI::LoadLayout(path), nullptr);
    std::remove(path.c_str());
    // 1 + 200 + 20000 = 20201. Since no tag repeats, the table size and the growth in live objects
    // must both equal this number.
    const size_t views = 1 + kGroups + kGroups * kViewsPerGroup;
    EXPECT_EQ(UI::TagTable().size(), views);
    EXPECT_EQ(GameObjectManager::LiveObjectCount(), liveBefore + int(views));
    // The last leaf of the last group, found only if loading reached the end of the file.
    ASSERT_NE(UI::FindView("v199_99"), nullptr);
    EXPECT_EQ(UI::FindView("v199_99")->parent, UI::FindView("g199"));
    GameObjectManager::Register("TagTableWatcher", &watcherCreator);
    // One watcher in each group spreads the samples over the teardown. If views removed their tags
    // one at a time, watchers destroyed early would still see thousands of entries.
    for (int g = 0; g < kGroups; ++g) {
        Bedrock::Object* watcher = GameObjectManager::Create("TagTableWatcher");
        ASSERT_NE(watcher, nullptr);
        UI::AddChild(UI::FindView("g" + std::to_string(g)), static_cast<TagTableWatcher*>(watcher));
    }
    // Leaves only the sizes recorded by the teardown that follows.
    tagTableSizesSeen.clear();
    UI::ClearUserInterface();
    // Checks two things at once: 200 entries mean that every watcher was destroyed, and the zeros
    // mean that each found the table already empty.
    EXPECT_EQ(tagTableSizesSeen, std::vector<size_t>(kGroups, 0));
    EXPECT_TRUE(UI::TagTable().empty());
    EXPECT_EQ(GameObjectManager::LiveObjectCount(), liveBefore - 1) << "the root and every view are gone";
}

// Records the positions it receives.
class ProbeView : public UI::View {
public:
    // Records first, then hands on to the base class, which passes the update to the children;
    // without that call `inner` would never hear of the mouse.
    void Update(float mx, float my, int buttons) override {
        calls.push_back({mx, my, float(buttons)});
        UI::View::Update(mx, my, buttons);
    }
    std::vector<std::array<float, 3>> calls;
};

TEST_F(LayoutTest, UpdatesReachEnabledChildrenInTheirOwnCoordinates) {
    UI::View* root = UI::GetRoot();
    auto* outer = new ProbeView;  // not factory objects: owned here, attached by hand
    auto* inner = new ProbeView;
    auto* disabled = new ProbeView;
    auto* hidden = new ProbeView;
    outer->SetFrame(100, 50, 200, 200);
    inner->SetFrame(10, 20, 50, 50);
    disabled->enabled = false;
    hidden->hidden = true;
    // Fills the list directly instead of through AddChild. The null entry checks that Update steps
    // over an empty slot.
    outer->children = {inner, nullptr, disabled, hidden};
    root->Update(150, 90, 1);
    ASSERT_EQ(inner->calls.size(), 0u);  // outer is not yet a child of the root
    root->children.push_back(outer);
    root->Update(150, 90, 1);
    ASSERT_EQ(outer->calls.size(), 1u);
    // Each level subtracts its own offset: (150, 90) less (100, 50) is (50, 40) for `outer`, and
    // less (10, 20) is (40, 20) for `inner`.
    EXPECT_FLOAT_EQ(outer->calls[0][0], 50);
    EXPECT_FLOAT_EQ(outer->calls[0][1], 40);
    ASSERT_EQ(inner->calls.size(), 1u);
    EXPECT_FLOAT_EQ(inner->calls[0][0], 40);
    EXPECT_FLOAT_EQ(inner->calls[0][1], 20);
    EXPECT_FLOAT_EQ(inner->calls[0][2], 1);
    EXPECT_TRUE(disabled->calls.empty());
    EXPECT_EQ(hidden->calls.size(), 1u);  // hidden but enabled views still get the mouse
    // Both levels are detached before the deletes, so neither the root nor `outer` still lists a
    // view that no longer exists.
    root->children.pop_back();
    outer->children.clear();
    delete inner;
    delete disabled;
    delete hidden;
    delete outer;
}

TEST_F(LayoutTest, ALayoutHiddenButtonStillReactsToTheMouse) {
    UI::LoadLayout(Layout("layout_nested.xml"));
    auto* button = Bedrock::Cast<UIButton>(UI::FindView("second"));
    ASSERT_NE(button, nullptr);
    ASSERT_TRUE(button->hidden);
    // The top view's offset, the button's offset and 5 pixels more give (55, 85), a point inside
    // the button. No mouse button is down, so the expected state is hover.
    UI::GetRoot()->Update(10 + 40 + 5, 20 + 60 + 5, 0);
    EXPECT_TRUE(button->IsHover());
}

TEST_F(LayoutTest, AViewTwentyFourPixelsHighDrawsTheAGlyphTwentyHigh) {
    // The folder has to change before the interface is created again, so that the UI font is
    // loaded from the game's own textures.
    folders.textures = "../../Resources/Textures/";
    UI::CreateUserInterface(640, 480);
    const Font* font = UI::GetUIFont();
    ASSERT_NE(font, nullptr);
    UI::View* view = GameObjectManager::CreateAs<UI::View>("UIView");
    view->SetFrame(30, 40, 200, 24);
    view->label = "a";
    UI::AddChild(UI::GetRoot(), view);
    std::vector<TextQuad> quads = UI::LabelQuads(*view, *font);
    ASSERT_EQ(quads.size(), 1u);
    // A label is drawn 4 pixels lower than its view is high: 24 - 4 = 20. The quad starts 2 pixels
    // in from the corner, at x = 30 + 2, and its y is negated, -(40 + 2) = -42.
    EXPECT_NEAR(quads[0].h, 20, 1e-4);
    EXPECT_FLOAT_EQ(quads[0].x, 32);
    EXPECT_FLOAT_EQ(quads[0].y, -42);
}

// Labels of the 44-pixel buttons come from the font baked with 40-pixel cells and are drawn
// unscaled; a height no baked font fits falls back to the UI font, scaled as before.
TEST_F(LayoutTest, LabelsUseTheFontBakedForTheirHeight) {
    folders.textures = "../../Resources/Textures/";
    UI::CreateUserInterface(640, 480);
    const Font* uiFont = UI::GetUIFont();
    ASSERT_NE(uiFont, nullptr);
    struct Case {
        float height;
        bool bakedFont;
    };
    // Less the 4 pixels of margin, these heights ask for 40, 20, 39 and 56. The 43 case shows that
    // a near miss does not borrow the 40-pixel font.
    for (const Case& c : {Case{44, true}, Case{24, false}, Case{43, false}, Case{60, false}}) {
        SCOPED_TRACE(c.height);
        const Font* font = UI::GetLabelFont(c.height);
        ASSERT_NE(font, nullptr);
        EXPECT_EQ(font != uiFont, c.bakedFont);
        UI::View* view = GameObjectManager::CreateAs<UI::View>("UIView");
        view->SetFrame(10, 20, 300, c.height);
        view->label = "a";
        UI::AddChild(UI::GetRoot(), view);
        std::vector<TextQuad> quads = UI::LabelQuads(*view, *font);
        ASSERT_EQ(quads.size(), 1u);
        // Holds for both kinds of font: the baked one has the right height at scale 1, and the UI
        // font is scaled to reach it.
        EXPECT_NEAR(quads[0].h, c.height - 4, 1e-4);
        if (c.bakedFont) {
            EXPECT_FLOAT_EQ(UI::LabelScale(*font, c.height), 1.0f);
        }
    }
}

TEST_F(LayoutTest, WithoutTheBakedFontLabelsFallBackToTheUIFont) {
    // A texture folder holding the UI font alone.
    const std::string dir = testing::TempDir() + "/ui_font_only/";
    // With -p the command also succeeds when an earlier run left the folder behind; the quotes
    // keep a path with spaces in one piece.
    ASSERT_EQ(std::system(("mkdir -p '" + dir + "'").c_str()), 0);
    {
        // The enclosing block closes both streams, so the copy is fully written before the
        // interface reads it.
        std::ifstream in(std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/Textures/font22.glf",
                         std::ios::binary);
        std::ofstream out(dir + "font22.glf", std::ios::binary);
        out << in.rdbuf();
    }
    folders.resourceDirectory = testing::TempDir() + "/";
    folders.textures = "ui_font_only/";
    UI::CreateUserInterface(640, 480);
    ASSERT_NE(UI::GetUIFont(), nullptr);
    // 44 is the height that gets a baked font when there is one, so equality here proves the
    // fallback.
    EXPECT_EQ(UI::GetLabelFont(44), UI::GetUIFont());
}

TEST_F(LayoutTest, AFontWithoutAGivesScaleZero) {
    // The range 'A' to 'Z' leaves out lower-case 'a', the glyph that the label scale is measured
    // by; the result is then 0.
    std::vector<uint8_t> bytes = frontend_test::MakeGlf('A', 'Z', 8, 20);
    Font font;
    std::vector<uint8_t> pixels;
    ASSERT_TRUE(font.Parse(bytes.data(), bytes.size(), pixels, "memory"));
    EXPECT_FLOAT_EQ(UI::LabelScale(font, 24), 0);
}

TEST_F(LayoutTest, TheSameImageIsLoadedOnceAndReleasedOnce) {
    UI::LoadLayout(Layout("layout_shared_image.xml"));
    LogCapture log;
    // The capture starts after the layout is loaded, so the single load message counted below must
    // come from drawing. The second draw has to find the image in the cache.
    UI::UpdateAndDrawUserInterface();
    UI::UpdateAndDrawUserInterface();
    const std::string& path = UI::FindView("one")->image;
    ASSERT_EQ(UI::ImageCache().size(), 1u);
    Texture* texture = UI::ImageCache().begin()->second;
    ASSERT_NE(texture, nullptr);
    EXPECT_EQ(texture->GetWidth(), 4);
    EXPECT_EQ(TextureManager::Instance().textures.count(path), 1u);
    // Copied now because clearing the interface deletes the texture, and the name is needed
    // afterwards to find its deletion message.
    std::string textureName = texture->Bedrock::Object::name.ToString();
    auto count = [&](const std::string& text) {
        int n = 0;
        // The comparison adds 1 for each captured line that contains the text, however often it
        // occurs within that line.
        for (const std::string& line : log.lines) n += line.find(text) != std::string::npos;
        return n;
    };
    EXPECT_EQ(count("Loading image from " + path), 1);
    UI::ClearUserInterface();
    EXPECT_EQ(count("Deleting object " + textureName + "."), 1);
    EXPECT_TRUE(UI::ImageCache().empty());
    EXPECT_EQ(TextureManager::Instance().textures.count(path), 0u);
}

// Reads the window pixel at interface coordinates (x, y), y from the top.
std::array<int, 3> PixelAt(int x, int y) {
    unsigned char rgba[4] = {0, 0, 0, 0};
    // OpenGL counts rows from the bottom, so y is flipped: with a 64-pixel window, y = 12 reads
    // row 51.
    glReadPixels(x, frontend_test::kWindowSize - 1 - y, 1, 1, GL_RGBA, GL_UNSIGNED_BYTE, rgba);
    return {rgba[0], rgba[1], rgba[2]};
}

TEST_F(LayoutTest, ViewsDrawAtTheirAbsolutePlaceAndHiddenOnesDoNot) {
    // Makes the interface as large as the window, so that one interface unit is one pixel for
    // PixelAt.
    UI::CreateUserInterface(frontend_test::kWindowSize, frontend_test::kWindowSize);
    UI::View* root = UI::GetRoot();
    auto* holder = GameObjectManager::CreateAs<UI::View>("UIView");
    holder->SetFrame(10, 10, 40, 40);
    holder->color = {0, 0, 1, 1};
    auto* inner = GameObjectManager::CreateAs<UI::View>("UIView");
    inner->SetFrame(5, 5, 10, 10);
    inner->color = {1, 0, 0, 1};
    auto* hidden = GameObjectManager::CreateAs<UI::View>("UIView");
    hidden->SetFrame(20, 20, 10, 10);
    hidden->color = {0, 1, 0, 1};
    hidden->hidden = true;
    UI::AddChild(root, holder);
    UI::AddChild(holder, inner);
    UI::AddChild(holder, hidden);
    glClearColor(0, 0, 0, 1);
    glClear(GL_COLOR_BUFFER_BIT);
    UI::UpdateAndDrawUserInterface();
    glFinish();
    EXPECT_EQ(PixelAt(2, 2), (std::array<int, 3>{0, 0, 0}));
    // The holder covers 10 to 50, `inner` 15 to 25 and the hidden view 30 to 40 on both axes. So
    // (12, 12) shows the holder alone, (20, 20) shows the child drawn over its parent, and (35,
    // 35) would be green if hidden views were drawn.
    EXPECT_EQ(PixelAt(12, 12), (std::array<int, 3>{0, 0, 255}));
    EXPECT_EQ(PixelAt(20, 20), (std::array<int, 3>{255, 0, 0}));
    EXPECT_EQ(PixelAt(35, 35), (std::array<int, 3>{0, 0, 255}));  // hidden green not drawn
}

TEST_F(LayoutTest, ThePostTransformAppliesAfterPlacementAndScaling) {
    UI::CreateUserInterface(frontend_test::kWindowSize, frontend_test::kWindowSize);
    auto* view = GameObjectManager::CreateAs<UI::View>("UIView");
    view->SetFrame(0, 0, 20, 20);
    view->color = {1, 1, 0, 1};
    // Half a view to the right, in the view's unit square.
    view->postTransform = Mat4::Translation(Vec3(0.5f, 0, 0));
    // The matrix is a plain member, so assigning it cannot update this flag; the two have to be
    // kept in step by hand.
    view->postTransformIsIdentity = false;
    UI::AddChild(UI::GetRoot(), view);
    glClear(GL_COLOR_BUFFER_BIT);
    UI::UpdateAndDrawUserInterface();
    glFinish();
    // Half of 20 pixels moves the view from 0-20 to 10-30, which uncovers x = 5 and covers x = 25.
    // If the shift came before scaling and counted in pixels, it would be half a pixel and both
    // checks would fail.
    EXPECT_EQ(PixelAt(5, 10), (std::array<int, 3>{0, 0, 0}));
    EXPECT_EQ(PixelAt(25, 10), (std::array<int, 3>{255, 255, 0}));
}

}  // namespace
