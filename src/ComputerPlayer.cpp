#include "ComputerPlayer.h"

#include <algorithm>
#include <array>
#include <cctype>
#include <cmath>
#include <limits>
#include <random>
#include <vector>

#include "GameData.h"

namespace {

// ---- Worth of a position ------------------------------------------------------------------
constexpr double kMatchWon = 1e6;
// The most actions of an enemy pawn's turn played out when a plan is answered.
constexpr int kMostReplyActions = 6;

double UnitWorth(UnitClass unitClass) {
    switch (unitClass) {
    case UnitClass::Warrior: return 1.0;
    case UnitClass::Mage: return 1.2;
    case UnitClass::Dragon: return 1.3;
    case UnitClass::Knight: return 1.4;
    case UnitClass::Sorcerer: return 1.5;
    case UnitClass::NovaDragon: return 1.6;
    default: return 0;
    }
}

bool IsCaster(UnitClass c) { return c == UnitClass::Mage || c == UnitClass::Sorcerer; }
bool Fights(UnitClass c) { return IsPlayerCharacter(c); }
bool IsTarget(UnitClass c) { return c != UnitClass::IceBlock; }

// The strongest blow a formula gives, as a share of the attack.
double FormulaShare(Formula f, int attack) {
    switch (f) {
    case Formula::AttackAfterBuffs: return 1.0;
    case Formula::PlasmaBolt: return 1.4;
    case Formula::FuriousSwipe: return 0.6;
    case Formula::HolyBringer: return 3.5;
    case Formula::Skewer: return 1.0;
    case Formula::FlameBite: return 6.0 / 7.0;
    case Formula::WingStrike: return attack > 0 ? 150.0 / attack : 0;
    default: return 0;
    }
}

// How far and how hard a pawn strikes from where it stands, by its class's command rows.
struct Strike {
    int reach = 0;
    double share = 0;
};

int RowReach(const MatchModel& model, const ModelPawn& pawn, const AbilityRow& row) {
    if (row.kind == ActionKind::Attack)
        return std::max(model.Stat(pawn, StatId::AttackRange), IsCaster(pawn.unitClass) ? model.Stat(pawn, StatId::MagicRange) : 0);
    switch (row.aim) {
    case Aim::Within: return row.maxRange + (row.area == Area::Plus ? 1 : 0);
    case Aim::Neighbours:
    case Aim::Facing: return 1;
    case Aim::StraightLine: return std::max<int>(1, row.areaRadius);
    default: return 0;
    }
}

Strike StrikeOf(const MatchModel& model, const ModelPawn& pawn) {
    Strike strike;
    if (model.tables == nullptr) return strike;
    const auto& rules = model.tables->Of(pawn.unitClass);
    const int attack = model.AttackAfterBuffs(pawn);
    for (int i = 0; i < rules.commandCount; ++i) {
        const ActionKind kind = rules.commands[size_t(i)].kind;
        if (kind == ActionKind::None || kind == ActionKind::OpenCards || kind == ActionKind::Move) continue;
        const AbilityRow& row = AbilityRules(kind);
        if (row.effect != Effect::Damage) continue;
        strike.reach = std::max(strike.reach, RowReach(model, pawn, row));
        strike.share = std::max(strike.share, FormulaShare(row.formula, attack));
    }
    return strike;
}

int Distance(const ModelPawn& a, const ModelPawn& b) { return ManhattanDistance(a.Tile(), b.Tile()); }

// What a side holds: its general, crystals, units and cards.
double Holdings(const MatchModel& model, int team, const PositionWeights& w) {
    double worth = 0;
    const int crystals = model.crystalCounts[size_t(team - 1)];
    for (int i = 0; i < model.pawnCount; ++i) {
        const ModelPawn& p = model.pawns[size_t(i)];
        if (!p.active || p.team != team) continue;
        const double health = std::max(0, model.Stat(p, StatId::Health));
        if (p.unitClass == UnitClass::General)
            worth += w.generalStanding + w.generalHealth * health + w.generalLowHealth * std::min(health, w.generalLowLine);
        else if (p.unitClass == UnitClass::Crystal)
            worth += (w.crystalStanding + health) * (crystals <= 1 ? w.lastCrystal : 1.0);
        else worth += UnitWorth(p.unitClass) * (w.unitStanding + health);
    }
    for (CardId card : model.hands[size_t(team - 1)].slots) {
        if (card == CardId::None) continue;
        const bool summon = card == CardId::SummonWarrior || card == CardId::SummonMage || card == CardId::SummonDragon;
        worth += summon ? w.summonInHand : w.otherCardInHand;
    }
    for (int c = 0; c < model.crownCount; ++c)
        if (model.crowns[size_t(c)].team == team) worth += w.crownRaised;
    return worth;
}

double TargetWeight(const MatchModel& model, const ModelPawn& target, const PositionWeights& w) {
    if (target.unitClass == UnitClass::General) return w.generalHealth;
    if (target.unitClass == UnitClass::Crystal)
        return model.crystalCounts[size_t(target.team - 1)] <= 1 ? w.lastCrystal : 1.0;
    return UnitWorth(target.unitClass);
}

// The blow one pawn could strike at another after a walk: none beyond its walk and reach.
// A blow that needs a walk first counts walkedShare of itself: the walk spends points.
double Threat(const MatchModel& model, const ModelPawn& attacker, const Strike& strike, const ModelPawn& target,
              const PositionWeights& w) {
    const int distance = Distance(attacker, target);
    if (strike.reach <= 0 || distance > model.Stat(attacker, StatId::MovementRange) + strike.reach) return 0;
    const double defense = std::clamp(model.DefenseAfterBuffs(target), 0, 100);
    const double blow = model.AttackAfterBuffs(attacker) * strike.share * (100 - defense) / 100.0;
    return distance <= strike.reach ? blow : blow * w.walkedShare;
}

// Where a side's pawns stand: its attackers within reach of something to strike, its casters
// out of the enemy's arms; and what each side could strike next, the side to act first
// counting more.
double Placement(const MatchModel& model, int team, int nextTeam, const PositionWeights& w) {
    const bool weighThreats = w.weighThreats;
    double worth = 0;
    std::array<double, kModelMaxPawns> threatOn{};
    for (int i = 0; i < model.pawnCount; ++i) {
        const ModelPawn& a = model.pawns[size_t(i)];
        if (!a.active || !Fights(a.unitClass) || a.team != team) continue;
        const Strike strike = StrikeOf(model, a);
        int nearest = std::numeric_limits<int>::max();
        bool enemyAdjacent = false;
        for (int j = 0; j < model.pawnCount; ++j) {
            const ModelPawn& t = model.pawns[size_t(j)];
            if (!t.active || t.team == team || !IsTarget(t.unitClass)) continue;
            const int d = Distance(a, t);
            nearest = std::min(nearest, d);
            enemyAdjacent = enemyAdjacent || (d == 1 && Fights(t.unitClass));
            if (weighThreats) threatOn[size_t(j)] += Threat(model, a, strike, t, w);
        }
        if (a.unitClass != UnitClass::General && nearest != std::numeric_limits<int>::max())
            worth -= w.stepFromTargets * std::max(0, nearest - std::max(1, strike.reach));
        if (IsCaster(a.unitClass) && enemyAdjacent) worth -= w.casterInMelee;
    }
    if (!weighThreats) return worth;
    const bool next = team == nextTeam;
    for (int j = 0; j < model.pawnCount; ++j) {
        const ModelPawn& t = model.pawns[size_t(j)];
        if (threatOn[size_t(j)] <= 0) continue;
        const double health = std::max(0, model.Stat(t, StatId::Health));
        const double blow = std::min<double>(threatOn[size_t(j)], health);
        if (t.unitClass == UnitClass::General) {
            // What the blow takes off the General's worth, the low health counting more.
            const double low = std::max(0.0, std::min(health, w.generalLowLine) - std::max(0.0, std::min(health - blow, w.generalLowLine)));
            worth += (next ? w.generalThreat : w.threatByOtherSide) * (w.generalHealth * blow + w.generalLowHealth * low);
            // Blows enough to strike it down: the match is at stake, whatever else stands.
            const double ratio = threatOn[size_t(j)] / std::max(1.0, health);
            const double u = std::clamp((ratio - 0.5) / 1.0, 0.0, 1.0);
            worth += (next ? 1.0 : 0.5) * w.generalPeril * u * u * (3 - 2 * u);
        } else {
            worth += (next ? w.threatByNextSide : w.threatByOtherSide) * TargetWeight(model, t, w) * blow;
        }
    }
    return worth;
}

// The side that acts next: the side of the pawn whose turn has just begun, or, within a
// turn, the other side (the turn could end here).
int NextSide(const MatchModel& model, bool turnBegun) {
    const ModelPawn* acting = model.phase == MatchPhase::Turns ? model.CurrentPawn() : nullptr;
    if (acting != nullptr && !turnBegun) return 3 - acting->team;
    return ActingTeam(model);
}

double Evaluate(const MatchModel& model, int team, const PositionWeights& w, int next) {
    const int other = 3 - team;
    if (model.phase == MatchPhase::Over || model.winner != kModelGoesOn) {
        if (model.winner == team) return kMatchWon;
        if (model.winner == other) return -kMatchWon;
        return -kMatchWon / 2;
    }
    double score = Holdings(model, team, w) - Holdings(model, other, w);
    score += Placement(model, team, next, w) - Placement(model, other, next, w);
    if (model.phase == MatchPhase::Turns)
        if (const ModelPawn* pawn = model.CurrentPawn()) {
            const double left = w.actionPointLeft * std::max(0, model.Stat(*pawn, StatId::ActionPoints));
            score += pawn->team == team ? left : -left;
        }
    return score;
}

// ---- The search ------------------------------------------------------------------------------
// Whether the acting side is still choosing within the same turn (the same pawn's turn, the
// same side's deployment).
bool SameTurn(const MatchModel& before, const MatchModel& after) {
    if (after.phase != before.phase || after.winner != kModelGoesOn) return false;
    if (after.phase == MatchPhase::Deployment) return after.deployingTeam == before.deployingTeam;
    return after.phase == MatchPhase::Turns && after.currentId == before.currentId && after.turnsBegun == before.turnsBegun;
}

struct Line {
    MatchModel model;
    double score = 0;
    int first = -1;       // the root action this line began with
    bool turnOver = false;
};

class Search {
public:
    Search(const MatchModel& root, const ComputerBudget& budget, uint32_t seed)
        : root(root), budget(budget), team(ActingTeam(root)), rng(seed) {}

