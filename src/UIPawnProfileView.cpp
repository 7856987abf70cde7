#include "UIPawnProfileView.h"

#include <cctype>
#include <cstdio>

#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "MatchWords.h"
#include "PawnStats.h"
#include "RunePawn.h"
#include "UI/UIRoot.h"
#include "UIHealthBar.h"

namespace {

constexpr UI::Color kClear{0, 0, 0, 0};
constexpr UI::Color kWhite{1, 1, 1, 1};
constexpr float kRowHeight = 20;
constexpr float kCaptionWidth = 30;

// The class name a unit shows: "RuneNovaDragon" -> "NovaDragon".
std::string ShownClassName(const RunePawn& unit) {
    std::string name = unit.ClassName();
    // rfind with position 0 matches only a prefix, so a later "Rune" in the name stays.
    if (name.rfind("Rune", 0) == 0) name.erase(0, 4);
    return name;
}

std::string Lowercase(std::string text) {
    // tolower is undefined for a negative char, hence the cast.
    for (char& c : text) c = char(std::tolower(static_cast<unsigned char>(c)));
    return text;
}

UI::View* MakeLabel(UI::View* owner, float x, float y, float w, float h, const char* text) {
    UI::View* label = GameObjectManager::CreateAs<UI::View>("UIView");
    if (label == nullptr) return nullptr;
    label->SetFrame(x, y, w, h);
    label->color = kClear;
    label->textColor = kWhite;
    label->label = text;
    UI::AddChild(owner, label);
    return label;
}

void SetNumber(UI::View* label, int value) {
    if (label == nullptr) return;
    // Sixteen characters hold any 32-bit int: -2147483648 takes 11 plus the terminator.
    char text[16];
    std::snprintf(text, sizeof text, "%d", value);
    label->label = text;
}

}  // namespace

std::string UnitLabel(const RunePawn& unit) {
    char text[64];
    // The two digits are a minimum: 7 gives 07, while 123 keeps all three. A label longer than 63
    // characters is cut.
    std::snprintf(text, sizeof text, "%s%02d", ShownClassName(unit).c_str(), int(PositionOfKey(unit.pawnID.key)));
    return text;
}

void UIPawnProfileView::ShowPreview(const std::string& figure) {
    if (healthValue == nullptr) return;
    healthValue->label = figure;
    healthValue->textColor = {1, 0.45f, 0.4f, 1};
}

std::string ShownName(const RunePawn& unit) { return unit.displayName.empty() ? UnitLabel(unit) : unit.displayName; }

std::string ShownNameWithoutTeam(const RunePawn& unit) {
    std::string name = ShownName(unit);
    for (const char* team : {"Red ", "Blue "})
        if (name.rfind(team, 0) == 0) return name.substr(std::string(team).size());
    return name;
}

BEDROCK_DEFINE_CLASS(UIPawnProfileView, UI::View)

UIPawnProfileView::UIPawnProfileView() { BEDROCK_SET_CLASS(UIPawnProfileView); }

void UIPawnProfileView::SetFrame(float x_, float y_, float width_, float height_) {
    // Compared before the base call overwrites the old size. The null test makes the first call
    // build even when the size equals the default.
    const bool resized = portrait == nullptr || width_ != width || height_ != height;
    UI::View::SetFrame(x_, y_, width_, height_);
    // Moving the panel keeps what it shows; only a new size rebuilds it.
    if (resized) Build();
}

void UIPawnProfileView::Build() {
    std::vector<UI::View*> old;
    old.swap(children);
    for (UI::View* child : old) GameObjectManager::Delete(child);

    const float W = width, H = height;
    portrait = GameObjectManager::CreateAs<UI::View>("UIView");
    if (portrait) {
        portrait->SetFrame(0, 0, W, H);
        UI::AddChild(this, portrait);
    }
    nameLabel = MakeLabel(this, 0, 0, W, kRowHeight, "");
    healthLabel = MakeLabel(this, 0, H - kRowHeight, kCaptionWidth, kRowHeight, "HP:");
    healthBar = GameObjectManager::CreateAs<UIHealthBar>("UIHealthBar");
    if (healthBar) {
        healthBar->Init(UIHealthBar::kFromLeft, 35, H - kRowHeight, W - 45, 15);
        healthBar->SetFillColor({0, 1, 0, 1});
        healthBar->color = {0.75f, 0.75f, 0.75f, 1};
        UI::AddChild(this, healthBar);
    }
    healthValue = MakeLabel(this, 35, H - kRowHeight - 19, W - 45, 18, "");
    if (healthValue) healthValue->color = {0, 0, 0, 0.55f};
    const float captionX = 2 * W / 3 - 10, valueX = 2 * W / 3 + 25;
    attackCaption = MakeLabel(this, captionX, 30, kCaptionWidth, kRowHeight, "ATK");
    defenseCaption = MakeLabel(this, captionX, 60, kCaptionWidth, kRowHeight, "DEF");
    speedCaption = MakeLabel(this, captionX, 90, kCaptionWidth, kRowHeight, "SPD");
    attackValue = MakeLabel(this, valueX, 30, kCaptionWidth, kRowHeight, "999");
    defenseValue = MakeLabel(this, valueX, 60, kCaptionWidth, kRowHeight, "999");
    speedValue = MakeLabel(this, valueX, 90, kCaptionWidth, kRowHeight, "999");
}

void UIPawnProfileView::Show(const RunePawn* unit, const PawnStats& stats, int team) {
    image = TexturePath(team == 1 ? "statsRedBG.png" : team == 2 ? "statsBlueBG.png" : "statsGreyBG.png");
    if (portrait) portrait->SetFrame(0, 0, width, height);
    if (unit != nullptr) {
        const std::string cls = ShownClassName(*unit);
        if (portrait && cls == "IceBlock")
            portrait->image = TexturePath("profilestatspic_iceblock.png");
        else if (portrait && (team == 1 || team == 2))
            portrait->image = TexturePath("profilestatspic_" + std::string(team == 1 ? "red" : "blue") +
                                          Lowercase(cls) + ".png");
        if (nameLabel) nameLabel->label = ShownName(*unit);
    }
    if (healthBar) {
        // A unit without maximum health shows an empty bar rather than a division by zero.
        const float fraction = stats.maxHealth > 0 ? float(stats.health.Get(0)) / float(stats.maxHealth) : 0.0f;
        healthBar->SetValueNow(fraction);
    }
    if (healthValue) {
        healthValue->label = HealthFigure(stats.health.Get(0), stats.maxHealth);
        healthValue->textColor = kWhite;
    }
    SetNumber(attackValue, stats.attack.Get(0));
    SetNumber(defenseValue, stats.defense.Get(0));
    SetNumber(speedValue, stats.movementRange.Get(0));
}
