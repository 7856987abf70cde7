#include "PlayingLevel_VictoryState.h"

#include <cstdlib>

#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "Engine/Log.h"
#include "EventLogger.h"
#include "MatchHudWidgets.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "RunePawn.h"

namespace {
constexpr float kNoticeGap = 6;  // pixels between the result picture and a notice under it

bool Celebrating(const RunePawn& pawn) {
    int clip = pawn.animation.currentAnimation;
    return clip >= kVictoryClip && clip <= kDefeatLoopClip;
}
}  // namespace

void PlayingLevel_VictoryState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::VictoryState.\r\n");
    level->EndJournal(winner);
    if (UI::View* message = level->ui.victoryMessage) {
        message->x = (kInterfaceCanvas.width - message->width) / 2;
        message->y = (kInterfaceCanvas.height - message->height) / 2;
        message->Show();
    }
    if (winner == 1 || winner == 2) {
        level->RecordEvent(winner, "Victory");
        level->RecordEvent(winner == 1 ? 2 : 1, "Defeat");
    }
    SaveEventLog(level);
    ChooseMusicAndPicture(level);
    level->StopTurnTimer();
    if (level->pawnStack) level->pawnStack->Hide();
}

// The match's totals are complete: they are saved now, so that the players learn here
// when they could not be.
void PlayingLevel_VictoryState::SaveEventLog(PlayingLevel* level) {
    UI::View* notice = level->ui.logUnsaved;
    if (SaveSession(level->logSession) || notice == nullptr) return;
    const UI::View* picture = level->ui.victoryMessage;
    notice->x = (kInterfaceCanvas.width - notice->width) / 2;
    if (picture) notice->y = picture->y + picture->height + kNoticeGap;
    notice->Show();
}

void PlayingLevel_VictoryState::ChooseMusicAndPicture(PlayingLevel* level) {
    MatchPresentation& p = *level->presentation;
    UI::View* message = level->ui.victoryMessage;
    bool won = winner == 1 || winner == 2;
    int track = -1;
    if (won && !level->Networked()) {
        track = kVictoryMusic;
    } else if (won) {
        won = winner == level->OwnTeam();
        track = won ? kVictoryMusic : kDefeatMusic;
    }
    if (message) message->image = TexturePath(won ? "victoryText.png" : "defeatText.png");
    if (track < 0 || !p.HasMusic(kMatchMusic) || !p.HasMusic(track)) return;
    p.StopMusic(kMatchMusic);
    p.PlayMusic(track);
}

void PlayingLevel_VictoryState::update(PlayingLevel* level) {
    Celebrate(level);
    if (!level->Clicked()) return;
    MatchPresentation& p = *level->presentation;
    p.StopMusic(kVictoryMusic);
    p.StopMusic(kDefeatMusic);
    if (p.HasMusic(kMatchMusic)) p.PlayMusic(kMatchMusic);
    level->ChangeState("MainMenu");
}

void PlayingLevel_VictoryState::Celebrate(PlayingLevel* level) {
    for (RunePawn* pawn : level->board().pawns) {
        if (!Bedrock::Cast<RunePlayerCharacter>(pawn) || Celebrating(*pawn)) continue;
        if (std::rand() % 32 != 0) continue;
        level->PlayAnimation(*pawn, pawn->Team() == winner ? kVictoryClip : kDefeatClip);
    }
}

void PlayingLevel_VictoryState::exit(PlayingLevel* level) {
    if (level->ui.victoryMessage) level->ui.victoryMessage->Hide();
    if (level->ui.logUnsaved) level->ui.logUnsaved->Hide();
}
