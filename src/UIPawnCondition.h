// The small buff and debuff icons floating above a fighting unit: attack, shield, speed.
#pragma once
#include "UI/View.h"

class RunePawn;
struct PawnStats;

class UIPawnCondition : public UI::View {
public:
    BEDROCK_DECLARE_CLASS()
    UIPawnCondition();

    // Compares the unit's attack, defense and movement range with its class's base values
    // and shows an up or down icon for each that differs, laid out centred on the origin.
    // The first form takes the unit's own stats; the second takes stats computed by the
    // caller (for instance with buffs applied). A null unit hides every icon.
    void Refresh(const RunePawn* unit);
    void Refresh(const RunePawn* unit, const PawnStats& current);

    UI::View* attackIcon = nullptr;
    UI::View* shieldIcon = nullptr;
    UI::View* speedIcon = nullptr;
};
