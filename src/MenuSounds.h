#pragma once
#include "UI/UIButton.h"

class Sound;

// The front end's button sounds: a soft tick when the pointer comes over a button and a
// click when it is pressed. Loaded when a screen is entered and freed when it is left;
// without an audio device nothing loads and nothing plays.
class MenuSounds {
public:
    MenuSounds() = default;
    ~MenuSounds();
    MenuSounds(const MenuSounds&) = delete;
    MenuSounds& operator=(const MenuSounds&) = delete;

    void Load();
    void Free();
    void Hover();
    void Press();
    bool Loaded() const { return hover != nullptr || press != nullptr; }

private:
    Sound* hover = nullptr;
    Sound* press = nullptr;
};

// File names of the two sounds in the sound folder.
extern const char* const kButtonHoverSound;
extern const char* const kButtonPressSound;
