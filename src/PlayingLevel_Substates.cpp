#include "PlayingLevel_Substates.h"

#include "ComputerTurnDriver.h"
#include "Graphics/PolarCam.h"
#include "MatchModel.h"
#include "MatchReplay.h"
#include "PlayingLevel.h"

namespace {

// A substate that holds views or pawns lets go of them; the others hold nothing.
template <class Substate>
void ForgetHeld(Substate& substate) {
    if constexpr (requires { substate.Forget(); }) substate.Forget();
}

}  // namespace

PlayingLevel::PlayingLevel()
    : substates(new PlayingLevelSubstates)
#define MATCH_SUBSTATE(Class, member) , member(substates->member)
#include "PlayingLevel_SubstateList.h"
{
}

void PlayingLevel::SubstatesDeleter::operator()(PlayingLevelSubstates* substates) const { delete substates; }

RunePawn* PlayingLevel::CurrentPawn() const { return currentTurnState.currentPawn; }

std::vector<std::pair<const char*, State<PlayingLevel>*>> PlayingLevel::StateTable() {
    return {
#define MATCH_SUBSTATE(Class, member) {#Class, &member},
#include "PlayingLevel_SubstateList.h"
    };
}

State<PlayingLevel>* PlayingLevel::FindState(const std::string& name) {
    for (const auto& [stateName, state] : StateTable())
        if (name == stateName) return state;
    return nullptr;
}

std::vector<std::string> PlayingLevel::StateNames() {
    std::vector<std::string> names;
    for (const auto& entry : StateTable()) names.push_back(entry.first);
    return names;
}

void PlayingLevel::ForgetWhatSubstatesHold() {
#define MATCH_SUBSTATE(Class, member) ForgetHeld(member);
#include "PlayingLevel_SubstateList.h"
}
