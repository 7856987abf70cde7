/*
 * Marks with up to three small icons how a unit's statistics differ from its base values. The
 * constructor creates the icons hidden. For a given unit both Refresh forms end in the same
 * comparison, which picks each image and then places the visible icons in one overlapping row,
 * where a hidden icon takes no room.
 */
#include "UIPawnCondition.h"

#include <string>

#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "RunePawn.h"
#include "UI/UIRoot.h"

namespace {

constexpr float kIconSize = 30;
constexpr float kIconOverlap = 14;
// Half the icon size above the origin, which centres the icons vertically on it.
constexpr float kIconTop = -15;

UI::View* MakeIcon(UI::View* owner) {
    UI::View* icon = GameObjectManager::CreateAs<UI::View>("UIView");
    if (icon == nullptr) return nullptr;
    icon->SetFrame(0, kIconTop, kIconSize, kIconSize);
    icon->Hide();
    UI::AddChild(owner, icon);
    return icon;
}

// Shows the up or down image of a statistic, or hides the icon when it is unchanged.
// Returns whether the icon is visible.
bool ShowChange(UI::View* icon, const char* stat, int current, int base) {
    if (icon == nullptr) return false;
    if (current == base) {
        icon->Hide();
        return false;
    }
    // An attack of 7 against a base of 5 gives CG_Icon_Stats_Attack_Up.png.
    icon->image = TexturePath(std::string("CG_Icon_Stats_") + stat + (current > base ? "_Up.png" : "_Down.png"));
    icon->Show();
    return true;
}

}  // namespace

BEDROCK_DEFINE_CLASS(UIPawnCondition, UI::View)

UIPawnCondition::UIPawnCondition() {
    BEDROCK_SET_CLASS(UIPawnCondition);
    attackIcon = MakeIcon(this);
    shieldIcon = MakeIcon(this);
    speedIcon = MakeIcon(this);
}

void UIPawnCondition::Refresh(const RunePawn* unit) {
    if (unit == nullptr) {
        for (UI::View* icon : {attackIcon, shieldIcon, speedIcon})
            if (icon) icon->Hide();
        return;
    }
    Refresh(unit, unit->stats);
}

void UIPawnCondition::Refresh(const RunePawn* unit, const PawnStats& current) {
    if (unit == nullptr) {
        Refresh(nullptr);
        return;
    }
    PawnStats base;
    unit->GetBaseStats(base);
    // One slot per icon. ShowChange returns false for a null icon, so every stored pointer can be
    // used below.
    UI::View* visible[3];
    int n = 0;
    if (ShowChange(attackIcon, "Attack", current.attack.Get(0), base.attack.Get(0))) visible[n++] = attackIcon;
    if (ShowChange(shieldIcon, "Shield", current.defense.Get(0), base.defense.Get(0))) visible[n++] = shieldIcon;
    if (ShowChange(speedIcon, "Speed", current.movementRange.Get(0), base.movementRange.Get(0)))
        visible[n++] = speedIcon;
    // Three icons span 3 * 30 - 2 * 14 = 62 pixels, so they start at -31, -15 and 1, and the last
    // ends at 31. With none visible the loop does not run.
    const float first = -(kIconSize * float(n) - kIconOverlap * float(n - 1)) / 2;
    for (int i = 0; i < n; ++i)
        visible[i]->SetFrame(first + float(i) * (kIconSize - kIconOverlap), kIconTop, kIconSize, kIconSize);
}
