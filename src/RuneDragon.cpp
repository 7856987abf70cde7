#include "RuneDragon.h"

BEDROCK_DEFINE_CLASS(RuneDragon, RunePlayerCharacter)
RuneDragon::RuneDragon() { BEDROCK_SET_CLASS(RuneDragon); }
