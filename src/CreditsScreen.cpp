#include "CreditsScreen.h"

void CreditsScreen::enter() {}
void CreditsScreen::update(float) {}
void CreditsScreen::exit() {}
void CreditsScreen::Draw() {}
