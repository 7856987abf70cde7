// Starting the game from anywhere: the installed data beside the executable, the command
// line's two options and the full-screen key.
#include <gtest/gtest.h>

#include <unistd.h>

#include <string>

#include "Engine/CommandLine.h"
#include "Engine/Config.h"
#include "Engine/Input.h"

namespace {

// The executable's own folder is dropped and share/games/clangambit/Resources/ is joined to what
// remains: /opt/cg/bin/clangambit leaves /opt/cg. The folder's name does not matter, so bin works
// as well as games. An empty result means that no directory can be derived.
TEST(InstalledData, FoundBesideTheGamesFolder) {
    struct Case {
        const char* executable;
        const char* expected;
    } cases[] = {
        {"/usr/games/clangambit", "/usr/share/games/clangambit/Resources/"},
        {"/usr/local/games/clangambit", "/usr/local/share/games/clangambit/Resources/"},
        {"/tmp/stage/usr/games/clangambit", "/tmp/stage/usr/share/games/clangambit/Resources/"},
        {"/opt/cg/bin/clangambit", "/opt/cg/share/games/clangambit/Resources/"},
        {"/clangambit", ""},           // no folder above the executable's own
        {"clangambit", ""},            // not an absolute path
        {"relative/games/clangambit", ""},
        {"", ""},
    };
    for (const Case& c : cases) EXPECT_EQ(InstalledResourceDirectory(c.executable), c.expected) << c.executable;
}

TEST(InstalledData, TheExecutableKnowsItsOwnPath) {
    const std::string self = ExecutablePath();
    ASSERT_FALSE(self.empty());
    EXPECT_EQ(self[0], '/');
    EXPECT_EQ(access(self.c_str(), X_OK), 0) << self;
    // The path must name this test program itself, not just some executable file.
    EXPECT_NE(self.find("core_tests"), std::string::npos) << self;
}

// The arguments leave out the program name, which the test adds in front. When answered is true,
// says is only the start of the expected output; otherwise nothing may be printed.
struct Launch {
    std::vector<std::string> arguments;
    bool answered;
    const char* says;
};

// Options must match in full, and unknown arguments before a known one are skipped. With both
// options given, the first one is answered.
TEST(CommandLine, HelpAndVersionAreAnsweredEverythingElseIgnored) {
    const Launch launches[] = {
        {{}, false, ""},
        {{"--help"}, true, "Usage: clangambit [--help] [--version]\n"},
        {{"--version"}, true, "Clan Gambit "},
        {{"-psn_0_42", "--version"}, true, "Clan Gambit "},
        {{"--help", "--version"}, true, "Usage: clangambit"},
        {{"--helpme"}, false, ""},
        {{"-h"}, false, ""},
        {{"help"}, false, ""},
        {{""}, false, ""},
    };
    for (const Launch& run : launches) {
        // argv points into these strings, so storage must be complete before the pointers are
        // taken: growing it afterwards could move them.
        std::vector<std::string> storage = {"clangambit"};
        storage.insert(storage.end(), run.arguments.begin(), run.arguments.end());
        std::vector<char*> argv;
        for (std::string& s : storage) argv.push_back(s.data());
        // Ends the array with a null pointer, as main's argv does. The count passed on is taken
        // from storage, so it leaves this entry out.
        argv.push_back(nullptr);
        ::testing::internal::CaptureStdout();
        const bool answered = HandleCommandLine(int(storage.size()), argv.data());
        // Ends the capture inside the loop, so each run is judged by its own output alone.
        const std::string printed = ::testing::internal::GetCapturedStdout();
        const std::string label = storage.size() > 1 ? storage[1] : "(none)";
        EXPECT_EQ(answered, run.answered) << label;
        if (run.answered) {
            // Searching backwards from position 0 can only match at the very start, which makes
            // this a prefix test.
            EXPECT_EQ(printed.rfind(run.says, 0), 0u) << label << ": " << printed;
        } else {
            EXPECT_EQ(printed, "") << label;
        }
    }
    EXPECT_NE(VersionText().find(CLANGAMBIT_EXPECTED_VERSION), std::string::npos) << VersionText();
}

// The modifiers are passed as plain unsigned so that rows can combine flags with |, and are cast
// to SDL's enum here.
SDL_Event Key(Uint8 type, SDLKey key, unsigned modifiers) {
    SDL_Event event{};
    event.type = type;
    event.key.type = type;
    event.key.keysym.sym = key;
    event.key.keysym.mod = SDLMod(modifiers);
    return event;
}

// Either Alt key counts, and unrelated modifier bits such as Num Lock must not get in the way, so
// the modifiers cannot be compared for equality with one Alt flag. The release is refused, or one
// keystroke would toggle twice.
TEST(FullscreenShortcut, AltWithEitherEnterOnPress) {
    struct Case {
        SDL_Event event;
        bool expected;
        const char* label;
    } cases[] = {
        {Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT), true, "left Alt + Enter"},
        {Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_RALT), true, "right Alt + Enter"},
        {Key(SDL_KEYDOWN, SDLK_KP_ENTER, KMOD_LALT), true, "Alt + keypad Enter"},
        {Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LALT | KMOD_NUM), true, "with Num Lock on"},
        {Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_NONE), false, "Enter alone"},
        {Key(SDL_KEYDOWN, SDLK_RETURN, KMOD_LCTRL), false, "Ctrl + Enter"},
        {Key(SDL_KEYDOWN, SDLK_a, KMOD_LALT), false, "Alt + A"},
        {Key(SDL_KEYUP, SDLK_RETURN, KMOD_LALT), false, "the release"},
    };
    for (const Case& c : cases) EXPECT_EQ(IsFullscreenShortcut(c.event), c.expected) << c.label;
}

}  // namespace
