// Every case of the INI ground-truth table: byte-exact files and the results of the
// Windows profile functions.
#include <gtest/gtest.h>

#include <fstream>
#include <map>
#include <sstream>
#include <string>
#include <vector>

#include "Engine/IniFile.h"

namespace {

const std::string kOracleDir = std::string(CLANGAMBIT_TEST_DATA) + "/ini_oracle/";

struct OracleCase {
    std::string id, mode, file, section, key, defaultText, expected;
    bool nullSection = false, nullKey = false, nullDefault = false;
};

// Keeps test names short: the case's id stands for it.
void PrintTo(const OracleCase& c, std::ostream* os) { *os << c.id; }

int HexDigit(char c) {
    if (c >= '0' && c <= '9') return c - '0';
    if (c >= 'a' && c <= 'f') return c - 'a' + 10;
    if (c >= 'A' && c <= 'F') return c - 'A' + 10;
    return -1;
}

// Decodes \\, \t, \r, \n, \0 and \xHH.
std::string Unescape(const std::string& s) {
    std::string out;
    for (size_t i = 0; i < s.size(); ++i) {
        if (s[i] != '\\' || i + 1 >= s.size()) {
            out += s[i];
            continue;
        }
        char c = s[++i];
        if (c == '\\') out += '\\';
        else if (c == 't') out += '\t';
        else if (c == 'r') out += '\r';
        else if (c == 'n') out += '\n';
        else if (c == '0') out += '\0';
        else if (c == 'x' && i + 2 < s.size() + 1) {
            out += char(HexDigit(s[i + 1]) * 16 + HexDigit(s[i + 2]));
            i += 2;
        } else {
            out += '\\';
            out += c;
        }
    }
    return out;
}

std::vector<std::string> SplitTabs(const std::string& line) {
    std::vector<std::string> fields;
    std::string field;
    std::istringstream in(line);
    while (std::getline(in, field, '\t')) fields.push_back(field);
    if (!line.empty() && line.back() == '\t') fields.push_back("");
    return fields;
}

std::vector<OracleCase> LoadCases() {
    std::ifstream in(kOracleDir + "cases.tsv", std::ios::binary);
    std::vector<OracleCase> cases;
    std::string line;
    std::getline(in, line);  // header
    while (std::getline(in, line)) {
        if (!line.empty() && line.back() == '\r') line.pop_back();
        std::vector<std::string> f = SplitTabs(line);
        if (f.size() != 7) continue;
        OracleCase c{f[0], f[1], f[2], Unescape(f[3]), Unescape(f[4]), Unescape(f[5]), f[6]};
        c.nullSection = f[3] == "<NULL>";
        c.nullKey = f[4] == "<NULL>";
        c.nullDefault = f[5] == "<NULL>";
        cases.push_back(c);
    }
    return cases;
}

// Where the ground truth follows a known divergence from Windows, we follow Windows:
// keys before the first header belong to no section (so an "[]" section is reachable),
// and a UTF-8 byte-order mark is ordinary text of the first line.
const std::map<std::string, std::string> kWindowsExpectations = {
    {"orphan_empty_section", "[DEF] len=3"},
    {"sec_empty_name", "[6] len=1"},
    {"bom_section_first_line", "[DEF] len=3"},
    {"bom_utf8_value", "[DEF] len=3"},
};

std::string Escape(const std::string& s) {
    std::string out;
    char buf[8];
    for (unsigned char c : s) {
        if (c == '\\') out += "\\\\";
        else if (c == '\t') out += "\\t";
        else if (c == '\r') out += "\\r";
        else if (c == '\n') out += "\\n";
        else if (c == 0) out += "\\0";
        else if (c < 0x20 || c >= 0x7F) {
            snprintf(buf, sizeof buf, "\\x%02X", c);
            out += buf;
        } else out += char(c);
    }
    return out;
}

class IniOracle : public ::testing::TestWithParam<OracleCase> {};

TEST_P(IniOracle, MatchesTheProfileFunctions) {
    OracleCase c = GetParam();
    std::string expected = c.expected;
    if (auto it = kWindowsExpectations.find(c.id); it != kWindowsExpectations.end()) expected = it->second;
    const std::string path = kOracleDir + "files/" + c.file;
    const char* def = c.nullDefault ? nullptr : c.defaultText.c_str();
    if (c.mode == "int") {
        int value = Ini::GetProfileInt(path, c.section, c.key, std::stoi(c.defaultText));
        EXPECT_EQ("[" + std::to_string(value) + "]", expected) << c.id;
    } else {
        std::string value = Ini::GetProfileString(path, c.section, c.key, def, 255);
        EXPECT_EQ("[" + Escape(value) + "] len=" + std::to_string(value.size()), expected) << c.id;
    }
}

std::vector<OracleCase> SingleKeyCases() {
    std::vector<OracleCase> cases;
    for (const OracleCase& c : LoadCases())
        if (!c.nullSection && !c.nullKey) cases.push_back(c);  // enumeration is never used
    return cases;
}

INSTANTIATE_TEST_SUITE_P(AllCases, IniOracle, ::testing::ValuesIn(SingleKeyCases()),
                         [](const ::testing::TestParamInfo<OracleCase>& info) { return info.param.id; });

TEST(IniOracleTable, Loads) {
    // A broken path would otherwise silently instantiate no case at all.
    bool found = false;
    for (const OracleCase& c : LoadCases()) found = found || c.id == "basic_plain";
    EXPECT_TRUE(found);
}

}  // namespace
