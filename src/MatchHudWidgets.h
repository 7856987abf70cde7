#pragma once
#include "UI/View.h"

// Widgets of the match HUD; the HUD work fills them in.
#define CLANGAMBIT_HUD_WIDGET(Cls)       \
    class Cls : public UI::View {        \
    public:                              \
        BEDROCK_DECLARE_CLASS()          \
        Cls();                           \
    };
CLANGAMBIT_HUD_WIDGET(UIPawnCondition)
CLANGAMBIT_HUD_WIDGET(UIPawnStack)
CLANGAMBIT_HUD_WIDGET(UIHealthBar)
CLANGAMBIT_HUD_WIDGET(UIMarbles)
CLANGAMBIT_HUD_WIDGET(UIPawnProfileView)
#undef CLANGAMBIT_HUD_WIDGET
