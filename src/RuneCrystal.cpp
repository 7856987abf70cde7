/*
 * Fills one definition, shared by the whole class, from RuneCrystal.xml; loading must come before
 * the first crystal is built, as the constructor copies the stats.
 */
#include "RuneCrystal.h"

#include "Engine/Config.h"

BEDROCK_DEFINE_CLASS(RuneCrystal, RuneNonPlayerCharacter)

RuneCrystal::RuneCrystal() {
    BEDROCK_SET_CLASS(RuneCrystal);
    TakeClassDefaults(Definition(), true);
}

UnitDefinition& RuneCrystal::Definition() {
    static UnitDefinition definition;
    return definition;
}

bool RuneCrystal::LoadUnitDefinition() {
    static const UnitDefinitionFormat kFormat{false, true, "Humanoid_anim.xml"};
    return LoadUnitDefinitionFile(XMLPath("RuneCrystal.xml"), kFormat, Definition());
}
