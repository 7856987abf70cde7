#pragma once
#include "RunePawn.h"

class RuneSorcerer : public RunePlayerCharacter {
public:
    BEDROCK_DECLARE_CLASS()
    RuneSorcerer();
};
