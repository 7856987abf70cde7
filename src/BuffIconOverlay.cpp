/*
 * Shows a row of buff icons above each affected pawn. Attach hooks the overlay into a BuffList,
 * whose rebuildIcons callback then runs Rebuild; that creates one view per buff and pawn and
 * numbers it within the pawn's row. Place turns the pawns' world positions into screen positions,
 * so it must run again whenever pawns or the camera move.
 */
#include "BuffIconOverlay.h"

#include <algorithm>
#include <map>

#include "Buffs.h"
#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "RunePawn.h"
#include "UI/UIRoot.h"
#include "UI/View.h"
#include "UnitRoster.h"

BuffIconOverlay::~BuffIconOverlay() { Detach(); }

// The callbacks stored in the list capture this overlay, so Detach has to clear them before it
// goes, which the destructor ensures. The list must therefore outlive the attachment.
void BuffIconOverlay::Attach(BuffList& list, UI::View* parent_, std::function<Vec3(const Vec3&)> toScreen_) {
    Detach();
    buffs = &list;
    parent = parent_;
    parentName = parent ? parent->name : Name();
    toScreen = std::move(toScreen_);
    list.iconViewMaker = [this](const Buff& buff) -> Bedrock::Object* { return MakeIconView(buff); };
    list.rebuildIcons = [this] { Rebuild(); };
    Rebuild();
}

void BuffIconOverlay::Detach() {
    RemoveIcons();
    if (buffs) {
        buffs->iconViewMaker = nullptr;
        buffs->rebuildIcons = nullptr;
    }
    buffs = nullptr;
    parent = nullptr;
}

bool BuffIconOverlay::Alive(const Icon& icon) const {
    // Views go with the interface; the registry tells whether one still is.
    return icon.view != nullptr && GameObjectManager::Find(icon.viewName) == icon.view;
}

void BuffIconOverlay::RemoveIcons() {
    for (const Icon& icon : icons) {
        if (!Alive(icon)) continue;
        if (icon.view->parent) UI::RemoveChild(icon.view->parent, icon.view);
        else GameObjectManager::Delete(icon.view);
    }
    icons.clear();
}

UI::View* BuffIconOverlay::MakeIconView(const Buff& buff) {
    // The parent may have gone with the interface, so its name is looked up before the pointer is
    // used.
    if (parent == nullptr || GameObjectManager::Find(parentName) != parent) return nullptr;
    UI::View* view = GameObjectManager::CreateAs<UI::View>("UIView");
    if (view == nullptr) return nullptr;
    view->SetFrame(0, 0, kIconSize, kIconSize);
    view->image = TexturePath(buff.icon);
    view->color = {1, 1, 1, 1};
    UI::AddChild(parent, view);
    return view;
}

void BuffIconOverlay::Rebuild() {
    RemoveIcons();
    if (buffs == nullptr) return;
    std::map<const RunePawn*, int> perPawn;
    for (const Buff* buff : buffs->buffs)
        for (const RunePawn* pawn : buff->affected) {
            auto* view = Bedrock::Cast<UI::View>(buff->CreateIconView());
            if (view == nullptr) continue;
            // The slot is the pawn's count so far, giving 0, 1, 2 in buff order. The final count
            // is unknown until all buffs are visited, so 1 is a placeholder that the next loop
            // replaces.
            icons.push_back({pawn, view, view->name, perPawn[pawn]++, 1});
        }
    for (Icon& icon : icons) icon.slotCount = perPawn[icon.pawn];
    Place();
}

// A unit taken off the board keeps its icons until the next refresh; they stay put.
bool BuffIconOverlay::StillOnBoard(const RunePawn* pawn) const {
    if (pawn == nullptr || buffs == nullptr) return false;
    // Without a roster there is nothing to check against, and the pawn counts as present.
    if (buffs->roster == nullptr) return true;
    const std::vector<RunePawn*>& pawns = buffs->roster->pawns;
    return std::find(pawns.begin(), pawns.end(), pawn) != pawns.end();
}

void BuffIconOverlay::Place() {
    if (!toScreen) return;
    float px = 0, py = 0;
    if (parent && GameObjectManager::Find(parentName) == parent) parent->AbsolutePosition(px, py);
    for (Icon& icon : icons) {
        // The board check must precede the read of the pawn's position, as a removed pawn may no
        // longer be readable.
        if (!Alive(icon) || !StillOnBoard(icon.pawn)) continue;
        Vec3 top = icon.pawn->position;
        top.y += kIconHeight;
        Vec3 at = toScreen(top);
        const float rowWidth = kIconSize * float(icon.slotCount);
        // Centres the row on the pawn: three icons of width s start at -1.5s, -0.5s and 0.5s from
        // its screen x. The parent's absolute position is subtracted because view coordinates are
        // relative to the parent.
        icon.view->x = at.x - rowWidth / 2 + kIconSize * float(icon.slot) - px;
        icon.view->y = at.y - kIconSize - py;
    }
}

std::vector<const UI::View*> BuffIconOverlay::IconsOver(const RunePawn* pawn) const {
    std::vector<const UI::View*> list;
    for (const Icon& icon : icons)
        if (icon.pawn == pawn && Alive(icon)) list.push_back(icon.view);
    return list;
}
