/*
 * Loads two button sounds with their volumes set once, and restarts them on each hover or press.
 * Load frees the earlier pair first and Free resets the pointers, so both may be called repeatedly
 * and the destructor may follow a Free. A sound that did not load is skipped when played.
 */
#include "MenuSounds.h"

#include "Audio/AudioSystem.h"
#include "Engine/Config.h"

const char* const kButtonHoverSound = "ui_hover.wav";
const char* const kButtonPressSound = "ui_click.wav";

namespace {

constexpr float kHoverVolume = 0.45f;
constexpr float kPressVolume = 0.8f;

Sound* LoadButtonSound(const char* file, float volume) {
    if (!AudioAvailable()) return nullptr;
    Sound* sound = CreateSound(SoundPath(file));
    if (sound) sound->SetVolume(volume);
    return sound;
}

void PlayAgain(Sound* sound) {
    if (sound == nullptr) return;
    // A quick pass over several buttons restarts the sound rather than waiting for it.
    sound->StopChannel();
    Play(sound);
}

}  // namespace

MenuSounds::~MenuSounds() { Free(); }

void MenuSounds::Load() {
    Free();
    hover = LoadButtonSound(kButtonHoverSound, kHoverVolume);
    press = LoadButtonSound(kButtonPressSound, kPressVolume);
}

void MenuSounds::Free() {
    if (hover) DestroySound(hover);
    if (press) DestroySound(press);
    hover = press = nullptr;
}

void MenuSounds::Hover() { PlayAgain(hover); }
void MenuSounds::Press() { PlayAgain(press); }
