#include "MatchSnapshot.h"

#include <algorithm>

#include "AttackRules.h"
#include "Buffs.h"
#include "CreatableClasses.h"
#include "Engine/Log.h"
#include "GameData.h"
#include "LevelData.h"
#include "MatchAction.h"
#include "RuneCrystal.h"
#include "RuneDragon.h"
#include "RuneGeneral.h"
#include "RuneIceBlock.h"
#include "RuneKnight.h"
#include "RuneMage.h"
#include "RuneNovaDragon.h"
#include "RuneSorcerer.h"
#include "RuneWarrior.h"
#include "StackManager.h"
#include "UnitDefinition.h"
#include "UnitRoster.h"

namespace {

const UnitDefinition& DefinitionOf(UnitClass unitClass) {
    switch (unitClass) {
        case UnitClass::General: return RuneGeneral::Definition();
        case UnitClass::Warrior: return RuneWarrior::Definition();
        case UnitClass::Mage: return RuneMage::Definition();
        case UnitClass::Dragon: return RuneDragon::Definition();
        case UnitClass::Knight: return RuneKnight::Definition();
        case UnitClass::Sorcerer: return RuneSorcerer::Definition();
        case UnitClass::NovaDragon: return RuneNovaDragon::Definition();
        case UnitClass::Crystal: return RuneCrystal::Definition();
        default: return RuneIceBlock::Definition();
    }
}


ModelStats ValuesOf(const PawnStats& stats) {
    ModelStats values;
    for (int s = 0; s < kStatCount; ++s) values[StatId(s)] = LiveStat(stats, StatId(s)).value;
    values.maxHealth = stats.maxHealth;
    return values;
}

ModelCost CostOf(const ActionPrototype& action) { return {action.ap, action.init, true}; }
ModelCost CostOf(const CardPrototype& card) { return {card.ap, card.init, true}; }

ModelCost ActionCost(const GameData& data, const std::string& tag) {
    auto action = data.actions.find(tag);
    return action == data.actions.end() ? ModelCost() : CostOf(action->second);
}

// The command-list row of an action tag; kind None for a tag the match gives no meaning.
MatchTables::CommandRow RowOf(const GameData& data, const std::string& tag) {
    MatchTables::CommandRow row;
    row.cost = ActionCost(data, tag);
    if (tag == "attack" || tag == "warrior_attack" || tag == "dragon_attack") {
        row.kind = ActionKind::Attack;
        return row;
    }
    for (int type = 0; type < 3; ++type)
        if (tag == CardTag(CardId(int(CardId::CrownLongSword) + type))) {
            row.kind = ActionKind::CrownAction;
            row.buffType = uint8_t(type);
            return row;
        }
    for (const AbilityRow& ability : AbilityTable())
        if (!ability.isCard && tag == ability.tag && ability.kind != ActionKind::CrownAction) {
            row.kind = ability.kind;
            return row;
        }
    row.kind = ActionKind::None;
    return row;
}

void ReadClass(const GameData& data, UnitClass unitClass, MatchTables::ClassRules& rules) {
    const std::string name = UnitClassName(unitClass);
    rules = MatchTables::ClassRules();
    rules.defaults = ValuesOf(DefinitionOf(unitClass).defaultStats);
    rules.nameIndex = uint16_t(CreatableClassIndex(name));
    rules.known = rules.nameIndex != 0;
    auto list = data.unitActions.find(name);
    if (list == data.unitActions.end()) return;
    for (const std::string& tag : list->second) {
        MatchTables::CommandRow row = RowOf(data, tag);
        if (row.kind == ActionKind::None || rules.commandCount == kModelMaxActions) continue;
        if (row.kind == ActionKind::Attack) {
            rules.attackMinDistance = int8_t(AttackMinimumDistanceOf(tag, name));
            rules.attackFollowUp = uint8_t(AttackFollowUpOf(tag, name));
        }
        rules.commands[rules.commandCount++] = row;
    }
}

bool Fail(const std::string& why) {
    Log(LOG_WARNING, "Warning: the match cannot be read into a model: %s.\r\n", why.c_str());
    return false;
}

}  // namespace

PawnStat& LiveStat(PawnStats& stats, StatId stat) {
    switch (stat) {
        case StatId::MaxActionPoints: return stats.maxActionPoints;
        case StatId::ActionPoints: return stats.actionPoints;
        case StatId::Initiative: return stats.initiative;
        case StatId::InitiativeRecovery: return stats.initiative.recovery;
        case StatId::Health: return stats.health;
        case StatId::MovementRange: return stats.movementRange;
        case StatId::Attack: return stats.attack;
        case StatId::Defense: return stats.defense;
        case StatId::AttackRange: return stats.attackRange;
        case StatId::MagicAttack: return stats.magicAttack;
        case StatId::MagicDefense: return stats.magicDefense;
        default: return stats.magicRange;
    }
}

