#include "PlayingLevel_DragonAttackState.h"

#include <algorithm>

#include "Engine/Log.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "PlayingLevel_SelectTargetState.h"
#include "RuneNovaDragon.h"

namespace {
constexpr float kLength = 2.7f;
constexpr float kLaunchAngle = 60.0f;

Vec3 Above(const RunePawn& pawn, float lift) {
    Vec3 p = pawn.position;
    p.y += lift;
    return p;
}
}  // namespace

void PlayingLevel_DragonAttackState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::DragonAttackState.\r\n");
    level->StopTurnTimer();
    Forget();
    target = level->selectTargetState.attackTarget;
    hitShown = false;
    elapsed = 0;
    RunePawn* dragon = level->CurrentPawn();
    // Elapsed time was reset above, so even without an attack update still finishes the state
    // after 2.7.
    if (dragon == nullptr || target == nullptr) return;
    // Only a distance of exactly 1 is a bite; a diagonal neighbour is at distance 2 and gets fire.
    melee = ManhattanDistance(level->TileOf(*dragon), level->TileOf(*target)) == 1;
    int attack = melee ? Bite(level, *dragon) : BreatheFire(level, *dragon);
    // Shown before the strike and animated after it, so the bar is up when the health changes.
    ShowHealthBar(level);
    level->Attack(attack, target);
    AnimateHealthBar();
    level->PayForAction(*dragon, "dragon_attack");
    level->FaceEachOther(dragon, target);
}

int PlayingLevel_DragonAttackState::Bite(PlayingLevel* level, RunePawn& dragon) {
    level->presentation->StartEffect("dragonbite", Above(*target, 0.5f), 0.5f);
    level->RecordEvent(dragon.Team(), "Dragon Melee Attack");
    level->PlayAnimation(dragon, kBiteClip);
    level->PlayAnimation(*target, kHitClip);
    level->PlaySound(kDragonBiteSound);
    return level->StatsAfterBuffs(dragon).attack.Get(0) / 2;
}

int PlayingLevel_DragonAttackState::BreatheFire(PlayingLevel* level, RunePawn& dragon) {
    level->RecordEvent(dragon.Team(), "Dragon Range Attack");
    level->PlaySound(kFireBreathSound);
    level->PlayAnimation(dragon, kBreathClip);
    const char* fire = Bedrock::Cast<RuneNovaDragon>(&dragon) ? "NovaFireBall" : "FireBall";
    level->presentation->LaunchEffect(fire, Above(dragon, 1.0f), Above(*target, 0.5f), kLaunchAngle,
                                      target->pawnID.key);
    fireTarget = target;
    fireKey = target->pawnID.key;
    return level->StatsAfterBuffs(dragon).attack.Get(0);
}

void PlayingLevel_DragonAttackState::OnFireLanded(PlayingLevel* level, uint32_t key) {
    if (fireTarget == nullptr || key != fireKey) return;
    RunePawn* struck = fireTarget;
    fireTarget = nullptr;
    fireKey = 0;
    if (level->unitDrawer == nullptr) return;
    // Looked up before it is read: a target that has fallen may have been freed.
    const std::vector<RunePawn*>& onBoard = level->board().pawns;
    const bool standing = std::find(onBoard.begin(), onBoard.end(), struck) != onBoard.end() &&
                          struck->stats.health.value > 0;
    if (standing && struck->animation.currentAnimation != kHitClip) level->PlayAnimation(*struck, kHitClip);
    level->PlaySound(kArcaneBlastSound);
}

void PlayingLevel_DragonAttackState::update(PlayingLevel* level) {
    elapsed += level->frameTime;
    if (elapsed > kLength) Finish(level);
}

void PlayingLevel_DragonAttackState::exit(PlayingLevel* level) {
    RemoveHealthBar(level);
    level->ResumeTurnTimer();
}
