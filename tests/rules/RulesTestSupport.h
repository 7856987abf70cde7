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
#include "UnitClassCreators.h"
#include "UnitRoster.h"

// The nine unit classes registered with the factory through the class table, the object manager fresh per test,
// the resource folder at the repository's Resources/.
class RulesTest : public ::testing::Test {
protected:
    void SetUp() override {
        GameObjectManager::Init();
        // The program's class table, with only the units' creators in these tests.
        RegisterCreatableClasses(UnitClassCreators());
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
