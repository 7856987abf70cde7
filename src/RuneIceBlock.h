#pragma once
#include "RunePawn.h"

class RuneIceBlock : public RuneNonPlayerCharacter {
public:
    BEDROCK_DECLARE_CLASS()
    RuneIceBlock();
};
