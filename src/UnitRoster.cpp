#include "UnitRoster.h"

#include <algorithm>

#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"
#include "RuneCrystal.h"
#include "RuneGeneral.h"
#include "RuneIceBlock.h"
#include "MatchWords.h"
#include "RuneSorcerer.h"

// Clear calls no virtual hook, so it does not matter that the derived part is already destroyed
// here.
UnitRoster::~UnitRoster() { Clear(); }

void UnitRoster::Resize(uint32_t w, uint32_t h) {
    Clear();
    width = w;
    height = h;
    // The product is formed in size_t, so two large 32-bit sides do not wrap.
    grid.assign(size_t(w) * h, nullptr);
}

bool UnitRoster::ReadLevelXMLData(const LevelData* level) {
    if (level == nullptr) {
        Log(LOG_ERROR, "UnitDrawer::ReadLevelXMLData error: path is null\r\n");
        return false;
    }
    Resize(level->width, level->height);
    // Clear leaves these counts alone, so they are reset here. They count crystals really placed
    // from the level and do not drop when one is despawned.
    crystalCounts[0] = crystalCounts[1] = 0;
    for (const LevelUnit& u : level->units) {
        switch (u.type) {
            case UNIT_RED_CRYSTAL:
                if (SpawnPawn("RuneCrystal", 1, u.x, u.y)) ++crystalCounts[0];
                break;
            case UNIT_RED_GENERAL: SpawnPawn("RuneGeneral", 1, u.x, u.y); break;
            case UNIT_BLUE_CRYSTAL:
                if (SpawnPawn("RuneCrystal", 2, u.x, u.y)) ++crystalCounts[1];
                break;
            case UNIT_BLUE_GENERAL: SpawnPawn("RuneGeneral", 2, u.x, u.y); break;
            default: break;
        }
    }
    return true;
}

std::vector<RunePawn*>* UnitRoster::ListFor(const std::string& className, int team) {
    // Tested before the team check, so the shared list is found whatever the team number.
    if (className == "RuneIceBlock") return &iceBlocks;
    if (team != 1 && team != 2) return nullptr;
    int t = team - 1;
    if (className == "RuneCrystal") return &crystals[t];
    if (className == "RuneDragon") return &dragons[t];
    if (className == "RuneMage") return &mages[t];
    if (className == "RuneWarrior") return &warriors[t];
    if (className == "RuneKnight") return &knights[t];
    if (className == "RuneSorcerer") return &sorcerers[t];
    if (className == "RuneNovaDragon") return &novaDragons[t];
    return nullptr;
}

const std::vector<RunePawn*>* UnitRoster::ListFor(const std::string& className, int team) const {
    return const_cast<UnitRoster*>(this)->ListFor(className, team);
}

RunePawn* UnitRoster::SpawnPawn(const std::string& className, int team, int column, int row) {
    if (team != 1 && team != 2) return nullptr;
    if (!InsideBoard({column, row}, width, height)) return nullptr;
    std::vector<RunePawn*>* list = ListFor(className, team);
    bool isGeneral = className == "RuneGeneral";
    if (list == nullptr && !isGeneral) return nullptr;
    if (isGeneral && generals[team - 1] != nullptr) {
        Log(LOG_WARNING, "Team %d already has a general; a second one is not placed.\r\n", team);
        return nullptr;
    }
    RunePawn* pawn = GameObjectManager::CreateAs<RunePawn>(className);
    if (pawn == nullptr) return nullptr;
    pawn->SetTeam(uint8_t(team));
    pawn->SetPosition(TileCenter(column, row, width, height));
    uint16_t classIndex = pawn->name.index;
    if (isGeneral) {
        generals[team - 1] = pawn;
        pawn->pawnID.key = MakePawnKey(classIndex, uint16_t(team - 1), team);
    } else {
        list->push_back(pawn);
        int keyTeam = list == &iceBlocks ? 1 : team;
        pawn->pawnID.key = MakePawnKey(classIndex, uint16_t(list->size() - 1), keyTeam);
    }
    pawn->facing = team == 1 ? 0 : 1;
    // Ice blocks of both teams share one count, as their names carry no team.
    const int nameTeam = list == &iceBlocks ? 0 : team;
    pawn->displayName = UnitDisplayName(className, team, ++namesGiven[className + " " + std::to_string(nameTeam)]);
    grid[size_t(column) + size_t(width) * row] = pawn;
    pawns.push_back(pawn);
    OnPawnSpawned(pawn);
    return pawn;
}

// A key is a position, not a lasting identity: after a despawn the same key can name the pawn that
// moved up. A general is found by team alone.
RunePawn* UnitRoster::GetPawn(uint32_t key) const {
    const std::string* className = NameTable::Get(ClassIndexOfKey(key));
    int team = TeamOfKey(key);
    size_t position = PositionOfKey(key);
    if (className != nullptr && *className == "RuneGeneral") return generals[team - 1];
    const std::vector<RunePawn*>* list = className ? ListFor(*className, team) : nullptr;
    if (list == nullptr || position >= list->size()) {
        Log(LOG_WARNING, "UnitDrawer::GetPawn() does not have a pawn for PawnID %d!\r\n", int(key));
        return nullptr;
    }
    return (*list)[position];
}

