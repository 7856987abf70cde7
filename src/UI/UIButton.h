#pragma once
#include "UI/View.h"

class UIButton : public UI::View {
public:
    BEDROCK_DECLARE_CLASS()
    UIButton();
    class Delegate {
    public:
        virtual void OnButtonClick(UIButton*) {}
        virtual ~Delegate() = default;
    };
};
