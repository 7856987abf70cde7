// Actions to and from the game messages, byte for byte as the selection states fill them.
#include <memory>

#include "CreatableClasses.h"
#include "MatchAction.h"
#include "RuneMessages.h"

namespace {

template <class M>
std::unique_ptr<Bedrock::NetworkMessage> TargetMessage(const Action& a) {
    auto message = std::make_unique<M>();
    message->targetKey = a.targetCount > 0 ? a.targets[0] : 0;
    return message;
}

template <class M>
std::unique_ptr<Bedrock::NetworkMessage> TargetListMessage(const Action& a) {
    auto message = std::make_unique<M>();
    for (size_t i = 0; i < a.targetCount && i < message->targetKeys.size(); ++i) message->targetKeys[i] = a.targets[i];
    return message;
}

std::unique_ptr<Bedrock::NetworkMessage> SummonMessage(UnitClass unitClass, const Action& a) {
    auto message = std::make_unique<RuneSummonMessage>();
    message->classIndex = uint16_t(CreatableClassIndex(UnitClassName(unitClass)));
    message->column = uint8_t(a.column);
    message->row = uint8_t(a.row);
    return message;
}

std::unique_ptr<Bedrock::NetworkMessage> BuffMessage(const Action& a, bool asCard) {
    auto message = std::make_unique<RuneBuffMessage>();
    message->team = a.team;
    message->buffType = a.buffType;
    message->playedAsCard = asCard ? 1 : 0;
    return message;
}

}  // namespace

std::unique_ptr<Bedrock::NetworkMessage> Encode(const Action& a) {
    switch (a.kind) {
        case ActionKind::Deploy:
        case ActionKind::Summon: return SummonMessage(a.summonClass, a);
        case ActionKind::IceBlock: return SummonMessage(UnitClass::IceBlock, a);
        case ActionKind::Move: {
            auto message = std::make_unique<RuneMoveMessage>();
            message->column = uint16_t(a.column);
            message->row = uint16_t(a.row);
            return message;
        }
        case ActionKind::Attack: return TargetMessage<RuneAttackMessage>(a);
        case ActionKind::Heal: return TargetMessage<RuneHealMessage>(a);
        case ActionKind::FlameBite: return TargetMessage<RuneFlameBiteMessage>(a);
        case ActionKind::Upgrade: return TargetMessage<RuneUpgradeMessage>(a);
        case ActionKind::Haste: return TargetMessage<RuneHasteMessage>(a);
        case ActionKind::Disdain: return TargetMessage<RuneDisdainMessage>(a);
        case ActionKind::Weaken: return TargetMessage<RuneWeakenMessage>(a);
        case ActionKind::Dispel: return TargetMessage<RuneDispelMessage>(a);
        case ActionKind::FuriousSwipe: return TargetListMessage<RuneFuriousSwipeMessage>(a);
        case ActionKind::PlasmaBolt: return TargetListMessage<RunePlasmaBoltMessage>(a);
        case ActionKind::WingStrike: return TargetListMessage<RuneWingStrikeMessage>(a);
        case ActionKind::AoEHeal: return TargetListMessage<RuneAoEHealMessage>(a);
        case ActionKind::HolyBringer: return TargetListMessage<RuneHolyBringerMessage>(a);
        case ActionKind::Skewer: return TargetListMessage<RuneSkewerMessage>(a);
        case ActionKind::MeteorStrike: {
            auto message = std::make_unique<RuneMeteorStrikeMessage>();
            message->column = a.column;
            message->row = a.row;
            return message;
        }
        case ActionKind::Teleport: {
            auto message = std::make_unique<RuneTeleportMessage>();
            message->pawnKey = a.targetCount > 0 ? a.targets[0] : 0;
            message->column = a.column;
            message->row = a.row;
            return message;
        }
        case ActionKind::Guardian: return std::make_unique<RuneGuardianMessage>();
        case ActionKind::EndTurn: return std::make_unique<RuneEndTurnMessage>();
        case ActionKind::CrownAction: return BuffMessage(a, false);
        case ActionKind::CrownCard: return BuffMessage(a, true);
        default: return nullptr;
    }
}

namespace {

bool FitsTile(int64_t column, int64_t row) {
    return column >= 0 && row >= 0 && column < kModelMaxSide && row < kModelMaxSide;
}

Action Of(ActionKind kind) {
    Action a;
    a.kind = kind;
    return a;
}

template <class M>
std::optional<Action> FromTarget(const Bedrock::NetworkMessage& message, ActionKind kind) {
    const M* m = dynamic_cast<const M*>(&message);
    if (m == nullptr) return std::nullopt;
    Action a = Of(kind);
    a.targets[0] = m->targetKey;
    a.targetCount = 1;
    return a;
}

template <class M>
std::optional<Action> FromTargetList(const Bedrock::NetworkMessage& message, ActionKind kind) {
    const M* m = dynamic_cast<const M*>(&message);
    if (m == nullptr) return std::nullopt;
    Action a = Of(kind);
    for (uint32_t key : m->targetKeys)
        if (key != 0 && a.targetCount < kMaxActionTargets) a.targets[a.targetCount++] = key;
    return a;
}

std::optional<Action> FromSummon(const Bedrock::NetworkMessage& message) {
    const auto* m = dynamic_cast<const RuneSummonMessage*>(&message);
    if (m == nullptr || !FitsTile(m->column, m->row)) return std::nullopt;
    std::optional<UnitClass> unitClass = UnitClassNamed(CreatableClassName(m->classIndex));
    if (!unitClass) return std::nullopt;
    Action a;
    if (*unitClass == UnitClass::IceBlock) {
        a.kind = ActionKind::IceBlock;
    } else if (*unitClass == UnitClass::Warrior || *unitClass == UnitClass::Mage || *unitClass == UnitClass::Dragon) {
        a.kind = ActionKind::Summon;
        a.summonClass = *unitClass;
    } else {
        return std::nullopt;
    }
    a.column = int8_t(m->column);
    a.row = int8_t(m->row);
    return a;
}

std::optional<Action> FromBuff(const Bedrock::NetworkMessage& message) {
    const auto* m = dynamic_cast<const RuneBuffMessage*>(&message);
    if (m == nullptr || (m->team != 1 && m->team != 2) || m->buffType < 0 || m->buffType > 2 || m->playedAsCard > 1)
        return std::nullopt;
    Action a = Of(m->playedAsCard ? ActionKind::CrownCard : ActionKind::CrownAction);
    a.team = uint8_t(m->team);
    a.buffType = uint8_t(m->buffType);
    return a;
}

}  // namespace

