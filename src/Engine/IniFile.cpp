#include "Engine/IniFile.h"

#include <cerrno>
#include <cstdint>
#include <cstdio>
#include <cstring>
#include <optional>
#include <set>
#include <vector>

#include "Engine/Log.h"

namespace Ini {

namespace {

bool IsSpace(unsigned char c) {
    return c == ' ' || c == '\t' || c == '\r' || c == '\n' || c == '\v' || c == '\f' || c == 0x1A;
}

std::string Trim(const std::string& s) {
    size_t begin = 0, end = s.size();
    while (begin < end && IsSpace(s[begin])) ++begin;
    while (end > begin && IsSpace(s[end - 1])) --end;
    return s.substr(begin, end - begin);
}

std::string TrimRight(const std::string& s) {
    size_t end = s.size();
    while (end > 0 && IsSpace(s[end - 1])) --end;
    return s.substr(0, end);
}

char Lower(char c) { return (c >= 'A' && c <= 'Z') ? char(c - 'A' + 'a') : c; }

bool EqualNoCase(const std::string& a, const std::string& b) {
    if (a.size() != b.size()) return false;
    for (size_t i = 0; i < a.size(); ++i)
        if (Lower(a[i]) != Lower(b[i])) return false;
    return true;
}

std::vector<std::string> SplitLines(const std::string& text) {
    std::vector<std::string> lines;
    std::string line;
    for (size_t i = 0; i < text.size(); ++i) {
        char c = text[i];
        if (c == '\n' || c == '\r') {
            lines.push_back(line);
            line.clear();
            if (c == '\r' && i + 1 < text.size() && text[i + 1] == '\n') ++i;
        } else {
            line.push_back(c);
        }
    }
    lines.push_back(line);
    return lines;
}

// The raw value of key in section: nullopt when the key is missing or its line has no '='.
// Keys before the first section header belong to no section. Only the first section of a
// name and the first key of a name count.
std::optional<std::string> FindValue(const std::string& text, const std::string& section,
                                     const std::string& key) {
    bool inSection = false, sectionSeen = false;
    for (const std::string& raw : SplitLines(text)) {
        std::string line = Trim(raw);
        if (!line.empty() && line[0] == '[') {
            size_t close = line.rfind(']');
            if (close != std::string::npos && close > 0) {
                if (inSection) return std::nullopt;  // the first section of the name ended
                std::string name = Trim(line.substr(1, close - 1));
                inSection = !sectionSeen && EqualNoCase(name, section);
                if (inSection) sectionSeen = true;
                continue;
            }
        }
        if (!inSection || line.empty()) continue;
        size_t eq = line.find('=');
        std::string name = eq == std::string::npos ? line : TrimRight(line.substr(0, eq));
        if (!EqualNoCase(name, key)) continue;
        if (eq == std::string::npos) return std::nullopt;
        return Trim(line.substr(eq + 1));
    }
    return std::nullopt;
}

// Copies a value into a buffer of bufferSize bytes the way the profile functions do:
// one pair of matching quotes is dropped, and a quoted value that fills the buffer
// loses its last character instead of its closing quote.
std::string CopyEntry(const std::string& value, unsigned bufferSize) {
    if (bufferSize == 0) return {};
    const size_t room = bufferSize - 1;
    size_t start = 0;
    bool quoted = false;
    if (value.size() >= 2 && (value[0] == '"' || value[0] == '\'') && value.back() == value[0]) {
        quoted = true;
        start = 1;
    }
    const size_t restLength = value.size() - start;
    std::string out = value.substr(start, restLength < room ? restLength : room);
    if (quoted && bufferSize >= restLength && !out.empty()) out.pop_back();
    return out;
}

std::string DefaultText(const char* defaultText, unsigned bufferSize) {
    if (defaultText == nullptr) return {};
    std::string text = defaultText;
    while (!text.empty() && text.back() == ' ') text.pop_back();
    return CopyEntry(text, bufferSize);
}

// Settings are read afresh on every call: a file that cannot be read is reported the first
// time only, and then reads as a file in which every key is missing.
void WarnOnce(const std::string& path, int error) {
    static std::set<std::string> reported;
    if (!reported.insert(path).second) return;
    Log(LOG_WARNING, "Warning: the settings file %s cannot be read (%s); its defaults are used.\n",
        path.c_str(), std::strerror(error));
}

std::string ReadFile(const std::string& path) {
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) {
        WarnOnce(path, errno);
        return {};
    }
    std::string text;
    char chunk[4096];
    size_t got;
    // A settings file is a few hundred bytes; a device or a runaway file is not read to its end.
    constexpr size_t kMaxSettingsBytes = size_t(1) << 20;
    while (text.size() <= kMaxSettingsBytes && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
        text.append(chunk, got);
    int error = std::ferror(file) ? errno : 0;
    if (error == 0 && text.size() > kMaxSettingsBytes) error = EFBIG;
    std::fclose(file);
    if (error != 0) {
        WarnOnce(path, error);
        return {};
    }
    return text;
}

int ParseProfileInt(const std::string& text) {
    size_t i = 0;
    while (i < text.size() && IsSpace(text[i])) ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == '+' || text[i] == '-')) negative = text[i++] == '-';
    unsigned base = 10;
    if (i + 1 < text.size() && text[i] == '0') {
        char p = text[i + 1];
        if (p == 'x') base = 16;
        else if (p == 'o') base = 8;
        else if (p == 'b') base = 2;
        if (base != 10) i += 2;
    }
    uint32_t value = 0;
    for (; i < text.size(); ++i) {
        char c = text[i];
        unsigned digit;
        if (c >= '0' && c <= '9') digit = unsigned(c - '0');
        else if (c >= 'a' && c <= 'f') digit = unsigned(c - 'a' + 10);
        else if (c >= 'A' && c <= 'F') digit = unsigned(c - 'A' + 10);
        else break;
        if (digit >= base) break;
        value = value * base + digit;  // wraps modulo 2^32
    }
    if (negative) value = 0u - value;
    return int32_t(value);
}

}  // namespace

