#include "Engine/Config.h"

#include <cerrno>
#include <cstdlib>
#include <fstream>
#include <sys/stat.h>
#include <unistd.h>

#include "Engine/IniFile.h"
#include "Engine/Log.h"

ResourceFolders folders;

int ReadInt(const std::string& iniPath, const char* section, const char* key, int defaultValue) {
    return Ini::GetProfileInt(iniPath, section, key, defaultValue);
}

bool ReadBool(const std::string& iniPath, const char* section, const char* key, bool) {
    // The default text is "True" whatever the caller passes, so a missing key reads true.
    std::string text = Ini::GetProfileString(iniPath, section, key, "True");
    return text == "True" || text == "true";
}

float ReadFloat(const std::string& iniPath, const char* section, const char* key, float defaultValue) {
    char defaultText[64];
    snprintf(defaultText, sizeof defaultText, "%f", double(defaultValue));
    std::string text = Ini::GetProfileString(iniPath, section, key, defaultText);
    return float(std::strtod(text.c_str(), nullptr));
}

std::string ReadString(const std::string& iniPath, const char* section, const char* key,
                       const char* defaultValue) {
    return Ini::GetProfileString(iniPath, section, key, defaultValue, 255);
}

namespace {

// "$HOME/Documents" and similar entries of user-dirs.dirs: strips quotes, expands $HOME.
std::string ExpandUserDir(std::string value, const std::string& home) {
    if (value.size() >= 2 && value.front() == '"' && value.back() == '"')
        value = value.substr(1, value.size() - 2);
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    return value;
}

std::string XdgDocumentsDir(const std::string& home) {
    const char* configHome = getenv("XDG_CONFIG_HOME");
    std::string config = (configHome && *configHome) ? configHome : home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    while (std::getline(in, line)) {
        const std::string prefix = "XDG_DOCUMENTS_DIR=";
        if (line.rfind(prefix, 0) == 0) return ExpandUserDir(line.substr(prefix.size()), home);
    }
    return {};
}

// Creates a folder; false unless it now exists.
bool MakeFolder(const std::string& path) { return mkdir(path.c_str(), 0755) == 0 || errno == EEXIST; }

}  // namespace

std::string FindDocumentsFolder() {
    const char* home = getenv("HOME");
    if (home == nullptr || *home == '\0') return {};
    std::string documents = XdgDocumentsDir(home);
    if (!documents.empty()) return documents;
    return std::string(home) + "/Documents";
}

std::string MakeUserDirectory(const std::string& documentsFolder) {
    if (documentsFolder.empty()) return "/";
    std::string path = documentsFolder + "/Kestrel/";
    if (!MakeFolder(path)) return {};
    path += "Clan Gambit/";
    if (!MakeFolder(path)) return {};
    return path;
}

void ResolveFolders() {
    char cwd[260];
    folders.resourceDirectory = getcwd(cwd, sizeof cwd) ? std::string(cwd) + "/Resources/" : "/Resources/";
    Log(LOG_STANDARD, "Setting Resource directory to: %s\n", folders.resourceDirectory.c_str());
    const std::string ini = EngineIniPath();
    folders.shaders = ReadString(ini, "folders", "shaders", "Shaders/");
    folders.textures = ReadString(ini, "folders", "textures", "Textures/");
    folders.meshes = ReadString(ini, "folders", "meshes", "Meshes/");
    folders.xml = ReadString(ini, "folders", "xml", "XML/");
    folders.sounds = ReadString(ini, "folders", "sounds", "Sound/");
    folders.userDirectory = MakeUserDirectory(FindDocumentsFolder());
}

std::string ResourcePath(const std::string& name) { return folders.resourceDirectory + name; }
std::string ShaderPath(const std::string& name) { return folders.resourceDirectory + folders.shaders + name; }
std::string TexturePath(const std::string& name) { return folders.resourceDirectory + folders.textures + name; }
std::string MeshPath(const std::string& name) { return folders.resourceDirectory + folders.meshes + name; }
std::string XMLPath(const std::string& name) { return folders.resourceDirectory + folders.xml + name; }
std::string SoundPath(const std::string& name) { return folders.resourceDirectory + folders.sounds + name; }
std::string UserPath(const std::string& name) { return folders.userDirectory + name; }
