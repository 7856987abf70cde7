#include "UI/UIButton.h"

BEDROCK_DEFINE_CLASS(UIButton, UI::View)
UIButton::UIButton() { BEDROCK_SET_CLASS(UIButton); }
