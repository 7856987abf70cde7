#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Bedrock {

// The other machine can make this one log a line for every byte it sends. Such lines are
// folded: the first of them in a second is written, the identical ones after it within that
// second are only counted, and the count is written as the line followed by
// "... 2,314 more" once the second is over, so a flood leaves one count a second. A line
// that is not repeated within its second leaves no count, and its next one is written in
// full.
//
// Two kinds of folding:
// - Run: only repeats that follow each other are folded; any other line ends the run, and
//   its count is written before that line. Two events that happen to log the same words
//   with something else between them stay two lines.
// - Anywhere: identical lines within the second are folded whatever comes between them.
//   For the lines written for each message a peer sends, which interleave (a message and
//   its refusal, two kinds of message in turn).
class RepeatedLineFolder {
public:
    enum class Fold { None, Run, Anywhere };
    struct Line {
        unsigned channel;
        std::string text;
        bool operator==(const Line& other) const { return channel == other.channel && text == other.text; }
    };

    static constexpr double kSecond = 1.0;
    // The distinct lines followed at once; another one is written every time, never lost.
    static constexpr size_t kMaxFollowed = 64;

    // What to write, appended to out, for one line logged at now (seconds): the counts whose
    // second is over, the count of a run this line ends, then the line itself unless it is
    // a repeat to fold.
    void Take(unsigned channel, const std::string& text, Fold fold, double now, std::vector<Line>& out);
    // The counts whose second is over at now.
    void CountsDue(double now, std::vector<Line>& out);
    // Every count still held, its second over or not (the log is closing).
    void AllCounts(std::vector<Line>& out);
    void Clear() { followed.clear(); }
    size_t FollowedCount() const { return followed.size(); }

private:
    struct Followed {
        unsigned channel;
        std::string text;
        Fold fold;
        double secondStart;
        uint64_t repeats;
    };
    Followed* Find(unsigned channel, const std::string& text, Fold fold);
    void EndRunsOtherThan(const Line* repeat, std::vector<Line>& out);

    std::vector<Followed> followed;
};

// "1,234,567" for 1234567.
std::string WithThousandsSeparators(uint64_t n);
// The line that counts repeats of text: its words, " ... <n> more", then its own line ending.
std::string RepeatCountLine(const std::string& text, uint64_t repeats);

}  // namespace Bedrock
