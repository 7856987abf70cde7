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
    std::string resourceDirectory;  // the working directory's "Resources/", or the installed one
    std::string shaders = "Shaders/";
    std::string textures = "Textures/";
    std::string meshes = "Meshes/";
    std::string xml = "XML/";
    std::string sounds = "Sound/";
    std::string userDirectory;      // documents folder + "/Kestrel/Clan Gambit/", or ""
};
extern ResourceFolders folders;

// Start-up: resource directory, the five asset folders, the per-user folder. The resource
// directory is the working directory's "Resources/" when that folder exists, else the
// installed one. False when neither exists; the places tried are then listed on standard
// error.
bool ResolveFolders();
// The process's working directory, whatever its length; "" when it cannot be read.
std::string WorkingDirectory();
// The running executable's own path (symbolic links resolved); "" when unknown.
std::string ExecutablePath();
// The data installed beside an executable in <prefix>/games/: <prefix>/share/games/
// clangambit/Resources/; "" for a path that is not absolute.
std::string InstalledResourceDirectory(const std::string& executable);
// The documents folder: $XDG_DOCUMENTS_DIR, else the XDG user-dirs entry, else
// $HOME/Documents (HOME from the password database when unset); "" when unknown.
std::string FindDocumentsFolder();
// Makes documentsFolder/Kestrel/Clan Gambit/ (and any missing parent); "" unless it can be
// written.
std::string MakeUserDirectory(const std::string& documentsFolder);

std::string ResourcePath(const std::string& name);
std::string ShaderPath(const std::string& name);
std::string TexturePath(const std::string& name);
std::string MeshPath(const std::string& name);
std::string XMLPath(const std::string& name);
std::string SoundPath(const std::string& name);
// "" when there is no user folder.
std::string UserPath(const std::string& name);

inline std::string EngineIniPath() { return ResourcePath("DefaultEngine.ini"); }
inline std::string GameIniPath() { return ResourcePath("DefaultGame.ini"); }
