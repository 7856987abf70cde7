/*
 * A player unit, which takes its place in the turn order.
 */
#pragma once
#include "RunePawn.h"

class RuneDragon : public RunePlayerCharacter {
public:
    BEDROCK_DECLARE_CLASS()
    RuneDragon();
};