// Closes the gap after a removal: with A, B, C and B erased, C's key goes from position 2 to 1.
void UnitRoster::Renumber(std::vector<RunePawn*>& list, uint16_t classIndex, int team) {
    for (size_t i = 0; i < list.size(); ++i) list[i]->pawnID.key = MakePawnKey(classIndex, uint16_t(i), team);
}

void UnitRoster::DespawnPawn(RunePawn* pawn) {
    if (pawn == nullptr) return;
    // Runs while the pawn is still in every view and its key still finds it.
    OnPawnDespawning(pawn);
    int team = TeamOfKey(pawn->pawnID.key);
    uint16_t classIndex = ClassIndexOfKey(pawn->pawnID.key);
    std::erase(pawns, pawn);
    auto cell = std::find(grid.begin(), grid.end(), pawn);
    if (cell != grid.end()) *cell = nullptr;
    if (Bedrock::Cast<RuneGeneral>(pawn)) {
        int slot = pawn->Team() == 2 ? 1 : 0;
        if (generals[slot] == pawn) generals[slot] = nullptr;
    } else if (Bedrock::Cast<RuneIceBlock>(pawn)) {
        std::erase(iceBlocks, pawn);
        // Sorcerers keep their own pointers to blocks, which would dangle once the block is
        // deleted.
        for (std::vector<RunePawn*>& list : sorcerers)
            for (RunePawn* s : list) std::erase(static_cast<RuneSorcerer*>(s)->iceBlocks, pawn);
        Renumber(iceBlocks, classIndex, 1);
    } else if (std::vector<RunePawn*>* list = ListFor(pawn->ClassName(), team)) {
        // Keeps CrystalMaxHealthTotal steady: with two crystals of 10, removing one gives 10
        // removed + 10 standing = 20.
        if (Bedrock::Cast<RuneCrystal>(pawn)) removedCrystalMaxHealth[team - 1] += pawn->stats.maxHealth;
        if (RuneSorcerer* sorcerer = Bedrock::Cast<RuneSorcerer>(pawn)) {
            // Copied and emptied first, because each nested call erases its block from the
            // sorcerers' lists and would otherwise change the vector being looped over.
            std::vector<RuneIceBlock*> blocks = sorcerer->iceBlocks;
            sorcerer->iceBlocks.clear();
            for (RuneIceBlock* block : blocks) DespawnPawn(block);
        }
        std::erase(*list, pawn);
        Renumber(*list, classIndex, team);
    }
    GameObjectManager::Delete(pawn);
}

void UnitRoster::Clear() {
    std::vector<RunePawn*> all = pawns;
    pawns.clear();
    for (RunePawn* p : all) GameObjectManager::Delete(p);
    std::fill(grid.begin(), grid.end(), nullptr);
    generals[0] = generals[1] = nullptr;
    for (int t = 0; t < 2; ++t) {
        crystals[t].clear(); dragons[t].clear(); mages[t].clear(); warriors[t].clear();
        knights[t].clear(); sorcerers[t].clear(); novaDragons[t].clear();
    }
    iceBlocks.clear();
    removedCrystalMaxHealth[0] = removedCrystalMaxHealth[1] = 0;
    namesGiven.clear();
}

int UnitRoster::CrystalMaxHealthTotal(int team) const {
    if (team != 1 && team != 2) return 0;
    int total = removedCrystalMaxHealth[team - 1];
    for (const RunePawn* c : crystals[team - 1]) total += c->stats.maxHealth;
    return total;
}

RunePawn* UnitRoster::PawnAt(int column, int row) const {
    if (!InsideBoard({column, row}, width, height) || grid.empty()) return nullptr;
    return grid[size_t(column) + size_t(width) * row];
}

TileCoord UnitRoster::TileOf(const RunePawn& pawn) const {
    // The grid says where a pawn stands; its position only shows a walk under way.
    auto cell = std::find(grid.begin(), grid.end(), &pawn);
    if (cell != grid.end()) {
        const size_t index = size_t(cell - grid.begin());
        // Undoes the grid index: 29 on width 13 gives column 29 % 13 = 3 and row 29 / 13 = 2.
        return {int(index % width), int(index / width)};
    }
    return WorldToTile(pawn.position.x, pawn.position.z, width, height);
}

void UnitRoster::PlacePawn(RunePawn* pawn, TileCoord to) {
    if (pawn == nullptr || !InsideBoard(to, width, height)) return;
    auto cell = std::find(grid.begin(), grid.end(), pawn);
    // Emptied before the new cell is filled, so placing a pawn on its own cell keeps its entry.
    if (cell != grid.end()) *cell = nullptr;
    grid[size_t(to.x) + size_t(width) * to.y] = pawn;
    pawn->SetPosition(TileCenter(to.x, to.y, width, height));
}

std::vector<uint8_t> UnitRoster::BlockingMapFor(int team) const {
    std::vector<uint8_t> map(grid.size(), 1);
    for (size_t i = 0; i < grid.size(); ++i)
        if (grid[i] != nullptr && grid[i]->Team() != team) map[i] = 255;
    return map;
}