    ComputerChoice Run() {
        ComputerChoice choice;
        LegalActions(root, rootActions);
        if (team == 0 || rootActions.empty()) return choice;
        if (rootActions.size() == 1) return Chosen(0, 0);
        std::vector<Line> frontier = Expand(root, -1);
        if (budget.randomShare > 0 && std::uniform_real_distribution<double>(0, 1)(rng) < budget.randomShare)
            return RandomOrdinaryAction();
        for (int depth = 2; depth <= budget.planDepth && !frontier.empty() && !Spent(); ++depth) {
            KeepBest(frontier, size_t(std::max(1, budget.beamWidth)));
            std::vector<Line> next;
            for (const Line& line : frontier) {
                if (Spent()) break;
                std::vector<Line> children = Expand(line.model, line.first);
                next.insert(next.end(), std::make_move_iterator(children.begin()), std::make_move_iterator(children.end()));
            }
            frontier = std::move(next);
        }
        if (budget.repliesWeighed > 0) WeighReplies();
        int best = 0;
        for (size_t i = 1; i < bestOfFirst.size(); ++i)
            if (bestOfFirst[i] > bestOfFirst[size_t(best)]) best = int(i);
        return Chosen(best, bestOfFirst[size_t(best)]);
    }

private:
    bool Spent() const { return positions >= budget.positions; }

