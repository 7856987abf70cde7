#include "MatchLayOut.h"

#include "Buffs.h"
#include "Engine/Log.h"
#include "MatchSnapshot.h"
#include "RuneIceBlock.h"
#include "RuneKnight.h"
#include "RunePawn.h"
#include "RuneSorcerer.h"
#include "StackManager.h"
#include "UnitRoster.h"

namespace {

bool Fail(const std::string& why) {
    Log(LOG_WARNING, "Warning: the match cannot be laid out from a model: %s.\r\n", why.c_str());
    return false;
}

void TakeStats(const ModelPawn& model, RunePawn& pawn) {
    for (int s = 0; s < kStatCount; ++s) {
        PawnStat& stat = LiveStat(pawn.stats, StatId(s));
        stat.value = model.stats[StatId(s)];
        stat.modifiers.clear();
    }
    pawn.stats.maxHealth = model.stats.maxHealth;
}

std::string KeyText(uint32_t key) { return std::to_string(key); }

// Every pawn in the model's order, so that each class list, and with it each key, comes out
// as the model's; the crystal bars' totals are kept across the new board.
bool PlacePawns(const MatchModel& model, UnitRoster& board, const LiveMatchParts& live, std::vector<RunePawn*>& placed) {
    int crystalTotal[2] = {board.CrystalMaxHealthTotal(1), board.CrystalMaxHealthTotal(2)};
    board.Resize(model.width, model.height);
    for (int i = 0; i < model.pawnCount; ++i) {
        const ModelPawn& p = model.pawns[size_t(i)];
        RunePawn* pawn = board.SpawnPawn(UnitClassName(p.unitClass), p.team, p.x, p.y);
        if (pawn == nullptr)
            return Fail(std::string("a ") + UnitClassName(p.unitClass) + " cannot be placed at " + std::to_string(p.x) +
                        "," + std::to_string(p.y));
        if (pawn->pawnID.key != p.key)
            return Fail("the pawn of key " + KeyText(p.key) + " is given the key " + KeyText(pawn->pawnID.key));
        TakeStats(p, *pawn);
        pawn->active = p.active;
        if (live.face) live.face(*pawn, p.facing);
        pawn->facing = p.facing;
        if (RuneKnight* knight = Bedrock::Cast<RuneKnight>(pawn)) knight->guardianActive = p.guardianActive ? 1 : 0;
        placed.push_back(pawn);
    }
    // Where two pawns share a cell (one fallen, not yet taken off), the model's grid says
    // which of them the cell holds.
    for (int cell = 0; cell < int(model.width) * int(model.height); ++cell) {
        const uint8_t index = model.grid[size_t(cell)];
        board.grid[size_t(cell)] = index < placed.size() ? placed[index] : nullptr;
    }
    for (int team = 0; team < 2; ++team) {
        board.crystalCounts[team] = model.crystalCounts[size_t(team)];
        int standing = 0;
        for (const RunePawn* c : board.crystals[team]) standing += c->stats.maxHealth;
        board.removedCrystalMaxHealth[team] = crystalTotal[team] > standing ? crystalTotal[team] - standing : 0;
    }
    return true;
}

void RaiseIceBlocks(const MatchModel& model, const std::vector<RunePawn*>& placed) {
    for (int i = 0; i < model.pawnCount; ++i) {
        const ModelPawn& p = model.pawns[size_t(i)];
        const int owner = model.IndexOfId(p.iceOwner);
        if (p.unitClass != UnitClass::IceBlock || owner < 0) continue;
        RuneSorcerer* sorcerer = Bedrock::Cast<RuneSorcerer>(placed[size_t(owner)]);
        RuneIceBlock* block = Bedrock::Cast<RuneIceBlock>(placed[size_t(i)]);
        if (sorcerer != nullptr && block != nullptr) sorcerer->iceBlocks.push_back(block);
    }
}

void RaiseCrowns(const MatchModel& model, const std::vector<RunePawn*>& placed, BuffList& buffs) {
    buffs.Clear();
    for (int c = 0; c < model.crownCount; ++c) {
        const ModelCrown& crown = model.crowns[size_t(c)];
        const int owner = model.IndexOfKey(crown.ownerKey);
        if (owner < 0) continue;
        RunePawn* general = placed[size_t(owner)];
        if (Buff* buff = MakeCrownBuff(crown.buffType, general)) {
            buff->team = crown.team;
            buffs.AddBuff(buff);
        }
    }
    buffs.RefreshBuffs();
}

// The round's turn order holds the pawns still to play in it; the stack computes the rest
// from the board when the turn is shown.
void TakeTurnOrder(const MatchModel& model, const std::vector<RunePawn*>& placed, StackManager& stack) {
    stack.Reset();
    for (int i = 0; i < model.pawnCount; ++i) {
        const ModelPawn& p = model.pawns[size_t(i)];
        if (!p.inRound) continue;
        const RunePawn& pawn = *placed[size_t(i)];
        stack.roundList.push_back({pawn.name.ToString(), pawn.stats.initiative.ProjectInitiative(0),
                                   pawn.stats.initiative.recovery.Get(0), 0});
    }
}

void TakeCards(const MatchModel& model, const LiveMatchParts& live) {
    for (int team = 0; team < 2; ++team) {
        Hand& hand = *live.hands[team];
        hand.assign(size_t(kModelHandSlots), std::string());
        for (int slot = 0; slot < kModelHandSlots; ++slot)
            hand[size_t(slot)] = CardTag(model.hands[size_t(team)].slots[size_t(slot)]);
        std::vector<std::string>& deck = *live.decks[team];
        deck.clear();
        const ModelDeck& cards = model.decks[size_t(team)];
        for (int i = 0; i < cards.count; ++i) deck.push_back(CardTag(cards.cards[size_t(i)]));
    }
}

}  // namespace

bool LayOutMatchParts(const MatchModel& model, const LiveMatchParts& live, RunePawn*& current) {
    current = nullptr;
    if (live.board == nullptr || live.buffs == nullptr || live.stack == nullptr || live.hands[0] == nullptr ||
        live.hands[1] == nullptr || live.decks[0] == nullptr || live.decks[1] == nullptr)
        return Fail("a part of the match is missing");
    if (model.tables == nullptr) return Fail("the model has no rules tables");
    if (model.width == 0 || model.height == 0) return Fail("the model has no board");
    if (model.modifierCount > 0) return Fail("it holds timed modifiers");
    if (model.crystalCounts[0] < 0 || model.crystalCounts[1] < 0) return Fail("a crystal count is below 0");
    std::vector<RunePawn*> placed;
    // The auras point at pawns about to go.
    live.buffs->Clear();
    live.stack->Reset();
    if (!PlacePawns(model, *live.board, live, placed)) return false;
    RaiseIceBlocks(model, placed);
    RaiseCrowns(model, placed, *live.buffs);
    TakeTurnOrder(model, placed, *live.stack);
    TakeCards(model, live);
    const int index = model.IndexOfId(model.currentId);
    current = index >= 0 ? placed[size_t(index)] : nullptr;
    return true;
}
