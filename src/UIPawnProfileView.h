// The stats panel of one unit: portrait, name, health bar, attack, defense and speed.
#pragma once
#include <string>

#include "UI/View.h"

class RunePawn;
struct PawnStats;
class UIHealthBar;

class UIPawnProfileView : public UI::View {
public:
    BEDROCK_DECLARE_CLASS()
    UIPawnProfileView();

    // Sets the frame and rebuilds the children for the new size.
    void SetFrame(float x, float y, float width, float height) override;
    // Shows a unit with the given stats (the caller applies buffs) on the panel of a team
    // (1 red, 2 blue, any other grey). A null unit changes only the panel and the values.
    void Show(const RunePawn* unit, const PawnStats& stats, int team);

    UI::View* portrait = nullptr;
    UI::View* nameLabel = nullptr;
    UI::View* healthLabel = nullptr;
    UIHealthBar* healthBar = nullptr;
    UI::View* attackCaption = nullptr;
    UI::View* defenseCaption = nullptr;
    UI::View* speedCaption = nullptr;
    UI::View* attackValue = nullptr;
    UI::View* defenseValue = nullptr;
    UI::View* speedValue = nullptr;

private:
    void Build();
};

// "Warrior01": the class name without its "Rune" prefix and the instance number (the low
// 16 bits of the pawn id) in two digits.
std::string UnitLabel(const RunePawn& unit);
