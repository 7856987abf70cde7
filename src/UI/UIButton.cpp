/*
 * Drives a button through three states, normal, hover and clicked, and reports the transitions to
 * its delegate. Update stores the pointer and button mask, lets the current state's update act on
 * them, then passes the pointer on to the child views. Entering a state sets the colours that View
 * later draws with.
 */
#include "UI/UIButton.h"

#include "Engine/Input.h"

namespace {

constexpr int kLeftButtonOnly = 1;  // SDL button mask of the left button alone

bool LeftWentDown() { return Input.ButtonClicked(MOUSE_LEFT); }

class ButtonNormal : public State<UIButton> {
public:
    void enter(UIButton* b) override { b->ApplyColors(b->normalColor, b->normalTextColor); }
    void update(UIButton* b) override;
};

class ButtonHover : public State<UIButton> {
public:
    void enter(UIButton* b) override;
    void update(UIButton* b) override;
};

class ButtonClicked : public State<UIButton> {
public:
    void enter(UIButton* b) override;
    void update(UIButton* b) override;
};

// Shared by all buttons, so the states hold no data of their own; IsNormal and its siblings
// compare these addresses.
ButtonNormal normalState;
ButtonHover hoverState;
ButtonClicked clickedState;

void ButtonNormal::update(UIButton* b) {
    if (b->PointerInside()) b->stateMachine.ChangeState(&hoverState);
}

void ButtonHover::enter(UIButton* b) {
    b->ApplyColors(b->hoverColor, b->hoverTextColor);
    // Coming back from a press is no new hover: the pointer never left the button in between.
    if (b->stateMachine.previous != &clickedState && b->delegate) b->delegate->OnButtonHover(b);
}

void ButtonHover::update(UIButton* b) {
    if (b->PointerInside()) {
        if (LeftWentDown()) b->stateMachine.ChangeState(&clickedState);
        return;
    }
    if (b->delegate) b->delegate->OnButtonLeave(b);
    b->stateMachine.ChangeState(&normalState);
}

void ButtonClicked::enter(UIButton* b) {
    b->ApplyColors(b->clickedColor, b->clickedTextColor);
    if (b->delegate) b->delegate->OnButtonPress(b);
}

void ButtonClicked::update(UIButton* b) {
    if (b->mouseButtons == kLeftButtonOnly) return;
    if (b->PointerInside()) {
        // The state moves first, so OnButtonClick finds the button already in hover.
        b->stateMachine.ChangeState(&hoverState);
        if (b->delegate) b->delegate->OnButtonClick(b);
    } else {
        b->stateMachine.ChangeState(&normalState);
    }
}

}  // namespace

BEDROCK_DEFINE_CLASS(UIButton, UI::View)

UIButton::UIButton() {
    BEDROCK_SET_CLASS(UIButton);
    stateMachine.ChangeState(&normalState);
}

void UIButton::SetDelegate(Delegate* newDelegate) {
    delegate = newDelegate;
    // The delegate is stored before this, so entering hover here can already call its
    // OnButtonHover.
    stateMachine.ChangeState(PointerInside() ? static_cast<State<UIButton>*>(&hoverState)
                                             : &normalState);
}

void UIButton::Update(float x_, float y_, int buttons) {
    mouseX = x_;
    mouseY = y_;
    mouseButtons = buttons;
    if (stateMachine.current) stateMachine.current->update(this);
    UI::View::Update(x_, y_, buttons);
}

bool UIButton::PointerInside() const {
    // View::Update subtracts each child's x and y on the way down, so the pointer is relative to
    // the button's own corner.
    return mouseX >= 0 && mouseX <= width && mouseY >= 0 && mouseY <= height;
}

void UIButton::ApplyColors(const UI::Color& background, const UI::Color& text) {
    color = background;
    textColor = text;
}

bool UIButton::IsNormal() const { return stateMachine.current == &normalState; }
bool UIButton::IsHover() const { return stateMachine.current == &hoverState; }
bool UIButton::IsClicked() const { return stateMachine.current == &clickedState; }
