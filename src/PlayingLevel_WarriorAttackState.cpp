#include "PlayingLevel_WarriorAttackState.h"

#include "Engine/Log.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "PlayingLevel_SelectTargetState.h"
#include "RuneKnight.h"
#include "RuneWarrior.h"

namespace {
constexpr float kLength = 1.5f, kBlowTime = 0.3f;
constexpr int kMinimumFrames = 8;
}  // namespace

void PlayingLevel_WarriorAttackState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::WarriorAttackState.\r\n");
    level->StopTurnTimer();
    Forget();
    target = level->selectTargetState.attackTarget;
    hitShown = false;
    elapsed = 0;
    frames = 0;
    ShowHealthBar(level);
    RunePawn* attacker = level->CurrentPawn();
    if (attacker == nullptr || target == nullptr) return;
    level->Attack(level->StatsAfterBuffs(*attacker).attack.Get(0), target);
    AnimateHealthBar();
    if (Bedrock::Cast<RuneWarrior>(attacker)) level->RecordEvent(attacker->Team(), "Warrior Attack");
    else if (Bedrock::Cast<RuneKnight>(attacker)) level->RecordEvent(attacker->Team(), "Knight Attack");
    level->PlayAnimation(*attacker, kSwingClip);
    level->PayForAction(*attacker, "warrior_attack");
}

void PlayingLevel_WarriorAttackState::update(PlayingLevel* level) {
    elapsed += level->frameTime;
    ++frames;
    PlaceHealthBar(level);
    if (elapsed > kBlowTime && !hitShown) {
        level->FaceEachOther(level->CurrentPawn(), target);
        if (target) {
            level->PlayAnimation(*target, kHitClip);
            level->PlaySound(kSwordHitSound);
            level->PlaySound(HurtSoundOf(*target));
            Vec3 at = target->position;
            at.y += 0.5f;
            level->presentation->StartEffect("Damage", at, 0.2f);
        }
        hitShown = true;
    }
    if (elapsed > kLength && frames >= kMinimumFrames) Finish(level);
}

void PlayingLevel_WarriorAttackState::exit(PlayingLevel* level) {
    RemoveHealthBar(level);
    level->ResumeTurnTimer();
}
