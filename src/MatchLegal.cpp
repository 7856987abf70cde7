// Listing and checking what the pawn whose turn it is (or the deploying side) may do: the
// aims of the abilities and cards as the selection states highlight them, LegalActions,
// IsLegal and the reason an action is refused.
#include <algorithm>

#include "AttackRules.h"
#include "MatchAction.h"
#include "MatchRulesSteps.h"

using namespace match_steps;

std::vector<TileCoord> AimTiles(const MatchModel& model, ActionKind kind, TileCoord origin, int facing) {
    const AbilityRow& row = AbilityRules(kind);
    const ModelPawn* pawn = model.CurrentPawn();
    const uint32_t w = model.width, h = model.height;
    switch (row.aim) {
        case Aim::Within:
            if (kind == ActionKind::Attack) {
                std::vector<TileCoord> tiles;
                if (pawn == nullptr || model.tables == nullptr) return tiles;
                const int reach = AttackReach(model.Stat(*pawn, StatId::AttackRange), model.Stat(*pawn, StatId::MagicRange));
                const int least = model.tables->Of(pawn->unitClass).attackMinDistance;
                ForEachAttackTile(origin, reach, least, w, h, pawn->team,
                                  [&](TileCoord t) { return TeamAt(model, t); },
                                  [&](TileCoord t) { tiles.push_back(t); });
                return tiles;
            }
            return TilesWithinDistance(origin, row.minRange, row.maxRange, w, h);
        case Aim::Neighbours: return NeighbourTiles(origin, w, h);
        case Aim::Facing: return SwipeTiles(origin, kFacingSteps[facing & 3], w, h);
        case Aim::StraightLine: return StraightLineTiles(origin, w, h);
        case Aim::WholeBoard: return WholeBoard(model);
        case Aim::TeamUnits: return pawn ? UpgradeTiles(model, pawn->team) : std::vector<TileCoord>();
        case Aim::SpawnTiles: {
            const int team = model.phase == MatchPhase::Deployment ? model.deployingTeam : pawn ? pawn->team : 0;
            return SpawnTilesOf(model, team);
        }
        case Aim::Reachable: return pawn ? ReachableFreeTiles(model, *pawn) : std::vector<TileCoord>();
        default: return {};
    }
}

std::vector<TileCoord> TeleportDestinationTiles(const MatchModel& model, TileCoord allyTile) {
    return TilesWithinDistance(allyTile, 0, AbilityRules(ActionKind::Teleport).destinationRange, model.width,
                               model.height);
}

// ---- What the pawn whose turn it is may do -------------------------------------------------

namespace {

// Builds the actions of one kind for the acting pawn, as the window's selection states
// offer them.
class Generator {
public:
    Generator(const MatchModel& m, std::vector<Action>& out) : m(m), out(out) {}

    // The deploying side's units on its free spawn tiles, and "End".
    void Deployment() {
        const int team = m.deployingTeam;
        const ModelHand& hand = m.hands[size_t(team - 1)];
        for (int slot = 0; slot < kModelHandSlots; ++slot) {
            const CardId card = hand.slots[size_t(slot)];
            if (!IsSummon(card)) continue;
            for (TileCoord t : SpawnTilesOf(m, team)) {
                if (m.PawnAt(t)) continue;
                Action a = Base(ActionKind::Deploy, team, 0);
                a.cardSlot = int8_t(slot);
                a.summonClass = SummonedClassOf(card);
                SetTile(a, t);
                out.push_back(a);
            }
        }
        out.push_back(Base(ActionKind::EndDeployment, team, 0));
    }

    // Every kind the pawn's class offers, in the command list's order, then its cards.
    void Turn(const ModelPawn& pawn) {
        caster = &pawn;
        casterIndex = m.IndexOfId(pawn.id);
        team = pawn.team;
        points = ActionPointsOf(m, pawn);
        const MatchTables::ClassRules& rules = m.tables->Of(pawn.unitClass);
        bool cards = false;
        for (int i = 0; i < rules.commandCount; ++i) {
            const MatchTables::CommandRow& row = rules.commands[size_t(i)];
            if (!row.cost.known || points < row.cost.ap) continue;
            if (row.kind == ActionKind::OpenCards) {
                cards = true;
                continue;
            }
            Kind(row.kind, row.buffType, -1);
        }
        if (cards) Cards();
        out.push_back(Base(ActionKind::EndTurn, team, pawn.key));
    }

