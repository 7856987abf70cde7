#pragma once
#include "Engine/StateMachine.h"
#include "UI/View.h"

// A view that changes colour on hover and press and tells its delegate about hover, leave,
// press and click. A click needs the left button to go down and come up over the button.
class UIButton : public UI::View {
public:
    BEDROCK_DECLARE_CLASS()
    UIButton();

    class Delegate {
    public:
        virtual void OnButtonHover(UIButton*) {}
        virtual void OnButtonLeave(UIButton*) {}
        virtual void OnButtonPress(UIButton*) {}
        virtual void OnButtonClick(UIButton*) {}
        virtual ~Delegate() = default;
    };

    // Stores the delegate, then takes Hover when the last pointer position is inside, else
    // Normal.
    void SetDelegate(Delegate* delegate);
    void Update(float mouseX, float mouseY, int buttons) override;

    // Edges count as inside.
    bool PointerInside() const;
    void ApplyColors(const UI::Color& background, const UI::Color& text);
    bool IsNormal() const;
    bool IsHover() const;
    bool IsClicked() const;

    Delegate* delegate = nullptr;
    StateMachine<UIButton> stateMachine{this};
    // No position received yet counts as outside.
    float mouseX = -1, mouseY = -1;
    int mouseButtons = 0;
    UI::Color normalColor{1, 1, 1, 1}, normalTextColor{0, 0, 0, 1};
    UI::Color hoverColor{0.8f, 0.8f, 0.8f, 1}, hoverTextColor{0, 0, 0, 1};
    UI::Color clickedColor{0.6f, 0.6f, 0.6f, 1}, clickedTextColor{0, 0, 0, 1};
};