std::optional<Action> Decode(const Bedrock::NetworkMessage& message) {
    switch (message.id) {
        case RuneMoveMessage::kId: {
            const auto* m = dynamic_cast<const RuneMoveMessage*>(&message);
            if (m == nullptr || !FitsTile(m->column, m->row)) return std::nullopt;
            Action a = Of(ActionKind::Move);
            a.column = int8_t(m->column);
            a.row = int8_t(m->row);
            return a;
        }
        case RuneAttackMessage::kId: return FromTarget<RuneAttackMessage>(message, ActionKind::Attack);
        case RuneSummonMessage::kId: return FromSummon(message);
        case RuneEndTurnMessage::kId: return Of(ActionKind::EndTurn);
        case RuneFuriousSwipeMessage::kId: return FromTargetList<RuneFuriousSwipeMessage>(message, ActionKind::FuriousSwipe);
        case RuneHealMessage::kId: return FromTarget<RuneHealMessage>(message, ActionKind::Heal);
        case RuneMeteorStrikeMessage::kId: {
            const auto* m = dynamic_cast<const RuneMeteorStrikeMessage*>(&message);
            if (m == nullptr || !FitsTile(m->column, m->row)) return std::nullopt;
            Action a = Of(ActionKind::MeteorStrike);
            a.column = int8_t(m->column);
            a.row = int8_t(m->row);
            return a;
        }
        case RunePlasmaBoltMessage::kId: return FromTargetList<RunePlasmaBoltMessage>(message, ActionKind::PlasmaBolt);
        case RuneTeleportMessage::kId: {
            const auto* m = dynamic_cast<const RuneTeleportMessage*>(&message);
            if (m == nullptr || !FitsTile(m->column, m->row)) return std::nullopt;
            Action a = Of(ActionKind::Teleport);
            a.targets[0] = m->pawnKey;
            a.targetCount = 1;
            a.column = int8_t(m->column);
            a.row = int8_t(m->row);
            return a;
        }
        case RuneUpgradeMessage::kId: return FromTarget<RuneUpgradeMessage>(message, ActionKind::Upgrade);
        case RuneWingStrikeMessage::kId: return FromTargetList<RuneWingStrikeMessage>(message, ActionKind::WingStrike);
        case RuneGuardianMessage::kId: return Of(ActionKind::Guardian);
        case RuneAoEHealMessage::kId: return FromTargetList<RuneAoEHealMessage>(message, ActionKind::AoEHeal);
        case RuneHolyBringerMessage::kId: return FromTargetList<RuneHolyBringerMessage>(message, ActionKind::HolyBringer);
        case RuneSkewerMessage::kId: return FromTargetList<RuneSkewerMessage>(message, ActionKind::Skewer);
        case RuneFlameBiteMessage::kId: return FromTarget<RuneFlameBiteMessage>(message, ActionKind::FlameBite);
        case RuneBuffMessage::kId: return FromBuff(message);
        case RuneHasteMessage::kId: return FromTarget<RuneHasteMessage>(message, ActionKind::Haste);
        case RuneDisdainMessage::kId: return FromTarget<RuneDisdainMessage>(message, ActionKind::Disdain);
        case RuneWeakenMessage::kId: return FromTarget<RuneWeakenMessage>(message, ActionKind::Weaken);
        case RuneDispelMessage::kId: return FromTarget<RuneDispelMessage>(message, ActionKind::Dispel);
        default: return std::nullopt;
    }
}

std::optional<Action> Decode(const Bedrock::NetworkMessage& message, const MatchModel& model) {
    std::optional<Action> a = Decode(message);
    if (!a) return a;
    if (model.phase == MatchPhase::Deployment && a->kind == ActionKind::Summon) {
        a->kind = ActionKind::Deploy;
        a->team = model.deployingTeam;
        return a;
    }
    if (a->kind == ActionKind::CrownAction) {
        if (const ModelPawn* general = model.General(a->team)) a->actor = general->key;
        return a;
    }
    if (const ModelPawn* pawn = model.CurrentPawn()) {
        if (a->team == 0) a->team = pawn->team;
        a->actor = pawn->key;
    }
    return a;
}