std::string GetProfileStringFromText(const std::string& text, const std::string& section,
                                     const std::string& key, const char* defaultText,
                                     unsigned bufferSize) {
    std::optional<std::string> value = FindValue(text, Trim(section), Trim(key));
    if (!value) return DefaultText(defaultText, bufferSize);
    return CopyEntry(*value, bufferSize);
}

int GetProfileIntFromText(const std::string& text, const std::string& section,
                          const std::string& key, int defaultValue) {
    std::optional<std::string> value = FindValue(text, Trim(section), Trim(key));
    if (!value) return defaultValue;
    std::string copied = CopyEntry(*value, 255);
    if (copied.empty()) return defaultValue;
    return ParseProfileInt(copied);
}

std::string GetProfileString(const std::string& path, const std::string& section,
                             const std::string& key, const char* defaultText,
                             unsigned bufferSize) {
    return GetProfileStringFromText(ReadFile(path), section, key, defaultText, bufferSize);
}

int GetProfileInt(const std::string& path, const std::string& section, const std::string& key,
                  int defaultValue) {
    return GetProfileIntFromText(ReadFile(path), section, key, defaultValue);
}

namespace {

bool IsSectionHeader(const std::string& line, std::string& name) {
    const std::string trimmed = Trim(line);
    if (trimmed.empty() || trimmed[0] != '[') return false;
    const size_t close = trimmed.rfind(']');
    if (close == std::string::npos || close == 0) return false;
    name = Trim(trimmed.substr(1, close - 1));
    return true;
}

bool IsKeyLine(const std::string& line, const std::string& key) {
    const std::string trimmed = Trim(line);
    const size_t eq = trimmed.find('=');
    return eq != std::string::npos && EqualNoCase(TrimRight(trimmed.substr(0, eq)), key);
}

}  // namespace

std::string SetProfileStringInText(const std::string& text, const std::string& section, const std::string& key,
                                   const std::string& value) {
    const std::string entry = key + "=" + value.substr(0, value.find_first_of("\r\n"));
    std::vector<std::string> lines = SplitLines(text);
    if (!lines.empty() && lines.back().empty()) lines.pop_back();
    long sectionAt = -1, insertAt = -1;
    for (size_t i = 0; i < lines.size(); ++i) {
        std::string name;
        if (IsSectionHeader(lines[i], name)) {
            if (sectionAt >= 0) break;
            if (EqualNoCase(name, section)) sectionAt = long(i), insertAt = long(i) + 1;
            continue;
        }
        if (sectionAt < 0) continue;
        if (IsKeyLine(lines[i], key)) {
            lines[i] = entry;
            insertAt = -1;
            break;
        }
        if (!Trim(lines[i]).empty()) insertAt = long(i) + 1;
    }
    if (sectionAt < 0) {
        if (!lines.empty() && !Trim(lines.back()).empty()) lines.push_back("");
        lines.push_back("[" + section + "]");
        lines.push_back(entry);
    } else if (insertAt >= 0) {
        lines.insert(lines.begin() + insertAt, entry);
    }
    std::string out;
    for (const std::string& line : lines) out += line + "\n";
    return out;
}

bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value) {
    std::string text;
    if (FILE* in = std::fopen(path.c_str(), "rb")) {
        char buffer[4096];
        size_t n = 0;
        while ((n = std::fread(buffer, 1, sizeof buffer, in)) > 0) text.append(buffer, n);
        std::fclose(in);
    }
    const std::string updated = SetProfileStringInText(text, section, key, value);
    const std::string temporary = path + ".new";
    FILE* out = std::fopen(temporary.c_str(), "wb");
    bool written = out != nullptr && std::fwrite(updated.data(), 1, updated.size(), out) == updated.size();
    if (out != nullptr && std::fclose(out) != 0) written = false;
    if (written && std::rename(temporary.c_str(), path.c_str()) != 0) written = false;
    if (!written) {
        Log(LOG_WARNING, "Warning: the setting %s of [%s] cannot be written to %s: %s\r\n", key.c_str(),
            section.c_str(), path.c_str(), std::strerror(errno));
        std::remove(temporary.c_str());
    }
    return written;
}

}  // namespace Ini
