#include "PlayingLevel_UnitBeingSpawnedState.h"

#include <cstdio>

#include "Engine/Log.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_SelectSpawnPointState.h"
#include "RunePawn.h"
#include "MatchFeedback.h"
#include "UIPawnProfileView.h"

namespace {
constexpr float kLength = 1.5f;

// "Warrior" for "RuneWarrior", "Summon Warrior" and "Starting Warrior" in the event log.
std::string ShortClassName(const std::string& className) {
    // Searching backwards from position 0 can match only at the start, so this is a prefix test:
    // "RuneMage" gives "Mage", and a name without the prefix is kept whole.
    return className.rfind("Rune", 0) == 0 ? className.substr(4) : className;
}

std::string SummonCardOf(const std::string& className) {
    if (className == "RuneMage") return "summon_mage";
    if (className == "RuneDragon") return "summon_dragon";
    return "summon_warrior";
}
}  // namespace

void PlayingLevel_UnitBeingSpawnedState::enter(PlayingLevel* level) {
    level->StopTurnTimer();
    elapsed = 0;
    spawned = level->board().SpawnPawn(spawnClassName, team, column, row);
    if (spawned == nullptr) {
        Log(LOG_ERROR, "Error: no %s could be placed on %d, %d.\r\n", spawnClassName.c_str(), column, row);
        return;
    }
    spawned->stats.actionPoints.value = 0;
    level->presentation->StartEffect("summon", spawned->position, 2.0f);
    ShowBirthMessage(level, *spawned);
    level->PlaySound(kSummonSound);
    CountSummon(level);
}

namespace {

// A long name widens the plate (and its line) so that the whole line shows.
void FitPlateToLine(UI::View& plate, UI::View& line) {
    const float needed = LabelWidth(line) + 8;
    const float margin = plate.width - line.width;
    if (needed <= line.width) return;
    line.width = needed;
    plate.width = needed + margin;
}

}  // namespace

void PlayingLevel_UnitBeingSpawnedState::ShowBirthMessage(PlayingLevel* level, const RunePawn& pawn) {
    UI::View* message = level->ui.summonMessage;
    UI::View* text = level->ui.summonMessageText;
    if (message == nullptr) return;
    message->Show();
    if (text) {
        text->color = {0, 0, 0, 0};
        text->textColor = {1, 1, 1, 1};
        text->label = ShownName(pawn) + " is born!";
        Log(LOG_STANDARD, "%s\r\n", text->label.c_str());
        FitPlateToLine(*message, *text);
    }
    Vec3 at = level->ScreenPoint(pawn.position);
    float px = 0, py = 0;
    if (message->parent) message->parent->AbsolutePosition(px, py);
    message->x = at.x - message->width / 2 - px;
    message->y = at.y - 100 - message->height - py;
}

void PlayingLevel_UnitBeingSpawnedState::CountSummon(PlayingLevel* level) {
    const std::string unit = ShortClassName(spawnClassName);
    RunePawn* payer = level->CurrentPawn();
    if (payer == nullptr) {
        level->RecordEvent(team, "Starting " + unit);
        return;
    }
    level->PayForAction(*payer, SummonCardOf(spawnClassName));
    level->RecordEvent(payer->Team(), "Summon " + unit);
}

void PlayingLevel_UnitBeingSpawnedState::update(PlayingLevel* level) {
    elapsed += level->frameTime;
    if (elapsed <= kLength) return;
    // Without a stored return state, control goes to the current turn.
    State<PlayingLevel>* back = level->selectSpawnPointState.returnState;
    level->SetState(back ? *back : level->currentTurnState);
}

void PlayingLevel_UnitBeingSpawnedState::exit(PlayingLevel* level) {
    if (level->ui.summonMessage) level->ui.summonMessage->Hide();
    level->RefreshBuffOverlay();
    level->ResumeTurnTimer();
    spawned = nullptr;
}
