#include "RuneCrystal.h"

BEDROCK_DEFINE_CLASS(RuneCrystal, RuneNonPlayerCharacter)
RuneCrystal::RuneCrystal() { BEDROCK_SET_CLASS(RuneCrystal); }
