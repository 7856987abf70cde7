#include "PlayingLevel_CrownBuffs.h"

#include <cstdio>

#include "Buffs.h"
#include "Engine/Log.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CardTargetSelectStateBase.h"
#include "RunePawn.h"

namespace {

// A new aura of the general, added and every aura refreshed; null when none can be made.
Buff* RaiseAura(PlayingLevel* level, RunePawn* general, int buffType) {
    if (general == nullptr || !level->buffs) return nullptr;
    Buff* buff = MakeCrownBuff(buffType, general);
    if (buff == nullptr) return nullptr;
    level->buffs->AddBuff(buff);
    level->RefreshBuffOverlay();
    return level->buffs->BuffOf(general);
}

void ShowAuraEffects(PlayingLevel* level, const Buff& buff) {
    for (const RunePawn* pawn : buff.affected) {
        Vec3 at = pawn->position;
        level->presentation->StartEffect("BuffDebuffCircle", at, 1.0f);
        at.y += 1.0f;
        level->presentation->StartEffect("BuffDebuffShower", at, 1.0f);
    }
}

void SendBuffMessage(PlayingLevel* level, int team, int buffType) {
    if (auto* message = level->QueueMessage<RuneBuffMessage>()) {
        message->team = team;
        message->buffType = buffType;
    }
}

// The peer paid for the aura on its machine: its general for the action, the unit whose
// turn it is for the card. A general that plays the card is not told apart from its
// action by the message; the action's cost is taken then.
void PayForPeerCrown(PlayingLevel* level, RunePawn& general, const std::string& tag) {
    RunePawn* payer = level->CurrentPawn();
    if (payer == nullptr || payer == &general || payer->Team() != general.Team()) {
        level->PayForAction(general, tag);
        return;
    }
    auto card = level->data.cards.find(tag);
    if (card != level->data.cards.end()) PayCost(*payer, card->second.ap, card->second.init);
}

}  // namespace

std::string CrownTagOf(int buffType) {
    switch (buffType) {
        case 0: return "crown_long_sword";
        case 1: return "crown_shield";
        case 2: return "crown_sword_and_shield";
        default: return std::string();
    }
}

void UseCrownBuffAction(PlayingLevel* level, int buffType, const std::string& actionTag) {
    RunePawn* general = level->CurrentPawn();
    if (general == nullptr || general != level->unitDrawer->General(general->Team())) {
        Log(LOG_WARNING, "Only a general raises a crown aura.\r\n");
        return;
    }
    Buff* buff = RaiseAura(level, general, buffType);
    if (buff == nullptr) return;
    auto action = level->data.actions.find(actionTag);
    const int init = action != level->data.actions.end() ? action->second.init : 0;
    level->PayForAction(*general, actionTag);
    level->PlaySound(4);
    std::printf("initiative %d\n", init);
    SendBuffMessage(level, general->Team(), buffType);
    ShowAuraEffects(level, *buff);
    level->SetState(level->currentTurnState);
}

void PlayCrownBuffCard(PlayingLevel* level, int buffType, const std::string& cardTag) {
    RunePawn* player = level->CurrentPawn();
    if (player == nullptr) return;
    const int team = player->Team();
    if (RaiseAura(level, level->unitDrawer->General(team), buffType) == nullptr) {
        Log(LOG_WARNING, "Team %d has no general to raise the crown aura.\r\n", team);
        return;
    }
    PayForCard(level, *player, cardTag);
    MarkChosenCardPlayed(level);
    SendBuffMessage(level, team, buffType);
    level->SetState(level->currentTurnState);
}

bool ApplyPeerCrownBuff(PlayingLevel* level, int team, int buffType) {
    RunePawn* general = level->unitDrawer ? level->unitDrawer->General(team) : nullptr;
    const std::string tag = CrownTagOf(buffType);
    if (general == nullptr || tag.empty() || !level->buffs) return false;
    Buff* buff = MakeCrownBuff(buffType, general);
    PayForPeerCrown(level, *general, tag);
    level->PlaySound(4);
    level->buffs->AddBuff(buff);
    level->RefreshBuffOverlay();
    ShowAuraEffects(level, *buff);
    return true;
}
