// The dragons' fire in flight: the projectile flies at the target's key, and when it lands
// the target flinches and the burst sounds; the match stops listening when it ends.
#include "MatchHarness.h"
#include "GameObjects/GameObjectManager.h"
#include "RunePawn.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_DragonAttackState.h"
#include "PlayingLevel_SelectTargetState.h"
#include "PlayingLevel_UnitDyingState.h"

namespace match_test {
namespace {

class DragonFireTest : public MatchTest {
protected:
    RunePawn* Spawn(const char* cls, int team, TileCoord at) { return level->board().SpawnPawn(cls, team, at.x, at.y); }
    void GiveTurnTo(RunePawn* pawn) {
        pawn->stats.actionPoints.value = pawn->stats.maxActionPoints.value;
        level->currentTurnState.currentPawn = pawn;
        level->SetState(level->currentTurnState);
        Frame();
    }
    void Restart() {
        TearDown();
        record = PresentationRecord();
        SetUp();
    }
};

TEST_F(DragonFireTest, TheTargetFlinchesWhenTheFireLandsAndTheMatchStopsListeningAtItsEnd) {
    struct Case {
        const char* dragon;
        const char* command;
        const char* projectile;
    };
    const Case cases[] = {
        {"RuneDragon", "Claw", "FireBall"},
        {"RuneNovaDragon", "Attack", "NovaFireBall"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.dragon);
        Restart();
        PlayOpening();
        ASSERT_TRUE(record.landingReaction) << "the match listens for landings while it runs";
        RunePawn* dragon = Spawn(c.dragon, 1, {6, 6});
        RunePawn* target = Spawn("RuneWarrior", 2, {6, 4});
        RunePawn* bystander = Spawn("RuneWarrior", 2, {8, 4});
        ASSERT_TRUE(dragon && target && bystander);
        GiveTurnTo(dragon);
        ChooseCommand(c.command);
        ASSERT_TRUE(In(level->selectTargetState));
        ClickTile(level->TileOf(*target));
        ASSERT_TRUE(In(level->dragonAttackState));
        ASSERT_FALSE(record.launched.empty());
        EXPECT_EQ(record.launched.back(), c.projectile);
        EXPECT_EQ(record.launchedOwners.back(), target->pawnID.key) << "the fire flies at the target";
        EXPECT_NE(target->animation.currentAnimation, 4) << "no flinch before the fire arrives";
        const size_t soundsBefore = record.sounds.size();

        record.landingReaction("Damage", target->pawnID.key);
        EXPECT_NE(target->animation.currentAnimation, 4) << "other effects leave the target alone";
        EXPECT_EQ(record.sounds.size(), soundsBefore);

        record.landingReaction(c.projectile, target->pawnID.key);
        Frame();
        EXPECT_EQ(target->animation.currentAnimation, 4);
        EXPECT_NE(bystander->animation.currentAnimation, 4);
        ASSERT_EQ(record.sounds.size(), soundsBefore + 1);
        EXPECT_EQ(record.sounds.back(), 9);

        record.landingReaction(c.projectile, 0xFFFFFFFFu);  // a pawn that has gone: nothing happens
        EXPECT_EQ(record.sounds.size(), soundsBefore + 1);

        level->exit();
        GameObjectManager::Delete(level);
        level = nullptr;
        EXPECT_FALSE(record.landingReaction) << "no landing reaches a match that has ended";
    }
}

// The fire is tied to the pawn it was breathed at, not to the key it flew at: a key that
// moved up to another pawn while the fire was in the air does not take the flinch, and a
// target that already flinches is not restarted.
TEST_F(DragonFireTest, TheFireFindsThePawnItWasBreathedAtEvenWhenTheKeysMoveUp) {
    PlayOpening();
    RunePawn* dragon = Spawn("RuneDragon", 1, {6, 6});
    RunePawn* ahead = Spawn("RuneWarrior", 2, {2, 4});
    RunePawn* target = Spawn("RuneWarrior", 2, {6, 4});
    RunePawn* behind = Spawn("RuneWarrior", 2, {8, 4});
    ASSERT_TRUE(dragon && ahead && target && behind);
    target->stats.health.value = target->stats.maxHealth = 5000;
    GiveTurnTo(dragon);
    dragon->stats.actionPoints.value = 20;
    ChooseCommand("Claw");
    ClickTile(level->TileOf(*target));
    ASSERT_TRUE(In(level->dragonAttackState));
    const uint32_t flownAt = record.launchedOwners.back();
    ASSERT_EQ(flownAt, target->pawnID.key);
    level->board().DespawnPawn(ahead);
    ASSERT_EQ(behind->pawnID.key, flownAt) << "the pawn behind took the target's key";
    target->animation.currentAnimation = behind->animation.currentAnimation = 1;
    record.landingReaction("FireBall", flownAt);
    EXPECT_EQ(target->animation.currentAnimation, 4);
    EXPECT_NE(behind->animation.currentAnimation, 4);
    EXPECT_EQ(record.sounds.back(), 9);

    // Breathed at again while it still flinches: the landing does not restart the flinch.
    ASSERT_TRUE(RunUntil(level->currentTurnState, 600));
    ChooseCommand("Claw");
    ClickTile(level->TileOf(*target));
    ASSERT_TRUE(In(level->dragonAttackState));
    target->animation.currentAnimation = 4;
    target->animation.time = 0.25f;
    record.landingReaction("FireBall", record.launchedOwners.back());
    EXPECT_FLOAT_EQ(target->animation.time, 0.25f);
}

// A fire that kills comes down on a falling target, or after the fallen has left the board
// and been freed: the fall goes on, and the landing reads nothing that has gone.
TEST_F(DragonFireTest, AFireThatLandsLateOnTheFallenLeavesThemFalling) {
    for (bool leftTheBoard : {false, true}) {
        SCOPED_TRACE(leftTheBoard ? "after the fallen left" : "while the target falls");
        Restart();
        PlayOpening();
        RunePawn* dragon = Spawn("RuneDragon", 1, {6, 6});
        RunePawn* doomed = Spawn("RuneWarrior", 2, {6, 4});
        ASSERT_TRUE(dragon && doomed);
        doomed->stats.health.value = 1;
        GiveTurnTo(dragon);
        ChooseCommand("Claw");
        ClickTile(level->TileOf(*doomed));
        ASSERT_TRUE(In(level->dragonAttackState));
        const uint32_t flownAt = record.launchedOwners.back();
        ASSERT_TRUE(RunUntil(level->unitDyingState, 600));
        ASSERT_EQ(doomed->animation.currentAnimation, 5);
        if (leftTheBoard) {
            ASSERT_TRUE(RunUntil(level->currentTurnState, 600));
        }
        const size_t sounds = record.sounds.size();
        record.landingReaction("FireBall", flownAt);
        if (!leftTheBoard) {
            EXPECT_EQ(doomed->animation.currentAnimation, 5) << "the fallen keep falling";
        }
        EXPECT_EQ(record.sounds.size(), sounds + 1) << "the fire still bursts";
    }
}

}  // namespace
}  // namespace match_test
