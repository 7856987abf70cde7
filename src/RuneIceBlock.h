/*
 * An unanimated non-player unit that StackManager leaves out.
 */
#pragma once
#include "RunePawn.h"
#include "UnitDefinition.h"

class RuneIceBlock : public RuneNonPlayerCharacter {
public:
    BEDROCK_DECLARE_CLASS()
    RUNE_UNIT_DEFINITION()
    RuneIceBlock();
};
