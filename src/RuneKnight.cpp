#include "RuneKnight.h"

BEDROCK_DEFINE_CLASS(RuneKnight, RunePlayerCharacter)
RuneKnight::RuneKnight() { BEDROCK_SET_CLASS(RuneKnight); }
