#include "UIPawnStack.h"

#include <utility>

#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "RunePawn.h"
#include "StackManager.h"
#include "UI/UIRoot.h"
#include "UIPawnProfileView.h"

namespace {

constexpr UI::Color kClear{0, 0, 0, 0};
constexpr UI::Color kWhite{1, 1, 1, 1};
// The acting unit's entry plus the later ones.
constexpr int kShownPositions = UIPawnStack::kEntryCount + 1;

UI::View* MakeView(UI::View* owner, float x, float y, float w, float h) {
    UI::View* view = GameObjectManager::CreateAs<UI::View>("UIView");
    if (view == nullptr) return nullptr;
    view->SetFrame(x, y, w, h);
    UI::AddChild(owner, view);
    return view;
}

// An entry with its portrait (first child) and its label (second child).
UI::View* MakeEntry(UI::View* owner, float x, float y, float w, float h, float labelX, float labelY,
                    float labelW, float labelH) {
    UI::View* entry = MakeView(owner, x, y, w, h);
    if (entry == nullptr) return nullptr;
    // The portrait must be added before the label, because PortraitOf and LabelOf read children 0
    // and 1.
    MakeView(entry, 0, 0, w, h);
    if (UI::View* label = MakeView(entry, labelX, labelY, labelW, labelH)) {
        label->color = kClear;
        label->textColor = kWhite;
    }
    return entry;
}

const char* TeamWord(int team) { return team == 2 ? "blue" : "red"; }

// The strip's portrait of a unit; empty for classes it has none for (crystals, ice blocks).
std::string StackPortrait(const std::string& className, int team) {
    // Warriors share one portrait between the teams. The names from the table carry the team word,
    // so RuneMage on team 2 gives stack_bluemage.png.
    if (className == "RuneWarrior") return "stack_warrior.png";
    static const std::pair<const char*, const char*> kTeamPortraits[] = {
        {"RuneGeneral", "general"}, {"RuneMage", "mage"},         {"RuneDragon", "dragon"},
        {"RuneKnight", "knight"},   {"RuneSorcerer", "sorcerer"}, {"RuneNovaDragon", "novadragon"},
    };
    for (const auto& [cls, word] : kTeamPortraits)
        if (className == cls) return std::string("stack_") + TeamWord(team) + word + ".png";
    return {};
}

RunePawn* FindByObjectName(const std::string& name) {
    return Bedrock::Cast<RunePawn>(GameObjectManager::Find(Name::FromString(name)));
}

}  // namespace

BEDROCK_DEFINE_CLASS(UIPawnStack, UI::View)

UIPawnStack::UIPawnStack() { BEDROCK_SET_CLASS(UIPawnStack); }

void UIPawnStack::Init(float x_, float y_, float width_, float height_) {
    std::vector<UI::View*> old;
    // Every view pointer of the class is assigned again below, so none keeps pointing to a deleted
    // child.
    old.swap(children);
    for (UI::View* child : old) GameObjectManager::Delete(child);

    SetFrame(x_, y_, width_, height_);
    color = kClear;  // a holder: only its panel, entries and arrows show
    currentPanel = MakeView(this, 0, 0, 180, 96);
    currentEntry = MakeEntry(this, 40, 24, 120, 48, 45, 14, 70, 20);
    for (int i = 0; i < kEntryCount; ++i)
        entries[i] = MakeEntry(this, 70, 96 + 40 * float(i), 100, 40, 35, 11, 58, 18);
    // The arrows get a loop of their own so that they become later children than every entry. They
    // overlap the entries by 10 pixels: an arrow spans x 39 to 80 and the entries start at 70. At
    // 34 pixels high, each sits 3 pixels inside its 40-pixel row.
    for (int i = 0; i < kEntryCount; ++i) {
        arrows[i] = MakeView(this, 39, 99 + 40 * float(i), 41, 34);
        if (arrows[i]) arrows[i]->Hide();
    }
}

UI::View* UIPawnStack::EntryAt(int position) const {
    if (position == 0) return currentEntry;
    // Position 6 maps to entries[5]; anything outside 0 to 6 gives null instead of reading past
    // the array.
    if (position < 1 || position > kEntryCount) return nullptr;
    return entries[position - 1];
}

UI::View* UIPawnStack::PortraitOf(const UI::View* entry) {
    return entry && !entry->children.empty() ? entry->children[0] : nullptr;
}

UI::View* UIPawnStack::LabelOf(const UI::View* entry) {
    return entry && entry->children.size() > 1 ? entry->children[1] : nullptr;
}

void UIPawnStack::ShowUnit(UI::View* entry, const RunePawn& unit) {
    const int team = unit.Team();
    entry->image = TexturePath(team == 2 ? "stackBlue.png" : "stackRed.png");
    const std::string portrait = StackPortrait(unit.ClassName(), team);
    if (UI::View* p = PortraitOf(entry); p && !portrait.empty()) p->image = TexturePath(portrait);
    if (UI::View* label = LabelOf(entry)) label->label = ShownNameWithoutTeam(unit);
}

void UIPawnStack::Refresh(const std::vector<StackEntry>& order) { Refresh(order, FindByObjectName); }

void UIPawnStack::Refresh(const std::vector<StackEntry>& order, const PawnResolver& resolve) {
    // Positions past the end of the order stay null and are treated like pawns that were not
    // found. An empty resolver would throw when called, so it is tested first and counts as
    // finding nobody.
    RunePawn* shown[kShownPositions] = {};
    for (int k = 0; k < kShownPositions && size_t(k) < order.size(); ++k)
        shown[k] = resolve ? resolve(order[size_t(k)].name) : nullptr;

    // Without an acting pawn the panel keeps its image and no arrow is shown.
    const int currentTeam = shown[0] ? shown[0]->Team() : 0;
    if (currentPanel && shown[0])
        currentPanel->image = TexturePath(currentTeam == 2 ? "currentturnstack_blue.png" : "currentturnstack_red.png");

    // A short order (the stack manager always gives seven or more) hides what it lacks.
    for (int k = 0; k < kShownPositions; ++k) {
        UI::View* entry = EntryAt(k);
        if (entry == nullptr) continue;
        if (shown[k] == nullptr) {
            entry->Hide();
            continue;
        }
        entry->Show();
        ShowUnit(entry, *shown[k]);
    }

    for (int k = 1; k < kShownPositions; ++k) {
        UI::View* arrow = arrows[k - 1];
        if (arrow == nullptr) continue;
        // shown[k] is set only when k lies within the order, so testing it first keeps order[k] in
        // range. For the names A, B, A, C, B, A, D the arrows at positions 2 and 5 appear, which
        // are arrows[1] and arrows[4].
        if (shown[0] && shown[k] && order[size_t(k)].name == order[0].name) {
            arrow->image = TexturePath(currentTeam == 2 ? "bluearrow.png" : "redarrow.png");
            arrow->Show();
        } else {
            arrow->Hide();
        }
    }
}
