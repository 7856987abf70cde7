#include "PlayingLevel_VictoryState.h"

#include <cstdlib>

#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "Engine/Log.h"
#include "EventLogger.h"
#include "GameObjects/GameObjectManager.h"
#include "MatchFeedback.h"
#include "MatchHudWidgets.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "RunePawn.h"
#include "UI/UIRoot.h"

namespace {
constexpr float kNoticeGap = 6;  // pixels between the result picture and a notice under it
constexpr float kSummaryWidth = 460, kSummaryPadding = 8, kHeadlineHeight = 40, kLineHeight = 26;

// A line centred across the summary panel.
void AddSummaryLine(UI::View* panel, const std::string& text, const UI::Color& colour, float y, float height) {
    UI::View* line = GameObjectManager::CreateAs<UI::View>("UIView");
    if (line == nullptr) return;
    line->SetFrame(0, y, panel->width, height);
    line->label = text;
    line->textColor = colour;
    line->color = {0, 0, 0, 0};
    UI::AddChild(panel, line);
    const float width = LabelWidth(*line);
    if (width > 0) line->x = (panel->width - width) / 2 - 2;
}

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
    ShowSummary(level);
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
    if (summary) notice->y = summary->y + summary->height + kNoticeGap;
    notice->Show();
}

// Who won and what the match came to, from the match's tally.
void PlayingLevel_VictoryState::ShowSummary(PlayingLevel* level) {
    summary = nullptr;
    std::vector<std::string> lines = level->tally.SummaryLines();
    const std::string headline = ResultHeadline(winner);
    Log(LOG_STANDARD, "Result: %s.\r\n", headline.c_str());
    for (const std::string& line : lines) Log(LOG_STANDARD, "%s\r\n", line.c_str());
    summary = GameObjectManager::CreateAs<UI::View>("UIView");
    if (summary == nullptr) return;
    const float height = kHeadlineHeight + float(lines.size()) * kLineHeight + 2 * kSummaryPadding;
    summary->SetFrame(0, 0, kSummaryWidth, height);
    summary->color = {0.04f, 0.03f, 0.07f, 0.8f};
    UI::AddChild(level->ui.main, summary);
    if (summary->parent == nullptr) {
        GameObjectManager::Delete(summary);
        summary = nullptr;
        return;
    }
    summary->x = (float(engine.windowSettings.width) - kSummaryWidth) / 2;
    const UI::View* picture = level->ui.victoryMessage;
    summary->y = picture ? picture->y + picture->height + kNoticeGap : float(engine.windowSettings.height) - height;
    float y = kSummaryPadding;
    AddSummaryLine(summary, headline, TeamTextColour(winner), y, kHeadlineHeight);
    y += kHeadlineHeight;
    for (const std::string& line : lines) {
        AddSummaryLine(summary, line, {1, 1, 1, 1}, y, kLineHeight);
        y += kLineHeight;
    }
}

void PlayingLevel_VictoryState::ChooseMusicAndPicture(PlayingLevel* level) {
    MatchPresentation& p = *level->presentation;
    UI::View* message = level->ui.victoryMessage;
    bool won = winner == 1 || winner == 2;
    int track = -1;
    if (won && !level->Networked()) {
        track = kVictoryMusic;
    } else if (won) {
        // In a network match only this side's own win counts as won; on one machine the win of
        // either team does.
        won = winner == level->OwnTeam();
        track = won ? kVictoryMusic : kDefeatMusic;
    }
    if (message) message->image = TexturePath(won ? "victoryText.png" : "defeatText.png");
    // A draw still has track -1 here, so it gets the defeat picture while the match music plays
    // on.
    if (track < 0 || !p.HasMusic(kMatchMusic) || !p.HasMusic(track)) return;
    p.StopMusic(kMatchMusic);
    p.PlayMusic(track);
}

void PlayingLevel_VictoryState::update(PlayingLevel* level) {
    Celebrate(level);
    if (!level->Skipped()) return;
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
    if (summary && summary->parent) UI::RemoveChild(summary->parent, summary);
    summary = nullptr;
    if (level->ui.victoryMessage) level->ui.victoryMessage->Hide();
    if (level->ui.logUnsaved) level->ui.logUnsaved->Hide();
}
