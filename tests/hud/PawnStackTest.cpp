// The turn-order strip: its layout, the entries, the arrows of the acting unit's later turns.
#include <map>

#include "HudTestSupport.h"
#include "StackManager.h"

using namespace hud_test;

namespace {

class PawnStackTest : public HudTest {
protected:
    // The strip is laid out by Init before the test starts. Its height of 340 holds the panel of
    // 96 and six entries of 40 below it, 336 in all.
    void SetUp() override {
        HudTest::SetUp();
        stack = Make<UIPawnStack>("UIPawnStack");
        stack->Init(839, 120, 180, 340);
    }
    // Fills the board row by row so that no two units ask for the same tile: the 14th pawn goes to
    // column 13 % 13 = 0 of row 13 / 13 = 1.
    RunePawn* Spawn(const char* cls, int team) {
        RunePawn* p = roster.SpawnPawn(cls, team, nextColumn % 13, nextColumn / 13);
        ++nextColumn;
        EXPECT_NE(p, nullptr) << cls;
        return p;
    }
    // An entry refers to its unit by object name, so the same pawn may appear several times in one
    // order, as it does when it acts again.
    static std::vector<StackEntry> Order(std::initializer_list<RunePawn*> pawns) {
        std::vector<StackEntry> order;
        for (RunePawn* p : pawns) order.push_back({p->name.ToString(), 10, 0, 0});
        return order;
    }
    // The indices of the visible arrows as one string of digits. Arrow i belongs to position i +
    // 1, as position 0 is the acting unit and has no arrow; "24" thus means positions 3 and 5.
    std::string VisibleArrows() const {
        std::string shown;
        for (int i = 0; i < UIPawnStack::kEntryCount; ++i)
            if (!stack->arrows[i]->hidden) shown += std::to_string(i);
        return shown;
    }
    UIPawnStack* stack = nullptr;
    int nextColumn = 0;
};

TEST_F(PawnStackTest, InitBuildsPanelEntriesAndArrows) {
    EXPECT_EQ(FrameOf(stack), (Frame{839, 120, 180, 340}));
    EXPECT_EQ(stack->color.a, 0) << "the holder itself draws nothing";
    EXPECT_EQ(FrameOf(stack->currentPanel), (Frame{0, 0, 180, 96}));
    EXPECT_EQ(FrameOf(stack->currentEntry), (Frame{40, 24, 120, 48}));
    EXPECT_EQ(FrameOf(UIPawnStack::PortraitOf(stack->currentEntry)), (Frame{0, 0, 120, 48}));
    UI::View* currentLabel = UIPawnStack::LabelOf(stack->currentEntry);
    EXPECT_EQ(FrameOf(currentLabel), (Frame{45, 14, 70, 20}));
    EXPECT_EQ(currentLabel->color.a, 0);
    EXPECT_EQ(currentLabel->textColor, (UI::Color{1, 1, 1, 1}));
    for (int i = 0; i < UIPawnStack::kEntryCount; ++i) {
        SCOPED_TRACE("entry " + std::to_string(i));
        UI::View* entry = stack->entries[i];
        // EntryAt counts from the acting unit: 0 is the current entry, 1 to 6 are entries[0] to
        // entries[5], and the positions tried outside that range give null. The arrow of entry i
        // starts 3 below the entry's top, which centres its height of 34 in the row of 40.
        EXPECT_EQ(stack->EntryAt(i + 1), entry);
        EXPECT_EQ(FrameOf(entry), (Frame{70, 96 + 40.0f * i, 100, 40}));
        EXPECT_EQ(FrameOf(UIPawnStack::PortraitOf(entry)), (Frame{0, 0, 100, 40}));
        EXPECT_EQ(FrameOf(UIPawnStack::LabelOf(entry)), (Frame{35, 11, 58, 18}));
        EXPECT_EQ(FrameOf(stack->arrows[i]), (Frame{39, 99 + 40.0f * i, 41, 34}));
        EXPECT_TRUE(stack->arrows[i]->hidden);
    }
    EXPECT_EQ(stack->EntryAt(0), stack->currentEntry);
    EXPECT_EQ(stack->EntryAt(7), nullptr);
    EXPECT_EQ(stack->EntryAt(-1), nullptr);
}

TEST_F(PawnStackTest, ArrowsMarkTheLaterTurnsOfTheActingUnit) {
    RunePawn* w = Spawn("RuneWarrior", 1);
    RunePawn* m = Spawn("RuneMage", 2);
    RunePawn* d = Spawn("RuneDragon", 2);
    RunePawn* g = Spawn("RuneGeneral", 1);
    stack->Refresh(Order({w, m, d, w, g, w, m}));
    EXPECT_EQ(VisibleArrows(), "24") << "positions 3 and 5 hold the acting unit";
    EXPECT_EQ(stack->arrows[2]->image, TextureFile("redarrow.png"));
    EXPECT_EQ(stack->arrows[4]->image, TextureFile("redarrow.png"));

    // The mage stands at positions 0, 1 and 6, giving arrows 0 and 5. Arrow and panel colours
    // follow the acting unit's team, here 2. The arrows 2 and 4 of the previous order have to go,
    // because the same views are reused.
    stack->Refresh(Order({m, m, w, d, g, w, m}));
    EXPECT_EQ(VisibleArrows(), "05") << "the earlier arrows are hidden again";
    EXPECT_EQ(stack->arrows[0]->image, TextureFile("bluearrow.png"));
    EXPECT_EQ(stack->currentPanel->image, TextureFile("currentturnstack_blue.png"));

    stack->Refresh(Order({g, w, m, d, w, m, d, g}));
    EXPECT_EQ(VisibleArrows(), "") << "the eighth position is not shown";
    EXPECT_EQ(stack->currentPanel->image, TextureFile("currentturnstack_red.png"));
}

struct EntryCase {
    const char* className;
    int team;
    const char* background;
    const char* portrait;  // "" leaves the portrait as it was
    const char* label;
};

TEST_F(PawnStackTest, EntriesShowBackgroundPortraitAndLabel) {
    const EntryCase cases[] = {
        {"RuneGeneral", 1, "stackRed.png", "stack_redgeneral.png", "General"},
        {"RuneGeneral", 2, "stackBlue.png", "stack_bluegeneral.png", "General"},
        {"RuneWarrior", 1, "stackRed.png", "stack_warrior.png", "Warrior 1"},
        {"RuneWarrior", 2, "stackBlue.png", "stack_warrior.png", "Warrior 1"},
        {"RuneMage", 1, "stackRed.png", "stack_redmage.png", "Mage 1"},
        {"RuneMage", 2, "stackBlue.png", "stack_bluemage.png", "Mage 1"},
        {"RuneDragon", 1, "stackRed.png", "stack_reddragon.png", "Dragon 1"},
        {"RuneDragon", 2, "stackBlue.png", "stack_bluedragon.png", "Dragon 1"},
        {"RuneKnight", 1, "stackRed.png", "stack_redknight.png", "Knight 1"},
        {"RuneKnight", 2, "stackBlue.png", "stack_blueknight.png", "Knight 1"},
        {"RuneSorcerer", 1, "stackRed.png", "stack_redsorcerer.png", "Sorcerer 1"},
        {"RuneSorcerer", 2, "stackBlue.png", "stack_bluesorcerer.png", "Sorcerer 1"},
        {"RuneNovaDragon", 1, "stackRed.png", "stack_rednovadragon.png", "Nova Dragon 1"},
        {"RuneNovaDragon", 2, "stackBlue.png", "stack_bluenovadragon.png", "Nova Dragon 1"},
        {"RuneCrystal", 2, "stackBlue.png", "", "Crystal 1"},
        {"RuneIceBlock", 1, "stackRed.png", "", "Ice Block 1"},
    };
    std::vector<RunePawn*> units;
    for (const EntryCase& c : cases) units.push_back(Spawn(c.className, c.team));
    // Every unit once at every position, the acting one first.
    for (size_t start = 0; start < units.size(); ++start) {
        std::vector<StackEntry> order;
        for (size_t k = 0; k < 7; ++k) order.push_back({units[(start + k) % units.size()]->name.ToString()});
        for (int k = 0; k < 7; ++k) UIPawnStack::PortraitOf(stack->EntryAt(k))->image = "before.png";
        stack->Refresh(order);
        for (int k = 0; k < 7; ++k) {
            const EntryCase& c = cases[(start + size_t(k)) % units.size()];
            SCOPED_TRACE(std::string(c.className) + " of team " + std::to_string(c.team) + " at position " +
                         std::to_string(k));
            UI::View* entry = stack->EntryAt(k);
            EXPECT_FALSE(entry->hidden);
            EXPECT_EQ(entry->image, TextureFile(c.background));
            EXPECT_EQ(UIPawnStack::PortraitOf(entry)->image, *c.portrait ? TextureFile(c.portrait) : "before.png");
            EXPECT_EQ(UIPawnStack::LabelOf(entry)->label, c.label);
        }
    }
}

TEST_F(PawnStackTest, AShortOrderHidesWhatItLacksUntilAFullOneComes) {
    RunePawn* w = Spawn("RuneWarrior", 1);
    RunePawn* m = Spawn("RuneMage", 2);
    // Three units fill positions 0 to 2, and the warrior's return at position 2 shows arrow 1. An
    // empty order hides the acting entry too, and a full one must bring back what the shorter ones
    // hid.
    stack->Refresh(Order({w, m, w}));
    for (int k = 0; k < 7; ++k) EXPECT_EQ(stack->EntryAt(k)->hidden, k >= 3) << "position " << k;
    EXPECT_EQ(VisibleArrows(), "1");

    stack->Refresh({});
    for (int k = 0; k < 7; ++k) EXPECT_TRUE(stack->EntryAt(k)->hidden) << "position " << k;
    EXPECT_EQ(VisibleArrows(), "");

    stack->Refresh(Order({m, w, m, w, m, w, m}));
    for (int k = 0; k < 7; ++k) EXPECT_FALSE(stack->EntryAt(k)->hidden) << "position " << k;
    EXPECT_EQ(VisibleArrows(), "135");
}

TEST_F(PawnStackTest, AResolverCanNameThePawns) {
    RunePawn* w = Spawn("RuneWarrior", 2);
    RunePawn* k = Spawn("RuneKnight", 1);
    std::map<std::string, RunePawn*> byName{{"first", w}, {"second", k}};
    UIPawnStack::PawnResolver resolve = [&](const std::string& name) {
        auto it = byName.find(name);
        return it == byName.end() ? nullptr : it->second;
    };
    std::vector<StackEntry> order;
    for (const char* n : {"first", "second", "first", "second", "first", "gone", "second"}) order.push_back({n});
    stack->Refresh(order, resolve);
    EXPECT_EQ(UIPawnStack::LabelOf(stack->currentEntry)->label, "Warrior 1");
    EXPECT_EQ(UIPawnStack::LabelOf(stack->EntryAt(1))->label, "Knight 1");
    EXPECT_TRUE(stack->EntryAt(5)->hidden) << "a name the resolver does not know";
    EXPECT_EQ(VisibleArrows(), "13");
}

TEST_F(PawnStackTest, TheStackManagersOrderResolvesByObjectName) {
    RunePawn* w = Spawn("RuneWarrior", 1);
    RunePawn* m = Spawn("RuneMage", 2);
    w->stats.initiative.value = 30;
    w->stats.initiative.recovery.value = 10;
    m->stats.initiative.value = 20;
    m->stats.initiative.recovery.value = 10;
    StackManager manager;
    manager.Compute(20, 120, nullptr, false, roster.pawns);
    ASSERT_GE(manager.order.size(), 7u);
    stack->Refresh(manager.order);
    EXPECT_EQ(UIPawnStack::LabelOf(stack->currentEntry)->label, "Warrior 1");
    EXPECT_EQ(stack->currentPanel->image, TextureFile("currentturnstack_red.png"));
    for (int k = 1; k < 7; ++k) {
        const bool sameAsFirst = manager.order[size_t(k)].name == manager.order[0].name;
        EXPECT_EQ(stack->arrows[k - 1]->hidden, !sameAsFirst) << "position " << k;
    }
}

}  // namespace
