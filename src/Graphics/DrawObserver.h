#pragma once
#include <vector>

namespace Bedrock {

// Something that draws into the 3D scene each frame (the splash screen, the match).
class DrawObserver {
public:
    virtual void Draw() = 0;
    // Whether Draw would change a pixel this frame. When no observer would and no effect is
    // alive, the frame leaves out the off-screen target and the final pass.
    virtual bool DrawsThisFrame() const { return true; }
    // Whether Draw starts by covering the whole scene (clearing it, or putting back a kept
    // picture of it): when the first observer does, the frame does not clear it before.
    virtual bool ClearsScene() const { return false; }
    virtual ~DrawObserver() = default;
};

}  // namespace Bedrock

extern std::vector<Bedrock::DrawObserver*> drawObservers;
void AddDrawObserver(Bedrock::DrawObserver* observer);
void RemoveDrawObserver(Bedrock::DrawObserver* observer);