    ComputerChoice Chosen(int index, double score) const {
        ComputerChoice choice;
        choice.action = rootActions[size_t(index)];
        choice.score = score;
        choice.positions = positions;
        return choice;
    }

    // Every action from a position of the plan: each tried on a copy and scored. Lines whose
    // turn goes on come back to be planned further.
    std::vector<Line> Expand(const MatchModel& from, int first) {
        std::vector<Action> actions;
        LegalActions(from, actions);
        if (first < 0) {
            bestOfFirst.assign(actions.size(), -std::numeric_limits<double>::infinity());
            leaves.assign(actions.size(), Line{});
        }
        std::vector<Line> goingOn;
        for (size_t i = 0; i < actions.size(); ++i) {
            if (first >= 0 && Spent()) break;
            Line line{from, 0, first < 0 ? int(i) : first, false};
            ++positions;
            if (!Apply(line.model, actions[i]).applied) continue;
            line.turnOver = !SameTurn(from, line.model);
            line.score = Evaluate(line.model, team, budget.weights, NextSide(line.model, line.turnOver)) + Noise();
            Note(line);
            if (!line.turnOver) goingOn.push_back(std::move(line));
        }
        return goingOn;
    }

    // The best line of each root action, and the best whole position reached from it.
    void Note(const Line& line) {
        double& best = bestOfFirst[size_t(line.first)];
        if (line.score <= best) return;
        best = line.score;
        leaves[size_t(line.first)] = line;
    }

