#pragma once
// Shared set-up of the HUD tests: the object manager fresh per test, the view and unit
// classes in the factory, the resource folder at the repository's Resources/ and a board.
#include <gtest/gtest.h>

#include <string>

#include "CreatableClasses.h"
#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "MatchHudWidgets.h"
#include "RuneCrystal.h"
#include "RuneDragon.h"
#include "RuneGeneral.h"
#include "RuneIceBlock.h"
#include "RuneKnight.h"
#include "RuneMage.h"
#include "RuneNovaDragon.h"
#include "RuneSorcerer.h"
#include "RuneWarrior.h"
#include "UI/UIRoot.h"
#include "UI/View.h"
#include "UnitClassCreators.h"
#include "UnitRoster.h"

namespace hud_test {

inline void RegisterHudClasses() {
    static Bedrock::Creator<UI::View> view;
    static Bedrock::Creator<UIPawnCondition> condition;
    static Bedrock::Creator<UIPawnStack> stack;
    static Bedrock::Creator<UIHealthBar> bar;
    static Bedrock::Creator<UIMarbles> marbles;
    static Bedrock::Creator<UIPawnProfileView> profile;
    // The program's class table, with the creators these tests have.
    std::map<std::string, Bedrock::CreatorBase*> creators = UnitClassCreators();
    creators.insert({{"UIView", &view},
                     {"UIPawnCondition", &condition},
                     {"UIPawnStack", &stack},
                     {"UIHealthBar", &bar},
                     {"UIMarbles", &marbles},
                     {"UIPawnProfileView", &profile}});
    RegisterCreatableClasses(creators);
}

inline std::string TextureFile(const std::string& name) { return TexturePath(name); }

class HudTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObjectManager::Init();
        RegisterHudClasses();
        folders.resourceDirectory = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/";
        roster.Resize(13, 13);
    }
    void TearDown() override {
        roster.Clear();
        DeleteViewTrees();
        GameObjectManager::Shutdown();
    }
    // As the game does before the object manager shuts down (the interface is torn down
    // first): every view without a parent is deleted, and with it its children. The
    // shutdown deletes objects in slot order, which would reach children made in their
    // parent's constructor before the parent.
    static void DeleteViewTrees() {
        std::vector<UI::View*> roots;
        for (Bedrock::Object* o : GameObjectManager::Objects())
            if (UI::View* v = Bedrock::Cast<UI::View>(o); v && v->parent == nullptr) roots.push_back(v);
        for (UI::View* v : roots) GameObjectManager::Delete(v);
    }

    template <class T>
    T* Make(const char* className) {
        T* widget = GameObjectManager::CreateAs<T>(className);
        EXPECT_NE(widget, nullptr) << className;
        return widget;
    }

    UnitRoster roster;
};

// A frame as four numbers, for readable comparisons.
struct Frame {
    float x, y, w, h;
    bool operator==(const Frame& o) const { return x == o.x && y == o.y && w == o.w && h == o.h; }
};
inline Frame FrameOf(const UI::View* v) { return v ? Frame{v->x, v->y, v->width, v->height} : Frame{-1, -1, -1, -1}; }
inline std::ostream& operator<<(std::ostream& os, const Frame& f) {
    return os << "(" << f.x << ", " << f.y << ", " << f.w << ", " << f.h << ")";
}

}  // namespace hud_test
