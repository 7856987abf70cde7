/*
 * Holds one ordered list of class names and derives everything else from it: the number of a name,
 * the name of a number, and the order of registration. Moving or inserting a name shifts the
 * numbers of those after it.
 */
#include "CreatableClasses.h"

#include <algorithm>

#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"

const std::vector<std::string>& CreatableClassNames() {
    static const std::vector<std::string> names = {
        "UIView",        "UIButton",      "UISelectionList", "UIElement",      "UIPawnCondition",
        "UIPawnStack",   "UIHealthBar",   "UIMarbles",       "UIPawnProfileView", "RuneCrystal",
        "RuneGeneral",   "RuneWarrior",   "RuneMage",        "RuneDragon",     "RuneKnight",
        "RuneSorcerer",  "RuneNovaDragon", "RuneIceBlock",   "TileInstance",   "HostJoinState",
        "PlayingLevel",  "SplashScreen",  "MainMenu",        "CreditsScreen",  "LoggingSession",
    };
    return names;
}

int CreatableClassIndex(const std::string& className) {
    const std::vector<std::string>& names = CreatableClassNames();
    auto it = std::find(names.begin(), names.end(), className);
    // Position 0 becomes 1, which keeps 0 free for unknown names: "RuneGeneral", eleventh in the
    // list, gives 11.
    return it == names.end() ? 0 : int(it - names.begin()) + 1;
}

std::string CreatableClassName(int index) {
    const std::vector<std::string>& names = CreatableClassNames();
    if (index < 1 || size_t(index) > names.size()) return std::string();
    return names[size_t(index) - 1];
}

bool RegisterCreatableClasses(const std::map<std::string, Bedrock::CreatorBase*>& creators) {
    bool ok = true;
    for (const auto& [name, creator] : creators) {
        if (CreatableClassIndex(name) != 0) continue;
        Log(LOG_ERROR, "%s is not one of the creatable classes; it is not registered.\r\n", name.c_str());
        ok = false;
    }
    // Walks the list and not the map, whose alphabetical order would hand out other indices. A
    // listed name without a creator still takes its entry and does not make the result false.
    for (const std::string& name : CreatableClassNames()) {
        NameTable::FindOrAdd(name);
        auto it = creators.find(name);
        if (it != creators.end() && it->second != nullptr) GameObjectManager::Register(name, it->second);
    }
    return ok;
}
