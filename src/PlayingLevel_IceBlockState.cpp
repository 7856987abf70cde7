#include "PlayingLevel_IceBlockState.h"

#include "Engine/Log.h"
#include "MatchSoundsAndClips.h"
#include "PlayingLevel.h"
#include "RuneIceBlock.h"
#include "RuneSorcerer.h"

namespace {
constexpr float kLength = 1.0f;
}  // namespace

float PlayingLevel_IceBlockState::DisplayTime() const { return kLength; }

void PlayingLevel_IceBlockState::Perform(PlayingLevel* level, RunePawn& caster) {
    raised = level->board().SpawnPawn("RuneIceBlock", caster.Team(), tile.x, tile.y);
    if (raised == nullptr) {
        Log(LOG_ERROR, "Error: no ice block could be raised on %d, %d.\r\n", tile.x, tile.y);
        return;
    }
    auto* sorcerer = Bedrock::Cast<RuneSorcerer>(&caster);
    auto* block = Bedrock::Cast<RuneIceBlock>(raised);
    if (sorcerer && block) sorcerer->iceBlocks.push_back(block);
    level->PayForAction(caster, "iceblock");
    level->RecordEvent(caster.Team(), "Ice Block");
    level->PlaySound(kIceBlockSound);
}
