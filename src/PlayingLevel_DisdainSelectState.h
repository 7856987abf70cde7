#pragma once
#include "PlayingLevel_StatusCardSelectStateBase.h"

// The disdain card's choice of target: an enemy moves one tile less, never below 1.
class PlayingLevel_DisdainSelectState : public PlayingLevel_StatusCardSelectStateBase {
protected:
    const char* EnterLine() const override { return "Entering PlayingLevel::DisdainState.\r\n"; }
    bool OnAlly() const override { return false; }
    PlayingLevel_StatusCardStateBase& Execution(PlayingLevel* level) const override;
    void SendMessage(PlayingLevel* level, const RunePawn& target) const override;
};
