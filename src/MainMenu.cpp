#include "MainMenu.h"

void MainMenu::enter() {}
void MainMenu::update(float) {}
void MainMenu::exit() {}
void MainMenu::Draw() {}
