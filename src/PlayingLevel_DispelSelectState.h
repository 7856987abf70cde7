#pragma once
#include "PlayingLevel_StatusCardSelectStateBase.h"

// The dispel card's choice of target: an ally's attack and movement go back to its class's.
class PlayingLevel_DispelSelectState : public PlayingLevel_StatusCardSelectStateBase {
protected:
    const char* EnterLine() const override { return "Entering PlayingLevel::DispelSelectState.\r\n"; }
    bool OnAlly() const override { return true; }
    PlayingLevel_StatusCardStateBase& Execution(PlayingLevel* level) const override;
    void SendMessage(PlayingLevel* level, const RunePawn& target) const override;
};
