#include "StackManager.h"

#include <algorithm>
#include <cassert>

#include "GameObjects/GameObjectManager.h"
#include "MatchRoles.h"
#include "RunePawn.h"

namespace {

RunePawn* PawnNamed(const std::string& name) {
    return Bedrock::Cast<RunePawn>(GameObjectManager::Find(Name::FromString(name)));
}

void SortTurnOrder(std::vector<StackEntry>::iterator first, std::vector<StackEntry>::iterator last) {
    std::stable_sort(first, last, TurnOrderBefore);
}

const StackEntry* Named(const std::vector<StackEntry>& list, const std::string& name) {
    auto it = std::find_if(list.begin(), list.end(), [&](const StackEntry& e) { return e.name == name; });
    return it == list.end() ? nullptr : &*it;
}

}  // namespace

bool TurnOrderBefore(const StackEntry& a, const StackEntry& b) {
    if (a.value != b.value) return a.value > b.value;
    if (a.name == b.name) return false;
    RunePawn* pa = PawnNamed(a.name);
    RunePawn* pb = PawnNamed(b.name);
    if (pa == nullptr || pb == nullptr) return a.name < b.name;  // a pawn no longer on the board
    assert(pa->pawnID.key != pb->pawnID.key);
    return TurnOrderBeforeByKey(a.value, pa->pawnID.key, pa->Team(), b.value, pb->pawnID.key, pb->Team(), startingTeam);
}

bool TurnOrderBeforeByKey(int valueA, uint32_t keyA, int teamA, int valueB, uint32_t keyB, int teamB,
                          int startingTeam) {
    if (valueA != valueB) return valueA > valueB;
    bool aStarts = teamA == startingTeam, bStarts = teamB == startingTeam;
    if (aStarts != bStarts) return aStarts;
    uint32_t classA = (keyA >> 16) & 0x7FFF, classB = (keyB >> 16) & 0x7FFF;
    if (classA != classB) return classA < classB;
    return (keyA & 0xFFFF) < (keyB & 0xFFFF);
}

void StackManager::Compute(int maxEntries_, int size_, RunePawn* pawn, bool justActed,
                           const std::vector<RunePawn*>& pawns) {
    // Must precede the rebuild: when the last pawn leaves, the empty roundList makes BuildOrder
    // start a full new round.
    if (justActed && pawn != nullptr) {
        std::string name = pawn->name.ToString();
        auto it = std::find_if(roundList.begin(), roundList.end(), [&](const StackEntry& e) { return e.name == name; });
        if (it != roundList.end()) {
            roundList.erase(it);
            currentRemoved = true;
        }
        if (roundList.empty()) roundFinished = true;
    }
    size = size_;
    lastPawn = pawn;
    base.clear();
    allRounds.clear();
    order.clear();
    previewAllRounds.clear();
    for (RunePawn* p : pawns) {
        if (p == nullptr || Bedrock::Cast<RuneNonPlayerCharacter>(p)) continue;
        base.push_back({p->name.ToString(), p->stats.initiative.ProjectInitiative(0),
                        p->stats.initiative.recovery.Get(0), 0});
    }
    maxEntries = maxEntries_;
    // The acting pawn is pulled to the front, unless it was taken out above because its turn is
    // over.
    BuildOrder(base, allRounds, order, roundList, true,
               pawn != nullptr && !currentRemoved ? pawn->name.ToString() : std::string());
    currentRemoved = false;
}

void StackManager::Preview(const std::string& name, int cost, RunePawn* pawn) {
    previewRoundList = roundList;
    lastPawn = pawn;
    previewAllRounds.clear();
    previewBase.clear();
    previewOrder.clear();
    for (const StackEntry& e : base) {
        StackEntry copy{e.name, e.value, e.recovery, 0};
        if (copy.name == name) copy.value = SaturatingSubtract(copy.value, cost);
        previewBase.push_back(copy);
    }
    // Without refill an empty list stays empty, and the preview shows a full round 0.
    BuildOrder(previewBase, previewAllRounds, previewOrder, previewRoundList, false,
               pawn != nullptr ? pawn->name.ToString() : std::string());
}

