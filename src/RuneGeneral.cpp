/*
 * Reads RuneGeneral.xml into a definition common to the class, from which the constructor copies
 * stats and animation set, so the load has to come first.
 */
#include "RuneGeneral.h"

#include "Engine/Config.h"

BEDROCK_DEFINE_CLASS(RuneGeneral, RunePlayerCharacter)

RuneGeneral::RuneGeneral() {
    BEDROCK_SET_CLASS(RuneGeneral);
    TakeClassDefaults(Definition(), true);
}

UnitDefinition& RuneGeneral::Definition() {
    static UnitDefinition definition;
    return definition;
}

bool RuneGeneral::LoadUnitDefinition() {
    static const UnitDefinitionFormat kFormat{false, false, "Humanoid_anim.xml"};
    return LoadUnitDefinitionFile(XMLPath("RuneGeneral.xml"), kFormat, Definition());
}