    // The actions of one kind (for a card: of the card in slot, -1 for any slot).
    void Kind(ActionKind kind, int buffType, int slot, CardId card = CardId::None) {
        switch (kind) {
            case ActionKind::Move: return Moves();
            case ActionKind::Attack: return Attacks();
            case ActionKind::Heal:
            case ActionKind::FlameBite: return SingleTargets(kind);
            case ActionKind::AoEHeal:
            case ActionKind::PlasmaBolt: return AreaTargets(kind);
            case ActionKind::WingStrike: return WingStrikes();
            case ActionKind::FuriousSwipe: return Swipes();
            case ActionKind::Skewer:
            case ActionKind::HolyBringer: return Lines(kind);
            case ActionKind::Teleport: return Teleports();
            case ActionKind::IceBlock: return IceBlocks();
            case ActionKind::Guardian: return Plain(kind, -1);
            case ActionKind::CrownAction:
                if (m.General(team) == caster) Crown(ActionKind::CrownAction, buffType, -1);
                return;
            default: return CardKind(kind, buffType, slot, card);
        }
    }

    const ModelPawn* caster = nullptr;
    int casterIndex = -1;
    int team = 0;
    int points = 0;

private:
    Action Base(ActionKind kind, int side, uint32_t actor) const {
        Action a;
        a.kind = kind;
        a.team = uint8_t(side);
        a.actor = actor;
        return a;
    }
    Action Base(ActionKind kind) const { return Base(kind, team, caster->key); }
    static void SetTile(Action& a, TileCoord t) {
        a.column = int8_t(t.x);
        a.row = int8_t(t.y);
    }
    static void SetTargets(Action& a, const MatchModel& m, const IndexList& targets) {
        a.targetCount = 0;
        for (int index : targets)
            if (a.targetCount < kMaxActionTargets) a.targets[a.targetCount++] = m.pawns[size_t(index)].key;
    }
    // An action with the same targets is already listed (an aim elsewhere in the same area).
    bool Listed(const Action& a, size_t from) const {
        for (size_t i = from; i < out.size(); ++i)
            if (out[i].kind == a.kind && out[i].targetCount == a.targetCount && out[i].targets == a.targets) return true;
        return false;
    }

    void Moves() {
        for (TileCoord t : ReachableFreeTiles(m, *caster)) {
            Action a = Base(ActionKind::Move);
            SetTile(a, t);
            out.push_back(a);
        }
    }

    void Attacks() {
        for (TileCoord t : AimTiles(m, ActionKind::Attack, caster->Tile())) {
            const ModelPawn* there = m.PawnAt(t);
            if (there == nullptr || there->team == team) continue;
            Action a = Base(ActionKind::Attack);
            a.targets[0] = there->key;
            a.targetCount = 1;
            out.push_back(a);
        }
    }

    // One pawn of the row's side clicked on an aim tile.
    void SingleTargets(ActionKind kind) {
        const Side side = SideOf(AbilityRules(kind).side);
        for (TileCoord t : AimTiles(m, kind, caster->Tile())) {
            const ModelPawn* there = m.PawnAt(t);
            if (there == nullptr || !OnSide(side, there->team == team)) continue;
            Action a = Base(kind);
            a.targets[0] = there->key;
            a.targetCount = 1;
            out.push_back(a);
        }
    }

    // The pawns of the row's side on the plus around an aim tile.
    void AreaTargets(ActionKind kind) {
        const Side side = SideOf(AbilityRules(kind).side);
        const size_t first = out.size();
        IndexList hit;
        for (TileCoord t : AimTiles(m, kind, caster->Tile())) {
            PawnsOnTiles(m, PlusArea(t, m.width, m.height), team, side, hit);
            if (hit.size() == 0) continue;
            Action a = Base(kind);
            SetTile(a, t);
            SetTargets(a, m, hit);
            if (!Listed(a, first)) out.push_back(a);
        }
    }

    void WingStrikes() {
        std::vector<TileCoord> aim = AimTiles(m, ActionKind::WingStrike, caster->Tile());
        if (aim.empty()) return;
        IndexList hit;
        PawnsOnTiles(m, aim, team, Side::Enemies, hit);
        if (hit.size() == 0) return;
        Action a = Base(ActionKind::WingStrike);
        SetTile(a, aim.front());
        SetTargets(a, m, hit);
        out.push_back(a);
    }

