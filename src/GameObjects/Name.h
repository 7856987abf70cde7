#pragma once
#include <cstdint>
#include <string>
#include <vector>

// Object name: an index into the name table plus an instance number (0 = no number).
struct Name {
    uint16_t index = 0;
    uint16_t number = 0;

    Name() = default;
    Name(uint16_t i, uint16_t n) : index(i), number(n) {}
    // Parses "Base" or "Base_12" (text after the first underscore read as a number).
    static Name FromString(const std::string& text);
    std::string ToString() const;
    bool operator==(const Name& o) const { return index == o.index && number == o.number; }
};

// Every distinct base name in order of first use; entry 0 is "None".
class NameTable {
public:
    static uint16_t FindOrAdd(const std::string& text);
    static const std::string* Get(uint16_t index);  // null beyond the end
    static size_t Size();
};
