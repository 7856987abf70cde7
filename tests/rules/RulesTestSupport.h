#pragma once
#include <gtest/gtest.h>

#include <string>

#include "CreatableClasses.h"
#include "Engine/Config.h"
#include "GameObjects/GameObjectManager.h"
#include "RuneCrystal.h"
#include "RuneDragon.h"
#include "RuneGeneral.h"
#include "RuneIceBlock.h"
#include "RuneKnight.h"
#include "RuneMage.h"
#include "RuneNovaDragon.h"
#include "RuneSorcerer.h"
#include "RuneWarrior.h"
#include "UnitRoster.h"

// The nine unit classes registered with the factory through the class table, the object manager fresh per test,
// the resource folder at the repository's Resources/.
class RulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObjectManager::Init();
        static Bedrock::Creator<RuneCrystal> crystal;
        static Bedrock::Creator<RuneGeneral> general;
        static Bedrock::Creator<RuneWarrior> warrior;
        static Bedrock::Creator<RuneMage> mage;
        static Bedrock::Creator<RuneDragon> dragon;
        static Bedrock::Creator<RuneKnight> knight;
        static Bedrock::Creator<RuneSorcerer> sorcerer;
        static Bedrock::Creator<RuneNovaDragon> novaDragon;
        static Bedrock::Creator<RuneIceBlock> iceBlock;
        // The program's class table, with only the units' creators in these tests.
        RegisterCreatableClasses({{"RuneCrystal", &crystal},
                                  {"RuneGeneral", &general},
                                  {"RuneWarrior", &warrior},
                                  {"RuneMage", &mage},
                                  {"RuneDragon", &dragon},
                                  {"RuneKnight", &knight},
                                  {"RuneSorcerer", &sorcerer},
                                  {"RuneNovaDragon", &novaDragon},
                                  {"RuneIceBlock", &iceBlock}});
        folders.resourceDirectory = std::string(CLANGAMBIT_SOURCE_DIR) + "/Resources/";
    }
    void TearDown() override {
        roster.Clear();
        GameObjectManager::Shutdown();
    }

    // A pawn of a class on a cell of the test board with the given defense and health.
    RunePawn* Place(const char* cls, int team, int x, int y, int defense = 0, int health = 100) {
        RunePawn* p = roster.SpawnPawn(cls, team, x, y);
        if (p != nullptr) {
            p->stats.defense.value = defense;
            p->stats.health.value = health;
            p->stats.maxHealth = health;
        }
        return p;
    }

    UnitRoster roster;
};
