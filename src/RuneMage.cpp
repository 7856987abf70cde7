/*
 * Supplies mages with stats and animation set from RuneMage.xml; a later reload changes the shared
 * definition but not the stats of mages already built.
 */
#include "RuneMage.h"

#include "Engine/Config.h"

BEDROCK_DEFINE_CLASS(RuneMage, RunePlayerCharacter)

RuneMage::RuneMage() {
    BEDROCK_SET_CLASS(RuneMage);
    TakeClassDefaults(Definition(), true);
}

UnitDefinition& RuneMage::Definition() {
    static UnitDefinition definition;
    return definition;
}

bool RuneMage::LoadUnitDefinition() {
    static const UnitDefinitionFormat kFormat{false, false, "humanoid_anim.xml"};
    return LoadUnitDefinitionFile(XMLPath("RuneMage.xml"), kFormat, Definition());
}
