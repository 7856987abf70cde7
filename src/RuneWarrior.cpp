/*
 * Loads RuneWarrior.xml into the class's static definition, whose stats and animation set the
 * constructor copies into a new warrior, so loading goes first.
 */
#include "RuneWarrior.h"

#include "Engine/Config.h"

BEDROCK_DEFINE_CLASS(RuneWarrior, RunePlayerCharacter)

RuneWarrior::RuneWarrior() {
    BEDROCK_SET_CLASS(RuneWarrior);
    TakeClassDefaults(Definition(), true);
}

UnitDefinition& RuneWarrior::Definition() {
    static UnitDefinition definition;
    return definition;
}

bool RuneWarrior::LoadUnitDefinition() {
    static const UnitDefinitionFormat kFormat{false, false, "humanoid_anim.xml"};
    return LoadUnitDefinitionFile(XMLPath("RuneWarrior.xml"), kFormat, Definition());
}
