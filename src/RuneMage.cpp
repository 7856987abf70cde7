#include "RuneMage.h"

BEDROCK_DEFINE_CLASS(RuneMage, RunePlayerCharacter)
RuneMage::RuneMage() { BEDROCK_SET_CLASS(RuneMage); }
