#include "PlayingLevel_AbilityStateBase.h"

#include <algorithm>

#include "AttackRules.h"
#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"
#include "PlayingLevel.h"
#include "RunePawn.h"
#include "UIHealthBar.h"
#include "UI/UIRoot.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_UnitDyingState.h"

namespace {
constexpr float kBarWidth = 50, kBarHeight = 8, kBarLift = 0.2f;  // above the target's head
}  // namespace

// Health 30 of a maximum 120 gives 0.25; the guard avoids a division by zero.
float HealthFractionOf(const RunePawn& pawn) {
    if (pawn.stats.maxHealth <= 0) return 0;
    return float(pawn.stats.health.Get(0)) / float(pawn.stats.maxHealth);
}

Vec3 PlayingLevel_AbilityStateBase::Above(const RunePawn& pawn, float lift) {
    Vec3 at = pawn.position;
    at.y += lift;
    return at;
}

void PlayingLevel_AbilityStateBase::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::%s.\r\n", LogName());
    level->StopTurnTimer();
    elapsed = 0;
    // Nulls go before the bars are built, because the code below dereferences every target and
    // pairs bars with targets by index.
    targets.erase(std::remove(targets.begin(), targets.end(), nullptr), targets.end());
    // Bars still held on entering are left over from a layout that is gone.
    healthBars.clear();
    // The bars come before Perform so that they start at the old health and can slide to the new
    // one.
    if (ShowsHealthBars()) ShowHealthBars(level);
    // With no current pawn nothing is performed, but the display time still runs out and Finish
    // still ends the state.
    if (RunePawn* caster = level->CurrentPawn()) Perform(level, *caster);
}

float PlayingLevel_AbilityStateBase::FrameStep(PlayingLevel* level) const { return level->frameTime; }

void PlayingLevel_AbilityStateBase::update(PlayingLevel* level) {
    elapsed += FrameStep(level);
    PlaceHealthBars(level);
    if (elapsed > DisplayTime()) Finish(level);
}

void PlayingLevel_AbilityStateBase::exit(PlayingLevel* level) {
    RemoveHealthBars();
    level->ResumeTurnTimer();
}

State<PlayingLevel>& PlayingLevel_AbilityStateBase::ReturnState(PlayingLevel* level) { return level->currentTurnState; }

void PlayingLevel_AbilityStateBase::Strike(PlayingLevel* level, int attack) {
    if (targets.empty()) return;
    level->AttackAll(attack, targets);
    AnimateHealthBars();
}

void PlayingLevel_AbilityStateBase::ShowHealthBars(PlayingLevel* level) {
    for (RunePawn* target : targets) {
        UIHealthBar* bar = GameObjectManager::CreateAs<UIHealthBar>("UIHealthBar");
        if (bar != nullptr) {
            bar->Init(UIHealthBar::kFromLeft, 0, 0, kBarWidth, kBarHeight);
            bar->SetValueNow(HealthFractionOf(*target));
            UI::AddChild(level->ui.main, bar);
            // A bar that found no parent has no owner, so it is deleted here; its null entry keeps
            // the indexes aligned.
            if (bar->parent == nullptr) {
                GameObjectManager::Delete(bar);
                bar = nullptr;
            }
        }
        // One entry per target, so bar i always belongs to target i.
        healthBars.push_back(bar);
    }
    PlaceHealthBars(level);
}

void PlayingLevel_AbilityStateBase::PlaceHealthBars(PlayingLevel* level) {
    for (size_t i = 0; i < healthBars.size() && i < targets.size(); ++i) {
        UIHealthBar* bar = healthBars[i];
        if (bar == nullptr) continue;
        Vec3 at = level->ScreenPoint(level->AboveHead(*targets[i], kBarLift));
        float px = 0, py = 0;
        if (bar->parent) bar->parent->AbsolutePosition(px, py);
        bar->x = at.x - bar->width / 2 - px;
        bar->y = at.y - py;
    }
}

void PlayingLevel_AbilityStateBase::AnimateHealthBars() {
    for (size_t i = 0; i < healthBars.size() && i < targets.size(); ++i)
        if (healthBars[i]) healthBars[i]->SetValue(HealthFractionOf(*targets[i]));
}

void PlayingLevel_AbilityStateBase::RemoveHealthBars() {
    for (UIHealthBar* bar : healthBars)
        if (bar && bar->parent) UI::RemoveChild(bar->parent, bar);
    healthBars.clear();
}

void PlayingLevel_AbilityStateBase::Finish(PlayingLevel* level) {
    std::vector<RunePawn*> fallen = FallenPawns(targets, level->board().pawns);
    if (fallen.empty()) {
        level->SetState(ReturnState(level));
        return;
    }
    std::vector<RunePawn*>& dying = level->unitDyingState.dyingPawns;
    dying.insert(dying.end(), fallen.begin(), fallen.end());
    level->SetState(level->unitDyingState);
}
