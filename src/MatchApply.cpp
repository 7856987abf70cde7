// Carrying out an action on a match model as the window does, and passing the turn.
#include <algorithm>

#include "AttackRules.h"
#include "Buffs.h"
#include "MatchAction.h"
#include "MatchModelEdit.h"
#include "MatchRules.h"
#include "MatchRulesSteps.h"
#include "RunePawn.h"
#include "StackManager.h"

using namespace match_steps;

// ---- Carrying out -----------------------------------------------------------------------------

namespace {

using namespace model_edit;

// The model for the damage rule (ResolveAttackWith); it notes every change of health.
struct ModelBoard {
    using List = IndexList;
    MatchModel& m;
    ActionOutcome& outcome;

    bool Valid(int i) const { return i >= 0 && i < m.pawnCount; }
    int Team(int i) const { return m.pawns[size_t(i)].team; }
    int DefenseAfterBuffs(int i) const { return m.DefenseAfterBuffs(m.pawns[size_t(i)]); }
    bool Guardable(int i) const {
        const UnitClass c = m.pawns[size_t(i)].unitClass;
        return c != UnitClass::Knight && IsPlayerCharacter(c);
    }
    // The team's knights on guard nearby, in the order of the team's knight list.
    void GuardiansOf(int i, int team, List& guardians) const {
        guardians.clear();
        if (team != 1 && team != 2) return;
        const TileCoord at = m.pawns[size_t(i)].Tile();
        for (int k = 0; k < m.pawnCount; ++k) {
            const ModelPawn& knight = m.pawns[size_t(k)];
            if (knight.unitClass == UnitClass::Knight && knight.team == team && knight.guardianActive &&
                ManhattanDistance(knight.Tile(), at) <= kGuardDistance)
                guardians.push_back(k);
        }
        std::sort(guardians.items.begin(), guardians.items.begin() + ptrdiff_t(guardians.count),
                  [&](int a, int b) { return PositionOfKey(m.pawns[size_t(a)].key) < PositionOfKey(m.pawns[size_t(b)].key); });
    }
    void LoseHealth(int i, int damage) const {
        ModelPawn& p = m.pawns[size_t(i)];
        PawnHealthChange& change = Change(p);
        p.stats[StatId::Health] -= damage;
        p.stats[StatId::Health] = std::max(0, m.Stat(p, StatId::Health));
        change.after = m.Stat(p, StatId::Health);
    }
    PawnHealthChange& Change(const ModelPawn& p) const { return NoteChange(m, outcome, p); }

    static PawnHealthChange& NoteChange(const MatchModel& m, ActionOutcome& outcome, const ModelPawn& p) {
        for (int c = 0; c < outcome.changedCount; ++c)
            if (outcome.changed[size_t(c)].key == p.key) return outcome.changed[size_t(c)];
        PawnHealthChange& change = outcome.changed[outcome.changedCount < kMaxOutcomeEntries ? outcome.changedCount++
                                                                                             : kMaxOutcomeEntries - 1];
        change.key = p.key;
        change.before = change.after = m.Stat(p, StatId::Health);
        return change;
    }
};

class Performer {
public:
    Performer(MatchModel& m, const Action& a, ActionOutcome& outcome) : m(m), a(a), outcome(outcome) {}

