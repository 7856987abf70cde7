#include "Engine/LogFolding.h"

#include <algorithm>

namespace Bedrock {

RepeatedLineFolder::Followed* RepeatedLineFolder::Find(unsigned channel, const std::string& text, Fold fold) {
    for (Followed& line : followed)
        if (line.channel == channel && line.fold == fold && line.text == text) return &line;
    return nullptr;
}

// Every line but the repeat of a run ends that run: its count goes out before the line.
void RepeatedLineFolder::EndRunsOtherThan(const Line* repeat, std::vector<Line>& out) {
    const auto endsHere = [repeat](const Followed& line) {
        return line.fold == Fold::Run && !(repeat && line.channel == repeat->channel && line.text == repeat->text);
    };
    for (const Followed& line : followed)
        if (endsHere(line) && line.repeats > 0) out.push_back({line.channel, RepeatCountLine(line.text, line.repeats)});
    followed.erase(std::remove_if(followed.begin(), followed.end(), endsHere), followed.end());
}

void RepeatedLineFolder::Take(unsigned channel, const std::string& text, Fold fold, double now,
                              std::vector<Line>& out) {
    CountsDue(now, out);
    const Line line{channel, text};
    const bool runGoesOn = fold == Fold::Run && Find(channel, text, fold) != nullptr;
    EndRunsOtherThan(runGoesOn ? &line : nullptr, out);
    if (fold != Fold::None) {
        if (Followed* repeated = Find(channel, text, fold)) {
            ++repeated->repeats;
            return;
        }
    }
    out.push_back(line);
    if (fold != Fold::None && followed.size() < kMaxFollowed) followed.push_back({channel, text, fold, now, 0});
}

// A second with repeats writes their count and begins the line's next second; a second
// without any ends the following, so the line's next occurrence is written in full.
void RepeatedLineFolder::CountsDue(double now, std::vector<Line>& out) {
    for (Followed& line : followed) {
        while (line.repeats > 0 && now - line.secondStart >= kSecond) {
            out.push_back({line.channel, RepeatCountLine(line.text, line.repeats)});
            line.repeats = 0;
            line.secondStart += kSecond;
        }
    }
    followed.erase(std::remove_if(followed.begin(), followed.end(),
                                  [now](const Followed& line) {
                                      return line.repeats == 0 && now - line.secondStart >= kSecond;
                                  }),
                   followed.end());
}

void RepeatedLineFolder::AllCounts(std::vector<Line>& out) {
    for (const Followed& line : followed)
        if (line.repeats > 0) out.push_back({line.channel, RepeatCountLine(line.text, line.repeats)});
    followed.clear();
}

std::string WithThousandsSeparators(uint64_t n) {
    std::string digits = std::to_string(n);
    for (size_t at = digits.size(); at > 3; at -= 3) digits.insert(at - 3, ",");
    return digits;
}

std::string RepeatCountLine(const std::string& text, uint64_t repeats) {
    size_t end = text.size();
    while (end > 0 && (text[end - 1] == '\n' || text[end - 1] == '\r')) --end;
    return text.substr(0, end) + " ... " + WithThousandsSeparators(repeats) + " more" + text.substr(end);
}

}  // namespace Bedrock
