// The crown icons over the units a general's aura covers: one 40 x 40 icon per buff over
// each affected unit, rebuilt whenever the buffs are refreshed and following the units
// as they move.
#pragma once
#include <functional>
#include <vector>

#include "Engine/Math.h"
#include "GameObjects/Name.h"

class Buff;
class BuffList;
class RunePawn;
namespace UI {
class View;
}

class BuffIconOverlay {
public:
    static constexpr float kIconSize = 40;
    // Height above a unit's position the icons float at (over its status widget).
    static constexpr float kIconHeight = 2.3f;

    BuffIconOverlay() = default;
    ~BuffIconOverlay();
    BuffIconOverlay(const BuffIconOverlay&) = delete;
    BuffIconOverlay& operator=(const BuffIconOverlay&) = delete;

    // Makes the icons of buffs under parent; toScreen gives the window pixel of a point.
    void Attach(BuffList& buffs, UI::View* parent, std::function<Vec3(const Vec3&)> toScreen);
    // Removes the icons still alive and lets go of the buff list.
    void Detach();
    // The icons of every buff over every pawn it covers, in list order.
    void Rebuild();
    // Every icon over its pawn; a pawn under several buffs has its icons side by side.
    void Place();

    struct Icon {
        const RunePawn* pawn = nullptr;
        UI::View* view = nullptr;
        Name viewName;
        int slot = 0;      // place among the icons over the same pawn
        int slotCount = 1;
    };
    // The icon views over a pawn, in the order of the buffs.
    std::vector<const UI::View*> IconsOver(const RunePawn* pawn) const;
    const std::vector<Icon>& Icons() const { return icons; }

private:
    UI::View* MakeIconView(const Buff& buff);
    void RemoveIcons();
    bool Alive(const Icon& icon) const;
    bool StillOnBoard(const RunePawn* pawn) const;

    BuffList* buffs = nullptr;
    UI::View* parent = nullptr;
    Name parentName;
    std::function<Vec3(const Vec3&)> toScreen;
    std::vector<Icon> icons;
};
