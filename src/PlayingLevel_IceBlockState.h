#pragma once
#include "LevelData.h"
#include "PlayingLevel_AbilityStateBase.h"

// A sorcerer raises an ice block on a free tile; it melts when the sorcerer's next turn
// begins.
class PlayingLevel_IceBlockState : public PlayingLevel_AbilityStateBase {
public:
    TileCoord tile;
    RunePawn* raised = nullptr;

    void Forget() override {
        PlayingLevel_AbilityStateBase::Forget();
        raised = nullptr;
    }

protected:
    const char* LogName() const override { return "IceBlockState"; }
    float DisplayTime() const override;
    bool ShowsHealthBars() const override { return false; }
    void Perform(PlayingLevel* level, RunePawn& caster) override;
};
