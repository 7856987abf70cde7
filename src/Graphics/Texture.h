#pragma once
#include <cstdint>
#include <string>
#include <vector>

#include "Graphics/GObject.h"

// An image loaded with DevIL. The decoded pixels stay in DevIL only until they are in the
// GL texture (the GL keeps its own copy); when the texture has to be uploaded again after
// the context was re-created, the file is decoded again.
class Texture : public GObject<Texture> {
public:
    BEDROCK_DECLARE_CLASS()
    Texture();
    ~Texture() override;

    // Decodes the file into a new DevIL image; returns whether DevIL could read it.
    bool Load(const std::string& path);
    // Deletes the GL texture only.
    void Unload() override;
    // Uploads the pixels into a new GL texture (later, on first use, when no context is
    // current yet, or when the texture waits for its first use), decoding the file again
    // when they have gone already.
    void Reload() override;
    // Lets the pixels go, decoded or in the GL: the texture goes to the GL again, from its
    // file decoded again, only when it is next bound (a picture that may never show, or one
    // whose drawing is kept elsewhere).
    void UploadOnNextUse();

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    // The GL texture name; uploads first when the texture is not on the GPU yet.
    uint32_t GetGLTexture();
    // Binds the texture to GL_TEXTURE_2D of the active unit (0 unbinds).
    void Bind();
    // Whether the file decoded (its pixels may since have gone to the GL).
    bool HasPixels() const { return loaded; }
    // Whether every pixel is fully opaque (images without alpha always are); false for an
    // image that did not decode. Known from the load, after the pixels have gone too.
    bool IsOpaque() const { return opaque; }
    // Whether every pixel is fully clear: blended, it leaves everything as it was.
    bool IsClear() const { return clear; }
    // Where pixels lie between clear and opaque: the picture cut into kAlphaCells x
    // kAlphaCells cells, row by row from its first row, each true when it holds such a pixel
    // (all true for an image that did not decode). Where only clear or opaque pixels lie, the
    // picture is drawn the same over anything.
    static constexpr int kAlphaCells = 16;
    bool PartlyTransparentCell(int column, int row) const {
        return partialAlphaCells[size_t(row) * kAlphaCells + size_t(column)];
    }

    int32_t width = 0;
    int32_t height = 0;
    uint32_t glTexture = 0;
    // The DevIL image while the pixels wait for their upload; 0 once they are in the GL.
    uint32_t ilImage = 0;

private:
    bool Decode(const std::string& path);
    void Upload();
    void DropUndecodedImage(const std::string& path, const std::string& refusal);
    void FreeImage();
    bool loaded = false;
    bool opaque = false;
    bool clear = false;
    std::vector<bool> partialAlphaCells = std::vector<bool>(kAlphaCells * kAlphaCells, true);
    bool uploadPending = false;
    bool waitsForUse = false;
};
