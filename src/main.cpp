#include "CreatableClassCreators.h"
#include "Engine/CommandLine.h"
#include "Engine/Engine.h"

int main(int argc, char** argv) {
    if (HandleCommandLine(argc, argv)) return 0;
    // Before anything else takes a name: the classes take name-table indices 1 to 25.
    RegisterAllCreatableClasses();
    if (EngineInit()) {
        EngineRun();
        EngineShutdown();
    }
    return EngineExitStatus();
}
