#include "RuneIceBlock.h"

BEDROCK_DEFINE_CLASS(RuneIceBlock, RuneNonPlayerCharacter)
RuneIceBlock::RuneIceBlock() { BEDROCK_SET_CLASS(RuneIceBlock); }