    static void KeepBest(std::vector<Line>& lines, size_t count) {
        if (lines.size() <= count) return;
        std::partial_sort(lines.begin(), lines.begin() + std::ptrdiff_t(count), lines.end(),
                          [](const Line& a, const Line& b) { return a.score > b.score; });
        lines.resize(count);
    }

    // The best root actions are looked at again: the turn their line leads to is ended, and
    // the turns after it are played out, each pawn's side choosing one best action after
    // another; the position they reach decides what the line is worth.
    void WeighReplies() {
        std::vector<int> order(bestOfFirst.size());
        for (size_t i = 0; i < order.size(); ++i) order[i] = int(i);
        std::stable_sort(order.begin(), order.end(), [&](int a, int b) { return bestOfFirst[size_t(a)] > bestOfFirst[size_t(b)]; });
        const size_t weighed = std::min(order.size(), size_t(budget.repliesWeighed));
        for (size_t k = 0; k < weighed; ++k) {
            Line& leaf = leaves[size_t(order[k])];
            if (leaf.first < 0 || !std::isfinite(bestOfFirst[size_t(order[k])])) continue;
            MatchModel position = leaf.model;
            if (!leaf.turnOver && ActingTeam(position) == team) {
                Action end;
                end.kind = position.phase == MatchPhase::Deployment ? ActionKind::EndDeployment : ActionKind::EndTurn;
                end.team = uint8_t(team);
                ++positions;
                Apply(position, end);
            }
            for (int turn = 0; turn < budget.turnsPlayedOut && ActingTeam(position) != 0; ++turn) PlayTurn(position);
            bestOfFirst[size_t(order[k])] = Evaluate(position, team, budget.weights, NextSide(position, true));
        }
        // Only the root actions looked at again compete: the others were not answered.
        for (size_t k = weighed; k < order.size(); ++k) bestOfFirst[size_t(order[k])] = -std::numeric_limits<double>::infinity();
    }

