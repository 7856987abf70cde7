#pragma once
#include "RunePawn.h"

class RuneKnight : public RunePlayerCharacter {
public:
    BEDROCK_DECLARE_CLASS()
    RuneKnight();
};
