#pragma once
#include <cstddef>
#include <cstdint>
#include <string>
#include <vector>

namespace Bedrock {

// The other machine can make this one log a line for every byte it sends. Such lines are
// folded: the first of them in a second is written, the identical ones after it within that
// second are only counted, and once the second is over the count is written as the line
// followed by "... 2,314 more". A flood leaves one count a second; a line that is not
// repeated within its second leaves no count, and the next one is written in full.
class RepeatedLineFolder {
public:
    struct Line {
        unsigned channel;
        std::string text;
        bool operator==(const Line& other) const { return channel == other.channel && text == other.text; }
    };

    static constexpr double kSecond = 1.0;
    // The distinct lines followed at once; another one is written every time, never lost.
    static constexpr size_t kMaxFollowed = 64;

    // What to write, appended to out, for one line logged at now (seconds): the counts whose
    // second is over, then the line itself unless it repeats within its second.
    void Take(unsigned channel, const std::string& text, double now, std::vector<Line>& out);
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
        double secondStart;
        uint64_t repeats;
    };
    Followed* Find(unsigned channel, const std::string& text);

    std::vector<Followed> followed;
};

// "1,234,567" for 1234567.
std::string WithThousandsSeparators(uint64_t n);
// The line that counts repeats of text: its words, " ... <n> more", then its own line ending.
std::string RepeatCountLine(const std::string& text, uint64_t repeats);

}  // namespace Bedrock
