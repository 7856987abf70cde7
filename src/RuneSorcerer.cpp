#include "RuneSorcerer.h"

BEDROCK_DEFINE_CLASS(RuneSorcerer, RunePlayerCharacter)
RuneSorcerer::RuneSorcerer() { BEDROCK_SET_CLASS(RuneSorcerer); }
