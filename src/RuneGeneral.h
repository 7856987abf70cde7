/*
 * The general's unit class, a player pawn with turns.
 */
#pragma once
#include "RunePawn.h"
#include "UnitDefinition.h"

class RuneGeneral : public RunePlayerCharacter {
public:
    BEDROCK_DECLARE_CLASS()
    RUNE_UNIT_DEFINITION()
    RuneGeneral();
};
