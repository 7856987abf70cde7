#include "Graphics/Texture.h"

#include <GL/glew.h>
#include <IL/il.h>
#include <IL/ilu.h>

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "Graphics/GLContext.h"
#include "Graphics/PngCheck.h"
#include "Graphics/ResourceManager.h"

BEDROCK_DEFINE_CLASS(Texture, Bedrock::Object)

namespace {

// GL takes DevIL's 8-bit formats as they are (the bytes per pixel double as the
// component count); palettes and wider components are converted once to 8-bit RGBA.
bool NeedsConversion(ILint format, ILint type) {
    bool glFormat = format == IL_RGB || format == IL_RGBA || format == IL_BGR || format == IL_BGRA ||
                    format == IL_LUMINANCE || format == IL_LUMINANCE_ALPHA;
    return !glFormat || type != IL_UNSIGNED_BYTE;
}

// The first error DevIL holds, in its own words; the rest of its error stack is emptied.
const char* DevILErrorText() {
    ILenum first = ilGetError();
    for (ILenum next = first; next != IL_NO_ERROR;) next = ilGetError();
    if (first == IL_NO_ERROR) return "unknown error";
    const char* text = iluErrorString(first);
    return text ? text : "unknown error";
}

// A file with the PNG signature goes to DevIL only when it is whole; other files are
// DevIL's to judge. refusal says why a file was kept from DevIL.
bool PngIsAcceptable(const std::string& path, std::string& refusal) {
    constexpr size_t kMaxCheckedBytes = size_t(64) << 20;
    FILE* file = std::fopen(path.c_str(), "rb");
    if (file == nullptr) return true;  // DevIL reports the missing file
    std::vector<uint8_t> bytes(8);
    bytes.resize(std::fread(bytes.data(), 1, bytes.size(), file));
    bool acceptable = true;
    if (HasPngSignature(bytes.data(), bytes.size())) {
        uint8_t chunk[65536];
        size_t got;
        while (bytes.size() <= kMaxCheckedBytes && (got = std::fread(chunk, 1, sizeof chunk, file)) > 0)
            bytes.insert(bytes.end(), chunk, chunk + got);
        if (bytes.size() <= kMaxCheckedBytes) acceptable = PngIsWhole(bytes.data(), bytes.size(), refusal);
    }
    std::fclose(file);
    return acceptable;
}

// How the alpha of the bound DevIL image (8-bit components, see NeedsConversion) goes:
// whether every pixel is fully opaque, whether every pixel is clear, and which cells of the
// picture hold a pixel between clear and opaque. An alpha that cannot be read counts as neither opaque nor plain.
struct AlphaKinds {
    bool opaque = false;
    bool clear = false;
    std::vector<bool> partialCells = std::vector<bool>(Texture::kAlphaCells * Texture::kAlphaCells, true);
};

AlphaKinds BoundImageAlpha() {
    constexpr int kCells = Texture::kAlphaCells;
    const ILint format = ilGetInteger(IL_IMAGE_FORMAT);
    if (format == IL_RGB || format == IL_BGR || format == IL_LUMINANCE)
        return {true, false, std::vector<bool>(kCells * kCells, false)};
    const ILubyte* data = ilGetData();
    const ILint bytesPerPixel = ilGetInteger(IL_IMAGE_BYTES_PER_PIXEL);
    const bool alphaLast = ((format == IL_RGBA || format == IL_BGRA) && bytesPerPixel == 4) ||
                           (format == IL_LUMINANCE_ALPHA && bytesPerPixel == 2);
    const int width = ilGetInteger(IL_IMAGE_WIDTH), height = ilGetInteger(IL_IMAGE_HEIGHT);
    if (data == nullptr || ilGetInteger(IL_IMAGE_TYPE) != IL_UNSIGNED_BYTE || !alphaLast || width <= 0 ||
        height <= 0 || ilGetInteger(IL_IMAGE_DEPTH) != 1)
        return {};
    AlphaKinds kinds{true, true, std::vector<bool>(kCells * kCells, false)};
    for (int y = 0; y < height; ++y)
        for (int x = 0; x < width; ++x) {
            const ILubyte alpha = data[(size_t(y) * size_t(width) + size_t(x)) * size_t(bytesPerPixel) +
                                       size_t(bytesPerPixel) - 1];
            kinds.clear = kinds.clear && alpha == 0;
            if (alpha == 255) continue;
            kinds.opaque = false;
            if (alpha != 0) kinds.partialCells[size_t(y * kCells / height) * kCells + size_t(x * kCells / width)] = true;
        }
    return kinds;
}

}  // namespace

