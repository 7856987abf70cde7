#pragma once
#include "PlayingLevel_StatusCardSelectStateBase.h"

// The weaken card's choice of target: an enemy loses a fifth of its class's attack.
class PlayingLevel_WeakenSelectState : public PlayingLevel_StatusCardSelectStateBase {
protected:
    const char* EnterLine() const override { return "Entering PlayingLevel::WeakenSelectState.\r\n"; }
    ActionKind Card() const override { return ActionKind::Weaken; }
};
