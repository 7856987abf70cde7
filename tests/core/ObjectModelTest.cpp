/*
 * Exercises the object system from names up to object lifetime. GameObjectManager looks up the
 * creator registered under a class name, numbers the new object, puts it in a slot and finds it
 * again by name; Cast follows the class chain set up by the class macros. Registrations and number
 * counters outlast Shutdown, so they carry over between tests in one process, while the objects do
 * not. Much of the behaviour is checked through the exact lines caught by the fixture's
 * LogCapture.
 */
#include <gtest/gtest.h>

#include "Engine/GameState.h"
#include "GameObjects/Actor.h"
#include "GameObjects/GameObjectManager.h"
#include "LogCapture.h"

namespace {

// Widget and Button form a chain two steps below Object, while Screen sits on a separate branch
// under GameState. The casts need both shapes: a parent and child, and two unrelated classes.
class Widget : public Bedrock::Object {
public:
    BEDROCK_DECLARE_CLASS()
    Widget() { BEDROCK_SET_CLASS(Widget); }
};
BEDROCK_DEFINE_CLASS(Widget, Bedrock::Object)

class Button : public Widget {
public:
    BEDROCK_DECLARE_CLASS()
    Button() { BEDROCK_SET_CLASS(Button); }
};
BEDROCK_DEFINE_CLASS(Button, Widget)

class Screen : public Bedrock::GameState {
public:
    void enter() override {}
    void update(float) override {}
    void exit() override {}
};

// Register is given the addresses of these creators and registrations survive Shutdown, so they
// live at namespace scope and not in the fixture.
Bedrock::Creator<Widget> widgetCreator;
Bedrock::Creator<Button> buttonCreator;
Bedrock::Creator<Screen> screenCreator;

class ObjectModel : public ::testing::Test {
protected:
    // Registering a name that is already taken returns false and keeps the first creator, so
    // repeating these calls for each test in the same process does no harm.
    void SetUp() override {
        GameObjectManager::Register("TestWidget", &widgetCreator);
        GameObjectManager::Register("TestButton", &buttonCreator);
        GameObjectManager::Register("TestScreen", &screenCreator);
        GameObjectManager::Init();
    }
    void TearDown() override { GameObjectManager::Shutdown(); }
    // As a member it exists before SetUp and is destroyed after TearDown, so it also catches what
    // Init and Shutdown log.
    LogCapture log;
};

// The base is the text before the first underscore, and the number comes from the piece right
// after it. In "A_B_7" that piece is "B", so the number is 0 and the rest is lost. Numbers keep 16
// bits, so 65537 wraps to 1, and a number of 0 is printed without a suffix.
TEST(Names, TextFormsAndParsing) {
    struct Case {
        const char* text;
        const char* base;
        uint16_t number;
        const char* printed;
    } cases[] = {
        {"PlayingLevel", "PlayingLevel", 0, "PlayingLevel"},
        {"RuneWarrior_12", "RuneWarrior", 12, "RuneWarrior_12"},
        {"A_B_7", "A", 0, "A"},
        {"Class_3", "Class", 3, "Class_3"},
        {"Odd_x9", "Odd", 0, "Odd"},
        {"Wrap_65537", "Wrap", 1, "Wrap_1"},
    };
    for (const Case& c : cases) {
        Name n = Name::FromString(c.text);
        EXPECT_EQ(*NameTable::Get(n.index), c.base) << c.text;
        EXPECT_EQ(n.number, c.number) << c.text;
        EXPECT_EQ(n.ToString(), c.printed) << c.text;
    }
    // An index beyond the end of the name table prints as "None", and the number is left out as
    // well.
    EXPECT_EQ(Name(60000, 3).ToString(), "None");
    EXPECT_EQ(*NameTable::Get(0), "None");
    EXPECT_EQ(NameTable::FindOrAdd("None"), 0);
}

TEST(Names, FindOrAddIsCaseSensitiveAndStable) {
    uint16_t a = NameTable::FindOrAdd("MixedCase");
    uint16_t b = NameTable::FindOrAdd("mixedcase");
    EXPECT_NE(a, b);
    EXPECT_EQ(NameTable::FindOrAdd("MixedCase"), a);
}

TEST_F(ObjectModel, NumbersSlotsAndFreeList) {
    Bedrock::Object* first = GameObjectManager::Create("TestWidget");
    ASSERT_NE(first, nullptr);
    // Counters survive Shutdown, so number 1 can be expected only while no earlier test in the
    // process has made a TestWidget.
    EXPECT_EQ(first->name.ToString(), "TestWidget_1");
    uint16_t slot = first->slot;
    GameObjectManager::Delete(first);
    Bedrock::Object* second = GameObjectManager::Create("TestWidget");
    // Deleting an object frees its slot but not its number, so a stale name cannot come to mean a
    // newer object.
    EXPECT_EQ(second->name.ToString(), "TestWidget_2");
    EXPECT_EQ(second->slot, slot) << "the freed slot is reused";
    EXPECT_EQ(GameObjectManager::Find(second->name), second);
    EXPECT_NE(log.All().find("Creating object TestWidget_2\n"), std::string::npos);
    EXPECT_NE(log.All().find("Deleting object TestWidget_1.\n"), std::string::npos);
}

// Freed slots form a stack: a goes first and b second, so b's slot is handed out first.
TEST_F(ObjectModel, FreeSlotsAreReusedLastFreedFirst) {
    Bedrock::Object* a = GameObjectManager::Create("TestWidget");
    Bedrock::Object* b = GameObjectManager::Create("TestWidget");
    uint16_t slotA = a->slot, slotB = b->slot;
    GameObjectManager::Delete(a);
    GameObjectManager::Delete(b);
    EXPECT_EQ(GameObjectManager::Create("TestWidget")->slot, slotB);
    EXPECT_EQ(GameObjectManager::Create("TestWidget")->slot, slotA);
}

TEST_F(ObjectModel, RecreateWithAFreeName) {
    log.Clear();
    Bedrock::Object* seven = GameObjectManager::Create("TestWidget_7");
    ASSERT_NE(seven, nullptr);
    EXPECT_EQ(seven->name.ToString(), "TestWidget_7");
    // Create looks for a holder of the requested name first, and that failed search is what logs
    // the warning. The object is still made.
    EXPECT_EQ(log.lines.front(), "GameObjectManager unable to find object TestWidget_7.\n");
    EXPECT_EQ(log.channels.front(), unsigned(LOG_WARNING));
    // Taking number 7 by name moves the counter past it, so later automatic numbers cannot collide
    // with it.
    EXPECT_EQ(GameObjectManager::Create("TestWidget")->name.ToString(), "TestWidget_8");
}

TEST_F(ObjectModel, RecreateReplacesTheHolderOfTheName) {
    // The second Create deletes this object, so the pointer must not be followed after that.
    Bedrock::Object* old = GameObjectManager::Create("TestWidget_7");
    int live = GameObjectManager::LiveObjectCount();
    log.Clear();
    Bedrock::Object* fresh = GameObjectManager::Create("TestWidget_7");
    ASSERT_NE(fresh, nullptr);
    (void)old;
    EXPECT_EQ(GameObjectManager::Find(Name::FromString("TestWidget_7")), fresh);
    // One object was deleted and one created, so the total has to stay the same.
    EXPECT_EQ(GameObjectManager::LiveObjectCount(), live);
    ASSERT_GE(log.lines.size(), 3u);
    EXPECT_EQ(log.lines[0], "Recreating TestWidget_7.\r\n");
    EXPECT_EQ(log.lines[1], "Deleting object TestWidget_7.\n");
    EXPECT_EQ(log.lines[2], "Creating object TestWidget_7\n");
}

TEST_F(ObjectModel, UnknownClassesAndDuplicateRegistration) {
    log.Clear();
    EXPECT_EQ(GameObjectManager::Create("NoSuchClass"), nullptr);
    EXPECT_FALSE(GameObjectManager::Register("TestWidget", &buttonCreator));
    EXPECT_TRUE(log.lines.empty()) << "neither logs anything";
    Bedrock::Object* o = GameObjectManager::Create("TestWidget");
    // Had the second registration replaced the first, this object would be a Button and the cast
    // would succeed.
    EXPECT_EQ(Bedrock::Cast<Button>(o), nullptr) << "the first creator stays";
}

TEST_F(ObjectModel, FindMissingLogsAWarning) {
    log.Clear();
    EXPECT_EQ(GameObjectManager::Find(Name::FromString("TestWidget_99")), nullptr);
    ASSERT_EQ(log.lines.size(), 1u);
    EXPECT_EQ(log.lines[0], "GameObjectManager unable to find object TestWidget_99.\n");
}

// Cast gives back the same pointer when the target class is the object's own or one of its
// ancestors. A child class, an unrelated class or a null object gives null.
TEST_F(ObjectModel, CastAndIsA) {
    Bedrock::Object* button = GameObjectManager::Create("TestButton");
    Bedrock::Object* widget = GameObjectManager::Create("TestWidget");
    Bedrock::Object* screen = GameObjectManager::Create("TestScreen");
    EXPECT_EQ(Bedrock::Cast<Widget>(button), button);
    EXPECT_EQ(Bedrock::Cast<Button>(widget), nullptr);
    EXPECT_EQ(Bedrock::Cast<Bedrock::GameState>(screen), screen);
    EXPECT_EQ(Bedrock::Cast<Widget>(screen), nullptr);
    EXPECT_EQ(Bedrock::Cast<Widget>(nullptr), nullptr);
    EXPECT_EQ(Bedrock::Cast<Bedrock::Object>(widget), widget);
    EXPECT_EQ(Button::StaticClass()->parent, Widget::StaticClass());
    EXPECT_EQ(Widget::StaticClass()->parent, Bedrock::Object::StaticClass());
    // Object's class record is the root of the system: it has no class of its own, while Widget's
    // record points back to it.
    EXPECT_EQ(Bedrock::Object::StaticClass()->objectClass, nullptr);
    EXPECT_EQ(Widget::StaticClass()->objectClass, Bedrock::Object::StaticClass());
    EXPECT_EQ(*NameTable::Get(Bedrock::Object::StaticClass()->name.index), "Class");
}

TEST_F(ObjectModel, CountersFollowLifecycle) {
    // Live counts are kept per base name and indexed by its entry in the name table, so TestWidget
    // objects share one counter whatever their numbers.
    uint16_t index = NameTable::FindOrAdd("TestWidget");
    Bedrock::Object* a = GameObjectManager::Create("TestWidget");
    GameObjectManager::Create("TestWidget");
    int live = GameObjectManager::LiveObjectCount();
    EXPECT_EQ(GameObjectManager::LiveCountByName()[index], 2);
    GameObjectManager::Delete(a);
    EXPECT_EQ(GameObjectManager::LiveCountByName()[index], 1);
    EXPECT_EQ(GameObjectManager::LiveObjectCount(), live - 1);
}

TEST_F(ObjectModel, ShutdownDeletesEverything) {
    GameObjectManager::Create("TestWidget");
    GameObjectManager::Create("TestButton");
    GameObjectManager::Shutdown();
    EXPECT_EQ(GameObjectManager::LiveObjectCount(), 0);
    EXPECT_TRUE(GameObjectManager::Objects().empty());
    // Shutdown was called by hand, so Init must run again before Create. No class is registered
    // again, because registrations are kept.
    GameObjectManager::Init();
    // Numbers keep growing across a shutdown: the counters survive it.
    EXPECT_NE(GameObjectManager::Create("TestWidget")->name.ToString(), "TestWidget_1");
}

// With 3000 objects many must share a bucket. Deleting those at even positions then shows that
// taking one out of a bucket does not lose its neighbours.
TEST_F(ObjectModel, BucketsHoldManyObjects) {
    std::vector<Bedrock::Object*> made;
    for (int i = 0; i < 3000; ++i) made.push_back(GameObjectManager::Create("TestWidget"));
    for (Bedrock::Object* o : made) EXPECT_EQ(GameObjectManager::Find(o->name), o);
    for (size_t i = 0; i < made.size(); i += 2) GameObjectManager::Delete(made[i]);
    for (size_t i = 1; i < made.size(); i += 2) EXPECT_EQ(GameObjectManager::Find(made[i]->name), made[i]);
}

}  // namespace
