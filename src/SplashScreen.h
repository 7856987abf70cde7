#pragma once
#include "Engine/GameState.h"
#include "Graphics/DrawObserver.h"
#include "UI/UIButton.h"
#include "UI/View.h"

class Music;

// Two logos with white fades over ten seconds, then the main menu. A click skips to the
// end of the current phase.
class SplashScreen : public Bedrock::GameState, public Bedrock::DrawObserver {
public:
    void enter() override;
    void update(float dt) override;
    void exit() override;
    void Draw() override;
    // The white page of the layout hides the white clear; it only shows without one.
    bool DrawsThisFrame() const override;
};

// What the splash shows at time t, and where a click in that phase jumps to.
struct SplashLook {
    bool setsLogos;       // the phase fixes which logo shows
    bool kestrelShown;    // when it does: the studio logo (else the team logo)
    bool setsOverlay;     // the phase sets the overlay colour
    UI::Color overlay;
    float clickTarget;    // timer value after a click; negative: a click does nothing
};
SplashLook SplashLookAt(float t);
constexpr float kSplashLength = 10.0f;

// u² (3 − 2u), without clamping.
inline float FadeEase(float u) { return u * u * (3 - 2 * u); }

// Engine-wide front-end values.
extern float splashTimer;
extern Music* splashMusic;   // kept after the splash ends; null when the track is missing
extern bool menuFadePending; // the menu fades in from black only the first time
