/*
 * Stores each base name once and refers to it by its index, so that names compare as two numbers.
 * FromString and ToString convert between this form and text.
 */
#include "GameObjects/Name.h"

#include <cstdlib>

namespace {
std::vector<std::string>& Entries() {
    static std::vector<std::string> entries{"None"};
    return entries;
}
// Entry 0 exists before main runs.
const bool kNoneAdded = (Entries(), true);
}  // namespace

uint16_t NameTable::FindOrAdd(const std::string& text) {
    std::vector<std::string>& entries = Entries();
    for (size_t i = 0; i < entries.size(); ++i)
        if (entries[i] == text) return uint16_t(i);
    entries.push_back(text);
    return uint16_t(entries.size() - 1);
}

// The pointer may become invalid when FindOrAdd next adds a name, since the vector can move its
// strings.
const std::string* NameTable::Get(uint16_t index) {
    const std::vector<std::string>& entries = Entries();
    return index < entries.size() ? &entries[index] : nullptr;
}

size_t NameTable::Size() { return Entries().size(); }

Name Name::FromString(const std::string& text) {
    size_t underscore = text.find('_');
    if (underscore == std::string::npos) return {NameTable::FindOrAdd(text), 0};
    uint16_t base = NameTable::FindOrAdd(text.substr(0, underscore));
    // Reading stops at the first character that is not a digit: "Pawn_12x" gives 12, while "A_B_3"
    // gives base "A" and number 0.
    long number = std::strtol(text.c_str() + underscore + 1, nullptr, 10);
    return {base, uint16_t(number)};
}

std::string Name::ToString() const {
    const std::string* base = NameTable::Get(index);
    if (base == nullptr) return "None";
    if (number == 0) return *base;
    return *base + "_" + std::to_string(number);
}
