#include "PlayingLevel.h"

#include "Engine/Log.h"

// Not built yet: say so and go back to the main menu.
void PlayingLevel::enter() {
    Log(LOG_WARNING, "PlayingLevel is not available in this version.\n");
    ChangeState("MainMenu");
}
void PlayingLevel::update(float) {}
void PlayingLevel::exit() {}
void PlayingLevel::Draw() {}
