// The plasma bolt's mortars in flight: one flies at each struck enemy's key, and each
// landing makes the struck pawns still standing flinch and sounds the blast, even when it
// comes down after the bolt has ended and a struck pawn has fallen and left the board.
#include <algorithm>

#include "MatchHarness.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_PlasmaBoltState.h"
#include "PlayingLevel_UnitDyingState.h"
#include "RunePawn.h"

namespace match_test {
namespace {

constexpr int kHitClip = 4;
constexpr int kDeathClip = 5;
constexpr int kBlastSound = 15;

class PlasmaBoltMortarTest : public MatchTest {
protected:
    void SetUp() override {
        MatchTest::SetUp();
        PlayOpening();
        for (RunePawn* p : std::vector<RunePawn*>(level->board().pawns)) {
            TileCoord at = level->TileOf(*p);
            if (at.y >= 3 && at.y <= 9) level->board().DespawnPawn(p);
        }
    }
    RunePawn* Spawn(const char* cls, int team, TileCoord at, int health) {
        RunePawn* p = level->board().SpawnPawn(cls, team, at.x, at.y);
        if (p == nullptr) return nullptr;
        p->stats.defense.value = 0;
        p->stats.health.value = p->stats.maxHealth = health;
        return p;
    }
    // A mage of team 1 at (6, 6) bolts the plus around (6, 9).
    RunePawn* CastAt(TileCoord aim) {
        RunePawn* mage = Spawn("RuneMage", 1, {6, 6}, 1000);
        if (mage == nullptr) return nullptr;
        mage->stats.attack.value = 50;
        mage->stats.actionPoints.value = mage->stats.maxActionPoints.value = 9;
        level->currentTurnState.currentPawn = mage;
        level->SetState(level->currentTurnState);
        Frame();
        ChooseCommand("Plasma Bolt");
        HoverTile(aim);
        Frame();
        ClickTile(aim);
        return mage;
    }
    int Played(int sound) const { return int(std::count(record.sounds.begin(), record.sounds.end(), sound)); }
    bool OnBoard(const RunePawn* p) const {
        const auto& pawns = level->board().pawns;
        return std::find(pawns.begin(), pawns.end(), p) != pawns.end();
    }
};

TEST_F(PlasmaBoltMortarTest, EachMortarFliesAtItsTargetAndItsLandingMakesTheStruckFlinch) {
    // The plus around (6, 9) covers (5, 9) and (7, 9), but (8, 9) is two tiles from the centre.
    // That gives two struck enemies, one spared ally and one enemy out of reach.
    RunePawn* centre = Spawn("RuneWarrior", 2, {6, 9}, 1000);
    RunePawn* left = Spawn("RuneMage", 2, {5, 9}, 1000);
    RunePawn* ally = Spawn("RuneWarrior", 1, {7, 9}, 1000);
    RunePawn* bystander = Spawn("RuneWarrior", 2, {8, 9}, 1000);
    ASSERT_TRUE(centre && left && ally && bystander);
    ASSERT_NE(CastAt({6, 9}), nullptr);
    ASSERT_TRUE(In(level->plasmaBoltState));
    ASSERT_TRUE(record.landingReaction);

    // Both key lists are sorted because the order in which the mortars are launched doesn't
    // matter, only that each enemy has one.
    std::vector<uint32_t> owners(record.launchedOwners.end() - 2, record.launchedOwners.end());
    std::sort(owners.begin(), owners.end());
    std::vector<uint32_t> struck = {centre->pawnID.key, left->pawnID.key};
    std::sort(struck.begin(), struck.end());
    ASSERT_EQ(std::count(record.launched.begin(), record.launched.end(), "PurpleMortar"), 2);
    EXPECT_EQ(owners, struck) << "one mortar flies at each struck enemy";
    EXPECT_EQ(std::count(owners.begin(), owners.end(), 0u), 0);
    EXPECT_NE(centre->animation.currentAnimation, kHitClip) << "no flinch before a mortar lands";
    EXPECT_EQ(Played(kBlastSound), 0);

    record.landingReaction("FireBall", centre->pawnID.key);
    EXPECT_EQ(Played(kBlastSound), 0) << "another projectile is not a mortar";

    // One landing, given the centre's key, makes both struck pawns flinch: the reaction covers
    // everyone the bolt hit, not just the mortar's own target.
    record.landingReaction("PurpleMortar", centre->pawnID.key);
    EXPECT_EQ(centre->animation.currentAnimation, kHitClip);
    EXPECT_EQ(left->animation.currentAnimation, kHitClip);
    EXPECT_NE(ally->animation.currentAnimation, kHitClip) << "the bolt spares allies";
    EXPECT_NE(bystander->animation.currentAnimation, kHitClip) << "outside the plus";
    EXPECT_EQ(Played(kBlastSound), 1);

    // The second mortar comes down while both still flinch: the flinch is not restarted,
    // and the blast sounds again.
    centre->animation.time = left->animation.time = 0.25f;
    // The clip time set to 0.25 serves as a marker, which starting the flinch again would lose.
    record.landingReaction("PurpleMortar", left->pawnID.key);
    EXPECT_FLOAT_EQ(centre->animation.time, 0.25f);
    EXPECT_FLOAT_EQ(left->animation.time, 0.25f);
    EXPECT_EQ(Played(kBlastSound), 2);
}

TEST_F(PlasmaBoltMortarTest, AFallenTargetKeepsItsDeathAndALateLandingAfterItLeftFindsOnlyTheStanding) {
    RunePawn* doomed = Spawn("RuneWarrior", 2, {6, 9}, 1);
    // (6, 10) is the far arm of the plus, so this pawn is struck by the same bolt and outlives it.
    RunePawn* sturdy = Spawn("RuneWarrior", 2, {6, 10}, 1000);
    ASSERT_TRUE(doomed && sturdy);
    ASSERT_NE(CastAt({6, 9}), nullptr);
    ASSERT_TRUE(In(level->plasmaBoltState));
    ASSERT_TRUE(RunUntil(level->unitDyingState));
    ASSERT_EQ(doomed->animation.currentAnimation, kDeathClip);

    record.landingReaction("PurpleMortar", doomed->pawnID.key);
    EXPECT_EQ(doomed->animation.currentAnimation, kDeathClip) << "the fallen keep falling";
    EXPECT_EQ(sturdy->animation.currentAnimation, kHitClip);

    ASSERT_TRUE(RunUntil(level->currentTurnState));
    ASSERT_FALSE(OnBoard(doomed)) << "the fallen have left the board";
    // The earlier landing set the hit clip on this pawn. Another clip is put in its place, so that
    // the check below can only pass through the late landing.
    sturdy->animation.currentAnimation = 1;
    const int blasts = Played(kBlastSound);
    record.landingReaction("PurpleMortar", 0);  // a late mortar, after the dead were freed
    EXPECT_EQ(sturdy->animation.currentAnimation, kHitClip);
    EXPECT_EQ(Played(kBlastSound), blasts + 1);
}

}  // namespace
}  // namespace match_test
