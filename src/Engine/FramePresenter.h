#pragma once
#include <SDL.h>

#include <cstdint>

// The drawing half of a frame: the 3D scene through the off-screen target and the final
// pass, then the interface; or, when no draw observer would draw and no effect is alive,
// the interface straight onto the cleared window. A front-end picture that has not changed
// since it was last shown is not drawn again (and the buffers are not swapped).
struct FramePresenter {
    // Test switch: every frame takes the full path and draws every view the plain way (not
    // through the interface's kept picture).
    bool fullComposition = false;

    // Counters for tests and benchmarks.
    uint64_t framesDrawn = 0;
    uint64_t framesSkipped = 0;
    bool lastFrameDrawn = false;
    bool lastFrameHadScene = false;
};

extern FramePresenter framePresenter;

// Called for every event of the frame: any event (input, expose, focus) makes the frame draw.
void NoteFrameEvent(const SDL_Event& event);
// Forces the next frame to draw (after a mode change, a lost window picture).
void RequestRepaint();
// Whether the scene needs the off-screen target this frame.
bool SceneWouldDraw();
// Runs the drawing steps of the frame (scene, effects, final pass, interface); returns
// whether anything was drawn, that is whether the frame must be swapped.
bool PresentFrame();

// Benchmarks time the passes of a frame: when a probe is set, every pass ends with a call
// naming it ("update" before the drawing, "3D target", "scene", "effects", "final pass",
// "HUD"; a scene may mark its own parts in between). Unset, marking costs one test.
using FramePassProbe = void (*)(const char* pass);
extern FramePassProbe framePassProbe;
inline void MarkFramePass(const char* pass) {
    if (framePassProbe) framePassProbe(pass);
}
