/*
 * Shows a count as a row of marbles whose images follow three roles. The roles are not stored;
 * they are worked out from available and preview whenever ShowRoles runs. Each setter therefore
 * changes its field first and then calls ShowRoles, while Build creates the marbles and resets
 * both counts.
 */
#include "UIMarbles.h"

#include <algorithm>

#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "UI/UIRoot.h"

namespace {

void ShowImage(UI::View* marble, const std::string& name) {
    if (marble) marble->image = name.empty() ? std::string() : TexturePath(name);
}

}  // namespace

BEDROCK_DEFINE_CLASS(UIMarbles, UI::View)

UIMarbles::UIMarbles() { BEDROCK_SET_CLASS(UIMarbles); }

void UIMarbles::Build() {
    std::vector<UI::View*> old;
    // The list is emptied before the deletions, so the loop runs over a vector that nothing else
    // can change.
    old.swap(children);
    for (UI::View* child : old) GameObjectManager::Delete(child);
    marbles.clear();
    color = {0, 0, 0, 0};  // a holder: only the marbles show
    // The outer marbles touch both ends: width 200 and height 30 give a gap of 12.5 and x
    // positions 0, 42.5, 85, 127.5 and 170.
    const float gap = (width - float(kMarbleCount) * height) / float(kMarbleCount - 1);
    for (unsigned i = 0; i < kMarbleCount; ++i) {
        UI::View* marble = GameObjectManager::CreateAs<UI::View>("UIView");
        if (marble == nullptr) continue;
        marble->SetFrame(float(i) * (height + gap), 0, height, height);
        ShowImage(marble, availableImage);
        UI::AddChild(this, marble);
        marbles.push_back(marble);
    }
    available = kMarbleCount;
    preview = 0;
}

bool UIMarbles::IsPreview(unsigned i) const {
    // Without marbles last would be -1, and std::clamp is undefined when its upper bound is below
    // its lower one.
    if (marbles.empty()) return false;
    const int last = int(marbles.size()) - 1;
    // Counts back from the last available marble: available 3 and preview 2 mark marbles 2 and 1.
    for (unsigned k = 1; k <= preview; ++k)
        if (std::clamp(int(available) - int(k), 0, last) == int(i)) return true;
    return false;
}

UIMarbles::Role UIMarbles::RoleOf(unsigned i) const {
    // Preview is tested first because a marked marble can also lie below available.
    if (IsPreview(i)) return Role::Preview;
    return i < available ? Role::Available : Role::Spent;
}

const std::string& UIMarbles::ImageOf(Role role) const {
    switch (role) {
        case Role::Preview: return previewImage;
        case Role::Available: return availableImage;
        default: return spentImage;
    }
}

void UIMarbles::ShowRoles(std::optional<Role> only) {
    for (unsigned i = 0; i < marbles.size(); ++i) {
        Role role = RoleOf(i);
        if (!only || *only == role) ShowImage(marbles[i], ImageOf(role));
    }
}

void UIMarbles::SetAvailable(unsigned n) {
    available = n;
    preview = 0;
    ShowRoles();
}

void UIMarbles::SetPreview(unsigned n) {
    preview = std::min(n, available);
    // Every marble is shown afresh: marks of an earlier, larger preview must not linger.
    ShowRoles();
}

void UIMarbles::SetAvailableImage(const std::string& name) {
    availableImage = name;
    ShowRoles(Role::Available);
}

void UIMarbles::SetSpentImage(const std::string& name) {
    spentImage = name;
    ShowRoles(Role::Spent);
}

void UIMarbles::SetPreviewImage(const std::string& name) {
    previewImage = name;
    ShowRoles(Role::Preview);
}
