#include "Engine/CommandLine.h"

#include <cstdio>
#include <cstring>

#ifndef CLANGAMBIT_VERSION
// Used when the build does not define the version. The macro must be a quoted string, since
// VersionText joins it to the neighbouring literals.
#define CLANGAMBIT_VERSION "unknown"
#endif

std::string GameVersion() { return CLANGAMBIT_VERSION; }

std::string VersionText() { return "Clan Gambit " + GameVersion() + "\n"; }

std::string UsageText() {
    return "Usage: clangambit [--help] [--version]\n"
           "\n"
           "Clan Gambit, a two-player turn-based tactics game: hot-seat on one machine\n"
           "or over a local network.\n"
           "\n"
           "  --help     print this text and exit\n"
           "  --version  print the version and exit\n"
           "\n"
           "Settings are read from DefaultEngine.ini and DefaultGame.ini in the game's\n"
           "Resources folder: the one in the working directory when it exists, else the\n"
           "installed one. A log of each run goes to log.txt in\n"
           "~/Documents/Kestrel/Clan Gambit/. The back-quote key opens the console.\n";
}

bool HandleCommandLine(int argc, char** argv) {
    // The first known option wins: "--version --help" prints only the version. Unknown arguments
    // are passed over, and a null argv or entry ends the loop.
    for (int i = 1; i < argc && argv && argv[i]; ++i) {
        if (std::strcmp(argv[i], "--help") == 0) {
            std::fputs(UsageText().c_str(), stdout);
            return true;
        }
        if (std::strcmp(argv[i], "--version") == 0) {
            std::fputs(VersionText().c_str(), stdout);
            return true;
        }
    }
    return false;
}