    void Run() {
        if (m.phase == MatchPhase::Deployment) return Deploy();
        caster = m.IndexOfId(m.CurrentPawn()->id);
        casterId = m.pawns[size_t(caster)].id;
        team = m.pawns[size_t(caster)].team;
        ResolveTargets();
        switch (a.kind) {
            case ActionKind::Move: Walk(); break;
            case ActionKind::Attack: Attack(); break;
            case ActionKind::FuriousSwipe: FuriousSwipe(); break;
            case ActionKind::Heal: Heal(); break;
            case ActionKind::AoEHeal: AoEHeal(); break;
            case ActionKind::PlasmaBolt: Ability(PlasmaBoltAttack(m.AttackAfterBuffs(Caster())), false); break;
            case ActionKind::WingStrike: Ability(kWingStrikeAttack, true); break;
            case ActionKind::HolyBringer: Ability(HolyBringerAttack(CasterAttack()), true); break;
            case ActionKind::Skewer: Ability(CasterAttack(), true); break;
            case ActionKind::FlameBite: FlameBite(); break;
            case ActionKind::Teleport: Teleport(); break;
            case ActionKind::IceBlock: IceBlock(); break;
            case ActionKind::Guardian: Guardian(); break;
            case ActionKind::CrownAction: Crown(m.tables->crownActionCosts[a.buffType]); break;
            case ActionKind::CrownCard: Crown(CardCost()); break;
            case ActionKind::Summon: Summon(); break;
            case ActionKind::MeteorStrike: MeteorStrike(); break;
            case ActionKind::Upgrade: Upgrade(); break;
            case ActionKind::Haste:
            case ActionKind::Disdain:
            case ActionKind::Weaken:
            case ActionKind::Dispel: StatusCard(); break;
            case ActionKind::Swap: Swap(); break;
            case ActionKind::EndTurn: Pawn(m, CasterIndex()).stats[StatId::ActionPoints] = 0; break;
            default: break;
        }
        if (struck) RemoveFallen();
        if (m.phase == MatchPhase::Over) return;
        EndOfAction();
    }

private:
    ModelPawn& Caster() { return m.pawns[size_t(CasterIndex())]; }
    // The caster's index now (placing and removing pawns moves indices).
    int CasterIndex() const { return m.IndexOfId(casterId); }
    int CasterAttack() { return m.Stat(Caster(), StatId::Attack); }
    ModelCost ActionCost() const { return m.tables->actionCosts[size_t(a.kind)]; }
    ModelCost CardCost() const { return m.tables->cardCosts[size_t(CardOf(a))]; }
    void SpendCardOfAction() {
        if (a.cardSlot >= 0) SpendCard(m, team, a.cardSlot);
    }

    void ResolveTargets() {
        targets.clear();
        for (int i = 0; i < a.targetCount; ++i) targets.push_back(m.IndexOfKey(a.targets[size_t(i)]));
    }

    // ResolveAttack against the targets; the fallen are looked for afterwards.
    void Strike(int attack) {
        ModelBoard board{m, outcome};
        ResolveAttackWith(board, attack, targets.data(), targets.size());
        struck = true;
    }

    void Deploy() {
        if (a.kind == ActionKind::EndDeployment) {
            m.deployed[size_t(m.deployingTeam - 1)] = true;
            if (m.deployed[0] && m.deployed[1]) m.phase = MatchPhase::CoinToss;
            else m.deployingTeam = m.deployed[0] ? 2 : 1;
            return;
        }
        const int index = Spawn(m, a.summonClass, m.deployingTeam, a.Tile());
        if (index < 0) return;
        Pawn(m, index).stats[StatId::ActionPoints] = 0;
        NoteSpawn(index);
        if (a.cardSlot >= 0) SpendCard(m, m.deployingTeam, a.cardSlot);
    }

    void NoteSpawn(int index) {
        const ModelPawn& p = m.pawns[size_t(index)];
        outcome.spawnedKey = p.key;
        outcome.spawnedClass = p.unitClass;
        outcome.spawnedAt = p.Tile();
    }

    void Walk() {
        ModelPawn& walker = Caster();
        const TileCoord from = walker.Tile(), to = a.Tile();
        Path path = WalkGrid(m, walker.team).FindPath(from.x, from.y, to.x, to.y);
        Pay(m, caster, ActionCost());
        const size_t n = path.cells.size();
        if (n >= 2) {
            const int facing = FacingOfStep({path.cells[n - 2]->x, path.cells[n - 2]->y}, {path.cells[n - 1]->x, path.cells[n - 1]->y});
            if (facing >= 0) walker.facing = uint8_t(facing);
        }
        Place(m, caster, to);
        outcome.movedKey = walker.key;
        outcome.movedFrom = from;
        outcome.movedTo = to;
    }

    void FaceEachOther(int target) {
        model_edit::FaceAttacker(m, target, caster);
        model_edit::FaceAttacker(m, caster, target);
    }

    void Attack() {
        const int target = targets[0];
        const MatchTables::ClassRules& rules = m.tables->Of(Caster().unitClass);
        const AttackFollowUp followUp = AttackFollowUp(rules.attackFollowUp);
        int attack = m.AttackAfterBuffs(Caster());
        if (followUp == AttackFollowUp::DragonAttack &&
            ManhattanDistance(Caster().Tile(), m.pawns[size_t(target)].Tile()) == 1)
            attack /= 2;
        Strike(attack);
        FaceEachOther(target);
        Pay(m, caster, m.tables->attackCosts[size_t(followUp)]);
    }

