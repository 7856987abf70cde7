#include "JournalReplay.h"

#include "ComputerMatch.h"
#include "JournalSwap.h"
#include "MatchModelEdit.h"
#include "MatchRules.h"
#include "MatchSnapshot.h"
#include "RuneMessages.h"
#include "RunePawn.h"
#include "UnitRoster.h"

namespace {

template <class M>
const M* OpeningMessage(const Journal& journal, std::unique_ptr<Bedrock::NetworkMessage>& holder) {
    for (const JournalMessage& message : journal.opening)
        if (message.Id() == M::kId) {
            holder = message.Decode();
            return dynamic_cast<const M*>(holder.get());
        }
    return nullptr;
}

bool IsPeerSide(const Journal& journal, int team) {
    return (team == 1 || team == 2) && journal.header.sides[size_t(team - 1)] == JournalSide::Network;
}

int ActingTeamOf(const MatchModel& model, const Action& action) {
    if (action.team == 1 || action.team == 2) return action.team;
    if (model.phase == MatchPhase::Deployment) return model.deployingTeam;
    const ModelPawn* pawn = model.CurrentPawn();
    return pawn ? pawn->team : 0;
}

// The first slot of the acting side's hand that makes the card action legal.
bool FindCardSlot(const MatchModel& model, Action& action) {
    for (int slot = 0; slot < kModelHandSlots; ++slot) {
        action.cardSlot = int8_t(slot);
        if (IsLegal(model, action)) return true;
    }
    action.cardSlot = -1;
    return false;
}

// A peer's card this machine never held: put into a free slot (the first when none is free)
// as whichever card makes the action legal.
bool PutPeerCardInHand(MatchModel& model, int team, Action& action) {
    ModelHand& hand = model.hands[size_t(team - 1)];
    int slot = 0;
    for (int s = 0; s < kModelHandSlots; ++s)
        if (hand.slots[size_t(s)] == CardId::None) {
            slot = s;
            break;
        }
    const CardId held = hand.slots[size_t(slot)];
    action.cardSlot = int8_t(slot);
    for (int card = 1; card < kCardIdCount; ++card) {
        hand.slots[size_t(slot)] = CardId(card);
        if (IsLegal(model, action)) return true;
    }
    hand.slots[size_t(slot)] = held;
    action.cardSlot = -1;
    return false;
}

bool UsesACard(const Action& action) {
    return action.kind == ActionKind::Deploy || (AbilityRules(action.kind).isCard && action.kind != ActionKind::Swap);
}

// A card action with the slot its card is in; false when no slot holds it.
bool CardSlotFor(const Journal& journal, MatchModel& model, Action& action) {
    if (!UsesACard(action) || FindCardSlot(model, action)) return true;
    const int team = ActingTeamOf(model, action);
    return IsPeerSide(journal, team) && PutPeerCardInHand(model, team, action);
}

std::optional<Action> SwapOf(const MatchModel& model, const RuneJournalSwapMessage& swap) {
    if (swap.team != 1 && swap.team != 2) return std::nullopt;
    const ModelHand& hand = model.hands[size_t(swap.team - 1)];
    Action action;
    action.kind = ActionKind::Swap;
    action.team = swap.team;
    int slot = swap.slot < kModelHandSlots && uint8_t(hand.slots[swap.slot]) == swap.card ? swap.slot : -1;
    for (int s = 0; s < kModelHandSlots && slot < 0; ++s)
        if (uint8_t(hand.slots[size_t(s)]) == swap.card) slot = s;
    if (slot < 0) return std::nullopt;
    action.cardSlot = int8_t(slot);
    if (const ModelPawn* pawn = model.CurrentPawn()) action.actor = pawn->key;
    return action;
}

std::string KeyOrder(const MatchModel& model) {
    std::string keys;
    for (int i = 0; i < model.pawnCount; ++i) keys += (i ? " " : "") + std::to_string(model.pawns[size_t(i)].key);
    return keys;
}

// Each unit of the team's report, placed as its deployment placed it.
template <class M>
bool DeployTeam(const Journal& journal, const M& report, int team, MatchModel& model, std::string& why) {
    for (size_t i = 0; i < report.keys.size(); ++i) {
        const uint32_t key = report.keys[i];
        if (key == 0) continue;
        const std::optional<UnitClass> unitClass = model.tables->ClassOfIndex(ClassIndexOfKey(key));
        if (!unitClass || TeamOfKey(key) != team) {
            why = "the opening deploys the unit " + std::to_string(key) + ", which is no unit of team " + std::to_string(team);
            return false;
        }
        Action deploy;
        deploy.kind = ActionKind::Deploy;
        deploy.team = uint8_t(team);
        deploy.summonClass = *unitClass;
        deploy.column = int8_t(report.columns[i]);
        deploy.row = int8_t(report.rows[i]);
        JournalStep step{deploy, IsPeerSide(journal, team)};
        if (!CardSlotFor(journal, model, step.action)) {
            why = "the opening deploys the unit " + std::to_string(key) + " without a summon card for it";
            return false;
        }
        if (!ApplyStep(step, model, why)) return false;
    }
    Action end;
    end.kind = ActionKind::EndDeployment;
    end.team = uint8_t(team);
    return ApplyStep({end, false}, model, why);
}

bool SameOrder(const MatchModel& model, const std::array<uint32_t, 14>& allKeys) {
    for (size_t i = 0; i < allKeys.size() && allKeys[i] != 0; ++i)
        if (i >= model.pawnCount || model.pawns[i].key != allKeys[i]) return false;
    return true;
}

void NoteTurn(const MatchModel& model, size_t actionsBefore, std::vector<ReplayedTurn>& turns) {
    if (const ModelPawn* pawn = model.CurrentPawn()) turns.push_back({BoardDigest(model), pawn->key, actionsBefore});
}

}  // namespace

