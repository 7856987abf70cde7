#pragma once
#include <cstdio>
#include <string>

// Log channels; each can be switched off in DefaultEngine.ini [logger].
enum LogChannel : unsigned {
    LOG_STANDARD = 0,
    LOG_WARNING = 1,
    LOG_ERROR = 2,
    LOG_OBJECTMANAGER = 3,
    LOG_NETWORK = 4,
    LOG_GRAPHICS = 5,
    LOG_STATES = 6,
    LOG_CHANNEL_COUNT = 7
};

// printf-style; the text carries its own line ending. A run of identical lines of the
// network channel is folded (LogFolding.h).
void Log(unsigned channel, const char* format, ...) __attribute__((format(printf, 2, 3)));
// Log for a line written for each message or packet the other machine sends, which it can
// make this one write at any rate: identical lines within a second are folded wherever
// they fall (LogFolding.h).
void LogFolded(unsigned channel, const char* format, ...) __attribute__((format(printf, 2, 3)));

namespace Bedrock {

class LogWriter {
public:
    virtual void Write(unsigned channel, const char* text) = 0;
    virtual ~LogWriter() = default;
};

// Standard output, coloured per channel with ANSI escapes when it is a terminal.
class ConsoleWriter : public LogWriter {
public:
    ConsoleWriter();
    void Write(unsigned channel, const char* text) override;
    // The escape sequence written before a channel's text ("" when not a terminal).
    const char* ColourFor(unsigned channel) const;
    void SetUseColour(bool on) { useColour = on; }

private:
    bool useColour;
};

// The debugger's output window has no Linux counterpart: this writer keeps the same
// text in "log.txt" in the user folder, started afresh each run. A file that cannot be
// opened or written (a full disk) is reported once, through the other writers.
class VisualStudioDebugWriter : public LogWriter {
public:
    ~VisualStudioDebugWriter() override;
    // Opens (truncates) the file; until then Write does nothing.
    bool Open(const std::string& path);
    void Close();
    void Write(unsigned channel, const char* text) override;

private:
    void ReportFailure(const char* what, int error);

    FILE* file = nullptr;
    std::string path;
    bool failureReported = false;
    bool reporting = false;
};

void AttachLogWriter(LogWriter* writer);
void SetLogChannel(unsigned channel, bool on);
bool IsLogChannelOn(unsigned channel);
// Reads the seven switches of section "logger" of the given INI file, then writes the
// lines held since start-up through them.
void ReadLogChannelSwitches(const std::string& iniPath);
// The clock, in seconds, by which repeated lines are folded; null (the start-up state)
// writes every line as it comes.
void SetLogClock(double (*seconds)());
// Writes the counts of repeated lines whose second is over: once a frame.
void WriteDueRepeatCounts();
// Writes every count still held: before the writers close.
void WriteHeldRepeatCounts();
// Back to the start-up state: no writers, every switch off, nothing held, no clock.
void ResetLogForTests();

}  // namespace Bedrock
