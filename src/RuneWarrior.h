/*
 * The warrior's unit class, a player pawn with turns.
 */
#pragma once
#include "RunePawn.h"

class RuneWarrior : public RunePlayerCharacter {
public:
    BEDROCK_DECLARE_CLASS()
    RuneWarrior();
};
