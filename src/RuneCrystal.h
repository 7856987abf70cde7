#pragma once
#include "RunePawn.h"

class RuneCrystal : public RuneNonPlayerCharacter {
public:
    BEDROCK_DECLARE_CLASS()
    RuneCrystal();
};
