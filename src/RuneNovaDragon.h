#pragma once
#include "RunePawn.h"

class RuneNovaDragon : public RunePlayerCharacter {
public:
    BEDROCK_DECLARE_CLASS()
    RuneNovaDragon();
};
