#pragma once
#include "PlayingLevel_StatusCardSelectStateBase.h"

// The disdain card's choice of target: an enemy moves one tile less, never below 1.
class PlayingLevel_DisdainSelectState : public PlayingLevel_StatusCardSelectStateBase {
protected:
    const char* EnterLine() const override { return "Entering PlayingLevel::DisdainState.\r\n"; }
    ActionKind Card() const override { return ActionKind::Disdain; }
};