    // The caster turns toward the mouse: each direction with its front tile on the board.
    void Swipes() {
        IndexList hit;
        for (TileCoord step : kFacingSteps) {
            const TileCoord front{caster->x + step.x, caster->y + step.y};
            if (!m.Inside(front)) continue;
            PawnsOnTiles(m, SwipeTiles(caster->Tile(), step, m.width, m.height), team, Side::Enemies, hit);
            if (hit.size() == 0) continue;
            Action a = Base(ActionKind::FuriousSwipe);
            SetTile(a, front);
            SetTargets(a, m, hit);
            out.push_back(a);
        }
    }

    void Lines(ActionKind kind) {
        const AbilityRow& row = AbilityRules(kind);
        IndexList hit;
        for (TileCoord step : kFacingSteps) {
            const TileCoord front{caster->x + step.x, caster->y + step.y};
            if (!m.Inside(front)) continue;
            PawnsOnTiles(m, TilesAlong(caster->Tile(), step, row.areaRadius, m.width, m.height), team, SideOf(row.side),
                         hit);
            if (hit.size() == 0) continue;
            Action a = Base(kind);
            SetTile(a, front);
            SetTargets(a, m, hit);
            out.push_back(a);
        }
    }

    void Teleports() {
        for (TileCoord t : AimTiles(m, ActionKind::Teleport, caster->Tile())) {
            const ModelPawn* ally = m.PawnAt(t);
            if (ally == nullptr || ally->team != team) continue;
            for (TileCoord to : TeleportDestinationTiles(m, t)) {
                if (m.PawnAt(to)) continue;
                Action a = Base(ActionKind::Teleport);
                a.targets[0] = ally->key;
                a.targetCount = 1;
                SetTile(a, to);
                out.push_back(a);
            }
        }
    }

    void IceBlocks() {
        for (TileCoord t : AimTiles(m, ActionKind::IceBlock, caster->Tile())) {
            if (m.PawnAt(t)) continue;
            Action a = Base(ActionKind::IceBlock);
            SetTile(a, t);
            out.push_back(a);
        }
    }

    void Plain(ActionKind kind, int slot) {
        Action a = Base(kind);
        a.cardSlot = int8_t(slot);
        out.push_back(a);
    }

    void Crown(ActionKind kind, int buffType, int slot) {
        Action a = Base(kind);
        a.buffType = uint8_t(buffType);
        a.cardSlot = int8_t(slot);
        if (kind == ActionKind::CrownAction) a.actor = caster->key;
        out.push_back(a);
    }

    // ---- Cards ----
    void Cards() {
        const ModelHand& hand = m.hands[size_t(team - 1)];
        for (int slot = 0; slot < kModelHandSlots; ++slot) {
            const CardId card = hand.slots[size_t(slot)];
            const ModelCost& cost = m.tables->cardCosts[size_t(card)];
            if (card == CardId::None || !cost.known || points < cost.ap) continue;
            const int buffType = card >= CardId::CrownLongSword && card <= CardId::CrownSwordAndShield
                                     ? int(card) - int(CardId::CrownLongSword)
                                     : 0;
            CardKind(CardAction(card), buffType, slot, card);
        }
        for (int slot = 0; slot < kModelHandSlots; ++slot) {
            const CardId card = hand.slots[size_t(slot)];
            if (card == CardId::None || !m.tables->cardCosts[size_t(card)].known || points <= 0) continue;
            Plain(ActionKind::Swap, slot);
        }
    }

    void CardKind(ActionKind kind, int buffType, int slot, CardId card = CardId::None) {
        switch (kind) {
            case ActionKind::Summon: return Summons(slot, card);
            case ActionKind::MeteorStrike: return Meteors(slot);
            case ActionKind::Upgrade: return Upgrades(slot);
            case ActionKind::CrownCard:
                if (m.General(team)) Crown(kind, buffType, slot);
                return;
            case ActionKind::Haste:
            case ActionKind::Disdain:
            case ActionKind::Weaken:
            case ActionKind::Dispel: return StatusTargets(kind, slot);
            default: return;
        }
    }

    void Summons(int slot, CardId card) {
        for (TileCoord t : SpawnTilesOf(m, team)) {
            if (m.PawnAt(t)) continue;
            Action a = Base(ActionKind::Summon);
            a.cardSlot = int8_t(slot);
            a.summonClass = SummonedClassOf(card);
            SetTile(a, t);
            out.push_back(a);
        }
    }

