#pragma once
// Widgets of the match HUD.
#include "UIHealthBar.h"
#include "UIMarbles.h"
#include "UIPawnCondition.h"
#include "UIPawnProfileView.h"
#include "UIPawnStack.h"
