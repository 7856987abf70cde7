// The initiative turn order: who acts next and the projected turns after that.
#pragma once
#include <cstdint>
#include <string>
#include <vector>

class RunePawn;

struct StackEntry {
    std::string name;  // the pawn's object name
    int value = 0;     // initiative in that round
    int recovery = 0;  // base entries only
    int round = 0;     // 0 now, k for k rounds ahead
};

// True when entry a acts before entry b: higher initiative first, then the starting
// team, then the smaller class-name index, then the smaller list position.
bool TurnOrderBefore(const StackEntry& a, const StackEntry& b);
// The same for two different pawns by their initiative, key and team.
bool TurnOrderBeforeByKey(int valueA, uint32_t keyA, int teamA, int valueB, uint32_t keyB, int teamB,
                          int startingTeam);
// The stack manager's parameters when the turn loop computes the order: entries shown, size.
constexpr int kTurnOrderEntries = 20;
constexpr int kTurnOrderSize = 120;

class StackManager {
public:
    void Compute(int maxEntries, int size, RunePawn* pawn, bool justActed, const std::vector<RunePawn*>& pawns);
    void Preview(const std::string& name, int cost, RunePawn* pawn);
    void RemovePawn(const std::string& name);
    void RenamePawn(const std::string& oldName, const std::string& newName);
    void Reset();

    bool currentRemoved = false;
    bool roundFinished = false;
    std::vector<StackEntry> roundList;
    std::vector<StackEntry> previewRoundList;
    std::vector<StackEntry> order;
    std::vector<StackEntry> allRounds;
    std::vector<StackEntry> previewAllRounds;
    std::vector<StackEntry> previewOrder;
    std::vector<StackEntry> previewBase;
    std::vector<StackEntry> base;
    RunePawn* lastPawn = nullptr;
    int maxEntries = 0;
    int size = 0;

private:
    // Steps shared by Compute and Preview once the base entries are known: the acting
    // pawn (when named) goes to the front, then the order is cut to maxEntries.
    void BuildOrder(const std::vector<StackEntry>& baseEntries, std::vector<StackEntry>& rounds,
                    std::vector<StackEntry>& turnOrder, std::vector<StackEntry>& remaining, bool refill,
                    const std::string& actingName);
    void AppendFutureRounds(std::vector<StackEntry>& rounds, std::vector<StackEntry>& turnOrder) const;
    static void MoveToFront(std::vector<StackEntry>& list, const std::string& name);
};
