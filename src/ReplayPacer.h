// The pace of a replay: its speed (1x, 2x or 4x), pausing, and stepping one action at a time.
// The match's clock runs at the speed while playing and stands still while paused; a step
// lets the next action be carried out and played out, then pauses again before the one after.
#pragma once
#include <string>

class ReplayPacer {
public:
    static constexpr int kSpeeds[] = {1, 2, 4};

    // 1, 2 or 4; any other speed is ignored.
    void SetSpeed(int speed);
    int Speed() const { return speed; }
    void TogglePause();
    void Pause() { mode = Mode::Paused; }
    void Play() { mode = Mode::Playing; }
    // One action more, then paused (also when playing). An action already under way when the
    // step is asked for is that one action.
    void Step(bool actionUnderway = false);
    bool Paused() const { return mode == Mode::Paused; }
    bool Stepping() const { return mode == Mode::Stepping; }

    // The seconds of match time a frame of dt seconds carries: none while paused.
    float MatchTime(float dt) const { return Paused() ? 0.0f : dt * float(speed); }
    // Asked each time the next action could begin: whether it may now. A step lets one begin;
    // the question after it pauses the replay.
    bool MayBeginAction();

    // "Replay 2x", "Replay paused", "Replay step".
    std::string Status() const;

private:
    enum class Mode { Playing, Paused, Stepping };
    Mode mode = Mode::Playing;
    int speed = 1;
    bool stepBegun = false;
};