    // Pay, the targets turn to the caster (when they do), the blow.
    void Ability(int attack, bool targetsTurn) {
        Pay(m, caster, ActionCost());
        if (targetsTurn)
            for (int t : targets) model_edit::FaceAttacker(m, t, caster);
        Strike(attack);
    }

    void FuriousSwipe() {
        if (HasTile(a)) {
            const int facing = FacingTowards(a.Tile(), Caster().Tile());
            if (facing >= 0) Caster().facing = uint8_t(facing & 3);
        }
        Ability(FuriousSwipeAttack(CasterAttack()), true);
    }

    void FlameBite() {
        Pay(m, caster, ActionCost());
        FaceEachOther(targets[0]);
        Strike(FlameBiteAttack(CasterAttack()));
    }

    void HealBy(int index, int amount) {
        ModelPawn& p = m.pawns[size_t(index)];
        PawnHealthChange& change = ModelBoard::NoteChange(m, outcome, p);
        p.stats[StatId::Health] = HealedHealth(p.stats[StatId::Health], amount, p.stats.maxHealth);
        change.after = m.Stat(p, StatId::Health);
    }

    void Heal() {
        Pay(m, caster, ActionCost());
        const int target = targets[0];
        HealBy(target, HealAmount(m.AttackAfterBuffs(Caster()), m.Stat(m.pawns[size_t(target)], StatId::Health)));
        struck = true;
    }

    void AoEHeal() {
        Pay(m, caster, ActionCost());
        const int amount = CasterAttack();
        for (int t : targets) HealBy(t, amount);
        struck = true;
    }

    void Teleport() {
        Pay(m, caster, ActionCost());
        const int pawn = targets[0];
        outcome.movedKey = m.pawns[size_t(pawn)].key;
        outcome.movedFrom = m.pawns[size_t(pawn)].Tile();
        outcome.movedTo = a.Tile();
        Place(m, pawn, a.Tile());
        struck = true;
    }

    void IceBlock() {
        const int block = Spawn(m, UnitClass::IceBlock, team, a.Tile());
        if (block < 0) return;
        if (Caster().unitClass == UnitClass::Sorcerer) Pawn(m, block).iceOwner = casterId;
        NoteSpawn(block);
        Pay(m, CasterIndex(), ActionCost());
        struck = true;
    }

    void Guardian() {
        ModelPawn& knight = Caster();
        if (knight.unitClass != UnitClass::Knight) return;
        Pay(m, caster, ActionCost());
        knight.guardianActive = true;
    }

    void Crown(const ModelCost& cost) {
        RaiseCrown(m, team, a.buffType);
        Pay(m, caster, cost);
        if (a.kind == ActionKind::CrownCard) SpendCardOfAction();
        outcome.crownTeam = int8_t(team);
        outcome.crownType = int8_t(a.buffType);
    }

    void Summon() {
        SpendCardOfAction();
        const int index = Spawn(m, a.summonClass, team, a.Tile());
        if (index < 0) return;
        Pawn(m, index).stats[StatId::ActionPoints] = 0;
        NoteSpawn(index);
        Pay(m, CasterIndex(), CardCost());
    }

    void MeteorStrike() {
        SpendCardOfAction();
        targets.clear();
        IndexList hit;
        PawnsOnTiles(m, TilesWithinDistance(a.Tile(), 0, kMeteorStrikeRadius, m.width, m.height), 0, Side::Anyone, hit);
        for (int index : hit) targets.push_back(index);
        Pay(m, caster, CardCost());
        Strike(kMeteorStrikeAttack);
    }

    // The unit is replaced by one of the upgraded class on its tile, which keeps its action
    // points and facing and takes its place in the turn order.
    void Upgrade() {
        SpendCardOfAction();
        const int old = targets[0];
        const ModelPawn before = m.pawns[size_t(old)];
        std::optional<UnitClass> upgraded = UpgradedClass(before.unitClass);
        if (!upgraded) return;
        const int index = Spawn(m, *upgraded, before.team, before.Tile());
        if (index < 0) return;
        ModelPawn& pawn = Pawn(m, index);
        pawn.stats[StatId::ActionPoints] = before.stats[StatId::ActionPoints];
        pawn.facing = before.facing;
        pawn.inRound = before.inRound;
        const uint8_t newId = pawn.id;
        for (int i = 0; i < m.modifierCount; ++i) {
            ModelModifier& mod = m.modifiers[size_t(i)];
            if (mod.pawnId == before.id && mod.stat == StatId::ActionPoints && m.modifierCount < kModelMaxModifiers) {
                ModelModifier copy = mod;
                copy.pawnId = newId;
                m.modifiers[m.modifierCount++] = copy;
            }
        }
        const bool wasCurrent = m.currentId == before.id;
        NoteSpawn(index);
        outcome.upgradedFrom = before.key;
        Remove(m, m.IndexOfId(before.id));
        m.grid[size_t(before.x) + size_t(m.width) * size_t(before.y)] = uint8_t(m.IndexOfId(newId));
        if (wasCurrent) {
            m.currentId = newId;
            casterId = newId;
        }
        Pay(m, CasterIndex(), CardCost());
        outcome.spawnedKey = m.pawns[size_t(m.IndexOfId(newId))].key;
    }

