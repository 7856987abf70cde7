#pragma once
#include "RunePawn.h"

class RuneGeneral : public RunePlayerCharacter {
public:
    BEDROCK_DECLARE_CLASS()
    RuneGeneral();
};
