#pragma once
#include <vector>

#include "RunePawn.h"
#include "UnitDefinition.h"

class RuneIceBlock;

class RuneSorcerer : public RunePlayerCharacter {
public:
    BEDROCK_DECLARE_CLASS()
    RUNE_UNIT_DEFINITION()
    RuneSorcerer();

    // The ice blocks this sorcerer has placed (not owned: the board deletes them).
    std::vector<RuneIceBlock*> iceBlocks;
};