    void StatusCard() {
        Pay(m, caster, CardCost());
        SpendCardOfAction();
        const int target = targets[0];
        ModelPawn& p = Pawn(m, target);
        switch (a.kind) {
            case ActionKind::Haste: p.stats[StatId::MovementRange] = HastedMovement(p.stats[StatId::MovementRange]); break;
            case ActionKind::Disdain:
                p.stats[StatId::MovementRange] = DisdainedMovement(m.Stat(p, StatId::MovementRange));
                break;
            case ActionKind::Weaken:
                p.stats[StatId::Attack] = WeakenedAttack(m.Stat(p, StatId::Attack),
                                                         m.tables->Of(p.unitClass).defaults[StatId::Attack]);
                break;
            default:
                ResetStat(m, target, StatId::Attack);
                ResetStat(m, target, StatId::MovementRange);
                break;
        }
    }

    void Swap() {
        if (!SwapCardIntoDeck(m, team, a.cardSlot)) return;
        ModelPawn& pawn = Caster();
        if (m.Stat(pawn, StatId::ActionPoints) < 1) return;
        pawn.stats[StatId::ActionPoints] -= 1;
    }

    // The fallen leave the board (ice blocks first), a crystal's side counts one fewer, and
    // the end of the match is decided.
    void RemoveFallen() {
        IndexList fallen;
        auto take = [&](int index) {
            if (index < 0 || m.Stat(m.pawns[size_t(index)], StatId::Health) > 0) return;
            for (int f : fallen)
                if (f == index) return;
            fallen.push_back(index);
        };
        for (int t : targets) take(t);
        for (int i = 0; i < m.pawnCount; ++i) take(i);
        if (fallen.size() == 0) return;
        bool generalFell[2] = {false, false};
        FixedList<uint8_t, kModelMaxPawns> leaving;
        for (int ice = 1; ice >= 0; --ice)
            for (int index : fallen)
                if ((m.pawns[size_t(index)].unitClass == UnitClass::IceBlock) == bool(ice)) leaving.push_back(m.pawns[size_t(index)].id);
        for (int index : fallen) {
            const ModelPawn& p = m.pawns[size_t(index)];
            if (p.unitClass == UnitClass::Crystal && (p.team == 1 || p.team == 2)) --m.crystalCounts[size_t(p.team - 1)];
            if (p.unitClass == UnitClass::General && (p.team == 1 || p.team == 2)) generalFell[p.team - 1] = true;
        }
        for (uint8_t id : leaving) {
            const int index = m.IndexOfId(id);
            if (index >= 0) Remove(m, index, outcome.fallen.data(), &outcome.fallenCount, kMaxOutcomeEntries);
        }
        const int counts[2] = {m.crystalCounts[0], m.crystalCounts[1]};
        const int winner = MatchWinnerOf(generalFell, counts);
        if (winner != kMatchGoesOn) {
            m.winner = int8_t(winner);
            m.phase = MatchPhase::Over;
            outcome.winner = int8_t(winner);
        }
    }

    // Back in the turn: the order is recomputed, and a pawn without points (or a fallen one)
    // passes the turn.
    void EndOfAction() {
        const ModelPawn* pawn = m.CurrentPawn();
        if (pawn != nullptr) {
            RefillRoundIfEmpty(m);
            if (m.HasActionPointsLeft(*pawn)) return;
        }
        const ActionOutcome next = BeginNextTurn(m);
        outcome.turnEnded = true;
        outcome.roundBegan = next.roundBegan;
        outcome.nextPawnKey = next.nextPawnKey;
        outcome.meltedCount = next.meltedCount;
        outcome.melted = next.melted;
        if (next.winner != kModelGoesOn) outcome.winner = next.winner;
    }