const PawnStat& LiveStat(const PawnStats& stats, StatId stat) {
    return LiveStat(const_cast<PawnStats&>(stats), stat);
}

bool BuildMatchTables(const GameData& data, const LevelData& level, MatchTables& out) {
    out = MatchTables();
    if (level.width > uint32_t(kModelMaxSide) || level.height > uint32_t(kModelMaxSide))
        return Fail("the board is " + std::to_string(level.width) + " x " + std::to_string(level.height));
    for (int c = 0; c < kUnitClassCount; ++c) ReadClass(data, UnitClass(c), out.classes[size_t(c)]);
    for (const AbilityRow& ability : AbilityTable()) {
        if (ability.tag[0] == '\0') continue;
        if (ability.isCard) continue;
        out.actionCosts[size_t(ability.kind)] = ActionCost(data, ability.tag);
    }
    const char* attackTags[3] = {"attack", "warrior_attack", "dragon_attack"};
    for (int f = 0; f < 3; ++f) out.attackCosts[size_t(f)] = ActionCost(data, attackTags[f]);
    for (int type = 0; type < 3; ++type)
        out.crownActionCosts[size_t(type)] = ActionCost(data, CardTag(CardId(int(CardId::CrownLongSword) + type)));
    for (int c = 1; c < kCardIdCount; ++c) {
        auto card = data.cards.find(CardTag(CardId(c)));
        if (card != data.cards.end()) out.cardCosts[size_t(c)] = CostOf(card->second);
    }
    for (uint32_t row = 0; row < level.height; ++row)
        for (uint32_t column = 0; column < level.width; ++column) {
            const size_t index = size_t(column) + size_t(level.width) * row;
            const int code = index < level.tiles.size() ? level.tiles[index] : -1;
            const int team = code == TILE_RED_SPAWN ? 1 : code == TILE_BLUE_SPAWN ? 2 : 0;
            if (team == 0 || out.spawnCount[size_t(team - 1)] == kModelMaxSpawnTiles) continue;
            out.spawnTiles[size_t(team - 1)][out.spawnCount[size_t(team - 1)]++] = {int(column), int(row)};
        }
    return true;
}

