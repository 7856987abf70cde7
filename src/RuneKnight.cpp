/*
 * Loads the knight's defaults from RuneKnight.xml into a static created on first use; knights
 * built afterwards copy their stats and keep a pointer to it.
 */
#include "RuneKnight.h"

#include "Engine/Config.h"

BEDROCK_DEFINE_CLASS(RuneKnight, RunePlayerCharacter)

RuneKnight::RuneKnight() {
    BEDROCK_SET_CLASS(RuneKnight);
    TakeClassDefaults(Definition(), true);
}

UnitDefinition& RuneKnight::Definition() {
    static UnitDefinition definition;
    return definition;
}

bool RuneKnight::LoadUnitDefinition() {
    static const UnitDefinitionFormat kFormat{false, false, "humanoid_anim.xml"};
    return LoadUnitDefinitionFile(XMLPath("RuneKnight.xml"), kFormat, Definition());
}
