#pragma once

// Effects of the match; the effect work fills this in.
class SpriteEffectManager {
public:
    void Update(double dt);
    void Draw();
    void DeactivateAll();
};
