#include "SplashScreen.h"

void SplashScreen::enter() {}
void SplashScreen::update(float) {}
void SplashScreen::exit() {}
void SplashScreen::Draw() {}