    // The turn of the pawn whose turn it is, each action the best for its side: for the side
    // searching the best position, for the other the worst for it.
    void PlayTurn(MatchModel& position) {
        std::vector<Action> replies;
        const MatchModel start = position;
        const bool ours = ActingTeam(position) == team;
        for (int step = 0; step < kMostReplyActions && SameTurn(start, position); ++step) {
            LegalActions(position, replies);
            double best = std::numeric_limits<double>::infinity();
            MatchModel chosen = position;
            for (const Action& reply : replies) {
                MatchModel after = position;
                ++positions;
                if (!Apply(after, reply).applied) continue;
                const double score = Evaluate(after, team, budget.weights, NextSide(after, !SameTurn(position, after)));
                if ((ours ? -score : score) < best) {
                    best = ours ? -score : score;
                    chosen = after;
                }
            }
            if (!std::isfinite(best)) return;
            position = chosen;
        }
    }

    // An ordinary action picked at random: anything but ending the turn early.
    ComputerChoice RandomOrdinaryAction() {
        std::vector<int> ordinary;
        for (size_t i = 0; i < rootActions.size(); ++i)
            if (rootActions[i].kind != ActionKind::EndTurn && rootActions[i].kind != ActionKind::EndDeployment &&
                std::isfinite(bestOfFirst[i]))
                ordinary.push_back(int(i));
        if (ordinary.empty()) return Chosen(0, bestOfFirst.empty() ? 0 : bestOfFirst[0]);
        const int pick = ordinary[std::uniform_int_distribution<size_t>(0, ordinary.size() - 1)(rng)];
        return Chosen(pick, bestOfFirst[size_t(pick)]);
    }

    // Ties between equal lines are broken by the seed.
    double Noise() { return std::uniform_real_distribution<double>(0, 0.5)(rng); }

