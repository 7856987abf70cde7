#include "PlayingLevel_AttackStateBase.h"

#include "GameObjects/GameObjectManager.h"
#include "MatchHudWidgets.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_UnitDyingState.h"
#include "RuneCrystal.h"
#include "RuneDragon.h"
#include "RuneKnight.h"
#include "RuneMage.h"
#include "RuneNovaDragon.h"
#include "RuneSorcerer.h"
#include "RuneWarrior.h"
#include "UI/UIRoot.h"

namespace {
constexpr float kBarWidth = 50, kBarHeight = 8, kBarLift = 0.2f;  // above the target's head

// Returns 0 to 1 for health between zero and the maximum, for example 45 of 60 gives 0.75, and
// avoids dividing by a zero maximum.
float HealthFraction(const RunePawn& pawn) {
    if (pawn.stats.maxHealth <= 0) return 0;
    return float(pawn.stats.health.Get(0)) / float(pawn.stats.maxHealth);
}
}  // namespace

int HurtSoundOf(RunePawn& pawn) {
    if (Bedrock::Cast<RuneDragon>(&pawn) || Bedrock::Cast<RuneNovaDragon>(&pawn)) return kDragonHurtSound;
    if (Bedrock::Cast<RuneMage>(&pawn) || Bedrock::Cast<RuneSorcerer>(&pawn)) return kMageHurtSound;
    if (Bedrock::Cast<RuneWarrior>(&pawn) || Bedrock::Cast<RuneKnight>(&pawn)) return kWarriorHurtSound;
    if (Bedrock::Cast<RuneCrystal>(&pawn)) return kCrystalHurtSound;
    return kNoSound;
}

void PlayingLevel_AttackStateBase::ShowHealthBar(PlayingLevel* level) {
    // An earlier bar is taken down first, or its pointer would be overwritten while it still stood
    // in the layout.
    RemoveHealthBar(level);
    if (target == nullptr) return;
    healthBar = GameObjectManager::CreateAs<UIHealthBar>("UIHealthBar");
    if (healthBar == nullptr) return;
    healthBar->Init(UIHealthBar::kFromLeft, 0, 0, kBarWidth, kBarHeight);
    healthBar->SetValueNow(HealthFraction(*target));
    UI::AddChild(level->ui.main, healthBar);
    // A bar without a parent has no owner, so it is deleted and the pointer cleared for the null
    // checks in the other methods.
    if (healthBar->parent == nullptr) {
        GameObjectManager::Delete(healthBar);
        healthBar = nullptr;
        return;
    }
    PlaceHealthBar(level);
}

void PlayingLevel_AttackStateBase::PlaceHealthBar(PlayingLevel* level) {
    if (healthBar == nullptr || target == nullptr) return;
    Vec3 at = level->ScreenPoint(level->AboveHead(*target, kBarLift));
    float px = 0, py = 0;
    if (healthBar->parent) healthBar->parent->AbsolutePosition(px, py);
    healthBar->x = at.x - healthBar->width / 2 - px;
    healthBar->y = at.y - py;
}

void PlayingLevel_AttackStateBase::AnimateHealthBar() {
    if (healthBar && target) healthBar->SetValue(HealthFraction(*target));
}

void PlayingLevel_AttackStateBase::RemoveHealthBar(PlayingLevel*) {
    if (healthBar && healthBar->parent) UI::RemoveChild(healthBar->parent, healthBar);
    healthBar = nullptr;
}

void PlayingLevel_AttackStateBase::ShowHit(PlayingLevel* level) {
    // The flag is set even without a target, so it records that this step has run.
    hitShown = true;
    if (target == nullptr) return;
    level->PlayAnimation(*target, kHitClip);
    level->PlaySound(HurtSoundOf(*target));
}

void PlayingLevel_AttackStateBase::Finish(PlayingLevel* level) {
    std::vector<RunePawn*> struck;
    if (target) struck.push_back(target);
    std::vector<RunePawn*> fallen = FallenPawns(struck, level->board().pawns);
    if (fallen.empty()) {
        level->SetState(level->currentTurnState);
        return;
    }
    std::vector<RunePawn*>& dying = level->unitDyingState.dyingPawns;
    dying.insert(dying.end(), fallen.begin(), fallen.end());
    level->SetState(level->unitDyingState);
}
