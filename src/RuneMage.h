#pragma once
#include "RunePawn.h"

class RuneMage : public RunePlayerCharacter {
public:
    BEDROCK_DECLARE_CLASS()
    RuneMage();
};
