#pragma once
#include "GameObjects/Actor.h"

namespace Bedrock {
class Pawn : public Actor {
public:
    BEDROCK_DECLARE_CLASS()
    Pawn();
};
}  // namespace Bedrock

// A unit on the board.
class RunePawn : public Bedrock::Pawn {
public:
    BEDROCK_DECLARE_CLASS()
    RunePawn();
};

class RunePlayerCharacter : public RunePawn {
public:
    BEDROCK_DECLARE_CLASS()
    RunePlayerCharacter();
};

class RuneNonPlayerCharacter : public RunePawn {
public:
    BEDROCK_DECLARE_CLASS()
    RuneNonPlayerCharacter();
};
