#pragma once
#include <cstdint>

namespace tinyxml2 {
class XMLDocument;
}

// The clip player of one unit: which stretch of its mesh's long baked animation plays.
// One prototype per unit class is read from the class's animation-set file and copied
// into every unit. Clip 1 is the idle loop.
class AnimationSet {
public:
    static constexpr int kClipCount = 17;
    static constexpr float kFramesPerSecond = 30.0f;
    static constexpr int kIdleClip = 1;

    // Reads root "animset" ("frames") and the "start"/"end" frames of clips 0 to 16 from
    // its children in document order; false when the document has no "animset".
    bool Load(const tinyxml2::XMLDocument& document);
    // Advances the time; at the end of the current clip loops it or moves on to the clip
    // that follows it.
    void Update(float dt);

    // Plays a clip from its start (clips outside 0 to 16 are ignored).
    void SetClip(int clip);
    // As SetClip, unless the clip already plays.
    void SwitchToClip(int clip);
    void SetTime(float seconds) { currentTime = seconds; }
    int GetClip() const { return currentClip; }
    float GetTime() const { return currentTime; }
    float ClipStart(int clip) const { return clip >= 0 && clip < kClipCount ? clipStart[clip] : 0.0f; }
    float ClipEnd(int clip) const { return clip >= 0 && clip < kClipCount ? clipEnd[clip] : 0.0f; }

    int currentClip = 0;
    float currentTime = 0;
    float clipStart[kClipCount] = {};
    float clipEnd[kClipCount] = {};
    uint32_t frames = 0;
    float duration = 0;
};

// Called when the wing-strike clip (16) ends: the effects switch off the first running
// "ShockWave" that follows no unit. Set by the effect manager; empty until then.
extern void (*onWingStrikeClipEnd)();
