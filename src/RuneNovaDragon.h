/*
 * The nova dragon's unit class, a player pawn with turns.
 */
#pragma once
#include "RunePawn.h"
#include "UnitDefinition.h"

class RuneNovaDragon : public RunePlayerCharacter {
public:
    BEDROCK_DECLARE_CLASS()
    RUNE_UNIT_DEFINITION()
    RuneNovaDragon();
};
