#pragma once
#include "PlayingLevel_StatusCardSelectStateBase.h"

// The haste card's choice of target: an ally moves one tile further for the rest of the match.
class PlayingLevel_HasteSelectState : public PlayingLevel_StatusCardSelectStateBase {
protected:
    const char* EnterLine() const override { return "Entering PlayingLevel::HasteState.\r\n"; }
    bool OnAlly() const override { return true; }
    PlayingLevel_StatusCardStateBase& Execution(PlayingLevel* level) const override;
    void SendMessage(PlayingLevel* level, const RunePawn& target) const override;
};
