#pragma once
#include <cstdint>
#include <string>

// Settings readers. Every call reads the file afresh; a missing file or key gives the default.
int ReadInt(const std::string& iniPath, const char* section, const char* key, int defaultValue);
bool ReadBool(const std::string& iniPath, const char* section, const char* key, bool defaultValue);
float ReadFloat(const std::string& iniPath, const char* section, const char* key, float defaultValue);
std::string ReadString(const std::string& iniPath, const char* section, const char* key,
                       const char* defaultValue);

// Engine-wide folders, resolved once at start-up by ResolveFolders.
struct ResourceFolders {
    std::string resourceDirectory;  // working directory + "/Resources/"
    std::string shaders = "Shaders/";
    std::string textures = "Textures/";
    std::string meshes = "Meshes/";
    std::string xml = "XML/";
    std::string sounds = "Sound/";
    std::string userDirectory;      // documents folder + "/Kestrel/Clan Gambit/", "" or "/"
};
extern ResourceFolders folders;

// Start-up: resource directory, the five asset folders, the per-user folder.
void ResolveFolders();
// The documents folder: XDG documents directory, else $HOME/Documents; "" when unknown.
std::string FindDocumentsFolder();
// Appends "Kestrel/" and "Clan Gambit/" to a documents folder, creating both.
std::string MakeUserDirectory(const std::string& documentsFolder);

std::string ResourcePath(const std::string& name);
std::string ShaderPath(const std::string& name);
std::string TexturePath(const std::string& name);
std::string MeshPath(const std::string& name);
std::string XMLPath(const std::string& name);
std::string SoundPath(const std::string& name);
std::string UserPath(const std::string& name);

inline std::string EngineIniPath() { return ResourcePath("DefaultEngine.ini"); }
inline std::string GameIniPath() { return ResourcePath("DefaultGame.ini"); }