void StackManager::BuildOrder(const std::vector<StackEntry>& baseEntries, std::vector<StackEntry>& rounds,
                              std::vector<StackEntry>& turnOrder, std::vector<StackEntry>& remaining, bool refill,
                              const std::string& actingName) {
    // Every player pawn plays in round 0; only the order shown is limited to maxEntries.
    for (StackEntry e : baseEntries) {
        e.round = 0;
        rounds.push_back(e);
        turnOrder.push_back(e);
    }
    // Empty means a new round with everybody in it. Otherwise turnOrder drops those who have
    // acted, while rounds keeps them because they play again next round.
    if (remaining.empty()) {
        if (refill) remaining = turnOrder;
    } else {
        for (auto it = turnOrder.begin(); it != turnOrder.end();) {
            auto left = std::find_if(remaining.begin(), remaining.end(),
                                     [&](const StackEntry& r) { return r.name == it->name; });
            if (left == remaining.end()) {
                it = turnOrder.erase(it);
            } else {
                left->value = it->value;
                left->recovery = it->recovery;
                ++it;
            }
        }
    }
    SortTurnOrder(rounds.begin(), rounds.end());
    SortTurnOrder(turnOrder.begin(), turnOrder.end());
    AppendFutureRounds(rounds, turnOrder);
    // Done before the cut, so the acting pawn shows even if it sorts beyond maxEntries.
    if (!actingName.empty()) MoveToFront(turnOrder, actingName);
    const size_t shown = size_t(std::max(maxEntries, 0));
    if (turnOrder.size() > shown) turnOrder.resize(shown);
}

// rounds is a row of blocks of blockSize, one per round, each made from the one before plus
// recovery. With A at 50 recovering 10, B at 40 recovering 30 and a limit of 5, round 0 is A, B,
// round 1 is B 70, A 60, and B at 100 takes the last place.
void StackManager::AppendFutureRounds(std::vector<StackEntry>& rounds, std::vector<StackEntry>& turnOrder) const {
    const size_t limit = size_t(std::max(maxEntries, 0));
    size_t blockStart = 0;
    size_t blockSize = rounds.size();
    // An empty block (no player pawn on the board) could never fill the order.
    for (int r = 1; turnOrder.size() < limit && blockSize > 0; ++r) {
        size_t orderStart = turnOrder.size();
        for (size_t i = blockStart; i < blockStart + blockSize; ++i) {
            const StackEntry& previous = rounds[i];
            // Recovery comes from base, since entries of later rounds store 0.
            const StackEntry* b = Named(base, previous.name);
            StackEntry next{previous.name, SaturatingAdd(previous.value, b ? b->recovery : 0), 0, r};
            rounds.push_back(next);
            if (turnOrder.size() < limit) turnOrder.push_back(next);
        }
        SortTurnOrder(rounds.begin() + long(blockStart + blockSize), rounds.end());
        // Sorts this round's part only, so a high value cannot overtake an earlier round.
        SortTurnOrder(turnOrder.begin() + long(orderStart), turnOrder.end());
        blockStart += blockSize;
    }
}

void StackManager::MoveToFront(std::vector<StackEntry>& list, const std::string& name) {
    // The first match is the pawn's earliest turn; its later ones stay in place.
    auto it = std::find_if(list.begin(), list.end(), [&](const StackEntry& e) { return e.name == name; });
    if (it == list.end()) return;
    StackEntry e = *it;
    list.erase(it);
    list.insert(list.begin(), e);
}

void StackManager::RemovePawn(const std::string& name) {
    // base and order still list the pawn until the next Compute.
    std::erase_if(roundList, [&](const StackEntry& e) { return e.name == name; });
}

void StackManager::RenamePawn(const std::string& oldName, const std::string& newName) {
    for (StackEntry& e : roundList)
        if (e.name == oldName) e.name = newName;
}

// With roundList empty, the next Compute opens a full round.
void StackManager::Reset() {
    roundList.clear();
    previewRoundList.clear();
    order.clear();
    allRounds.clear();
    previewAllRounds.clear();
    previewOrder.clear();
    previewBase.clear();
    base.clear();
    currentRemoved = false;
    roundFinished = false;
    lastPawn = nullptr;
    maxEntries = 0;
    size = 0;
}
