#include "PlayingLevel_CoinTossState.h"

#include <cmath>
#include <cstdlib>

#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"
#include "MatchFeedback.h"
#include "MatchRoles.h"
#include "MatchReplay.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "PlayingLevel_DetermineNextTurnState.h"
#include "UI/UIRoot.h"

namespace {

constexpr float kPi = 3.14159265358979f;
constexpr float kCoinSize = 256;
constexpr float kLandedWait = 3.0f;
constexpr float kVerdictWidth = 320, kVerdictHeight = 48;

UI::View* MakeCoin(PlayingLevel* level, const char* texture, float x, float y) {
    UI::View* coin = GameObjectManager::CreateAs<UI::View>("UIView");
    if (coin == nullptr) return nullptr;
    coin->SetFrame(x, y, kCoinSize, kCoinSize);
    coin->image = TexturePath(texture);
    UI::AddChild(level->ui.main, coin);
    if (coin->parent == nullptr) {
        GameObjectManager::Delete(coin);
        return nullptr;
    }
    return coin;
}

// The coin turned about the screen's horizontal axis and lifted above its resting place.
void Pose(UI::View* coin, float angle, float lift, float restY) {
    if (coin == nullptr) return;
    coin->postTransform = Mat4::Rotation(Quat::FromAngleAxis(angle, Vec3(1, 0, 0)));
    coin->postTransformIsIdentity = angle == 0;
    coin->y = restY - lift;
}

// The pointer is taken by reference so that the state's own field becomes null.
void RemoveCoin(UI::View*& coin) {
    if (coin && coin->parent) UI::RemoveChild(coin->parent, coin);
    coin = nullptr;
}

}  // namespace

void PlayingLevel_CoinTossState::enter(PlayingLevel* level) {
    verdict = nullptr;
    Log(LOG_STANDARD, "Entering PlayingLevel::CoinTossState.\r\n");
    const float width = kInterfaceCanvas.width, height = kInterfaceCanvas.height;
    restX = (width - kCoinSize) / 2;
    restY = (height - kCoinSize) / 2;
    redCoin = MakeCoin(level, "CG_Coin_Red.png", restX, restY);
    blueCoin = MakeCoin(level, "CG_Coin_Blue.png", restX, restY);
    arcHeight = height / 2;
    duration = 2.0f;
    arcSpeed = kPi / 2;
    std::srand(MatchRandomSeed(GameIniPath()));
    flipCount = 12 + std::rand() % 2;
    // A replay's coin falls as the journal says it fell.
    if (level->replay) flipCount = 12 + (level->replay->TossWinner() == 2 ? 1 : 0);
    startingTeam = flipCount % 2 == 1 ? 2 : 1;
    spinSpeed = float(flipCount) * kPi / 2.0f;
    awaitingCoinToss = false;
    if (NetworkRole == ROLE_HOST) {
        if (auto* toss = level->QueueMessage<RuneCoinTossMessage>()) toss->team = startingTeam;
    } else if (NetworkRole == ROLE_CLIENT) {
        awaitingCoinToss = true;
    }
    level->PlaySound(kCoinTossSound);
    elapsed = 0;
}

void PlayingLevel_CoinTossState::update(PlayingLevel* level) {
    if (awaitingCoinToss) {
        if (!level->receivedCoinToss) return;
        startingTeam = level->receivedCoinToss->team == 2 ? 2 : 1;
        level->receivedCoinToss.reset();
        awaitingCoinToss = false;
        return;
    }
    const bool skip = NetworkRole == ROLE_LOCAL && level->Skipped();
    elapsed += level->frameTime;
    if (elapsed < duration) {
        Animate(elapsed);
        if (skip) elapsed = duration;
        return;
    }
    if (elapsed > duration) Land(level);
    if (elapsed > kLandedWait || skip) Finish(level);
}

void PlayingLevel_CoinTossState::Animate(float t) {
    float angle = t * spinSpeed;
    float lift = std::sin(t * arcSpeed) * arcHeight;
    Pose(redCoin, angle, lift, restY);
    // Half a turn apart, the two coins stay back to back.
    Pose(blueCoin, angle + kPi, lift, restY);
}

void PlayingLevel_CoinTossState::Land(PlayingLevel* level) {
    if (verdict == nullptr) ShowVerdict(level);
    UI::View* winner = startingTeam == 2 ? blueCoin : redCoin;
    UI::View* loser = startingTeam == 2 ? redCoin : blueCoin;
    Pose(winner, 0, 0, restY);
    if (winner) winner->hidden = false;
    if (loser) loser->hidden = true;
}

void PlayingLevel_CoinTossState::ShowVerdict(PlayingLevel* level) {
    const std::string text = TeamName(startingTeam) + " goes first";
    Log(LOG_STANDARD, "%s.\r\n", text.c_str());
    verdict = GameObjectManager::CreateAs<UI::View>("UIView");
    if (verdict == nullptr) return;
    verdict->SetFrame(0, 0, kVerdictWidth, kVerdictHeight);
    verdict->color = {0.04f, 0.03f, 0.07f, 0.7f};
    UI::AddChild(level->ui.main, verdict);
    if (verdict->parent == nullptr) {
        GameObjectManager::Delete(verdict);
        verdict = nullptr;
        return;
    }
    verdict->x = restX + (kCoinSize - kVerdictWidth) / 2;
    verdict->y = restY + kCoinSize + 12;
    UI::View* words = GameObjectManager::CreateAs<UI::View>("UIView");
    if (words == nullptr) return;
    words->SetFrame(0, 6, kVerdictWidth, kVerdictHeight - 12);
    words->label = text;
    words->textColor = TeamTextColour(startingTeam);
    words->color = {0, 0, 0, 0};
    UI::AddChild(verdict, words);
    const float width = LabelWidth(*words);
    if (width > 0) words->x = (kVerdictWidth - width) / 2 - 2;
}

void PlayingLevel_CoinTossState::Finish(PlayingLevel* level) {
    level->RecordOpening(startingTeam);
    RefillActionPoints(level->board().pawns);
    level->SetState(level->determineNextTurnState);
}

void PlayingLevel_CoinTossState::exit(PlayingLevel* level) {
    level->RecordEvent(startingTeam, "Started First");
    level->RecordEvent(startingTeam == 1 ? 2 : 1, "Started Second");
    RemoveCoin(redCoin);
    RemoveCoin(blueCoin);
    RemoveCoin(verdict);
}
