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

// The text with key in section set to value (replacing the first such key of the first such
// section, else added at the section's end, else in a new section at the end). A value
// with a line break is cut before it.
std::string SetProfileStringInText(const std::string& text, const std::string& section,
                                   const std::string& key, const std::string& value);
// The same written back to the file at path (made when missing); false, with a warning,
// when it cannot be written.
bool WriteProfileString(const std::string& path, const std::string& section, const std::string& key,
                        const std::string& value);

}  // namespace Ini
