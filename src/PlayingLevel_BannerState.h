// Shared by the substates that show one picture across the screen for a while and fade
// it in and out (objective, deployment, turn banners).
#pragma once
#include <string>

#include "Engine/StateMachine.h"
#include "UI/View.h"

class PlayingLevel;

class PlayingLevel_BannerState : public State<PlayingLevel> {
protected:
    // A "UIView" showing the texture, transparent at first, added as the last child of "main".
    void ShowBanner(PlayingLevel* level, const std::string& texture, float x, float y, float width, float height);
    // The banner across the whole width given, centred on the window's height.
    void ShowCentredBanner(PlayingLevel* level, const std::string& texture, float width, float height);
    void SetBannerAlpha(float alpha);
    // A line of text across the banner, `top` pixels below its top edge, that fades with it.
    void SetBannerCaption(const std::string& text, const UI::Color& colour, float top, float height);
    // Counts this frame and fades the banner in and out over `length` seconds; true once
    // the time is up or the player has clicked, and then the banner is left as it was.
    bool BannerTimeUp(PlayingLevel* level, float length, float fade);
    // Takes the banner out of "main" and destroys it.
    void RemoveBanner(PlayingLevel* level);

public:
    void exit(PlayingLevel* level) override { RemoveBanner(level); }
    // Drops the banner without reading it: it went with the layout it stood in.
    void Forget() { banner = caption = captionWords = nullptr; }

    UI::View* banner = nullptr;
    UI::View* caption = nullptr;       // a plate, child of the banner
    UI::View* captionWords = nullptr;  // its text, child of the plate
    float elapsed = 0;
};