    // Every tile whose blast reaches a pawn; tiles that reach the same pawns once.
    void Meteors(int slot) {
        struct Reach {
            uint64_t pawns;
            int tile;
        };
        std::array<Reach, kModelMaxCells> reaches{};
        int count = 0;
        for (int y = 0; y < m.height; ++y)
            for (int x = 0; x < m.width; ++x) {
                uint64_t reached = 0;
                for (int i = 0; i < m.pawnCount; ++i)
                    if (ManhattanDistance(m.pawns[size_t(i)].Tile(), {x, y}) <= kMeteorStrikeRadius)
                        reached |= uint64_t(1) << i;
                if (reached != 0) reaches[size_t(count++)] = {reached, x + int(m.width) * y};
            }
        std::stable_sort(reaches.begin(), reaches.begin() + count,
                         [](const Reach& a, const Reach& b) { return a.pawns < b.pawns; });
        std::array<int, kModelMaxCells> tiles{};
        int kept = 0;
        for (int i = 0; i < count; ++i)
            if (i == 0 || reaches[size_t(i)].pawns != reaches[size_t(i - 1)].pawns) tiles[size_t(kept++)] = reaches[size_t(i)].tile;
        std::sort(tiles.begin(), tiles.begin() + kept);
        for (int i = 0; i < kept; ++i) {
            Action a = Base(ActionKind::MeteorStrike);
            a.cardSlot = int8_t(slot);
            SetTile(a, {tiles[size_t(i)] % int(m.width), tiles[size_t(i)] / int(m.width)});
            out.push_back(a);
        }
    }

    void Upgrades(int slot) {
        for (int i = 0; i < m.pawnCount; ++i) {
            const ModelPawn& p = m.pawns[size_t(i)];
            if (p.team != team || !UpgradedClass(p.unitClass)) continue;
            Action a = Base(ActionKind::Upgrade);
            a.cardSlot = int8_t(slot);
            a.targets[0] = p.key;
            a.targetCount = 1;
            out.push_back(a);
        }
    }

    void StatusTargets(ActionKind kind, int slot) {
        const Side side = SideOf(AbilityRules(kind).side);
        for (TileCoord t : AimTiles(m, kind, caster->Tile())) {
            const ModelPawn* there = m.PawnAt(t);
            if (there == nullptr || !OnSide(side, there->team == team)) continue;
            Action a = Base(kind);
            a.cardSlot = int8_t(slot);
            a.targets[0] = there->key;
            a.targetCount = 1;
            out.push_back(a);
        }
    }

    const MatchModel& m;
    std::vector<Action>& out;
};

bool CanAct(const MatchModel& m) {
    if (m.tables == nullptr) return false;
    if (m.phase == MatchPhase::Deployment) return m.deployingTeam == 1 || m.deployingTeam == 2;
    if (m.phase != MatchPhase::Turns) return false;
    const ModelPawn* pawn = m.CurrentPawn();
    return pawn != nullptr && pawn->active && m.HasActionPointsLeft(*pawn);
}

// The pawn whose turn it is was struck down while its fall is still being shown.
bool CurrentPawnFell(const MatchModel& m) {
    const ModelPawn* pawn = m.phase == MatchPhase::Turns ? m.CurrentPawn() : nullptr;
    return pawn != nullptr && !pawn->active;
}

}  // namespace

void LegalActions(const MatchModel& model, std::vector<Action>& out) {
    out.clear();
    if (!CanAct(model)) return;
    Generator generator(model, out);
    if (model.phase == MatchPhase::Deployment) generator.Deployment();
    else generator.Turn(*model.CurrentPawn());
}

std::vector<Action> LegalActions(const MatchModel& model) {
    std::vector<Action> out;
    LegalActions(model, out);
    return out;
}

// ---- Whether an action may be done --------------------------------------------------------

