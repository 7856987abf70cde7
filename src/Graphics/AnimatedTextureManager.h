#pragma once

// Effects of the match; the effect work fills this in.
class AnimatedTextureManager {
public:
    void Update(double dt);
    void Draw();
    void DeactivateAll();
};
