#pragma once
#include <string>

// Reads INI files by the rules of the Windows private-profile functions
// (GetPrivateProfileStringA with a buffer of bufferSize bytes, GetPrivateProfileIntA).
namespace Ini {

// Returns the value (or the default) cut to bufferSize - 1 characters.
std::string GetProfileString(const std::string& path, const std::string& section,
                             const std::string& key, const char* defaultText,
                             unsigned bufferSize = 255);

int GetProfileInt(const std::string& path, const std::string& section, const std::string& key,
                  int defaultValue);

// The same rules applied to INI text held in memory (fuzzing and tests).
std::string GetProfileStringFromText(const std::string& text, const std::string& section,
                                     const std::string& key, const char* defaultText,
                                     unsigned bufferSize = 255);
int GetProfileIntFromText(const std::string& text, const std::string& section,
                          const std::string& key, int defaultValue);

}  // namespace Ini