namespace {

bool TileMatters(ActionKind kind) {
    switch (kind) {
        case ActionKind::Move:
        case ActionKind::Teleport:
        case ActionKind::IceBlock:
        case ActionKind::Summon:
        case ActionKind::Deploy:
        case ActionKind::MeteorStrike: return true;
        default: return false;
    }
}

bool SameTargets(const Action& a, const Action& b) {
    if (a.targetCount != b.targetCount) return false;
    for (int i = 0; i < a.targetCount; ++i)
        if (a.targets[size_t(i)] != b.targets[size_t(i)]) return false;
    return true;
}

// The direction an aim tile gives a directed ability: the swipe turns along the larger
// difference, the lance needs the caster's row or column.
std::optional<TileCoord> DirectionOf(ActionKind kind, TileCoord caster, TileCoord aim) {
    if (kind == ActionKind::FuriousSwipe) return FacingStep(caster, aim);
    return LineStep(caster, aim);
}

// Whether a legal candidate does what the action asks.
bool Matches(const MatchModel& m, const Action& a, const Action& c) {
    if (a.kind != c.kind || a.buffType != c.buffType) return false;
    if (a.cardSlot >= 0 && a.cardSlot != c.cardSlot) return false;
    if ((a.kind == ActionKind::Summon || a.kind == ActionKind::Deploy) && a.summonClass != c.summonClass) return false;
    if (TileMatters(a.kind) && a.Tile() != c.Tile()) return false;
    if (!SameTargets(a, c)) return false;
    if (!HasTile(a) || TileMatters(a.kind)) return true;
    const ModelPawn* caster = m.CurrentPawn();
    switch (a.kind) {
        case ActionKind::FuriousSwipe:
        case ActionKind::Skewer:
        case ActionKind::HolyBringer:
            return caster && DirectionOf(a.kind, caster->Tile(), a.Tile()) == DirectionOf(a.kind, caster->Tile(), c.Tile());
        case ActionKind::AoEHeal:
        case ActionKind::PlasmaBolt: {
            // Aimed elsewhere: that aim must reach the same targets.
            if (!caster || !ContainsTile(AimTiles(m, a.kind, caster->Tile()), a.Tile())) return false;
            IndexList hit;
            PawnsOnTiles(m, PlusArea(a.Tile(), m.width, m.height), caster->team, SideOf(AbilityRules(a.kind).side), hit);
            Action aimed = a;
            aimed.targetCount = 0;
            for (int index : hit)
                if (aimed.targetCount < kMaxActionTargets) aimed.targets[aimed.targetCount++] = m.pawns[size_t(index)].key;
            return SameTargets(aimed, a);
        }
        case ActionKind::WingStrike: return caster && ContainsTile(AimTiles(m, a.kind, caster->Tile()), a.Tile());
        default: return true;
    }
}


bool IsCardKind(ActionKind kind) { return CardOf(Action{kind}) != CardId::None || kind == ActionKind::CrownCard; }

std::string DeploymentProblem(const MatchModel& m, const Action& a) {
    if (a.kind != ActionKind::Deploy && a.kind != ActionKind::EndDeployment) return "units are being deployed";
    if (a.team != 0 && a.team != m.deployingTeam) return "team " + std::to_string(a.team) + " is not deploying";
    if (a.kind == ActionKind::EndDeployment) return "";
    if (a.cardSlot >= 0) {
        if (a.cardSlot >= kModelHandSlots) return "there is no card slot " + std::to_string(a.cardSlot);
        const CardId card = m.hands[size_t(m.deployingTeam - 1)].slots[size_t(a.cardSlot)];
        if (card != CardOf(a)) return "the hand holds no such summon in slot " + std::to_string(a.cardSlot);
    }
    if (!ContainsTile(SpawnTilesOf(m, m.deployingTeam), a.Tile()) || m.PawnAt(a.Tile()))
        return "the tile " + std::to_string(a.column) + ", " + std::to_string(a.row) + " is not a free spawn tile";
    return "";
}

// The command row that offers the kind, or null.
const MatchTables::CommandRow* RowFor(const MatchModel& m, const ModelPawn& pawn, ActionKind kind, int buffType) {
    const MatchTables::ClassRules& rules = m.tables->Of(pawn.unitClass);
    for (int i = 0; i < rules.commandCount; ++i) {
        const MatchTables::CommandRow& row = rules.commands[size_t(i)];
        if (row.kind == kind && (kind != ActionKind::CrownAction || row.buffType == buffType) && row.cost.known)
            return &row;
    }
    return nullptr;
}

std::string CostProblem(int points, const ModelCost& cost) {
    if (!cost.known) return "it has no cost in the rules data";
    if (points < cost.ap) return "it costs " + std::to_string(cost.ap) + " action points and " + std::to_string(points) + " are left";
    return "";
}

std::string TurnProblem(const MatchModel& m, const Action& a) {
    const ModelPawn& pawn = *m.CurrentPawn();
    if (a.team != 0 && a.team != pawn.team) return "team " + std::to_string(a.team) + " does not have the turn";
    if (a.actor != 0 && a.actor != pawn.key) return "the pawn " + std::to_string(a.actor) + " does not have the turn";
    const int points = ActionPointsOf(m, pawn);
    if (a.kind == ActionKind::EndTurn) return "";
    if (a.kind == ActionKind::None || a.kind == ActionKind::OpenCards || a.kind == ActionKind::Deploy ||
        a.kind == ActionKind::EndDeployment || a.kind >= ActionKind::Count)
        return "it is not an action of a turn";
    const bool card = IsCardKind(a.kind) || a.kind == ActionKind::Swap;
    if (card) {
        if (RowFor(m, pawn, ActionKind::OpenCards, 0) == nullptr) return "the pawn has no cards";
        if (a.cardSlot >= kModelHandSlots) return "there is no card slot " + std::to_string(a.cardSlot);
        const CardId held = a.cardSlot >= 0 ? m.hands[size_t(pawn.team - 1)].slots[size_t(a.cardSlot)] : CardId::None;
        if (a.kind == ActionKind::Swap) {
            if (a.cardSlot < 0 || held == CardId::None) return "there is no card to swap";
            if (!m.tables->cardCosts[size_t(held)].known) return "the card has no cost in the rules data";
            return points > 0 ? "" : "no action point is left";
        }
        if (a.cardSlot >= 0 && held != CardOf(a)) return "the card is not in the hand";
        if (a.kind == ActionKind::CrownCard && m.General(pawn.team) == nullptr) return "the team has no general";
        std::string problem = CostProblem(points, m.tables->cardCosts[size_t(CardOf(a))]);
        if (!problem.empty()) return problem;
    } else {
        const MatchTables::CommandRow* row = RowFor(m, pawn, a.kind, a.buffType);
        if (row == nullptr) return "the pawn's class does not offer it";
        std::string problem = CostProblem(points, row->cost);
        if (!problem.empty()) return problem;
        if (a.kind == ActionKind::CrownAction && m.General(pawn.team) != &pawn) return "only a general raises a crown";
    }
    if (a.kind == ActionKind::MeteorStrike) {
        if (!m.Inside(a.Tile())) return "the tile is off the board";
        for (int i = 0; i < m.pawnCount; ++i)
            if (ManhattanDistance(m.pawns[size_t(i)].Tile(), a.Tile()) <= kMeteorStrikeRadius) return "";
        return "the blast reaches nobody";
    }
    return "";
}

}  // namespace

