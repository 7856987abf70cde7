#include "PlayingLevel_UnitDyingState.h"

#include <algorithm>

#include "Engine/Log.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_VictoryState.h"
#include "RuneCrystal.h"
#include "RuneDragon.h"
#include "RuneIceBlock.h"
#include "RuneKnight.h"
#include "RuneMage.h"
#include "RuneNovaDragon.h"
#include "RuneSorcerer.h"
#include "RuneWarrior.h"

namespace {
constexpr float kLength = 1.5f;

struct Death {
    int sound;
    const char* counter;
};

Death DeathOf(RunePawn& pawn) {
    if (Bedrock::Cast<RuneNovaDragon>(&pawn)) return {kDragonDeathSound, "NovaDragon Killed"};
    if (Bedrock::Cast<RuneDragon>(&pawn)) return {kDragonDeathSound, "Dragon Killed"};
    if (Bedrock::Cast<RuneSorcerer>(&pawn)) return {kMageDeathSound, "Sorcerer Killed"};
    if (Bedrock::Cast<RuneMage>(&pawn)) return {kMageDeathSound, "Mage Killed"};
    if (Bedrock::Cast<RuneKnight>(&pawn)) return {kWarriorDeathSound, "Knight Killed"};
    if (Bedrock::Cast<RuneWarrior>(&pawn)) return {kWarriorDeathSound, "Warrior Killed"};
    return {kNoSound, nullptr};
}

// Deaths are recorded under the team whose turn it is, not the team of the fallen pawn; 0 stands
// for no current pawn.
int CurrentTeam(PlayingLevel* level) { return level->CurrentPawn() ? level->CurrentPawn()->Team() : 0; }
}  // namespace

// A pawn dies once, however often it was listed.
void PlayingLevel_UnitDyingState::DropRepeats() {
    std::vector<RunePawn*> unique;
    for (RunePawn* p : dyingPawns)
        if (p && std::find(unique.begin(), unique.end(), p) == unique.end()) unique.push_back(p);
    dyingPawns = unique;
}

void PlayingLevel_UnitDyingState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::UnitDyingState.\r\n");
    level->StopTurnTimer();
    elapsed = 0;
    DropRepeats();
    for (RunePawn* p : dyingPawns) Fall(level, *p);
}

// The elapsed time is not restarted, so a pawn joining at 1.0 s has only the remaining 0.5 s. The
// search keeps a crystal from being counted down twice.
void PlayingLevel_UnitDyingState::Join(PlayingLevel* level, RunePawn& pawn) {
    if (std::find(dyingPawns.begin(), dyingPawns.end(), &pawn) != dyingPawns.end()) return;
    dyingPawns.push_back(&pawn);
    Fall(level, pawn);
}

void PlayingLevel_UnitDyingState::Fall(PlayingLevel* level, RunePawn& pawn) {
    if (!Bedrock::Cast<RuneIceBlock>(&pawn)) level->tally.UnitLost(pawn.Team());
    if (Bedrock::Cast<RuneCrystal>(&pawn)) ShatterCrystal(level, pawn);
    else KillUnit(level, pawn);
}

void PlayingLevel_UnitDyingState::ShatterCrystal(PlayingLevel* level, RunePawn& crystal) {
    int team = crystal.Team();
    if (team == 1 || team == 2) --level->board().crystalCounts[team - 1];
    level->PlaySound(kCrystalDestroyedSound);
    Vec3 at = crystal.position;
    at.y += 0.7f;
    level->presentation->StartEffect(team == 1 ? "RedTeamExplosion" : "BlueTeamExplosion", at, 3.0f);
    level->RecordEvent(CurrentTeam(level), "Crystal Killed");
}

void PlayingLevel_UnitDyingState::KillUnit(PlayingLevel* level, RunePawn& pawn) {
    // A pawn already in its death clip is not started over.
    if (pawn.animation.currentAnimation != kDeathClip) level->PlayAnimation(pawn, kDeathClip);
    Death death = DeathOf(pawn);
    level->PlaySound(death.sound);
    if (death.counter) level->RecordEvent(CurrentTeam(level), death.counter);
    if (Bedrock::Cast<RuneKnight>(&pawn)) level->presentation->StopEffect("Guardian", pawn.pawnID.key);
}

void PlayingLevel_UnitDyingState::update(PlayingLevel* level) {
    elapsed += level->frameTime;
    if (elapsed <= kLength) return;
    int winner = MatchWinner(dyingPawns, level->board().crystalCounts);
    if (winner == kMatchGoesOn) {
        level->SetState(level->currentTurnState);
        return;
    }
    level->victoryState.winner = winner;
    level->SetState(level->victoryState);
}

// A sorcerer leaving the board takes its ice blocks with it: the blocks in the list leave
// first, so that every pawn is despawned once and none after it was freed.
void PlayingLevel_UnitDyingState::DespawnAll(PlayingLevel* level) {
    DropRepeats();
    std::stable_partition(dyingPawns.begin(), dyingPawns.end(),
                          [](RunePawn* p) { return Bedrock::Cast<RuneIceBlock>(p) != nullptr; });
    for (RunePawn* p : dyingPawns) {
        if (level->currentTurnState.currentPawn == p) level->currentTurnState.currentPawn = nullptr;
        level->stack.RemovePawn(p->name.ToString());
        level->board().DespawnPawn(p);
    }
}

void PlayingLevel_UnitDyingState::exit(PlayingLevel* level) {
    DespawnAll(level);
    dyingPawns.clear();
    level->RefreshBuffOverlay();
    level->ResumeTurnTimer();
}