    MatchModel& m;
    const Action& a;
    ActionOutcome& outcome;
    int caster = -1;
    uint8_t casterId = kNoPawn;
    int team = 0;
    IndexList targets;
    bool struck = false;
};

// A new round for every pawn: modifiers age (initiative recovery's do not), action points
// refill, initiative recovers (PawnStats::BeginNewRound).
void BeginNewRound(MatchModel& m) {
    int kept = 0;
    for (int i = 0; i < m.modifierCount; ++i) {
        ModelModifier mod = m.modifiers[size_t(i)];
        if (mod.stat != StatId::InitiativeRecovery) {
            --mod.remainingRounds;
            if (ModifierExpired(mod.remainingRounds)) continue;
        }
        m.modifiers[size_t(kept++)] = mod;
    }
    m.modifierCount = uint8_t(kept);
    for (int i = 0; i < m.pawnCount; ++i) {
        ModelPawn& p = m.pawns[size_t(i)];
        p.stats[StatId::ActionPoints] = m.Stat(p, StatId::MaxActionPoints);
        p.stats[StatId::Initiative] = RecoveredInitiative(p.stats[StatId::Initiative], m.Stat(p, StatId::InitiativeRecovery));
    }
    ++m.round;
}

bool RoundIsOver(const MatchModel& m) {
    for (int i = 0; i < m.pawnCount; ++i) {
        const ModelPawn& p = m.pawns[size_t(i)];
        if (IsPlayerCharacter(p.unitClass) && m.HasActionPointsLeft(p)) return false;
    }
    return true;
}

bool TurnsBefore(const MatchModel& m, const ModelPawn& a, int valueA, const ModelPawn& b, int valueB) {
    return TurnOrderBeforeByKey(valueA, a.key, a.team, valueB, b.key, b.team, m.startingTeam);
}

// Whether the pawn shows among the first kTurnOrderEntries entries of the turn order when it
// is not in the round: the order lists the round's remaining pawns, then the rounds ahead
// with every player pawn, each round in its own order.
bool InShownOrder(const MatchModel& m, int pawn, int remaining) {
    int shown = remaining;
    int players = 0;
    for (int i = 0; i < m.pawnCount; ++i) players += IsPlayerCharacter(m.pawns[size_t(i)].unitClass);
    for (int round = 1; shown < kTurnOrderEntries && players > 0; ++round) {
        const ModelPawn& p = m.pawns[size_t(pawn)];
        int value = p.stats[StatId::Initiative];
        for (int r = 0; r < round; ++r) value = SaturatingAdd(value, m.Stat(p, StatId::InitiativeRecovery));
        int ahead = 0;
        for (int i = 0; i < m.pawnCount; ++i) {
            const ModelPawn& q = m.pawns[size_t(i)];
            if (i == pawn || !IsPlayerCharacter(q.unitClass)) continue;
            int other = q.stats[StatId::Initiative];
            for (int r = 0; r < round; ++r) other = SaturatingAdd(other, m.Stat(q, StatId::InitiativeRecovery));
            ahead += TurnsBefore(m, q, other, p, value);
        }
        if (shown + ahead < kTurnOrderEntries) return true;
        shown += players;
    }
    return false;
}

// The first of the round's remaining player pawns in the turn order (StackManager::Compute
// after a turn): the pawn that just played leaves the round; when it was not in the round
// any more it is moved to the front of the order, and plays again if the order shows it.
int NextInOrder(MatchModel& m, int current) {
    bool currentRemoved = false;
    if (current >= 0 && m.pawns[size_t(current)].inRound) {
        m.pawns[size_t(current)].inRound = false;
        currentRemoved = true;
    }
    RefillRoundIfEmpty(m);
    int best = -1, remaining = 0;
    for (int i = 0; i < m.pawnCount; ++i) {
        const ModelPawn& p = m.pawns[size_t(i)];
        if (!IsPlayerCharacter(p.unitClass) || !p.inRound) continue;
        ++remaining;
        if (best < 0 || TurnsBefore(m, p, p.stats[StatId::Initiative], m.pawns[size_t(best)],
                                    m.pawns[size_t(best)].stats[StatId::Initiative]))
            best = i;
    }
    if (current >= 0 && !currentRemoved && IsPlayerCharacter(m.pawns[size_t(current)].unitClass)) {
        if (m.pawns[size_t(current)].inRound) return current;
        if (InShownOrder(m, current, remaining)) return current;
    }
    return best;
}

// A sorcerer's ice blocks and a knight's guard last until its next turn.
void StartTurnOf(MatchModel& m, int index, ActionOutcome& outcome) {
    ModelPawn& pawn = m.pawns[size_t(index)];
    const uint8_t id = pawn.id;
    pawn.guardianActive = false;
    if (pawn.unitClass != UnitClass::Sorcerer) return;
    for (int i = 0; i < m.pawnCount;) {
        const ModelPawn& p = m.pawns[size_t(i)];
        if (p.unitClass == UnitClass::IceBlock && p.iceOwner == id)
            Remove(m, i, outcome.melted.data(), &outcome.meltedCount, int(outcome.melted.size()));
        else
            ++i;
    }
}

}  // namespace