namespace {

bool ReadModifiers(const RunePawn& live, const ModelPawn& pawn, MatchModel& out) {
    for (int s = 0; s < kStatCount; ++s) {
        const PawnStat& stat = LiveStat(live.stats, StatId(s));
        int running = stat.value;
        for (const StatModifier* m : stat.modifiers) {
            if (m == nullptr) continue;
            if (out.modifierCount == kModelMaxModifiers) return false;
            const int before = running;
            m->Apply(running);
            ModelModifier& value = out.modifiers[out.modifierCount++];
            value.pawnId = pawn.id;
            value.stat = StatId(s);
            value.remainingRounds = int16_t(std::clamp(m->remainingRounds, -32768, 32767));
            value.amount = running - before;
        }
    }
    return true;
}

bool ReadPawns(const LiveMatch& live, MatchModel& out) {
    const UnitRoster& board = *live.board;
    for (const RunePawn* p : board.pawns) {
        if (p == nullptr) continue;
        if (out.pawnCount == kModelMaxPawns) return Fail("more than " + std::to_string(kModelMaxPawns) + " pawns");
        std::optional<UnitClass> unitClass = UnitClassNamed(p->ClassName());
        if (!unitClass) return Fail("a pawn of the class \"" + p->ClassName() + "\"");
        const TileCoord tile = board.TileOf(*p);
        if (!out.Inside(tile)) return Fail("a pawn off the board");
        ModelPawn& pawn = out.pawns[out.pawnCount];
        pawn = ModelPawn();
        pawn.key = p->pawnID.key;
        pawn.id = out.pawnCount;
        pawn.unitClass = *unitClass;
        pawn.team = uint8_t(p->Team());
        pawn.x = uint8_t(tile.x);
        pawn.y = uint8_t(tile.y);
        pawn.facing = uint8_t(p->facing & 3);
        pawn.active = p->active && p->stats.health.Get(0) > 0;
        if (const RuneKnight* knight = Bedrock::Cast<RuneKnight>(const_cast<RunePawn*>(p)))
            pawn.guardianActive = knight->guardianActive != 0;
        pawn.stats = ValuesOf(p->stats);
        if (!ReadModifiers(*p, pawn, out)) return Fail("more than " + std::to_string(kModelMaxModifiers) + " modifiers");
        uint8_t& cell = out.grid[size_t(tile.x) + size_t(out.width) * size_t(tile.y)];
        if (cell == kNoPawn) cell = out.pawnCount;
        ++out.pawnCount;
    }
    out.nextId = out.pawnCount;
    return true;
}

int IndexOfLive(const LiveMatch& live, const RunePawn* pawn) {
    if (pawn == nullptr) return -1;
    const std::vector<RunePawn*>& pawns = live.board->pawns;
    int index = 0;
    for (const RunePawn* p : pawns) {
        if (p == nullptr) continue;
        if (p == pawn) return index;
        ++index;
    }
    return -1;
}

void ReadIceOwners(const LiveMatch& live, MatchModel& out) {
    for (const RunePawn* p : live.board->pawns) {
        const RuneSorcerer* sorcerer = Bedrock::Cast<RuneSorcerer>(const_cast<RunePawn*>(p));
        if (sorcerer == nullptr) continue;
        const int owner = IndexOfLive(live, sorcerer);
        for (const RuneIceBlock* block : sorcerer->iceBlocks) {
            const int index = IndexOfLive(live, block);
            if (index >= 0 && owner >= 0) out.pawns[size_t(index)].iceOwner = out.pawns[size_t(owner)].id;
        }
    }
}

void ReadCrowns(const LiveMatch& live, MatchModel& out) {
    if (live.buffs == nullptr) return;
    for (const Buff* buff : live.buffs->buffs) {
        if (buff == nullptr || out.crownCount == 2) continue;
        const int owner = IndexOfLive(live, buff->owner);
        if (owner < 0) continue;
        ModelCrown& crown = out.crowns[out.crownCount++];
        crown.ownerKey = out.pawns[size_t(owner)].key;
        crown.team = uint8_t(buff->team);
        crown.buffType = uint8_t(buff->buffType);
    }
}

bool ReadCards(const LiveMatch& live, MatchModel& out) {
    for (int team = 0; team < 2; ++team) {
        if (const Hand* hand = live.hands[team]) {
            if (hand->size() != size_t(kModelHandSlots)) return Fail("a hand of " + std::to_string(hand->size()) + " slots");
            for (size_t slot = 0; slot < hand->size(); ++slot) {
                const CardId card = CardNamed((*hand)[slot]);
                if (card == CardId::None && !(*hand)[slot].empty()) return Fail("the card \"" + (*hand)[slot] + "\"");
                out.hands[size_t(team)].slots[slot] = card;
            }
        }
        if (const std::vector<std::string>* deck = live.decks[team]) {
            if (deck->size() > size_t(kModelDeckCapacity)) return Fail("a deck of " + std::to_string(deck->size()) + " cards");
            ModelDeck& model = out.decks[size_t(team)];
            for (const std::string& tag : *deck) {
                const CardId card = CardNamed(tag);
                if (card == CardId::None) return Fail("the card \"" + tag + "\"");
                model.cards[model.count++] = card;
            }
        }
    }
    return true;
}

void ReadTurnOrder(const LiveMatch& live, MatchModel& out) {
    if (live.stack != nullptr)
        for (const StackEntry& entry : live.stack->roundList) {
            int index = 0;
            for (const RunePawn* p : live.board->pawns) {
                if (p == nullptr) continue;
                if (p->name.ToString() == entry.name) out.pawns[size_t(index)].inRound = true;
                ++index;
            }
        }
    const int current = IndexOfLive(live, live.currentPawn);
    out.currentId = current < 0 ? kNoPawn : out.pawns[size_t(current)].id;
}

}  // namespace

bool SnapshotMatch(const LiveMatch& live, const MatchTables& tables, MatchModel& out) {
    out = MatchModel();
    out.tables = &tables;
    out.grid.fill(kNoPawn);
    bool read = [&] {
        if (live.board == nullptr) return Fail("there is no board");
        const UnitRoster& board = *live.board;
        if (board.width > uint32_t(kModelMaxSide) || board.height > uint32_t(kModelMaxSide))
            return Fail("the board is " + std::to_string(board.width) + " x " + std::to_string(board.height));
        out.width = uint8_t(board.width);
        out.height = uint8_t(board.height);
        if (!ReadPawns(live, out)) return false;
        ReadIceOwners(live, out);
        ReadCrowns(live, out);
        if (!ReadCards(live, out)) return false;
        ReadTurnOrder(live, out);
        out.crystalCounts = {int8_t(board.crystalCounts[0]), int8_t(board.crystalCounts[1])};
        out.phase = live.phase;
        out.deployingTeam = uint8_t(live.deployingTeam == 2 ? 2 : 1);
        out.deployed = {live.deployed[0], live.deployed[1]};
        out.startingTeam = uint8_t(live.startingTeam == 2 ? 2 : 1);
        out.winner = int8_t(live.phase == MatchPhase::Over ? live.winner : kModelGoesOn);
        return true;
    }();
    if (!read) {
        out = MatchModel();
        out.grid.fill(kNoPawn);
    }
    return read;
}
