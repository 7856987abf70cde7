#pragma once
#include <string>

// The two options the game answers: "--help" prints how to start it and "--version" its
// version, and the program then ends with status 0. Every other argument is ignored.
// Returns true when an option was answered.
bool HandleCommandLine(int argc, char** argv);

std::string UsageText();
std::string VersionText();
// The bare version number, "1.0.0" for this release.
std::string GameVersion();
