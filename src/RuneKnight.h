#pragma once
#include "RunePawn.h"
#include "UnitDefinition.h"

class RuneKnight : public RunePlayerCharacter {
public:
    BEDROCK_DECLARE_CLASS()
    RUNE_UNIT_DEFINITION()
    RuneKnight();

    // While set, the knight takes half the damage meant for nearby allies.
    uint8_t guardianActive = 0;
};
