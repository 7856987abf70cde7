/*
 * Builds ice blocks from RuneIceBlock.xml without animation: the format names no animation file
 * and the constructor passes false, so TakeClassDefaults stops after the stats.
 */
#include "RuneIceBlock.h"

#include "Engine/Config.h"

BEDROCK_DEFINE_CLASS(RuneIceBlock, RuneNonPlayerCharacter)

RuneIceBlock::RuneIceBlock() {
    BEDROCK_SET_CLASS(RuneIceBlock);
    TakeClassDefaults(Definition(), false);
}

UnitDefinition& RuneIceBlock::Definition() {
    static UnitDefinition definition;
    return definition;
}

bool RuneIceBlock::LoadUnitDefinition() {
    static const UnitDefinitionFormat kFormat{true, false, nullptr};
    return LoadUnitDefinitionFile(XMLPath("RuneIceBlock.xml"), kFormat, Definition());
}