bool GiveCardSlot(const Journal& journal, MatchModel& model, Action& action) {
    return CardSlotFor(journal, model, action);
}

std::vector<Action> OpeningDeployments(const Journal& journal, const MatchModel& model, int team) {
    std::vector<Action> deployments;
    std::unique_ptr<Bedrock::NetworkMessage> held;
    auto add = [&](const auto& report) {
        for (size_t i = 0; i < report.keys.size(); ++i) {
            const uint32_t key = report.keys[i];
            if (key == 0) continue;
            Action deploy;
            deploy.kind = ActionKind::Deploy;
            deploy.team = uint8_t(team);
            const std::optional<UnitClass> unitClass =
                model.tables ? model.tables->ClassOfIndex(ClassIndexOfKey(key)) : std::nullopt;
            if (!unitClass) continue;
            deploy.summonClass = *unitClass;
            deploy.column = int8_t(report.columns[i]);
            deploy.row = int8_t(report.rows[i]);
            deployments.push_back(deploy);
        }
    };
    if (team == 1) {
        if (const auto* finalize = OpeningMessage<RuneServerDeployFinalizeMessage>(journal, held)) add(*finalize);
    } else if (const auto* deployed = OpeningMessage<RuneDeployedMessage>(journal, held)) {
        add(*deployed);
    }
    Action end;
    end.kind = ActionKind::EndDeployment;
    end.team = uint8_t(team);
    deployments.push_back(end);
    return deployments;
}

int OpeningTossWinner(const Journal& journal) {
    std::unique_ptr<Bedrock::NetworkMessage> held;
    const auto* toss = OpeningMessage<RuneCoinTossMessage>(journal, held);
    return toss && (toss->team == 1 || toss->team == 2) ? toss->team : 0;
}

bool JournalStartingModel(const ComputerMatchRules& rules, const Journal& journal, MatchModel& out, std::string& why) {
    if (!journal.decks[0] || !journal.decks[1]) {
        why = "the journal holds no deck of team " + std::string(journal.decks[0] ? "2" : "1");
        return false;
    }
    std::vector<std::string> decks[2] = {*journal.decks[0], *journal.decks[1]};
    Hand hands[2];
    for (int team = 0; team < 2; ++team) {
        ClearHand(hands[team]);
        RefillHand(hands[team], decks[team]);
    }
    UnitRoster board;
    if (!board.ReadLevelXMLData(&rules.level)) {
        why = "the level's units cannot be placed";
        return false;
    }
    LiveMatch live;
    live.board = &board;
    for (int team = 0; team < 2; ++team) {
        live.hands[team] = &hands[team];
        live.decks[team] = &decks[team];
    }
    live.phase = MatchPhase::Deployment;
    live.deployingTeam = 1;
    const bool taken = SnapshotMatch(live, rules.tables, out);
    board.Clear();
    if (!taken) why = "the board does not fit a match model";
    return taken;
}