std::string WhyIllegal(const MatchModel& model, const Action& action) {
    if (model.tables == nullptr) return "the model has no rules tables";
    if (model.phase == MatchPhase::Over) return "the match is over";
    if (model.phase == MatchPhase::CoinToss) return "the coin toss has not been made";
    if (CurrentPawnFell(model)) return "the pawn " + std::to_string(model.CurrentPawn()->key) + " has fallen";
    if (!CanAct(model)) return "nobody has the turn";
    if (model.phase == MatchPhase::Deployment) return DeploymentProblem(model, action);
    std::string problem = TurnProblem(model, action);
    if (!problem.empty()) return problem;
    switch (action.kind) {
        case ActionKind::EndTurn:
        case ActionKind::Swap:
        case ActionKind::Guardian:
        case ActionKind::CrownAction:
        case ActionKind::CrownCard:
        case ActionKind::MeteorStrike: return "";
        default: break;
    }
    thread_local std::vector<Action> candidates;
    candidates.clear();
    Generator generator(model, candidates);
    const ModelPawn& pawn = *model.CurrentPawn();
    generator.caster = &pawn;
    generator.casterIndex = model.IndexOfId(pawn.id);
    generator.team = pawn.team;
    generator.points = ActionPointsOf(model, pawn);
    if (IsCardKind(action.kind)) generator.Kind(action.kind, action.buffType, action.cardSlot, CardOf(action));
    else generator.Kind(action.kind, action.buffType, -1);
    for (const Action& c : candidates)
        if (Matches(model, action, c)) return "";
    return "no such target or tile";
}

bool IsLegal(const MatchModel& model, const Action& action) { return WhyIllegal(model, action).empty(); }
