#include "UnitClassCreators.h"

#include "GameObjects/Factory.h"
#include "RuneCrystal.h"
#include "RuneDragon.h"
#include "RuneGeneral.h"
#include "RuneIceBlock.h"
#include "RuneKnight.h"
#include "RuneMage.h"
#include "RuneNovaDragon.h"
#include "RuneSorcerer.h"
#include "RuneWarrior.h"

using Bedrock::Creator;

const std::map<std::string, Bedrock::CreatorBase*>& UnitClassCreators() {
    static Creator<RuneCrystal> crystal;
    static Creator<RuneGeneral> general;
    static Creator<RuneWarrior> warrior;
    static Creator<RuneMage> mage;
    static Creator<RuneDragon> dragon;
    static Creator<RuneKnight> knight;
    static Creator<RuneSorcerer> sorcerer;
    static Creator<RuneNovaDragon> novaDragon;
    static Creator<RuneIceBlock> iceBlock;
    static const std::map<std::string, Bedrock::CreatorBase*> creators = {
        {"RuneCrystal", &crystal}, {"RuneGeneral", &general},       {"RuneWarrior", &warrior},
        {"RuneMage", &mage},       {"RuneDragon", &dragon},         {"RuneKnight", &knight},
        {"RuneSorcerer", &sorcerer}, {"RuneNovaDragon", &novaDragon}, {"RuneIceBlock", &iceBlock},
    };
    return creators;
}