Texture::Texture() { BEDROCK_SET_CLASS(Texture); }

Texture::~Texture() {
    TextureManager::Forget(this);
    Unload();
    FreeImage();
}

bool Texture::Load(const std::string& path) {
    name = path;
    const bool decoded = Decode(path);
    Log(LOG_GRAPHICS, "%s: Loading image from %s.\n", ObjectName().c_str(), path.c_str());
    return decoded;
}

bool Texture::Decode(const std::string& path) {
    Bedrock::EnsureImageLibrary();
    FreeImage();
    ilGenImages(1, &ilImage);
    ilBindImage(ilImage);
    std::string refusal;
    loaded = PngIsAcceptable(path, refusal) && ilLoadImage(path.c_str()) == IL_TRUE;
    if (loaded && NeedsConversion(ilGetInteger(IL_IMAGE_FORMAT), ilGetInteger(IL_IMAGE_TYPE)))
        loaded = ilConvertImage(IL_RGBA, IL_UNSIGNED_BYTE) == IL_TRUE;
    width = ilGetInteger(IL_IMAGE_WIDTH);
    height = ilGetInteger(IL_IMAGE_HEIGHT);
    AlphaKinds alpha = loaded ? BoundImageAlpha() : AlphaKinds{};
    opaque = alpha.opaque;
    clear = alpha.clear;
    partialAlphaCells = std::move(alpha.partialCells);
    ilBindImage(0);
    if (!loaded) DropUndecodedImage(path, refusal);
    return loaded;
}

void Texture::FreeImage() {
    if (ilImage != 0) ilDeleteImages(1, &ilImage);
    ilImage = 0;
}

// DevIL keeps whatever a failed decode left in the image: it is freed at once, and the
// texture stays empty. Screens load their images again each time they are entered, so a
// file is reported the first time only.
void Texture::DropUndecodedImage(const std::string& path, const std::string& refusal) {
    const std::string reason = refusal.empty() ? DevILErrorText() : refusal;
    static std::set<std::string> reported;
    if (reported.insert(path).second)
        Log(LOG_ERROR, "Error: image %s cannot be decoded: %s.\n", path.c_str(), reason.c_str());
    FreeImage();
    width = height = 0;
}

void Texture::Unload() {
    if (glTexture != 0 && Bedrock::HasGLContext()) glDeleteTextures(1, &glTexture);
    glTexture = 0;
}

void Texture::Reload() {
    // The old name belonged to a context that may be gone: it is forgotten, not deleted.
    glTexture = 0;
    uploadPending = true;
    if (!waitsForUse && Bedrock::HasGLContext()) Upload();
}

void Texture::UploadOnNextUse() {
    Unload();
    FreeImage();
    uploadPending = true;
    waitsForUse = true;
}

uint32_t Texture::GetGLTexture() {
    if (uploadPending && glTexture == 0 && Bedrock::HasGLContext()) {
        waitsForUse = false;
        Upload();
    }
    return glTexture;
}

void Texture::Bind() { glBindTexture(GL_TEXTURE_2D, GetGLTexture()); }

void Texture::Upload() {
    uploadPending = false;
    // The pixels went to an earlier context: they come from the file again.
    if (loaded && ilImage == 0) Decode(name);
    ilBindImage(ilImage);
    glGenTextures(1, &glTexture);
    glBindTexture(GL_TEXTURE_2D, glTexture);
    // An image DevIL could not decode has no pixels: the texture stays empty (black).
    if (loaded && width > 0 && height > 0)
        glTexImage2D(GL_TEXTURE_2D, 0, ilGetInteger(IL_IMAGE_BPP), width, height, 0,
                     GLenum(ilGetInteger(IL_IMAGE_FORMAT)), GLenum(ilGetInteger(IL_IMAGE_TYPE)),
                     ilGetData());
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MIN_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_MAG_FILTER, GL_LINEAR);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_S, GL_CLAMP_TO_EDGE);
    glTexParameteri(GL_TEXTURE_2D, GL_TEXTURE_WRAP_T, GL_CLAMP_TO_EDGE);
    glBindTexture(GL_TEXTURE_2D, 0);
    ilBindImage(0);
    FreeImage();  // the GL has its own copy
}
