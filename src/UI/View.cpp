#include "UI/View.h"

#include <GL/glew.h>

#include "GameObjects/GameObjectManager.h"
#include "Graphics/Texture.h"
#include "UI/InterfaceLook.h"
#include "UI/UIRoot.h"

namespace UI {

BEDROCK_DEFINE_CLASS(View, Bedrock::Object)

View::View() { BEDROCK_SET_CLASS(View); }

View::~View() {
    ForgetView(this);
    std::vector<View*> owned;
    owned.swap(children);
    for (View* child : owned) GameObjectManager::Delete(child);
}

void View::SetFrame(float x_, float y_, float width_, float height_) {
    x = x_;
    y = y_;
    width = width_;
    height = height_;
}

void View::Update(float mouseX, float mouseY, int buttons) {
    // By index: a delegate called below may append views to this one.
    for (size_t i = 0; i < children.size(); ++i) {
        View* child = children[i];
        if (child != nullptr && child->enabled)
            child->Update(mouseX - child->x, mouseY - child->y, buttons);
    }
}

void View::AbsolutePosition(float& ax, float& ay) const {
    ax = 0;
    ay = 0;
    for (const View* v = this; v != nullptr; v = v->parent) {
        ax += v->x;
        ay += v->y;
    }
}

void View::Show() {
    enabled = true;
    hidden = false;
}

void View::Hide() {
    enabled = false;
    hidden = true;
}

void View::DrawQuad(float ax, float ay) {
    // Blended with alpha 0 the quad leaves every pixel as it was: skip the fill. Containers
    // and clear overlays cover the whole window, and a software renderer pays for each.
    if (color.a <= 0) {
        glDisable(GL_CULL_FACE);
        return;
    }
    // An untextured view must not pick up whatever texture the last drawing left bound.
    Texture* texture = image.empty() ? nullptr : CachedImage(image);
    if (texture)
        texture->Bind();
    else
        glBindTexture(GL_TEXTURE_2D, 0);
    const QuadPlace where = PlaceQuad(*this, ax, ay);
    const CanvasRect& place = where.place;
    const TextureCrop& crop = where.crop;
    glMatrixMode(GL_MODELVIEW);
    glPushMatrix();
    if (!preTransformIsIdentity) glMultMatrixf(preTransform.m);
    glTranslatef(place.x + place.width / 2, -place.y - place.height / 2, 0);
    glScalef(place.width, place.height, 0);
    if (!postTransformIsIdentity) glMultMatrixf(postTransform.m);
    glColor4f(color.r, color.g, color.b, color.a);
    // An opaque quad replaces what is under it: blending would read every pixel for nothing.
    const bool skipBlend = drawShortcuts && glIsEnabled(GL_BLEND) && QuadIsOpaque(*this);
    if (skipBlend) glDisable(GL_BLEND);
    const float u0 = crop.u0 * texExtentU, u1 = crop.u1 * texExtentU;
    const float v0 = crop.v0 * texExtentV, v1 = crop.v1 * texExtentV;
    glBegin(GL_QUADS);
    glTexCoord2f(u0, v0);
    glVertex2f(-0.5f, 0.5f);
    glTexCoord2f(u0, v1);
    glVertex2f(-0.5f, -0.5f);
    glTexCoord2f(u1, v1);
    glVertex2f(0.5f, -0.5f);
    glTexCoord2f(u1, v0);
    glVertex2f(0.5f, 0.5f);
    glEnd();
    if (skipBlend) glEnable(GL_BLEND);
    glPopMatrix();
    glBindTexture(GL_TEXTURE_2D, 0);
    glDisable(GL_CULL_FACE);
}

void View::DrawLabel() {
    if (label.empty()) return;
    const Font* font = GetLabelFont(height);
    if (font == nullptr) return;
    glBindTexture(GL_TEXTURE_2D, font->texture);
    const float colour[4] = {textColor.r, textColor.g, textColor.b, textColor.a};
    const LabelPlace place = PlaceLabel(*this, *font);
    DrawScaledText(label, *font, place.scale, place.x, -place.y, colour, colour);
    glBindTexture(GL_TEXTURE_2D, 0);
}

void View::DrawOwn() {
    if (glUseProgram) glUseProgram(0);
    glEnable(GL_TEXTURE_2D);
    glEnable(GL_CULL_FACE);
    float ax, ay;
    AbsolutePosition(ax, ay);
    DrawQuad(ax, ay);
    DrawLabel();
}

void View::Draw() {
    DrawOwn();
    for (size_t i = 0; i < children.size(); ++i) {
        View* child = children[i];
        if (child != nullptr && !child->hidden) child->Draw();
    }
}

}  // namespace UI
