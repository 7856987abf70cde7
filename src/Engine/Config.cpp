/*
 * Finds the folders the game reads from and writes to, and reads typed settings from ini files.
 * ResolveFolders has to run first: it picks the resource folder, reads the names of its subfolders
 * and prepares the user folder, all kept in the shared folders variable. The path functions at the
 * end only join those strings. A missing resource folder is a failure, while a missing user folder
 * just means nothing is written there.
 */
#include "Engine/Config.h"

#include <pwd.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <vector>

#include "Engine/IniFile.h"
#include "Engine/Log.h"

ResourceFolders folders;

int ReadInt(const std::string& iniPath, const char* section, const char* key, int defaultValue) {
    return Ini::GetProfileInt(iniPath, section, key, defaultValue);
}

bool ReadBool(const std::string& iniPath, const char* section, const char* key, bool) {
    // The default text is "True" whatever the caller passes, so a missing key reads true.
    std::string text = Ini::GetProfileString(iniPath, section, key, "True");
    // Only these two spellings count as true; "TRUE" or "1" reads as false.
    return text == "True" || text == "true";
}

float ReadFloat(const std::string& iniPath, const char* section, const char* key, float defaultValue) {
    char defaultText[64];
    // The default travels as text with six decimals, so smaller fractions are lost: 0.0000001
    // becomes 0. The buffer holds even the largest float, which needs 46 characters. A setting
    // that is not a number reads as 0.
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
    // With home "/home/user", "$HOME/Docs" becomes "/home/user/Docs"; 5 is the length of "$HOME".
    if (value.rfind("$HOME", 0) == 0) value = home + value.substr(5);
    return value;
}

std::string XdgDocumentsDir(const std::string& home) {
    const char* configHome = getenv("XDG_CONFIG_HOME");
    std::string config = (configHome && *configHome) ? configHome : home + "/.config";
    std::ifstream in(config + "/user-dirs.dirs");
    std::string line;
    // The first matching line wins. Commented lines begin with another character and do not match,
    // and a file that cannot be opened ends the loop at once, giving an empty result.
    while (std::getline(in, line)) {
        const std::string prefix = "XDG_DOCUMENTS_DIR=";
        if (line.rfind(prefix, 0) == 0) return ExpandUserDir(line.substr(prefix.size()), home);
    }
    return {};
}

std::string HomeFolder() {
    // HOME takes precedence over the password database; the result is empty if neither names a
    // folder.
    const char* home = getenv("HOME");
    if (home && *home) return home;
    const passwd* entry = getpwuid(getuid());
    return entry && entry->pw_dir ? entry->pw_dir : "";
}

// Creates a folder and every missing parent; false unless it now exists as a folder.
bool MakeFolders(const std::string& path) {
    // The search starts at 1 to step over the leading slash: "/a/b" makes "/a" and then "/a/b".
    // The last round finds no slash and takes the whole path.
    for (size_t slash = path.find('/', 1); ; slash = path.find('/', slash + 1)) {
        const std::string part = path.substr(0, slash);
        if (!part.empty() && mkdir(part.c_str(), 0755) != 0 && errno != EEXIST) return false;
        if (slash == std::string::npos) break;
    }
    struct stat info;
    // An existing plain file also reports EEXIST above, so the end result is checked to be a
    // folder.
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode);
}

std::string ExistingFolder(const std::string& path) {
    struct stat info;
    return stat(path.c_str(), &info) == 0 && S_ISDIR(info.st_mode) ? path : "";
}

struct ResourceCandidate {
    std::string path;
    const char* origin;  // how the log line names it
};

// Where the game's data may be, in the order they are tried: the working directory's
// Resources/, then the data installed with the executable.
std::vector<ResourceCandidate> ResourceDirectoryCandidates() {
    std::vector<ResourceCandidate> candidates;
    const std::string cwd = WorkingDirectory();
    if (!cwd.empty())
        candidates.push_back({cwd + (cwd.back() == '/' ? "" : "/") + "Resources/", "the working directory's"});
    const std::string installed = InstalledResourceDirectory(ExecutablePath());
    if (!installed.empty()) candidates.push_back({installed, "installed with the game"});
    return candidates;
}

void ReportMissingResources(const std::vector<ResourceCandidate>& tried) {
    std::fputs("Error: the game's data cannot be found. Looked for the folder Resources in:\n", stderr);
    for (const ResourceCandidate& place : tried) std::fprintf(stderr, "  %s\n", place.path.c_str());
    if (tried.empty()) std::fputs("  (no place: the working directory cannot be read)\n", stderr);
}

}  // namespace

std::string WorkingDirectory() {
    char* cwd = getcwd(nullptr, 0);  // allocates a buffer of the length needed
    if (cwd == nullptr) return {};
    std::string path = cwd;
    // The buffer was allocated by getcwd, so it must be released with free once copied.
    std::free(cwd);
    return path;
}

