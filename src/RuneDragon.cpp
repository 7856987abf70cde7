/*
 * Keeps the dragon's defaults in one static definition; a dragon built before LoadUnitDefinition
 * has run copies the stats of an unfilled one.
 */
#include "RuneDragon.h"

#include "Engine/Config.h"

BEDROCK_DEFINE_CLASS(RuneDragon, RunePlayerCharacter)

RuneDragon::RuneDragon() {
    BEDROCK_SET_CLASS(RuneDragon);
    TakeClassDefaults(Definition(), true);
}

UnitDefinition& RuneDragon::Definition() {
    static UnitDefinition definition;
    return definition;
}

bool RuneDragon::LoadUnitDefinition() {
    static const UnitDefinitionFormat kFormat{false, false, "Dragon_anim.xml"};
    return LoadUnitDefinitionFile(XMLPath("RuneDragon.xml"), kFormat, Definition());
}
