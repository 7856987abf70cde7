// Leaving the match from any of its substates (the engine's restart, the host's restart of
// a LAN match) and entering it again: nothing of the old layout or board is read, and the
// opening shows again whole.
#include <algorithm>
#include <set>
#include <string>

#include "MatchHarness.h"
#include "MatchLayout.h"
#include "PlayingLevel_CoinTossState.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_IceBlockState.h"
#include "PlayingLevel_InitState.h"
#include "PlayingLevel_MeteorStrikeState.h"
#include "PlayingLevel_ObjectiveState.h"
#include "PlayingLevel_PreDeploymentDisplayState.h"
#include "PlayingLevel_PreDeploymentPhase.h"
#include "PlayingLevel_SelectSpawnPointState.h"
#include "PlayingLevel_SelectTargetState.h"
#include "PlayingLevel_StatusCardStateBase.h"
#include "PlayingLevel_TeleportSelectDestinationState.h"
#include "PlayingLevel_TeleportState.h"
#include "PlayingLevel_TurnDisplayState.h"
#include "PlayingLevel_UnitDyingState.h"
#include "PlayingLevel_UnitMovingState.h"
#include "PlayingLevel_UpgradeState.h"
#include "PlayingLevel_VictoryState.h"
#include "RunePawn.h"
#include "UI/UIButton.h"

namespace match_test {
namespace {

constexpr int kSturdy = 1000;

bool EndsWith(const std::string& text, const std::string& end) {
    return text.size() >= end.size() && text.compare(text.size() - end.size(), end.size(), end) == 0;
}

class LeavingTheMatchTest : public MatchTest {
protected:
    // A banner or picture of the opening, standing in "main" and shown.
    void ExpectShown(const UI::View* view, const std::string& texture) {
        ASSERT_NE(view, nullptr) << texture;
        EXPECT_EQ(view->parent, level->ui.main) << texture;
        EXPECT_FALSE(view->hidden) << texture;
        EXPECT_TRUE(EndsWith(view->image, texture)) << view->image;
    }

    void ExpectDeploymentShown() {
        ExpectShown(level->preDeploymentPhase.banner, "deployPhaseInstructions.png");
        ASSERT_NE(level->ui.cards, nullptr);
        EXPECT_FALSE(level->ui.cards->hidden);
        ASSERT_NE(level->ui.closeCards, nullptr);
        EXPECT_FALSE(level->ui.closeCards->hidden);
        EXPECT_EQ(level->ui.closeCards->label, "End");
    }

    // From the match's entry to the first turn, every banner, the deployment instructions
    // and the coins on the way.
    void PlayTheOpeningWhole() {
        ASSERT_TRUE(In(level->initState));
        Frames(2);
        ASSERT_TRUE(In(level->objectiveState));
        ExpectShown(level->objectiveState.banner, "objectiveText.png");
        ClickAt(512, 100);
        for (int team = 1; team <= 2; ++team) {
            SCOPED_TRACE(team);
            ASSERT_TRUE(RunUntil(level->preDeploymentDisplayState));
            ExpectShown(level->preDeploymentDisplayState.banner, "deployPhaseText.png");
            ClickAt(512, 100);
            ASSERT_TRUE(RunUntil(level->preDeploymentPhase));
            ExpectDeploymentShown();
            DeployTeam(1);
        }
        ASSERT_TRUE(RunUntil(level->coinTossState));
        ExpectShown(level->coinTossState.redCoin, "CG_Coin_Red.png");
        ExpectShown(level->coinTossState.blueCoin, "CG_Coin_Blue.png");
        ASSERT_TRUE(RunUntil(level->turnDisplayState));
        ExpectShown(level->turnDisplayState.banner, "Turn.png");
        ASSERT_TRUE(RunUntil(level->currentTurnState));
    }

    // The engine's restart: exit, then enter on the same match.
    void LeaveAndComeBack() {
        level->exit();
        ASSERT_TRUE(level->Enter());
        PlayTheOpeningWhole();
    }

    // Frames of the opening until it reaches `target`; false when it got to the first turn
    // without passing there.
    bool OpenTo(const State<PlayingLevel>& target) {
        if (In(target)) return true;
        auto runUntil = [&](const State<PlayingLevel>& stop) {
            for (int i = 0; i < 2000 && !In(stop); ++i) {
                if (In(target)) return false;
                Frame();
            }
            return !In(target);
        };
        if (!runUntil(level->objectiveState)) return true;
        Frame();  // a frame into the banner
        if (In(target)) return true;
        ClickAt(512, 100);
        for (int team = 1; team <= 2; ++team) {
            if (!runUntil(level->preDeploymentPhase)) return true;
            const Hand& hand = level->hands[level->preDeploymentPhase.team - 1];
            int slot = 0;
            while (slot < kHandSize && !IsSummonCard(hand[size_t(slot)])) ++slot;
            if (slot < kHandSize) {
                ClickView(CardButton(level->ui, slot));
                if (In(target)) return true;
                for (TileCoord t : level->selectSpawnPointState.spawnTiles)
                    if (level->board().PawnAt(t) == nullptr) {
                        ClickTile(t);
                        break;
                    }
                if (In(target)) return true;
                if (!runUntil(level->preDeploymentPhase)) return true;
            }
            ClickView(level->ui.closeCards);
        }
        return !runUntil(level->currentTurnState);
    }

