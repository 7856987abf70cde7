#include "ReplayPacer.h"

void ReplayPacer::SetSpeed(int wanted) {
    for (int s : kSpeeds)
        if (s == wanted) speed = wanted;
}

void ReplayPacer::TogglePause() { mode = mode == Mode::Paused ? Mode::Playing : Mode::Paused; }

void ReplayPacer::Step(bool actionUnderway) {
    mode = Mode::Stepping;
    stepBegun = actionUnderway;
}

bool ReplayPacer::MayBeginAction() {
    switch (mode) {
        case Mode::Playing: return true;
        case Mode::Paused: return false;
        case Mode::Stepping:
            if (!stepBegun) {
                stepBegun = true;
                return true;
            }
            mode = Mode::Paused;
            return false;
    }
    return false;
}

std::string ReplayPacer::Status() const {
    if (Paused()) return "Replay paused";
    if (Stepping()) return "Replay step";
    return "Replay " + std::to_string(speed) + "x";
}
