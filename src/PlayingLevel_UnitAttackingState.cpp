#include "PlayingLevel_UnitAttackingState.h"

#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "PlayingLevel_SelectTargetState.h"
#include "RuneDragon.h"
#include "RuneKnight.h"
#include "RuneMage.h"
#include "RuneNovaDragon.h"
#include "RuneSorcerer.h"
#include "RuneWarrior.h"

namespace {
constexpr float kLength = 1.5f;
constexpr float kSpellHitDelay = 0.05f, kBlowHitDelay = 0.3f;

Vec3 Above(const RunePawn& pawn, float lift) {
    Vec3 p = pawn.position;
    p.y += lift;
    return p;
}
}  // namespace

void PlayingLevel_UnitAttackingState::enter(PlayingLevel* level) {
    // The base's clean-up has to run before the new target is stored, not after it.
    Forget();
    target = level->selectTargetState.attackTarget;
    hitShown = false;
    elapsed = 0;
    RunePawn* attacker = level->CurrentPawn();
    ShowHealthBar(level);
    if (attacker == nullptr || target == nullptr) return;
    // The attack value is taken with buffs applied, not from the pawn's bare stats.
    level->Attack(level->StatsAfterBuffs(*attacker).attack.Get(0), target);
    level->FaceEachOther(attacker, target);
    level->PayForAction(*attacker, "attack");
    PlaceHealthBar(level);
    AnimateHealthBar();
    PlayAttackerEffects(level, *attacker);
    level->StopTurnTimer();
}

void PlayingLevel_UnitAttackingState::PlayAttackerEffects(PlayingLevel* level, RunePawn& attacker) {
    const int team = attacker.Team();
    if (Bedrock::Cast<RuneMage>(&attacker) || Bedrock::Cast<RuneSorcerer>(&attacker)) {
        level->PlaySound(kMageBoltSound);
        level->PlayAnimation(attacker, kCastClip);
        level->presentation->StartEffect("PlasmaBolt", Above(*target, 1.4f), 1.0f);
        level->RecordEvent(team, Bedrock::Cast<RuneMage>(&attacker) ? "Mage Attack" : "Sorcerer Attack");
    } else if (Bedrock::Cast<RuneWarrior>(&attacker) || Bedrock::Cast<RuneKnight>(&attacker)) {
        level->PlaySound(kSwordHitSound);
        level->PlayAnimation(attacker, kSwingClip);
        level->presentation->StartEffect("Damage", Above(*target, 0.5f), 0.2f);
        level->RecordEvent(team, Bedrock::Cast<RuneWarrior>(&attacker) ? "Warrior Attack" : "Knight Attack");
    } else if (Bedrock::Cast<RuneDragon>(&attacker) || Bedrock::Cast<RuneNovaDragon>(&attacker)) {
        level->presentation->StartEffect("Damage", Above(*target, 0.5f), 0.2f);
        // The event log has always spelled the nova dragon's attack this way.
        level->RecordEvent(team, Bedrock::Cast<RuneNovaDragon>(&attacker) ? "NoveDragon Attack" : "Dragon Attack");
    }
}

// Mages and sorcerers show their hit after 0.05 s, others after 0.3 s, to go with the blow.
float PlayingLevel_UnitAttackingState::HitDelay(PlayingLevel* level) const {
    RunePawn* attacker = level->CurrentPawn();
    bool spell = Bedrock::Cast<RuneMage>(attacker) || Bedrock::Cast<RuneSorcerer>(attacker);
    return spell ? kSpellHitDelay : kBlowHitDelay;
}

void PlayingLevel_UnitAttackingState::update(PlayingLevel* level) {
    elapsed += level->frameTime;
    // The flag keeps the hit to a single showing, since the delay stays exceeded on every later
    // frame.
    if (elapsed > HitDelay(level) && !hitShown) ShowHit(level);
    if (elapsed > kLength) Finish(level);
}

void PlayingLevel_UnitAttackingState::exit(PlayingLevel* level) {
    RemoveHealthBar(level);
    level->ResumeTurnTimer();
}
