/*
 * Sets up sorcerers from RuneSorcerer.xml through one static definition, to be loaded before the
 * first is built; iceBlocks starts empty and is not filled here.
 */
#include "RuneSorcerer.h"

#include "Engine/Config.h"

BEDROCK_DEFINE_CLASS(RuneSorcerer, RunePlayerCharacter)

RuneSorcerer::RuneSorcerer() {
    BEDROCK_SET_CLASS(RuneSorcerer);
    TakeClassDefaults(Definition(), true);
}

UnitDefinition& RuneSorcerer::Definition() {
    static UnitDefinition definition;
    return definition;
}

bool RuneSorcerer::LoadUnitDefinition() {
    static const UnitDefinitionFormat kFormat{false, false, "humanoid_anim.xml"};
    return LoadUnitDefinitionFile(XMLPath("RuneSorcerer.xml"), kFormat, Definition());
}
