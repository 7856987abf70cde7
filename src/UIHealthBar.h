// A bar that shows a fraction with a trail marking the damage just taken.
#pragma once
#include "UI/View.h"

class UIHealthBar : public UI::View {
public:
    BEDROCK_DECLARE_CLASS()
    UIHealthBar();

    enum Direction : unsigned { kFromLeft = 0, kFromRight = 1 };

    // Sets the frame, the half-transparent black background and builds the trail and the
    // fill (drawn over the trail), both covering the whole bar.
    void Init(unsigned direction, float x, float y, float width, float height);
    // The fill jumps to v; when v is lower than before, the trail starts shrinking from the
    // old value towards v.
    void SetValue(float v);
    // Fill and trail both jump to v; no trail animation.
    void SetValueNow(float v);
    // The trail shrinks by a fixed 0.02 each frame until it meets the fill.
    void Update(float mouseX, float mouseY, int buttons) override;

    void SetFillColor(const UI::Color& c);
    void SetTrailColor(const UI::Color& c);

    float value = 1;
    float trailValue = 1;
    UI::View* fill = nullptr;
    UI::View* trail = nullptr;
    unsigned direction = kFromLeft;
    bool animating = false;

private:
    void FrameFor(UI::View* part, float v);
};
