#include "RuneGeneral.h"

BEDROCK_DEFINE_CLASS(RuneGeneral, RunePlayerCharacter)
RuneGeneral::RuneGeneral() { BEDROCK_SET_CLASS(RuneGeneral); }
