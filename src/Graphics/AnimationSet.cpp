/*
 * Plays one stretch of a long animation at a time, with times in seconds. Load turns frame numbers
 * into clip bounds, Update moves currentTime forward and decides what follows a clip's end, and
 * SetClip is where a clip change rewinds the time.
 */
#include "Graphics/AnimationSet.h"

#include <tinyxml2.h>

#include "Engine/Log.h"

void (*onWingStrikeClipEnd)() = nullptr;

namespace {

bool IsLoopingClip(int clip) { return clip == 1 || clip == 6 || clip == 7 || clip == 12 || clip == 14; }

}  // namespace

bool AnimationSet::Load(const tinyxml2::XMLDocument& document) {
    const tinyxml2::XMLElement* root = document.FirstChildElement("animset");
    if (root == nullptr) return false;
    frames = root->UnsignedAttribute("frames", 0);
    duration = float(frames) / kFramesPerSecond;
    int clip = 0;
    // Extra children past the last clip are ignored, and clips without a child keep the bounds
    // they had.
    for (const tinyxml2::XMLElement* e = root->FirstChildElement(); e && clip < kClipCount;
         e = e->NextSiblingElement(), ++clip) {
        // start x (frames / 30) / frames, which is frame / 30 (and stays finite for 0 frames).
        clipStart[clip] = e->FloatAttribute("start", 0) / kFramesPerSecond;
        clipEnd[clip] = e->FloatAttribute("end", 0) / kFramesPerSecond;
    }
    if (clip < kClipCount) Log(LOG_WARNING, "Warning: Insufficient animation tracks!\r\n");
    return true;
}

void AnimationSet::SetClip(int clip) {
    if (clip < 0 || clip >= kClipCount) return;
    currentClip = clip;
    currentTime = clipStart[clip];
}

void AnimationSet::SwitchToClip(int clip) {
    if (currentClip != clip) SetClip(clip);
}

void AnimationSet::Update(float dt) {
    currentTime += dt;
    if (currentClip < 0 || currentClip >= kClipCount) currentClip = kIdleClip;
    const float start = clipStart[currentClip];
    const float end = clipEnd[currentClip];
    if (!(currentTime > end)) return;
    // Looping keeps the overshoot: with a clip from 2.0 to 3.0 s, a time of 3.02 becomes 2.02.
    if (IsLoopingClip(currentClip)) {
        if (currentTime < start)
            currentTime += end - start;
        else if (currentTime > end)
            currentTime -= end - start;
        return;
    }
    // Clips 11 and 13 lead into the looping clips 12 and 14; the others fall back to idle.
    switch (currentClip) {
        case 11: SwitchToClip(12); break;
        case 13: SwitchToClip(14); break;
        case 16:
            if (onWingStrikeClipEnd) onWingStrikeClipEnd();
            SetClip(kIdleClip);
            break;
        default: SwitchToClip(kIdleClip); break;
    }
}
