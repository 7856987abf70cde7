#include "PlayingLevel_CrownBuffs.h"

#include <cstdio>

#include "Buffs.h"
#include "Engine/Log.h"
#include "MatchSoundsAndClips.h"
#include "MessageChecks.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CardTargetSelectStateBase.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_CurrentTurnState.h"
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

// The unit that pays for the peer's crown card: the one whose turn it is, of the general's
// team; null when none is.
RunePawn* PeerCardPlayer(PlayingLevel* level, int team) {
    RunePawn* player = level->CurrentPawn();
    if (player == nullptr || player->Team() != team) return nullptr;
    return player;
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

namespace {

// The general raises the aura as its action: it pays, the crown's sound and the aura's
// effects come; this side also prints the cost and returns to the command list.
void RaiseCrownAsAction(PlayingLevel* level, const Action& action, bool byPeer) {
    RunePawn* general = level->unitDrawer ? level->board().General(action.team) : nullptr;
    if (!byPeer && (general == nullptr || general != level->CurrentPawn())) {
        Log(LOG_WARNING, "Only a general raises a crown aura.\r\n");
        return;
    }
    Buff* buff = RaiseAura(level, general, action.buffType);
    if (buff == nullptr) return;
    const std::string tag = CrownTagOf(action.buffType);
    level->PayForAction(*general, tag);
    level->PlaySound(kCrownBuffSound);
    if (!byPeer) {
        auto cost = level->data.actions.find(tag);
        std::printf("initiative %d\n", cost != level->data.actions.end() ? cost->second.init : 0);
    }
    ShowAuraEffects(level, *buff);
    if (!byPeer) level->SetState(level->currentTurnState);
}

// A unit of the general's team plays the crown card: the aura is the general's, the unit
// pays the card; no sound and no effects.
void RaiseCrownAsCard(PlayingLevel* level, const Action& action, bool byPeer) {
    RunePawn* player = byPeer ? PeerCardPlayer(level, action.team) : level->CurrentPawn();
    if (player == nullptr) {
        if (byPeer) WarnIgnoredMessage("a crown card", "no unit of team " + std::to_string(action.team) + " has the turn");
        return;
    }
    RunePawn* general = level->unitDrawer ? level->board().General(action.team) : nullptr;
    if (RaiseAura(level, general, action.buffType) == nullptr) {
        Log(LOG_WARNING, "Team %d has no general to raise the crown aura.\r\n", int(action.team));
        return;
    }
    PayForCard(level, *player, CrownTagOf(action.buffType));
    if (!byPeer) level->SetState(level->currentTurnState);
}

Action CrownOf(const RunePawn* pawn, int buffType, CrownForm form) {
    Action action = ActionBy(pawn, form == CrownForm::Card ? ActionKind::CrownCard : ActionKind::CrownAction);
    action.buffType = uint8_t(buffType);
    return action;
}

}  // namespace

void RaiseCrown(PlayingLevel* level, const Action& action, bool byPeer) {
    if (action.kind == ActionKind::CrownCard) RaiseCrownAsCard(level, action, byPeer);
    else RaiseCrownAsAction(level, action, byPeer);
}

void UseCrownBuffAction(PlayingLevel* level, int buffType, const std::string&) {
    level->Perform(CrownOf(level->CurrentPawn(), buffType, CrownForm::Action));
}

void PlayCrownBuffCard(PlayingLevel* level, int buffType, const std::string&) {
    if (RunePawn* player = level->CurrentPawn()) level->Perform(CrownOf(player, buffType, CrownForm::Card));
}

// The peer's machine showed the action with its sound and the aura's effects, and the card
// without either: this side shows the same.
bool ApplyPeerCrownBuff(PlayingLevel* level, int team, int buffType, CrownForm form) {
    RunePawn* general = level->unitDrawer ? level->board().General(team) : nullptr;
    if (general == nullptr || CrownTagOf(buffType).empty() || !level->buffs) return false;
    if (form == CrownForm::Card && PeerCardPlayer(level, team) == nullptr) {
        WarnIgnoredMessage("a crown card", "no unit of team " + std::to_string(team) + " has the turn");
        return false;
    }
    Action action = CrownOf(general, buffType, form);
    action.actor = 0;
    RaiseCrown(level, action, true);
    return true;
}
