// Settings files come from the player's disk: any bytes must read without harm.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Engine/IniFile.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string text(reinterpret_cast<const char*>(data), size);
    // The first line picks the section and key to look up, so the fuzzer can steer them.
    size_t split = text.find('\n');
    std::string query = split == std::string::npos ? text.substr(0, 16) : text.substr(0, split);
    size_t dot = query.find('.');
    std::string section = dot == std::string::npos ? query : query.substr(0, dot);
    std::string key = dot == std::string::npos ? "" : query.substr(dot + 1);
    for (unsigned buffer : {0u, 1u, 2u, 255u}) Ini::GetProfileStringFromText(text, section, key, "\"def\"  ", buffer);
    Ini::GetProfileIntFromText(text, section, key, 2000);
    Ini::GetProfileStringFromText(text, "window", "title", nullptr);
    Ini::GetProfileIntFromText(text, "window", "width", 800);
    return 0;
}
