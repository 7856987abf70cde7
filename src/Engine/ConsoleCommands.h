#pragma once
#include <functional>
#include <string>

// What the console commands need from the rest of the engine; the frame loop fills these in.
struct ConsoleCommandHooks {
    std::function<void()> quit;
    std::function<void()> restartState;            // exit() then enter() on the current state
    std::function<bool()> hasState;
    std::function<bool()> isConnectedClient;
    std::function<bool()> isConnectedHost;
    std::function<void()> sendRestartToPeer;
    std::function<void()> toggleFullscreen;
};

extern ConsoleCommandHooks consoleHooks;

// Runs one command line; false when it names no command (nothing happens then).
bool ExecuteConsoleCommand(const std::string& line);