bool ReplayOpening(const Journal& journal, MatchModel& model, std::string& why) {
    std::unique_ptr<Bedrock::NetworkMessage> held[3];
    const auto* finalize = OpeningMessage<RuneServerDeployFinalizeMessage>(journal, held[0]);
    const auto* deployed = OpeningMessage<RuneDeployedMessage>(journal, held[1]);
    const auto* toss = OpeningMessage<RuneCoinTossMessage>(journal, held[2]);
    if (!finalize || !deployed || !toss) {
        why = "the opening lacks its deployments or its coin toss";
        return false;
    }
    if (!DeployTeam(journal, *finalize, 1, model, why) || !DeployTeam(journal, *deployed, 2, model, why)) return false;
    if (!SameOrder(model, finalize->allKeys)) {
        why = "the deployed units stand in another order (" + KeyOrder(model) + ") than the opening's";
        return false;
    }
    if (model.phase != MatchPhase::CoinToss || toss->team < 1 || toss->team > 2) {
        why = "the coin toss does not begin the turns";
        return false;
    }
    BeginTurns(model, toss->team);
    return true;
}

std::optional<JournalStep> StepOf(const Journal& journal, const JournalMessage& message, MatchModel& model,
                                  std::string& why) {
    std::unique_ptr<Bedrock::NetworkMessage> decoded = message.Decode();
    if (!decoded) {
        why = "message " + std::to_string(message.Id()) + " does not read";
        return std::nullopt;
    }
    std::optional<Action> action;
    if (const auto* swap = dynamic_cast<const RuneJournalSwapMessage*>(decoded.get())) action = SwapOf(model, *swap);
    else action = Decode(*decoded, model);
    if (!action) {
        why = "message " + std::to_string(message.Id()) + " names no action here";
        return std::nullopt;
    }
    JournalStep step{*action, IsPeerSide(journal, ActingTeamOf(model, *action))};
    if (!CardSlotFor(journal, model, step.action)) {
        why = std::string("no card in the hand pays for the ") + ActionKindName(step.action.kind);
        return std::nullopt;
    }
    return step;
}

bool ApplyStep(const JournalStep& step, MatchModel& model, std::string& why, ActionOutcome* outcome) {
    const int team = ActingTeamOf(model, step.action);
    const bool restore = step.restoreHand && (team == 1 || team == 2);
    const ModelHand hand = restore ? model.hands[size_t(team - 1)] : ModelHand{};
    const ModelDeck deck = restore ? model.decks[size_t(team - 1)] : ModelDeck{};
    const std::string illegal = WhyIllegal(model, step.action);
    const ActionOutcome done = Apply(model, step.action);
    if (!done.applied) {
        why = std::string("the ") + ActionKindName(step.action.kind) + " is not legal (" + illegal + ")";
        return false;
    }
    if (restore) {
        model.hands[size_t(team - 1)] = hand;
        model.decks[size_t(team - 1)] = deck;
    }
    if (outcome) *outcome = done;
    return true;
}

// The console's "endgame" as the live match carries it out: the blue General falls and red
// wins, unless the match was already over.
bool ApplyEndgame(MatchModel& model, std::string& why) {
    const ModelPawn* general = model.General(2);
    if (general == nullptr || model.phase == MatchPhase::Over) {
        why = "the endgame finds no blue General standing";
        return false;
    }
    model_edit::Remove(model, model.IndexOfKey(general->key));
    model.winner = int8_t(model.General(1) ? 1 : kDraw);
    model.phase = MatchPhase::Over;
    return true;
}