    const MatchModel& root;
    const ComputerBudget budget;
    const int team;
    std::mt19937 rng;
    int positions = 0;
    std::vector<Action> rootActions;
    std::vector<double> bestOfFirst;
    std::vector<Line> leaves;
};

// ---- What the side can see ------------------------------------------------------------------
// The cards of a deck in an order of the seed's alone: sorted first, so that no hidden order
// the model came with shows through, then shuffled.
void PutInSeededOrder(std::vector<CardId>& cards, std::mt19937& rng) {
    std::sort(cards.begin(), cards.end());
    for (size_t i = cards.size(); i > 1; --i) std::swap(cards[i - 1], cards[size_t(rng() % i)]);
}

// The model as the acting side knows it: a player sees its own hand, but of the other side's
// hand and of both decks only which cards they hold together (the deck list less the cards
// played), not where each one lies. So the other side's hand and deck are dealt anew from
// their cards (the hand keeps its size and its empty slots) and the side's own deck is
// shuffled, both in the seed's order; the plan never hangs on the order it cannot see.
MatchModel AsTheSideSeesIt(const MatchModel& model, int team, uint32_t seed) {
    MatchModel seen = model;
    if (team != 1 && team != 2) return seen;
    std::mt19937 rng(seed ^ 0xC0A2D5u);
    ModelHand& hand = seen.hands[size_t(2 - team)];
    ModelDeck& deck = seen.decks[size_t(2 - team)];
    std::vector<CardId> hidden(deck.cards.begin(), deck.cards.begin() + deck.count);
    for (CardId card : hand.slots)
        if (card != CardId::None) hidden.push_back(card);
    PutInSeededOrder(hidden, rng);
    size_t next = 0;
    for (CardId& card : hand.slots)
        if (card != CardId::None) card = hidden[next++];
    for (int i = 0; i < deck.count; ++i) deck.cards[size_t(i)] = hidden[next++];
    ModelDeck& own = seen.decks[size_t(team - 1)];
    std::vector<CardId> ownDeck(own.cards.begin(), own.cards.begin() + own.count);
    PutInSeededOrder(ownDeck, rng);
    std::copy(ownDeck.begin(), ownDeck.end(), own.cards.begin());
    return seen;
}

// ---- Describing -------------------------------------------------------------------------------
const char* TeamName(int team) { return team == 1 ? "Red" : team == 2 ? "Blue" : "Nobody"; }

// "Nova Dragon" for RuneNovaDragon.
std::string ClassLabel(UnitClass unitClass) {
    std::string name = UnitClassName(unitClass);
    if (name.rfind("Rune", 0) == 0) name = name.substr(4);
    std::string out;
    for (char c : name) {
        if (!out.empty() && std::isupper(static_cast<unsigned char>(c))) out += ' ';
        out += c;
    }
    return out;
}

std::string PawnLabel(const ModelPawn& pawn) { return std::string(TeamName(pawn.team)) + " " + ClassLabel(pawn.unitClass); }

std::string ActionLabel(const GameData& data, const std::string& tag, bool card) {
    if (card) {
        auto it = data.cards.find(tag);
        if (it != data.cards.end()) return it->second.label;
    } else {
        auto it = data.actions.find(tag);
        if (it != data.actions.end()) return it->second.label;
    }
    return tag;
}

const char* const kCrownTags[] = {"crown_long_sword", "crown_shield", "crown_sword_and_shield"};

// The label the player saw for the action: its command row or its card.
std::string WhatWasDone(const MatchModel& before, const ModelPawn* actor, const Action& action, const GameData& data) {
    const int slot = action.cardSlot;
    const int team = action.team != 0 ? action.team : actor ? actor->team : 0;
    const CardId card = slot >= 0 && slot < kModelHandSlots && (team == 1 || team == 2)
                            ? before.hands[size_t(team - 1)].slots[size_t(slot)]
                            : CardId::None;
    switch (action.kind) {
    case ActionKind::EndTurn: return "End Turn";
    case ActionKind::Swap: return std::string("Swap ") + (card != CardId::None ? ActionLabel(data, CardTag(card), true) : "a card");
    case ActionKind::CrownAction: return ActionLabel(data, kCrownTags[std::min<int>(action.buffType, 2)], false);
    case ActionKind::CrownCard: return ActionLabel(data, kCrownTags[std::min<int>(action.buffType, 2)], true);
    case ActionKind::Deploy:
    case ActionKind::Summon:
        if (card != CardId::None) return ActionLabel(data, CardTag(card), true);
        return "Summon " + ClassLabel(action.summonClass);
    case ActionKind::Attack:
        if (actor != nullptr) {
            auto list = data.unitActions.find(UnitClassName(actor->unitClass));
            if (list != data.unitActions.end())
                for (const std::string& tag : list->second)
                    if (tag == "attack" || tag == "warrior_attack" || tag == "dragon_attack") return ActionLabel(data, tag, false);
        }
        return ActionLabel(data, "attack", false);
    default: break;
    }
    const AbilityRow& row = AbilityRules(action.kind);
    if (card != CardId::None && row.isCard) return ActionLabel(data, CardTag(card), true);
    return ActionLabel(data, row.tag ? row.tag : "", row.isCard);
}

std::string JoinNames(const std::vector<std::string>& names) {
    std::string out;
    for (size_t i = 0; i < names.size(); ++i) {
        if (i > 0) out += i + 1 == names.size() ? " and " : ", ";
        out += names[i];
    }
    return out;
}

}  // namespace

const char* ComputerStrengthName(ComputerStrength strength) {
    switch (strength) {
    case ComputerStrength::Easy: return "Easy";
    case ComputerStrength::Normal: return "Normal";
    case ComputerStrength::Hard: return "Hard";
    }
    return "";
}

std::optional<ComputerStrength> ComputerStrengthNamed(std::string_view name) {
    for (int i = 0; i < kComputerStrengthCount; ++i) {
        const std::string_view known = ComputerStrengthName(ComputerStrength(i));
        if (known.size() == name.size() &&
            std::equal(known.begin(), known.end(), name.begin(), [](char a, char b) {
                return std::tolower(static_cast<unsigned char>(a)) == std::tolower(static_cast<unsigned char>(b));
            }))
            return ComputerStrength(i);
    }
    return std::nullopt;
}

