#include "HostJoinState.h"

#include "Engine/Log.h"

// Not built yet: say so and go back to the main menu.
void HostJoinState::enter() {
    Log(LOG_WARNING, "HostJoinState is not available in this version.\n");
    ChangeState("MainMenu");
}
void HostJoinState::update(float) {}
void HostJoinState::exit() {}
void HostJoinState::Draw() {}
