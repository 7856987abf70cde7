// The pawns on the board: the cell grid, the creation-order list, the per-team class
// lists that give every pawn its key. The unit drawer builds on it.
#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "LevelData.h"

class RunePawn;

class UnitRoster {
public:
    virtual ~UnitRoster();

    // Empties everything and sizes the grid (all cells empty).
    void Resize(uint32_t width, uint32_t height);
    // Clears the board, then places the level's starting generals and crystals.
    bool ReadLevelXMLData(const LevelData* level);

    // Creates a pawn of the class by factory name for team 1 or 2 on a cell, gives it its
    // key and puts it in its lists; null when the class or the cell is not usable.
    RunePawn* SpawnPawn(const std::string& className, int team, int column, int row);
    // The pawn a key names, or null (with a warning) when no pawn has that key.
    RunePawn* GetPawn(uint32_t key) const;
    // Takes a pawn off the board, renumbers the keys behind it in its list and deletes it.
    void DespawnPawn(RunePawn* pawn);
    // Deletes every pawn; the grid keeps its size. The drawer clears what it shows of them.
    virtual void Clear();

    RunePawn* PawnAt(int column, int row) const;
    RunePawn* PawnAt(TileCoord t) const { return PawnAt(t.x, t.y); }
    // The cell holding the pawn in the grid (where it stands, also while it walks); for a
    // pawn the grid does not hold, the cell under its position.
    TileCoord TileOf(const RunePawn& pawn) const;
    // Moves a pawn's grid entry and its position to another (empty) cell.
    void PlacePawn(RunePawn* pawn, TileCoord to);
    // 1 everywhere, 255 under every pawn whose team differs from team.
    std::vector<uint8_t> BlockingMapFor(int team) const;

    // The class list of a class name and team (the shared ice-block list for any team);
    // null for the general and for names outside the board's classes.
    std::vector<RunePawn*>* ListFor(const std::string& className, int team);
    const std::vector<RunePawn*>* ListFor(const std::string& className, int team) const;
    RunePawn* General(int team) const { return team == 1 || team == 2 ? generals[team - 1] : nullptr; }

    std::vector<RunePawn*> grid;  // index column + width * row
    std::vector<RunePawn*> pawns;  // creation order
    uint32_t width = 0;
    uint32_t height = 0;
    int crystalCounts[2] = {0, 0};
    // Maximum health of the crystals each team has lost off the board since the board was
    // set up: a team's crystal bar keeps counting them.
    int removedCrystalMaxHealth[2] = {0, 0};
    // Summed maximum health of every crystal placed for a team since the board was set up,
    // standing, fallen or removed.
    int CrystalMaxHealthTotal(int team) const;
    RunePawn* generals[2] = {nullptr, nullptr};
    std::vector<RunePawn*> crystals[2], dragons[2], mages[2], warriors[2], knights[2], sorcerers[2],
        novaDragons[2];
    std::vector<RunePawn*> iceBlocks;
    // Units of each team and class placed since the board was set up ("RuneMage 1" -> 3):
    // the number in the next one's display name.
    std::map<std::string, int> namesGiven;

protected:
    // Presentation steps of the drawer around the rules of placing and removing.
    virtual void OnPawnSpawned(RunePawn*) {}
    virtual void OnPawnDespawning(RunePawn*) {}

private:
    void Renumber(std::vector<RunePawn*>& list, uint16_t classIndex, int team);
};
