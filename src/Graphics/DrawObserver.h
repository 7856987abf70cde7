#pragma once
#include <vector>

namespace Bedrock {

// Something that draws into the 3D scene each frame (the splash screen, the match).
class DrawObserver {
public:
    virtual void Draw() = 0;
    virtual ~DrawObserver() = default;
};

}  // namespace Bedrock

extern std::vector<Bedrock::DrawObserver*> drawObservers;
void AddDrawObserver(Bedrock::DrawObserver* observer);
void RemoveDrawObserver(Bedrock::DrawObserver* observer);
