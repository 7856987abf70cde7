// The dragons' fire in flight: the projectile flies at the target's key, and when it lands
// the target flinches and the burst sounds; the match stops listening when it ends.
#include "MatchHarness.h"
#include "GameObjects/GameObjectManager.h"
#include "RunePawn.h"

namespace match_test {
namespace {

class DragonFireTest : public MatchTest {
protected:
    RunePawn* Spawn(const char* cls, int team, TileCoord at) { return level->unitDrawer->SpawnPawn(cls, team, at.x, at.y); }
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

}  // namespace
}  // namespace match_test
