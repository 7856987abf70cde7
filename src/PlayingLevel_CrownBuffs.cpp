#include "PlayingLevel_CrownBuffs.h"

#include <cstdio>

#include "Buffs.h"
#include "Engine/Log.h"
#include "MatchSoundsAndClips.h"
#include "MessageChecks.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CardTargetSelectStateBase.h"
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
    // The aura is looked up again under its general, so callers get the one the buff collection
    // now holds.
    return level->buffs->BuffOf(general);
}

// Reads the aura's affected pawns, so it must run after the aura has been added and refreshed. The
// shower starts one unit above the circle: a pawn at height 0.5 gets them at 0.5 and 1.5.
void ShowAuraEffects(PlayingLevel* level, const Buff& buff) {
    for (const RunePawn* pawn : buff.affected) {
        Vec3 at = pawn->position;
        level->presentation->StartEffect("BuffDebuffCircle", at, 1.0f);
        at.y += 1.0f;
        level->presentation->StartEffect("BuffDebuffShower", at, 1.0f);
    }
}

void SendBuffMessage(PlayingLevel* level, int team, int buffType, CrownForm form) {
    if (auto* message = level->QueueMessage<RuneBuffMessage>()) {
        message->team = team;
        message->buffType = buffType;
        message->playedAsCard = form == CrownForm::Card ? 1 : 0;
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

// The empty result doubles as the test for an unknown type: ApplyPeerCrownBuff refuses a message
// whose type gives no tag.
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
    if (general == nullptr || general != level->board().General(general->Team())) {
        Log(LOG_WARNING, "Only a general raises a crown aura.\r\n");
        return;
    }
    Buff* buff = RaiseAura(level, general, buffType);
    if (buff == nullptr) return;
    auto action = level->data.actions.find(actionTag);
    const int init = action != level->data.actions.end() ? action->second.init : 0;
    level->PayForAction(*general, actionTag);
    level->PlaySound(kCrownBuffSound);
    std::printf("initiative %d\n", init);
    SendBuffMessage(level, general->Team(), buffType, CrownForm::Action);
    ShowAuraEffects(level, *buff);
    level->SetState(level->currentTurnState);
}

void PlayCrownBuffCard(PlayingLevel* level, int buffType, const std::string& cardTag) {
    RunePawn* player = level->CurrentPawn();
    if (player == nullptr) return;
    const int team = player->Team();
    if (RaiseAura(level, level->board().General(team), buffType) == nullptr) {
        Log(LOG_WARNING, "Team %d has no general to raise the crown aura.\r\n", team);
        return;
    }
    PayForCard(level, *player, cardTag);
    SpendChosenCard(level);
    SendBuffMessage(level, team, buffType, CrownForm::Card);
    level->SetState(level->currentTurnState);
}

// The peer's machine showed the action with its sound and the aura's effects, and the card
// without either: this side shows the same.
bool ApplyPeerCrownBuff(PlayingLevel* level, int team, int buffType, CrownForm form) {
    RunePawn* general = level->unitDrawer ? level->board().General(team) : nullptr;
    const std::string tag = CrownTagOf(buffType);
    if (general == nullptr || tag.empty() || !level->buffs) return false;
    RunePawn* cardPlayer = form == CrownForm::Card ? PeerCardPlayer(level, team) : nullptr;
    if (form == CrownForm::Card && cardPlayer == nullptr) {
        WarnIgnoredMessage("a crown card", "no unit of team " + std::to_string(team) + " has the turn");
        return false;
    }
    Buff* buff = MakeCrownBuff(buffType, general);
    if (buff == nullptr) return false;
    if (form == CrownForm::Card) {
        PayForCard(level, *cardPlayer, tag);
    } else {
        level->PayForAction(*general, tag);
        level->PlaySound(kCrownBuffSound);
    }
    level->buffs->AddBuff(buff);
    level->RefreshBuffOverlay();
    if (form == CrownForm::Action) ShowAuraEffects(level, *buff);
    return true;
}
