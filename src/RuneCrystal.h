/*
 * A non-player unit, so StackManager gives it no turns.
 */
#pragma once
#include "RunePawn.h"
#include "UnitDefinition.h"

class RuneCrystal : public RuneNonPlayerCharacter {
public:
    BEDROCK_DECLARE_CLASS()
    RUNE_UNIT_DEFINITION()
    RuneCrystal();
};
