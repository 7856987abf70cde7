#include "MatchModelEdit.h"

#include <algorithm>

#include "MatchRules.h"
#include "RunePawn.h"

namespace model_edit {

namespace {

bool SharesClassList(const ModelPawn& a, const ModelPawn& b) {
    if (a.unitClass != b.unitClass) return false;
    return a.unitClass == UnitClass::IceBlock || a.team == b.team;
}

// Ice blocks share one list whose keys all carry team 1.
int KeyTeamOf(UnitClass unitClass, int team) { return unitClass == UnitClass::IceBlock ? 1 : team; }

uint8_t NewId(MatchModel& model) {
    for (int tries = 0; tries < 256; ++tries) {
        uint8_t id = model.nextId++;
        if (model.nextId == kNoPawn) model.nextId = 0;
        if (id != kNoPawn && model.IndexOfId(id) < 0) return id;
    }
    return kNoPawn;
}

// The pawn's modifiers of one stat, or of every stat (StatId::Count), leave.
void DropModifiersOf(MatchModel& model, uint8_t id, StatId stat) {
    int kept = 0;
    for (int i = 0; i < model.modifierCount; ++i) {
        const ModelModifier& m = model.modifiers[size_t(i)];
        if (m.pawnId == id && (stat == StatId::Count || m.stat == stat)) continue;
        model.modifiers[size_t(kept++)] = m;
    }
    model.modifierCount = uint8_t(kept);
}

void Append(uint32_t key, uint32_t* removed, uint8_t* removedCount, int capacity) {
    if (removed == nullptr || removedCount == nullptr || *removedCount >= capacity) return;
    removed[(*removedCount)++] = key;
}

// Takes one pawn out of the arrays: the grid, the list behind it, its keys' class list.
void RemoveOne(MatchModel& model, int index) {
    const ModelPawn gone = model.pawns[size_t(index)];
    const uint16_t classIndex = ClassIndexOfKey(gone.key);
    if (gone.unitClass != UnitClass::General) {
        const int position = PositionOfKey(gone.key);
        for (int i = 0; i < model.pawnCount; ++i) {
            ModelPawn& p = model.pawns[size_t(i)];
            if (i == index || !SharesClassList(p, gone) || PositionOfKey(p.key) <= position) continue;
            p.key = MakePawnKey(classIndex, uint16_t(PositionOfKey(p.key) - 1), KeyTeamOf(p.unitClass, p.team));
        }
    }
    DropModifiersOf(model, gone.id, StatId::Count);
    if (model.currentId == gone.id) model.currentId = kNoPawn;
    for (int c = 0; c < model.crownCount; ++c)
        if (model.crowns[size_t(c)].ownerKey == gone.key) {
            for (int k = c; k + 1 < model.crownCount; ++k) model.crowns[size_t(k)] = model.crowns[size_t(k + 1)];
            --model.crownCount;
            break;
        }
    for (int i = index; i + 1 < model.pawnCount; ++i) model.pawns[size_t(i)] = model.pawns[size_t(i + 1)];
    --model.pawnCount;
    for (uint8_t& cell : model.grid) {
        if (cell == kNoPawn) continue;
        if (cell == index) cell = kNoPawn;
        else if (cell > index) --cell;
    }
}

}  // namespace

ModelPawn& Pawn(MatchModel& model, int index) { return model.pawns[size_t(index)]; }

int Spawn(MatchModel& model, UnitClass unitClass, int team, TileCoord at) {
    if ((team != 1 && team != 2) || !model.Inside(at) || model.pawnCount == kModelMaxPawns || !model.tables) return -1;
    const MatchTables::ClassRules& rules = model.tables->Of(unitClass);
    if (!rules.known) return -1;
    ModelPawn pawn;
    pawn.unitClass = unitClass;
    pawn.team = uint8_t(team);
    if (unitClass == UnitClass::General) {
        if (model.General(team) != nullptr) return -1;
        pawn.key = MakePawnKey(rules.nameIndex, uint16_t(team - 1), team);
    } else {
        int position = 0;
        for (int i = 0; i < model.pawnCount; ++i) position += SharesClassList(model.pawns[size_t(i)], pawn);
        pawn.key = MakePawnKey(rules.nameIndex, uint16_t(position), KeyTeamOf(unitClass, team));
    }
    pawn.id = NewId(model);
    if (pawn.id == kNoPawn) return -1;
    pawn.x = uint8_t(at.x);
    pawn.y = uint8_t(at.y);
    pawn.facing = team == 1 ? 0 : 1;
    pawn.stats = rules.defaults;
    const int index = model.pawnCount++;
    model.pawns[size_t(index)] = pawn;
    model.grid[size_t(at.x) + size_t(model.width) * size_t(at.y)] = uint8_t(index);
    return index;
}

void Remove(MatchModel& model, int index, uint32_t* removed, uint8_t* removedCount, int capacity) {
    if (index < 0 || index >= model.pawnCount) return;
    const uint8_t id = model.pawns[size_t(index)].id;
    if (model.pawns[size_t(index)].unitClass == UnitClass::Sorcerer) {
        // Its blocks leave first, in the order it raised them.
        for (int i = 0; i < model.pawnCount;) {
            const ModelPawn& p = model.pawns[size_t(i)];
            if (p.unitClass == UnitClass::IceBlock && p.iceOwner == id) {
                Append(p.key, removed, removedCount, capacity);
                RemoveOne(model, i);
            } else {
                ++i;
            }
        }
    }
    const int at = model.IndexOfId(id);
    if (at < 0) return;
    Append(model.pawns[size_t(at)].key, removed, removedCount, capacity);
    RemoveOne(model, at);
}

void Place(MatchModel& model, int index, TileCoord to) {
    if (index < 0 || index >= model.pawnCount || !model.Inside(to)) return;
    ModelPawn& p = model.pawns[size_t(index)];
    uint8_t& from = model.grid[size_t(p.x) + size_t(model.width) * size_t(p.y)];
    if (from == index) from = kNoPawn;
    p.x = uint8_t(to.x);
    p.y = uint8_t(to.y);
    model.grid[size_t(to.x) + size_t(model.width) * size_t(to.y)] = uint8_t(index);
}

void Pay(MatchModel& model, int index, const ModelCost& cost) {
    if (index < 0 || index >= model.pawnCount) return;
    ModelStats& s = model.pawns[size_t(index)].stats;
    int initiative = s[StatId::Initiative], actionPoints = s[StatId::ActionPoints];
    PayCostOn(initiative, actionPoints, cost.ap, cost.init);
    s[StatId::Initiative] = initiative;
    s[StatId::ActionPoints] = actionPoints;
}

void FaceAttacker(MatchModel& model, int target, int attacker) {
    if (target < 0 || attacker < 0) return;
    ModelPawn& t = model.pawns[size_t(target)];
    if (t.unitClass == UnitClass::Crystal || t.unitClass == UnitClass::IceBlock) return;
    const int facing = FacingTowards(model.pawns[size_t(attacker)].Tile(), t.Tile());
    if (facing >= 0) t.facing = uint8_t(facing & 3);
}

void ResetStat(MatchModel& model, int index, StatId stat) {
    ModelPawn& p = model.pawns[size_t(index)];
    p.stats[stat] = model.tables->Of(p.unitClass).defaults[stat];
    DropModifiersOf(model, p.id, stat);
}

void SpendCard(MatchModel& model, int team, int slot) {
    if ((team != 1 && team != 2) || slot < 0 || slot >= kModelHandSlots) return;
    model.hands[size_t(team - 1)].slots[size_t(slot)] = CardId::None;
}

namespace {

// The hand's six slots and the deck as the sequences the hand rules work on.
struct HandSequence {
    ModelHand& hand;
    size_t count = kModelHandSlots;
    CardId* begin() { return hand.slots.data(); }
    size_t size() const { return count; }
    CardId& operator[](size_t i) { return hand.slots[i]; }
    void erase(CardId* at) {
        std::copy(at + 1, begin() + count, at);
        --count;
    }
    void push_back(CardId card) { hand.slots[count++] = card; }
};

struct DeckSequence {
    ModelDeck& deck;
    CardId* begin() { return deck.cards.data(); }
    bool empty() const { return deck.count == 0; }
    CardId front() const { return deck.cards[0]; }
    void erase(CardId* at) {
        std::copy(at + 1, begin() + deck.count, at);
        --deck.count;
    }
};

}  // namespace

void RefillHand(MatchModel& model, int team) {
    if (team != 1 && team != 2) return;
    HandSequence hand{model.hands[size_t(team - 1)]};
    DeckSequence deck{model.decks[size_t(team - 1)]};
    RefillHandWith(hand, deck, [](CardId card) { return card == CardId::None; });
}

bool SwapCardIntoDeck(MatchModel& model, int team, int slot) {
    if ((team != 1 && team != 2) || slot < 0 || slot >= kModelHandSlots) return false;
    CardId& card = model.hands[size_t(team - 1)].slots[size_t(slot)];
    ModelDeck& deck = model.decks[size_t(team - 1)];
    if (card == CardId::None || deck.count == kModelDeckCapacity) return false;
    deck.cards[deck.count++] = card;
    card = CardId::None;
    return true;
}

void RaiseCrown(MatchModel& model, int team, int buffType) {
    const ModelPawn* general = model.General(team);
    if (general == nullptr) return;
    for (int c = 0; c < model.crownCount; ++c)
        if (model.crowns[size_t(c)].ownerKey == general->key) {
            for (int k = c; k + 1 < model.crownCount; ++k) model.crowns[size_t(k)] = model.crowns[size_t(k + 1)];
            --model.crownCount;
            break;
        }
    if (model.crownCount == 2) return;
    model.crowns[model.crownCount++] = {general->key, general->team, uint8_t(buffType)};
}

void RefillRoundIfEmpty(MatchModel& model) {
    for (int i = 0; i < model.pawnCount; ++i) {
        const ModelPawn& p = model.pawns[size_t(i)];
        if (IsPlayerCharacter(p.unitClass) && p.inRound) return;
    }
    for (int i = 0; i < model.pawnCount; ++i) {
        ModelPawn& p = model.pawns[size_t(i)];
        if (IsPlayerCharacter(p.unitClass)) p.inRound = true;
    }
}

}  // namespace model_edit