// Tries the environment variable, then the desktop's user-dirs.dirs file, then Documents in the
// home folder. Empty only when the variable is unset or empty and no home is known.
std::string FindDocumentsFolder() {
    const char* xdg = getenv("XDG_DOCUMENTS_DIR");
    if (xdg && *xdg) return xdg;
    const std::string home = HomeFolder();
    if (home.empty()) return {};
    std::string documents = XdgDocumentsDir(home);
    if (!documents.empty()) return documents;
    return home + "/Documents";
}

std::string MakeUserDirectory(const std::string& documentsFolder) {
    if (documentsFolder.empty()) return {};
    const std::string path = documentsFolder + "/Kestrel/Clan Gambit/";
    // The closing slash is cut off for creating the folders but kept in the result, because
    // UserPath appends file names directly.
    if (!MakeFolders(path.substr(0, path.size() - 1))) return {};
    // The folder may have existed before with other permissions; creating files in it needs both
    // write and search rights.
    return access(path.c_str(), W_OK | X_OK) == 0 ? path : "";
}

std::string ExecutablePath() {
    std::string path(256, '\0');
    while (true) {
        const ssize_t length = readlink("/proc/self/exe", path.data(), path.size());
        if (length < 0) return {};
        // readlink adds no end mark and cuts a long path silently, so a result that fills the
        // buffer may be incomplete. Only a shorter one is accepted; otherwise the buffer grows
        // from 256 to 512 and so on.
        if (size_t(length) < path.size()) return path.substr(0, size_t(length));
        path.resize(path.size() * 2);  // the link may have been cut: read it again
    }
}

std::string InstalledResourceDirectory(const std::string& executable) {
    const size_t slash = executable.rfind('/');
    if (executable.empty() || executable[0] != '/' || slash == std::string::npos) return {};
    const std::string binFolder = executable.substr(0, slash);  // ".../games"
    const size_t up = binFolder.rfind('/');
    if (up == std::string::npos) return {};
    // Goes up from the executable's folder: "/usr/games/clangambit" gives
    // "/usr/share/games/clangambit/Resources/". An executable directly under the root has no
    // folder to go up from and gives an empty result.
    return binFolder.substr(0, up) + "/share/games/clangambit/Resources/";
}

bool ResolveFolders() {
    const std::vector<ResourceCandidate> candidates = ResourceDirectoryCandidates();
    folders.resourceDirectory.clear();
    const char* origin = "";
    for (const ResourceCandidate& candidate : candidates) {
        // Each try overwrites the last, so the directory stays empty if no candidate exists, and
        // that is what the check after the loop relies on.
        folders.resourceDirectory = ExistingFolder(candidate.path);
        origin = candidate.origin;
        if (!folders.resourceDirectory.empty()) break;
    }
    if (folders.resourceDirectory.empty()) {
        ReportMissingResources(candidates);
        return false;
    }
    Log(LOG_STANDARD, "Setting Resource directory to: %s (%s)\n", folders.resourceDirectory.c_str(), origin);
    const std::string ini = EngineIniPath();
    // These values are put between folder and file name without a separator, so an ini entry needs
    // its own closing slash: "Shaders" would give "Shadersname".
    folders.shaders = ReadString(ini, "folders", "shaders", "Shaders/");
    folders.textures = ReadString(ini, "folders", "textures", "Textures/");
    folders.meshes = ReadString(ini, "folders", "meshes", "Meshes/");
    folders.xml = ReadString(ini, "folders", "xml", "XML/");
    folders.sounds = ReadString(ini, "folders", "sounds", "Sound/");
    const std::string documents = FindDocumentsFolder();
    folders.userDirectory = MakeUserDirectory(documents);
    if (folders.userDirectory.empty())
        std::fprintf(stderr, "Warning: no user folder can be written (%s); the game runs without a log file.\n",
                     documents.empty() ? "no documents folder is known"
                                       : (documents + "/Kestrel/Clan Gambit/").c_str());
    return true;
}

std::string ResourcePath(const std::string& name) { return folders.resourceDirectory + name; }
std::string ShaderPath(const std::string& name) { return folders.resourceDirectory + folders.shaders + name; }
std::string TexturePath(const std::string& name) { return folders.resourceDirectory + folders.textures + name; }
std::string MeshPath(const std::string& name) { return folders.resourceDirectory + folders.meshes + name; }
std::string XMLPath(const std::string& name) { return folders.resourceDirectory + folders.xml + name; }
std::string SoundPath(const std::string& name) { return folders.resourceDirectory + folders.sounds + name; }
// Without a user folder nothing is written: not into the working directory, not into "/".
std::string UserPath(const std::string& name) {
    // An empty result means there is no place to write, so callers have to test for it before
    // opening a file.
    return folders.userDirectory.empty() ? std::string() : folders.userDirectory + name;
}
