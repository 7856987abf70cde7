#include "RunePawn.h"

namespace Bedrock {
BEDROCK_DEFINE_CLASS(Pawn, Actor)
Pawn::Pawn() { BEDROCK_SET_CLASS(Pawn); }
}  // namespace Bedrock

BEDROCK_DEFINE_CLASS(RunePawn, Bedrock::Pawn)
RunePawn::RunePawn() { BEDROCK_SET_CLASS(RunePawn); }

BEDROCK_DEFINE_CLASS(RunePlayerCharacter, RunePawn)
RunePlayerCharacter::RunePlayerCharacter() { BEDROCK_SET_CLASS(RunePlayerCharacter); }

BEDROCK_DEFINE_CLASS(RuneNonPlayerCharacter, RunePawn)
RuneNonPlayerCharacter::RuneNonPlayerCharacter() { BEDROCK_SET_CLASS(RuneNonPlayerCharacter); }