ComputerBudget DefaultBudget(ComputerStrength strength) {
    ComputerBudget budget;
    switch (strength) {
    case ComputerStrength::Easy:
        // The greedy player: the best action now by what stands and where, now and then any.
        budget.positions = 400;
        budget.randomShare = 0.15;
        budget.weights.weighThreats = false;
        break;
    case ComputerStrength::Normal:
        budget.positions = 10000;
        budget.planDepth = 3;
        budget.beamWidth = 6;
        budget.repliesWeighed = 8;
        budget.turnsPlayedOut = 1;
        budget.weights.generalLowHealth = 3;
        budget.weights.generalPeril = 2000;
        break;
    case ComputerStrength::Hard:
        budget.positions = 80000;
        budget.planDepth = 4;
        budget.beamWidth = 12;
        budget.repliesWeighed = 24;
        budget.turnsPlayedOut = 4;
        budget.weights.generalLowHealth = 3;
        budget.weights.generalPeril = 2000;
        break;
    }
    return budget;
}

int ActingTeam(const MatchModel& model) {
    if (model.winner != kModelGoesOn) return 0;
    if (model.phase == MatchPhase::Deployment) return model.deployingTeam;
    if (model.phase != MatchPhase::Turns) return 0;
    const ModelPawn* pawn = model.CurrentPawn();
    return pawn ? pawn->team : 0;
}

double EvaluatePosition(const MatchModel& model, int team, const PositionWeights& weights) {
    return Evaluate(model, team, weights, ActingTeam(model));
}

ComputerChoice ChooseAction(const MatchModel& model, ComputerStrength strength, uint32_t seed) {
    return ChooseAction(model, DefaultBudget(strength), seed);
}

ComputerChoice ChooseAction(const MatchModel& model, const ComputerBudget& budget, uint32_t seed) {
    const MatchModel seen = AsTheSideSeesIt(model, ActingTeam(model), seed);
    return Search(seen, budget, seed).Run();
}

std::string DescribeAction(const MatchModel& before, const Action& action, const ActionOutcome& outcome,
                           const GameData& data) {
    const ModelPawn* actor = action.actor != 0 ? before.PawnWithKey(action.actor) : before.CurrentPawn();
    if (action.kind == ActionKind::CrownAction && action.team != 0) actor = before.General(action.team);
    if (action.kind == ActionKind::Deploy || action.kind == ActionKind::EndDeployment) actor = nullptr;
    const int team = action.team != 0 ? action.team : actor ? actor->team : ActingTeam(before);
    std::string text = actor ? PawnLabel(*actor) : std::string(TeamName(team));
    text += ": ";
    text += action.kind == ActionKind::EndDeployment ? std::string("deployment ended") : WhatWasDone(before, actor, action, data);

    std::vector<std::string> struck;
    int damage = 0, healing = 0;
    for (int i = 0; i < outcome.changedCount; ++i) {
        const PawnHealthChange& change = outcome.changed[size_t(i)];
        const ModelPawn* pawn = before.PawnWithKey(change.key);
        if (pawn == nullptr) continue;
        const std::string name = PawnLabel(*pawn);
        if (std::find(struck.begin(), struck.end(), name) == struck.end()) struck.push_back(name);
        if (change.after < change.before) damage += change.before - change.after;
        else healing += change.after - change.before;
    }
    if (struck.empty()) {
        for (int i = 0; i < action.targetCount && i < kMaxActionTargets; ++i)
            if (const ModelPawn* pawn = before.PawnWithKey(action.targets[size_t(i)])) struck.push_back(PawnLabel(*pawn));
    }
    if (!struck.empty()) text += " on " + JoinNames(struck);
    if (damage > 0) text += ", " + std::to_string(damage) + " damage";
    if (healing > 0) text += ", " + std::to_string(healing) + " health";
    std::vector<std::string> fallen;
    for (int i = 0; i < outcome.fallenCount; ++i)
        if (const ModelPawn* pawn = before.PawnWithKey(outcome.fallen[size_t(i)])) fallen.push_back(PawnLabel(*pawn));
    if (!fallen.empty()) text += ", " + JoinNames(fallen) + (fallen.size() == 1 ? " falls" : " fall");
    return text;
}
