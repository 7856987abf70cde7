#include "RuneNovaDragon.h"

BEDROCK_DEFINE_CLASS(RuneNovaDragon, RunePlayerCharacter)
RuneNovaDragon::RuneNovaDragon() { BEDROCK_SET_CLASS(RuneNovaDragon); }
