#include "Engine/FramePresenter.h"

#include <GL/glew.h>

#include "Engine/Console.h"
#include "Engine/Engine.h"
#include "Graphics/AnimatedTextureManager.h"
#include "Graphics/DrawObserver.h"
#include "Graphics/Renderer.h"
#include "Graphics/SpriteEffectManager.h"
#include "UI/InterfaceLayer.h"
#include "UI/InterfaceLook.h"
#include "UI/UIRoot.h"

FramePresenter framePresenter;
FramePassProbe framePassProbe = nullptr;

namespace {

bool eventsThisFrame = false;
bool repaintRequested = true;
// The look of the interface on screen, valid while the last drawn frame had no scene.
bool interfaceOnScreen = false;
uint64_t lookOnScreen = 0;

bool FirstObserverClearsScene() { return !drawObservers.empty() && drawObservers.front()->ClearsScene(); }

void DrawScene() {
    renderer.BeginScene(!FirstObserverClearsScene());
    MarkFramePass("3D target");
    for (Bedrock::DrawObserver* observer : drawObservers) observer->Draw();
    MarkFramePass("scene");
    glEnable(GL_BLEND);
    glBlendFunc(GL_SRC_ALPHA, GL_ONE);
    if (engine.animatedTextures) engine.animatedTextures->Draw();
    glBlendFunc(GL_SRC_ALPHA, GL_ONE_MINUS_SRC_ALPHA);
    if (engine.spriteEffects) engine.spriteEffects->Draw();
    if (glBindFramebuffer) glBindFramebuffer(GL_FRAMEBUFFER, 0);
    glPopAttrib();
    glFlush();
    MarkFramePass("effects");
    renderer.DrawFinalPass();
    MarkFramePass("final pass");
}

void PresentWithScene() {
    DrawScene();
    if (glUseProgram) glUseProgram(0);
    if (framePresenter.fullComposition) {
        UI::UpdateAndDrawUserInterface();
    } else {
        UI::UpdateUserInterface();
        if (!UI::DrawInterfaceLayer()) UI::DrawUserInterface();
    }
    MarkFramePass("HUD");
    interfaceOnScreen = false;
}

// Nothing has changed since the picture on screen was drawn, and nothing may have spoilt it.
bool PictureStillCurrent(uint64_t look) {
    return interfaceOnScreen && look == lookOnScreen && !repaintRequested && !eventsThisFrame && !console.visible &&
           !engine.windowSettings.rebuildPending;
}

// The window was cleared (to opaque black, which is what the final pass of an empty scene
// shows) at the start of the frame; the interface goes straight onto it.
bool PresentInterfaceOnly() {
    UI::UpdateUserInterface();
    const uint64_t look = UI::InterfaceLook();
    if (PictureStillCurrent(look)) return false;
    if (glUseProgram) glUseProgram(0);
    UI::DrawUserInterface();
    interfaceOnScreen = true;
    lookOnScreen = look;
    return true;
}

}  // namespace

void NoteFrameEvent(const SDL_Event&) { eventsThisFrame = true; }

void RequestRepaint() { repaintRequested = true; }

bool SceneWouldDraw() {
    if (engine.animatedTextures && engine.animatedTextures->AnyActive()) return true;
    if (engine.spriteEffects && engine.spriteEffects->AnyActive()) return true;
    for (const Bedrock::DrawObserver* observer : drawObservers)
        if (observer->DrawsThisFrame()) return true;
    return false;
}

bool PresentFrame() {
    MarkFramePass("update");
    UI::drawShortcuts = !framePresenter.fullComposition;
    const bool scene = framePresenter.fullComposition || SceneWouldDraw();
    bool drawn = true;
    if (scene)
        PresentWithScene();
    else
        drawn = PresentInterfaceOnly();
    eventsThisFrame = false;
    if (drawn) repaintRequested = false;
    framePresenter.lastFrameDrawn = drawn;
    framePresenter.lastFrameHadScene = scene;
    (drawn ? framePresenter.framesDrawn : framePresenter.framesSkipped) += 1;
    return drawn;
}