ActionOutcome BeginNextTurn(MatchModel& model) {
    ActionOutcome outcome;
    if (model.phase != MatchPhase::Turns || model.tables == nullptr) return outcome;
    outcome.applied = true;
    outcome.turnEnded = true;
    // A pawn that begins its turn without points passes at once; a board where nobody ever
    // gets points would pass forever, so the passing stops after every pawn had its chance.
    for (int pass = 0; pass <= 2 * kModelMaxPawns; ++pass) {
        if (RoundIsOver(model)) {
            BeginNewRound(model);
            outcome.roundBegan = true;
        }
        int current = model.IndexOfId(model.currentId);
        if (current < 0)
            for (int i = 0; i < model.pawnCount; ++i) model.pawns[size_t(i)].inRound = false;
        const int next = NextInOrder(model, current);
        if (next < 0) {
            model.currentId = kNoPawn;
            model.phase = MatchPhase::Over;
            model.winner = kDraw;
            outcome.winner = kDraw;
            return outcome;
        }
        model.currentId = model.pawns[size_t(next)].id;
        StartTurnOf(model, next, outcome);
        ++model.turnsBegun;
        const ModelPawn& pawn = *model.CurrentPawn();
        outcome.nextPawnKey = pawn.key;
        RefillHand(model, pawn.team);
        RefillRoundIfEmpty(model);
        if (model.HasActionPointsLeft(*model.CurrentPawn())) break;
    }
    return outcome;
}

namespace {

// Every player pawn's current action points become its base action points, value and
// modifiers (RefillActionPoints).
void RefillActionPoints(MatchModel& m) {
    auto ofPlayer = [&m](const ModelModifier& mod) {
        const int index = m.IndexOfId(mod.pawnId);
        return index >= 0 && IsPlayerCharacter(m.pawns[size_t(index)].unitClass);
    };
    std::array<ModelModifier, kModelMaxModifiers> kept{};
    int count = 0;
    for (int i = 0; i < m.modifierCount; ++i) {
        const ModelModifier& mod = m.modifiers[size_t(i)];
        if (!(ofPlayer(mod) && mod.stat == StatId::ActionPoints)) kept[size_t(count++)] = mod;
    }
    for (int i = 0; i < m.modifierCount && count < kModelMaxModifiers; ++i) {
        ModelModifier mod = m.modifiers[size_t(i)];
        if (!ofPlayer(mod) || mod.stat != StatId::MaxActionPoints) continue;
        mod.stat = StatId::ActionPoints;
        kept[size_t(count++)] = mod;
    }
    m.modifiers = kept;
    m.modifierCount = uint8_t(count);
    for (int i = 0; i < m.pawnCount; ++i) {
        ModelPawn& p = m.pawns[size_t(i)];
        if (IsPlayerCharacter(p.unitClass)) p.stats[StatId::ActionPoints] = p.stats[StatId::MaxActionPoints];
    }
}

}  // namespace

ActionOutcome BeginTurns(MatchModel& model, int startingTeam) {
    if (model.phase != MatchPhase::CoinToss) return {};
    RefillActionPoints(model);
    model.startingTeam = uint8_t(startingTeam == 2 ? 2 : 1);
    model.phase = MatchPhase::Turns;
    model.currentId = kNoPawn;
    return BeginNextTurn(model);
}

ActionOutcome Apply(MatchModel& model, const Action& action) {
    ActionOutcome outcome;
    if (!IsLegal(model, action)) return outcome;
    outcome.applied = true;
    Performer(model, action, outcome).Run();
    return outcome;
}
