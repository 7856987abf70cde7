/*
 * Gives nova dragons their defaults from RuneNovaDragon.xml, with the same animation file as
 * RuneDragon; the definition must be loaded before a pawn copies it.
 */
#include "RuneNovaDragon.h"

#include "Engine/Config.h"

BEDROCK_DEFINE_CLASS(RuneNovaDragon, RunePlayerCharacter)

RuneNovaDragon::RuneNovaDragon() {
    BEDROCK_SET_CLASS(RuneNovaDragon);
    TakeClassDefaults(Definition(), true);
}

UnitDefinition& RuneNovaDragon::Definition() {
    static UnitDefinition definition;
    return definition;
}

bool RuneNovaDragon::LoadUnitDefinition() {
    static const UnitDefinitionFormat kFormat{false, false, "Dragon_anim.xml"};
    return LoadUnitDefinitionFile(XMLPath("RuneNovaDragon.xml"), kFormat, Definition());
}