    // The middle of the board cleared; a caster's turn with an ally and an enemy next to it.
    void SetTheScene() {
        for (RunePawn* p : std::vector<RunePawn*>(level->board().pawns)) {
            TileCoord at = level->TileOf(*p);
            if (at.y >= 3 && at.y <= 9 && p != level->CurrentPawn()) level->board().DespawnPawn(p);
        }
        caster = Spawn("RuneSorcerer", 1, {6, 6});
        ally = Spawn("RuneWarrior", 1, {5, 6});
        enemy = Spawn("RuneWarrior", 2, {6, 7});
        ASSERT_TRUE(caster && ally && enemy);
        caster->stats.actionPoints.value = caster->stats.maxActionPoints.value = 9;
        level->currentTurnState.currentPawn = caster;
        level->SetState(level->currentTurnState);
        Frame();
    }

    RunePawn* Spawn(const char* cls, int team, TileCoord at) {
        RunePawn* p = level->board().SpawnPawn(cls, team, at.x, at.y);
        if (p) p->stats.health.value = p->stats.maxHealth = kSturdy;
        return p;
    }

    // What a state is handed before it is entered, as its selection state or the peer's
    // message would hand it.
    void HandOver(State<PlayingLevel>* state) {
        if (auto* ability = dynamic_cast<PlayingLevel_AbilityStateBase*>(state)) ability->targets = {enemy};
        if (auto* card = dynamic_cast<PlayingLevel_StatusCardStateBase*>(state)) card->target = enemy;
        level->selectTargetState.attackTarget = enemy;
        level->teleportState.pawn = ally;
        level->teleportState.destination = {4, 4};
        level->teleportSelectDestinationState.pawn = ally;
        level->iceBlockState.tile = {8, 8};
        level->meteorStrikeState.targetTile = level->TileOf(*enemy);
        level->upgradeState.target = ally;
        level->unitMovingState.path = {level->TileOf(*caster), {6, 5}};
        level->victoryState.winner = 1;
        if (state == &level->unitDyingState) level->unitDyingState.dyingPawns = {enemy};
    }

    RunePawn* caster = nullptr;
    RunePawn* ally = nullptr;
    RunePawn* enemy = nullptr;
};

TEST_F(LeavingTheMatchTest, LeftDuringTheOpeningTheMatchComesBackWhole) {
    StartMatch();
    const char* const stops[] = {
        "PlayingLevel_InitState",         "PlayingLevel_ObjectiveState",        "PlayingLevel_PreDeploymentDisplayState",
        "PlayingLevel_PreDeploymentPhase", "PlayingLevel_SelectSpawnPointState", "PlayingLevel_UnitBeingSpawnedState",
        "PlayingLevel_CoinTossState",      "PlayingLevel_TurnDisplayState",
    };
    for (const char* stop : stops) {
        SCOPED_TRACE(stop);
        ASSERT_TRUE(OpenTo(*level->FindState(stop)));
        LeaveAndComeBack();
        if (HasFatalFailure()) return;
        level->exit();
        ASSERT_TRUE(level->Enter());
    }
}

TEST_F(LeavingTheMatchTest, LeftInAnyStateOfATurnTheMatchComesBackWhole) {
    // States that move on as they are entered or at their first frame: the match is left in
    // the one they lead to.
    const std::set<std::string> passing = {"PlayingLevel_InitState", "PlayingLevel_PreDeploymentCheckState",
                                           "PlayingLevel_DetermineNextTurnState", "PlayingLevel_GuardianState"};
    PlayOpening();
    for (const std::string& name : level->StateNames()) {
        SCOPED_TRACE(name);
        SetTheScene();
        State<PlayingLevel>* state = level->FindState(name);
        ASSERT_NE(state, nullptr);
        HandOver(state);
        level->SetState(*state);
        if (!passing.count(name)) {
            Frames(2);
            ASSERT_TRUE(In(*state)) << "left before the match was";
        }
        LeaveAndComeBack();
        if (HasFatalFailure()) return;
    }
}

}  // namespace
}  // namespace match_test
