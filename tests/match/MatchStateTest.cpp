// The match as a whole: the options menu, the messages it takes from the network, the
// sound list, unknown state names and clicks that miss the board.
#include "MatchHarness.h"

#include "MatchRoles.h"
#include "Network/EngineMessages.h"
#include "Network/Session.h"
#include "PlayingLevel_CoinTossState.h"
#include "PlayingLevel_DisconnectedState.h"
#include "PlayingLevel_ObjectiveState.h"
#include "PlayingLevel_PreDeploymentDisplayState.h"
#include "PlayingLevel_PreDeploymentPhase.h"
#include "PlayingLevel_SelectPathState.h"
#include "PlayingLevel_SelectSpawnPointState.h"
#include "PlayingLevel_UnitDyingState.h"
#include "PlayingLevel_VictoryState.h"
#include "RunePawn.h"
#include "UI/UIRoot.h"

namespace match_test {
namespace {

// Followed through here is one rule: the HUD is off while the options or the confirm window is up,
// and on again once both are hidden. Each click starts from the windows the last one left, so the
// steps can't be reordered.
TEST_F(MatchTest, TheOptionsMenuShowsHidesAndConfirms) {
    PlayOpening();
    UI::View* options = level->ui.options;
    UI::View* confirm = level->ui.confirm;
    UI::View* main = level->ui.main;
    ClickTag("options_btn");
    EXPECT_FALSE(options->hidden);
    EXPECT_FALSE(main->enabled);
    ClickTag("options_btn");
    EXPECT_TRUE(options->hidden) << "pressed twice: as before";
    EXPECT_TRUE(main->enabled);
    EXPECT_TRUE(confirm->hidden);
    ClickTag("options_btn");
    ClickTag("reset_btn");
    EXPECT_TRUE(options->hidden);
    EXPECT_FALSE(confirm->hidden);
    EXPECT_FALSE(main->enabled) << "only cancel, yes and no switch the HUD on again";
    ClickTag("confirm_no");
    EXPECT_TRUE(confirm->hidden);
    EXPECT_TRUE(main->enabled);
    ClickTag("options_btn");
    ClickTag("cancel_btn");
    EXPECT_TRUE(options->hidden);
    EXPECT_TRUE(main->enabled);
    ClickTag("options_btn");
    ClickTag("reset_btn");
    // The opening has already logged one InitState entry. With the log emptied, the count of 1
    // below can only come from the restart.
    log->Clear();
    ClickTag("confirm_yes");
    EXPECT_EQ(CountLines("Entering PlayingLevel::InitState.\r\n"), 1) << "the match starts over in the same game state";
    // What confirm_yes does depends on the button that opened the window: after reset_btn no
    // change of game state is pending, while after mainmenu_btn below one is, and it names
    // MainMenu.
    EXPECT_FALSE(level->pending);
    EXPECT_EQ(level->CurrentPawn(), nullptr);
    ASSERT_TRUE(RunUntil(level->objectiveState));
    ClickTag("options_btn");
    ClickTag("mainmenu_btn");
    ClickTag("confirm_yes");
    EXPECT_TRUE(level->pending);
    EXPECT_EQ(level->nextStateName, "MainMenu");
}

TEST_F(MatchTest, ARestartAfterFallenPawnsLeavesNoPawnBehind) {
    PlayOpening();
    level->unitDyingState.dyingPawns.push_back(level->board().General(2));
    level->SetState(level->unitDyingState);
    Frames(10);
    ClickTag("options_btn");
    ClickTag("reset_btn");
    ClickTag("confirm_yes");
    ASSERT_NE(level->board().General(2), nullptr);
    EXPECT_TRUE(level->unitDyingState.dyingPawns.empty());
    PlayOpening();
}

TEST_F(MatchTest, InANetworkMatchTheRestartButtonIsGreyAndDead) {
    // The role has to be set before the match starts, because the button is checked straight after
    // StartMatch, with no frame in between.
    NetworkRole = ROLE_HOST;
    StartMatch();
    EXPECT_FALSE(level->ui.resetButton->enabled);
    EXPECT_FLOAT_EQ(level->ui.resetButton->color.a, 0.5f);
}

TEST_F(MatchTest, MessagesOfTheMatchFillTheirSlotsAndTheLaterOneStays) {
    StartMatch();
    auto* first = new RuneDeployedMessage;
    first->keys[0] = 11;
    auto* second = new RuneDeployedMessage;
    second->keys[0] = 22;
    auto* coin = new RuneCoinTossMessage;
    coin->team = 2;
    // All three messages wait in one list and a single frame takes them in order, so the slot
    // holds 11 first and then 22.
    session.receivedMessages = {first, second, coin};
    Frame();
    ASSERT_TRUE(level->receivedDeployed);
    EXPECT_EQ(level->receivedDeployed->keys[0], 22u);
    ASSERT_TRUE(level->receivedCoinToss);
    EXPECT_EQ(level->receivedCoinToss->team, 2);
    // Both deployed messages are logged, the replaced one too: it was taken and then overwritten,
    // not skipped.
    EXPECT_EQ(CountLines("Received message 6.\r\n"), 2);
    EXPECT_EQ(CountLines("Received deployed message.\n"), 2);
    EXPECT_EQ(CountLines("Received coin toss message.\n"), 1);
}

TEST_F(MatchTest, ADisconnectionShowsItsNoticeExceptOnTheVictoryScreen) {
    for (bool victory : {false, true}) {
        SCOPED_TRACE(victory);
        // The framework has already run SetUp once, so each pass first tears that match down and
        // builds a new one. The last match is left for the framework's own TearDown.
        TearDown();
        SetUp();
        StartMatch();
        Frame();
        if (victory) level->SetState(level->victoryState);
        session.receivedMessages = {new Bedrock::DisconnectMessage};
        Frame();
        if (victory) {
            EXPECT_TRUE(In(level->victoryState));
            continue;
        }
        ASSERT_TRUE(In(level->disconnectedState));
        EXPECT_FALSE(level->ui.disconnect->hidden);
        EXPECT_FALSE(level->ui.main->enabled);
        ClickTag("disconnect_to_main");
        EXPECT_TRUE(level->pending);
        EXPECT_EQ(level->nextStateName, "MainMenu");
    }
}

// The notice stays however long the player looks at it: neither a turn nor a deployment
// whose time runs out carries the match on over the dead session.
TEST_F(MatchTest, TheDisconnectionNoticeOutlastsTheTurnTimer) {
    for (bool deploying : {true, false}) {
        SCOPED_TRACE(deploying ? "during the deployment" : "during a turn");
        TearDown();
        // The record is emptied between TearDown and SetUp, so nothing noted in the first pass
        // reaches the second.
        record = PresentationRecord();
        SetUp();
        if (deploying) {
            NetworkRole = ROLE_HOST;
            StartMatch();
            Frame();
            ClickAt(512, 100);
            ASSERT_TRUE(RunUntil(level->preDeploymentDisplayState));
            ClickAt(512, 100);
            ASSERT_TRUE(RunUntil(level->preDeploymentPhase));
        } else {
            PlayOpening();
            // No peer takes part in this test, so the opening is played as a local match and the
            // role changes only once a turn is running.
            NetworkRole = ROLE_HOST;
        }
        // Without a running timer the checks below would prove nothing, since there would be no
        // time to run out.
        ASSERT_TRUE(level->turnTimer->running);
        RunePawn* pawn = level->CurrentPawn();
        // During the deployment there may be no current pawn. The points are compared only in the
        // pass that interrupts a turn.
        const int points = pawn ? pawn->stats.actionPoints.value : 0;
        session.receivedMessages = {new Bedrock::DisconnectMessage};
        Frame();
        ASSERT_TRUE(In(level->disconnectedState));
        EXPECT_FALSE(level->turnTimer->running);
        EXPECT_TRUE(level->ui.timer->hidden);
        EXPECT_EQ(level->timerDelegate, nullptr);
        // 75 frames of one second each give the timer 75 s of match time without any real waiting.
        Frames(75, 1.0f);
        EXPECT_TRUE(In(level->disconnectedState)) << "75 s later";
        EXPECT_FALSE(level->ui.disconnect->hidden);
        if (deploying) {
            EXPECT_FALSE(level->redDeployed) << "the deployment did not move on";
        } else {
            EXPECT_EQ(pawn->stats.actionPoints.value, points);
        }
        for (const Bedrock::NetworkMessage* m : session.outgoingMessages)
            EXPECT_NE(m->id, RuneEndTurnMessage::kId) << "no turn ends over a lost connection";
    }
}

TEST_F(MatchTest, AShortSoundListLeavesTheMissingSoundsSilentAndTheMatchGoesOn) {
    // The short list must be in place before the match starts. The warning is then expected once
    // for the whole match, not once per missing sound.
    record.soundsAvailable = 3;
    PlayOpening();
    EXPECT_EQ(CountLines("Warning: Insufficient sound files in xml!\r\n"), 1);
    // The opening may have played sounds of its own, so only the growth counts: two calls add one
    // entry, sound 1, and sound 30 leaves no trace.
    size_t before = record.sounds.size();
    level->PlaySound(1);
    level->PlaySound(30);
    ASSERT_EQ(record.sounds.size(), before + 1);
    EXPECT_EQ(record.sounds.back(), 1);
}

TEST_F(MatchTest, AnUnknownStateNameIsAnErrorAndTheStateStays) {
    StartMatch();
    Frame();
    ASSERT_TRUE(In(level->objectiveState));
    EXPECT_FALSE(level->SetState(std::string("PlayingLevel_NoSuchState")));
    EXPECT_TRUE(In(level->objectiveState));
    EXPECT_EQ(CountLines("Error: the match has no state named \"PlayingLevel_NoSuchState\"; it stays where it is.\r\n"), 1);
    EXPECT_FALSE(level->SetState(std::string("PlayingLevel_DispelSelectstate"))) << "names are matched exactly";
    EXPECT_TRUE(In(level->objectiveState));
    // A known name after two refused ones shows that the lookup itself works. The new state is in
    // place as soon as the call returns, without a frame.
    EXPECT_TRUE(level->SetState(std::string("PlayingLevel_CoinTossState")));
    EXPECT_TRUE(In(level->coinTossState));
}

TEST_F(MatchTest, ClicksThatMissTheBoardChangeNothing) {
    PlayOpening();
    ChooseCommand("Move");
    ASSERT_TRUE(In(level->selectPathState));
    // Some spots are ordinary window positions beside the board, others lie thousands of pixels
    // away. None may pick a tile, and none may cancel the command as a right click would.
    const float spots[][2] = {{1000, 200}, {20, 700}, {-5000, -5000}, {99999, 99999}, {512, 2}};
    for (const auto& s : spots) {
        ClickAt(s[0], s[1]);
        EXPECT_TRUE(In(level->selectPathState)) << s[0] << "," << s[1];
    }
}

TEST_F(MatchTest, DeploymentCardsThatSummonNothingAndCancelledSpawnsKeepTheHand) {
    StartMatch();
    Frame();
    ClickAt(512, 100);
    ASSERT_TRUE(RunUntil(level->preDeploymentDisplayState));
    ClickAt(512, 100);
    ASSERT_TRUE(RunUntil(level->preDeploymentPhase));
    // This is a copy, not a reference, so the comparison at the end can tell whether a card left
    // team 1's hand.
    Hand hand = level->hands[0];
    for (int slot = 0; slot < kHandSize; ++slot) {
        UIButton* button = CardButton(level->ui, slot);
        ASSERT_NE(button, nullptr);
        EXPECT_EQ(button->hidden, hand[size_t(slot)].empty());
        if (hand[size_t(slot)].empty()) continue;
        // A card that can't be used now is darkened to half but stays opaque, unlike the restart
        // button of a network match, whose alpha drops to 0.5.
        const UI::Color shown = IsSummonCard(hand[size_t(slot)]) ? UI::Color{1, 1, 1, 1} : UI::Color{0.5f, 0.5f, 0.5f, 1};
        EXPECT_EQ(button->color, shown) << hand[size_t(slot)];
        EXPECT_EQ(button->normalColor, shown) << hand[size_t(slot)];
    }
    for (int slot = 0; slot < kHandSize; ++slot) {
        if (hand[size_t(slot)].empty()) continue;
        ClickView(CardButton(level->ui, slot));
        // A summon card asks for a spawn point and the right click takes that back. Any other card
        // must leave the phase as it is, so both paths end in the same state.
        if (IsSummonCard(hand[size_t(slot)])) {
            ASSERT_TRUE(In(level->selectSpawnPointState));
            RightClick();
        }
        EXPECT_TRUE(In(level->preDeploymentPhase)) << hand[size_t(slot)];
    }
    EXPECT_EQ(level->hands[0], hand);
    // Closing the cards ends team 1's deployment even though it summoned nothing.
    ClickView(level->ui.closeCards);
    EXPECT_TRUE(level->redDeployed);
    EXPECT_TRUE(In(level->preDeploymentDisplayState)) << "team 2 deploys next";
}

}  // namespace
}  // namespace match_test
