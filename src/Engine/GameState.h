#pragma once
#include <string>

#include "GameObjects/Object.h"

namespace Bedrock {

// A screen or the match. Created by factory name; asks the engine for the next one by name.
class GameState : public Object {
public:
    BEDROCK_DECLARE_CLASS()
    GameState();

    virtual void enter() = 0;
    virtual void update(float dt) = 0;
    virtual void exit() = 0;

    struct Transition {
        bool pending;
        std::string previousName;
        std::string nextName;
    };

    // Takes effect at the engine's state-change step of the same frame.
    void ChangeState(const std::string& stateName);
    Transition GetTransition() const { return {pending, previousStateName, nextStateName}; }

    bool pending = false;
    std::string previousStateName;
    std::string nextStateName;
};

}  // namespace Bedrock
