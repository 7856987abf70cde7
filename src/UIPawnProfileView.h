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
    // The figure of an attack's preview in place of the health figure.
    void ShowPreview(const std::string& figure);

    UI::View* portrait = nullptr;
    UI::View* nameLabel = nullptr;
    UI::View* healthLabel = nullptr;
    UIHealthBar* healthBar = nullptr;
    // "78 / 120" over the bar; during an attack's preview "-32: 78 to 46" in red.
    UI::View* healthValue = nullptr;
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
// The name the players read: the unit's display name ("Red Mage 1"), or its label when it
// has none.
std::string ShownName(const RunePawn& unit);
// The display name without the team ("Mage 1"), where the panel's colour tells the team.
std::string ShownNameWithoutTeam(const RunePawn& unit);
