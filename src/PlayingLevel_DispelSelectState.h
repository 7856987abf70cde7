#pragma once
#include "PlayingLevel_StatusCardSelectStateBase.h"

// The dispel card's choice of target: an ally's attack and movement go back to its class's.
class PlayingLevel_DispelSelectState : public PlayingLevel_StatusCardSelectStateBase {
protected:
    const char* EnterLine() const override { return "Entering PlayingLevel::DispelSelectState.\r\n"; }
    ActionKind Card() const override { return ActionKind::Dispel; }
};
