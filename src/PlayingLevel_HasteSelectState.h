#pragma once
#include "PlayingLevel_StatusCardSelectStateBase.h"

// The haste card's choice of target: an ally moves one tile further for the rest of the match.
class PlayingLevel_HasteSelectState : public PlayingLevel_StatusCardSelectStateBase {
protected:
    const char* EnterLine() const override { return "Entering PlayingLevel::HasteState.\r\n"; }
    ActionKind Card() const override { return ActionKind::Haste; }
};
