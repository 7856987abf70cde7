#include "Engine/Log.h"

#include <cerrno>
#include <cstdarg>
#include <cstring>
#include <unistd.h>
#include <vector>

#include "Engine/Config.h"
#include "Engine/LogFolding.h"

namespace {

bool channelOn[LOG_CHANNEL_COUNT] = {};
std::vector<Bedrock::LogWriter*> writers;

// Lines logged before the switches are read (the class registrations of start-up) are
// held and then written through the switches, so they are not lost.
bool switchesRead = false;
struct HeldLine {
    unsigned channel;
    std::string text;
};
std::vector<HeldLine> heldLines;

void WriteToAll(unsigned channel, const char* text) {
    for (Bedrock::LogWriter* writer : writers)
        if (writer) writer->Write(channel, text);
}

double (*logClock)() = nullptr;
Bedrock::RepeatedLineFolder folder;

void WriteAll(const std::vector<Bedrock::RepeatedLineFolder::Line>& lines) {
    for (const Bedrock::RepeatedLineFolder::Line& line : lines) WriteToAll(line.channel, line.text.c_str());
}

using Fold = Bedrock::RepeatedLineFolder::Fold;

// Every line passes the folder once it has a clock: counts that are due go out before any
// later line, folded or not.
void WriteLine(unsigned channel, const char* text, Fold fold) {
    if (logClock == nullptr) {
        WriteToAll(channel, text);
        return;
    }
    std::vector<Bedrock::RepeatedLineFolder::Line> out;
    folder.Take(channel, text, fold, logClock(), out);
    WriteAll(out);
}

const char* const kChannelKeys[LOG_CHANNEL_COUNT] = {
    "standard", "warning", "error", "objectManager", "network", "graphics", "states"};

// The console colour table: standard is the intensified initial colour, warnings
// bright yellow, errors bright red, the rest the initial colour.
const char* const kChannelColours[LOG_CHANNEL_COUNT] = {
    "\x1b[0;1m", "\x1b[0;1;33m", "\x1b[0;1;31m", "\x1b[0m", "\x1b[0m", "\x1b[0m", "\x1b[0m"};

void LogWithArguments(unsigned channel, Fold fold, const char* format, va_list args) {
    if (format == nullptr || channel >= LOG_CHANNEL_COUNT) return;
    if (switchesRead && !channelOn[channel]) return;
    char buffer[1024];
    vsnprintf(buffer, sizeof buffer, format, args);
    if (!switchesRead) {
        heldLines.push_back({channel, buffer});
        return;
    }
    WriteLine(channel, buffer, fold);
}

}  // namespace

void Log(unsigned channel, const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogWithArguments(channel, channel == LOG_NETWORK ? Fold::Run : Fold::None, format, args);
    va_end(args);
}

void LogFolded(unsigned channel, const char* format, ...) {
    va_list args;
    va_start(args, format);
    LogWithArguments(channel, Fold::Anywhere, format, args);
    va_end(args);
}

namespace Bedrock {

ConsoleWriter::ConsoleWriter() : useColour(isatty(STDOUT_FILENO) == 1) {}

const char* ConsoleWriter::ColourFor(unsigned channel) const {
    if (!useColour || channel >= LOG_CHANNEL_COUNT) return "";
    return kChannelColours[channel];
}

void ConsoleWriter::Write(unsigned channel, const char* text) {
    fputs(ColourFor(channel), stdout);
    fputs(text, stdout);
    // Goes back to the standard colour, so other output on the terminal does not keep this
    // channel's.
    fputs(ColourFor(LOG_STANDARD), stdout);
    fflush(stdout);
}

VisualStudioDebugWriter::~VisualStudioDebugWriter() { Close(); }

bool VisualStudioDebugWriter::Open(const std::string& filePath) {
    Close();
    path = filePath;
    // A newly opened file may report one failure again.
    failureReported = false;
    file = fopen(path.c_str(), "w");
    if (file == nullptr) ReportFailure("open", errno);
    return file != nullptr;
}

void VisualStudioDebugWriter::Close() {
    if (file) fclose(file);
    file = nullptr;
}

void VisualStudioDebugWriter::Write(unsigned, const char* text) {
    if (!file || reporting) return;
    if (fputs(text, file) >= 0 && fflush(file) == 0) return;
    // Saved first, because clearerr and the calls after it may change errno.
    const int error = errno;
    clearerr(file);
    ReportFailure("write", error);
}

// The report goes through Log to the other writers; this one skips it.
void VisualStudioDebugWriter::ReportFailure(const char* what, int error) {
    if (failureReported) return;
    failureReported = true;
    reporting = true;
    Log(LOG_WARNING, "Unable to %s the log file %s: %s.\n", what, path.c_str(), strerror(error));
    reporting = false;
}

// The list holds plain pointers and does not delete them, so an attached writer must stay alive
// while lines may still be logged.
void AttachLogWriter(LogWriter* writer) { writers.push_back(writer); }

void SetLogChannel(unsigned channel, bool on) {
    if (channel < LOG_CHANNEL_COUNT) channelOn[channel] = on;
}

bool IsLogChannelOn(unsigned channel) { return channel < LOG_CHANNEL_COUNT && channelOn[channel]; }

void ReadLogChannelSwitches(const std::string& iniPath) {
    for (unsigned c = 0; c < LOG_CHANNEL_COUNT; ++c)
        channelOn[c] = ReadBool(iniPath, "logger", kChannelKeys[c], true);
    // Set before the replay: a writer that fails during it calls Log, which would otherwise append
    // to heldLines while the loop walks it.
    switchesRead = true;
    for (const HeldLine& line : heldLines)
        if (channelOn[line.channel]) WriteToAll(line.channel, line.text.c_str());
    heldLines.clear();
}

void SetLogClock(double (*seconds)()) {
    if (seconds == nullptr) WriteHeldRepeatCounts();
    logClock = seconds;
}

void WriteDueRepeatCounts() {
    if (logClock == nullptr) return;
    std::vector<RepeatedLineFolder::Line> out;
    folder.CountsDue(logClock(), out);
    WriteAll(out);
}

void WriteHeldRepeatCounts() {
    std::vector<RepeatedLineFolder::Line> out;
    folder.AllCounts(out);
    WriteAll(out);
}

void ResetLogForTests() {
    for (bool& on : channelOn) on = false;
    switchesRead = false;
    heldLines.clear();
    writers.clear();
    logClock = nullptr;
    folder.Clear();
}

}  // namespace Bedrock
