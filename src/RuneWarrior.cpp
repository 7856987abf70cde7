#include "RuneWarrior.h"

BEDROCK_DEFINE_CLASS(RuneWarrior, RunePlayerCharacter)
RuneWarrior::RuneWarrior() { BEDROCK_SET_CLASS(RuneWarrior); }
