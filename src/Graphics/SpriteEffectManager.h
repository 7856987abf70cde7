#pragma once

// Effects of the match; the effect work fills this in.
class SpriteEffectManager {
public:
    void Update(double dt);
    void Draw();
    void DeactivateAll();
    // Whether any effect is alive and would draw this frame.
    bool AnyActive() const;
};
