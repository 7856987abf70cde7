// Renders one unit model to a PNG, from the board camera's angle, through the game's own
// renderer and shaders. Run from the repository root (it reads Resources/ there):
//   modelviewer --mesh General.mesh --texture General_red.png --anim Humanoid_anim.xml
//               --clip 1 --time 0.5 --out general.png [--size 512] [--facing 0]
//               [--scale 0.02] [--board]
// Bare file names are looked up in the mesh, texture and XML folders; names with a '/'
// are used as given. Without --clip, --time is a time of the whole baked animation.
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <string>
#include <unistd.h>

#include "Engine/Config.h"
#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"
#include "Graphics/Mesh.h"
#include "Graphics/ModelPreview.h"
#include "Graphics/ResourceManager.h"

namespace {

std::string Resolve(const std::string& name, std::string (*folderPath)(const std::string&)) {
    if (name.empty() || name.find('/') != std::string::npos) return name;
    return folderPath(name);
}

void Usage() {
    std::fprintf(stderr,
                 "usage: modelviewer --mesh FILE [--texture FILE] [--anim FILE --clip N] [--time S]\n"
                 "                   --out FILE.png [--size PIXELS] [--facing 0-3] [--scale S] [--board]\n");
}

struct Arguments {
    ModelPicture picture;
    std::string out;
    bool ok = true;
};

Arguments Parse(int argc, char** argv) {
    Arguments a;
    for (int i = 1; i < argc; ++i) {
        const std::string key = argv[i];
        const bool hasValue = i + 1 < argc;
        const char* value = hasValue ? argv[i + 1] : "";
        if (key == "--board") {
            a.picture.boardScale = true;
            continue;
        }
        if (!hasValue) {
            a.ok = false;
            break;
        }
        ++i;
        if (key == "--mesh") a.picture.meshPath = Resolve(value, MeshPath);
        else if (key == "--texture") a.picture.texturePath = Resolve(value, TexturePath);
        else if (key == "--anim") a.picture.animationSetPath = Resolve(value, XMLPath);
        else if (key == "--clip") a.picture.clip = std::atoi(value);
        else if (key == "--time") a.picture.time = float(std::atof(value));
        else if (key == "--size") a.picture.size = std::atoi(value);
        else if (key == "--facing") a.picture.facing = std::atoi(value);
        else if (key == "--scale") a.picture.scale = float(std::atof(value));
        else if (key == "--out") a.out = value;
        else a.ok = false;
    }
    if (a.picture.meshPath.empty() || a.out.empty() || a.picture.size < 16 || a.picture.size > 4096) a.ok = false;
    return a;
}

}  // namespace

int main(int argc, char** argv) {
    char cwd[4096];
    folders.resourceDirectory = std::string(getcwd(cwd, sizeof cwd) ? cwd : ".") + "/Resources/";
    Arguments args = Parse(argc, argv);
    if (!args.ok) {
        Usage();
        return 2;
    }
    Bedrock::ReadLogChannelSwitches("/nonexistent");
    for (unsigned c = 0; c < LOG_CHANNEL_COUNT; ++c) Bedrock::SetLogChannel(c, c != LOG_OBJECTMANAGER);
    GameObjectManager::Init();
    if (!OpenGraphicsWindow(args.picture.size, args.picture.size)) {
        std::fprintf(stderr, "modelviewer: no OpenGL window (is DISPLAY set?)\n");
        return 1;
    }
    float used = 0;
    std::vector<uint8_t> rgb = RenderModelPicture(args.picture, &used);
    int status = 0;
    if (rgb.empty()) {
        std::fprintf(stderr, "modelviewer: %s has nothing to draw\n", args.picture.meshPath.c_str());
        status = 1;
    } else if (!WritePng(args.out, rgb, args.picture.size, args.picture.size)) {
        std::fprintf(stderr, "modelviewer: cannot write %s\n", args.out.c_str());
        status = 1;
    } else {
        Mesh* mesh = MeshManager::Get(args.picture.meshPath);
        std::printf("%s: %u triangles, %u vertices, %u bones, animation %.3f s, drawn at t = %.3f s (key %u)\n",
                    args.out.c_str(), mesh->GetIndexCount() / 3, mesh->GetVertexCount(), mesh->GetBoneCount(),
                    double(mesh->GetDuration()), double(used), unsigned(mesh->currentFrame));
    }
    GameObjectManager::Shutdown();
    CloseGraphicsWindow();
    return status;
}