std::vector<std::string> DeckBeforeTheDeal(const MatchModel& model, int team) {
    std::vector<std::string> deck;
    for (CardId card : model.hands[size_t(team - 1)].slots)
        if (card != CardId::None) deck.push_back(CardTag(card));
    const ModelDeck& rest = model.decks[size_t(team - 1)];
    for (int i = 0; i < rest.count; ++i) deck.push_back(CardTag(rest.cards[size_t(i)]));
    return deck;
}

void WriteOpening(const MatchModel& model, int startingTeam, Journal& journal) {
    RuneDeployedMessage deployed;
    ReportUnits(model, 2, deployed);
    RuneServerDeployFinalizeMessage finalize;
    ReportUnits(model, 1, finalize);
    for (int i = 0; i < model.pawnCount && i < int(finalize.allKeys.size()); ++i)
        finalize.allKeys[size_t(i)] = model.pawns[size_t(i)].key;
    RuneCoinTossMessage toss;
    toss.team = uint8_t(startingTeam);
    journal.opening = {{WireBytes(deployed)}, {WireBytes(finalize)}, {WireBytes(toss)}};
}

std::unique_ptr<Bedrock::NetworkMessage> JournalRecordOf(const MatchModel& model, const Action& action) {
    if (action.kind != ActionKind::Swap) return Encode(action);
    auto swap = std::make_unique<RuneJournalSwapMessage>();
    swap->team = action.team;
    swap->slot = uint8_t(action.cardSlot);
    swap->card = uint8_t(model.hands[size_t(action.team - 1)].slots[size_t(action.cardSlot)]);
    return swap;
}

namespace {

// What an action cost each side, counted as the live match counts it: health its units lost
// (a side's loss is the other's damage), units that fell (ice blocks are not units) and
// rounds begun.
void TallyStep(const MatchModel& before, const MatchModel& after, MatchTally& tally) {
    for (int i = 0; i < before.pawnCount; ++i) {
        const ModelPawn& was = before.pawns[size_t(i)];
        if (!was.active) continue;
        const ModelPawn* now = nullptr;
        for (int j = 0; j < after.pawnCount && now == nullptr; ++j)
            if (after.pawns[size_t(j)].id == was.id) now = &after.pawns[size_t(j)];
        const int health = was.stats[StatId::Health];
        const int left = now != nullptr && now->active ? now->stats[StatId::Health] : 0;
        if (left < health) tally.HealthLost(was.team, health - left);
        if ((now == nullptr || !now->active) && was.unitClass != UnitClass::IceBlock) tally.UnitLost(was.team);
    }
    for (int32_t round = before.round; round < after.round; ++round) tally.NewRound();
}

}  // namespace

JournalReplay ReplayJournal(const ComputerMatchRules& rules, const Journal& journal, size_t actionLimit) {
    JournalReplay replay;
    std::string why;
    if (!JournalStartingModel(rules, journal, replay.model, why) || !ReplayOpening(journal, replay.model, why)) {
        replay.problem = "the opening does not play: " + why;
        return replay;
    }
    NoteTurn(replay.model, 0, replay.turns);
    for (const JournalMessage& message : journal.actions) {
        if (replay.actionsApplied >= actionLimit) break;
        if (message.Id() == RuneJournalEndgameMessage::kId) {
            if (!ApplyEndgame(replay.model, why)) {
                replay.problem = "action " + std::to_string(replay.actionsApplied + 1) + " does not play: " + why;
                return replay;
            }
            ++replay.actionsApplied;
            continue;
        }
        std::optional<JournalStep> step = StepOf(journal, message, replay.model, why);
        ActionOutcome outcome;
        const MatchModel before = replay.model;
        if (!step || !ApplyStep(*step, replay.model, why, &outcome)) {
            replay.problem = "action " + std::to_string(replay.actionsApplied + 1) + " does not play: " + why;
            return replay;
        }
        TallyStep(before, replay.model, replay.tally);
        ++replay.actionsApplied;
        if (outcome.turnEnded) NoteTurn(replay.model, replay.actionsApplied, replay.turns);
    }
    return replay;
}
