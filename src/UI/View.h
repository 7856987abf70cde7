#pragma once
#include <string>
#include <vector>

#include "Engine/Math.h"
#include "GameObjects/Object.h"

namespace UI {

struct Color {
    float r = 1, g = 1, b = 1, a = 1;
    bool operator==(const Color& o) const { return r == o.r && g == o.g && b == o.b && a == o.a; }
};

// A rectangle of the user interface with children. Positions are relative to the parent's
// top-left corner, in pixels, y growing downwards.
class View : public Bedrock::Object {
public:
    BEDROCK_DECLARE_CLASS()
    View();
    // Deletes every child through the object registry.
    ~View() override;

    virtual void SetFrame(float x, float y, float width, float height);
    // Mouse position relative to this view's top-left corner and the SDL button mask.
    virtual void Update(float mouseX, float mouseY, int buttons);
    // Every view draws the same way: its quad, its label, then its visible children.
    void Draw();
    // Its own quad and label, without the children.
    void DrawOwn();

    // Sum of the (x, y) of this view and every ancestor.
    void AbsolutePosition(float& ax, float& ay) const;
    // Screens show and hide views with both flags together.
    void Show();
    void Hide();

    View* parent = nullptr;
    std::vector<View*> children;
    float x = 0, y = 0;
    float width = 1, height = 1;
    Color color{1, 1, 1, 1};
    Color textColor{0, 0, 0, 1};
    std::string label;
    std::string image;
    bool enabled = true;
    bool hidden = false;
    float texExtentU = 1, texExtentV = 1;
    Mat4 preTransform;
    bool preTransformIsIdentity = true;
    Mat4 postTransform;
    bool postTransformIsIdentity = true;

private:
    void DrawQuad(float ax, float ay);
    void DrawLabel();
};

}  // namespace UI
