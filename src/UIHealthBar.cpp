/*
 * Draws a fraction as two coloured child views, the fill in front of a trail. Init must run first,
 * since it creates both parts; until then a new value changes only numbers. SetValue resizes the
 * fill at once and leaves the trail's frame to Update, which closes the gap frame by frame.
 */
#include "UIHealthBar.h"

#include "GameObjects/GameObjectManager.h"
#include "UI/UIRoot.h"

namespace {

constexpr float kTrailStepPerFrame = 0.02f;

UI::View* MakeBarPart(UI::View* bar, const UI::Color& colour) {
    UI::View* part = GameObjectManager::CreateAs<UI::View>("UIView");
    if (part == nullptr) return nullptr;
    part->SetFrame(0, 0, bar->width, bar->height);
    part->color = colour;
    UI::AddChild(bar, part);
    return part;
}

}  // namespace

BEDROCK_DEFINE_CLASS(UIHealthBar, UI::View)

UIHealthBar::UIHealthBar() { BEDROCK_SET_CLASS(UIHealthBar); }

void UIHealthBar::Init(unsigned direction_, float x_, float y_, float width_, float height_) {
    // A second Init replaces the parts of the first.
    UI::RemoveChild(this, fill);
    UI::RemoveChild(this, trail);
    // The parts copy the bar's size when they are made, so the frame is set first.
    SetFrame(x_, y_, width_, height_);
    color = {0, 0, 0, 0.5f};
    trail = MakeBarPart(this, {1, 0.25f, 0, 1});
    fill = MakeBarPart(this, {1, 1, 0, 1});
    direction = direction_;
}

void UIHealthBar::FrameFor(UI::View* part, float v) {
    if (part == nullptr) return;
    // From the right, the right edge stays fixed: width 200 and v 0.25 give x 150 and width 50.
    if (direction == kFromRight)
        part->SetFrame((1 - v) * width, 0, v * width, height);
    else
        part->SetFrame(0, 0, v * width, height);
}

void UIHealthBar::SetValue(float v) {
    animating = false;
    // The trail restarts from the last value, not from where it had shrunk to: after 1 and 0.8, a
    // change to 0.5 while the trail stands at 0.9 puts it at 0.8.
    if (value > v) {
        animating = true;
        trailValue = value;
    } else {
        trailValue = v;
    }
    value = v;
    FrameFor(fill, v);
}

void UIHealthBar::SetValueNow(float v) {
    value = trailValue = v;
    animating = false;
    FrameFor(fill, v);
    FrameFor(trail, v);
}

void UIHealthBar::Update(float mouseX, float mouseY, int buttons) {
    if (animating && value < trailValue) {
        trailValue -= kTrailStepPerFrame;
        // A step can pass the value, so an overshoot is cut back to it.
        if (trailValue < value) {
            trailValue = value;
            animating = false;
        }
        FrameFor(trail, trailValue);
    }
    UI::View::Update(mouseX, mouseY, buttons);
}

void UIHealthBar::SetFillColor(const UI::Color& c) {
    if (fill) fill->color = c;
}

void UIHealthBar::SetTrailColor(const UI::Color& c) {
    if (trail) trail->color = c;
}
