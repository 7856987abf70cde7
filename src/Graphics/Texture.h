#pragma once
#include <cstdint>
#include <string>

#include "Graphics/GObject.h"

// An image loaded with DevIL. The decoded pixels stay in DevIL for the texture's whole
// life, so the GL texture can be uploaded again after the context was re-created.
class Texture : public GObject<Texture> {
public:
    BEDROCK_DECLARE_CLASS()
    Texture();
    ~Texture() override;

    // Decodes the file into a new DevIL image; returns whether DevIL could read it.
    bool Load(const std::string& path);
    // Deletes the GL texture only.
    void Unload() override;
    // Uploads the kept pixels into a new GL texture (later, on first use, when no
    // context is current yet).
    void Reload() override;

    int GetWidth() const { return width; }
    int GetHeight() const { return height; }
    // The GL texture name; uploads first when the texture is not on the GPU yet.
    uint32_t GetGLTexture();
    // Binds the texture to GL_TEXTURE_2D of the active unit (0 unbinds).
    void Bind();
    bool HasPixels() const { return loaded; }

    int32_t width = 0;
    int32_t height = 0;
    uint32_t glTexture = 0;
    uint32_t ilImage = 0;

private:
    void Upload();
    void DropUndecodedImage(const std::string& path, const std::string& refusal);
    bool loaded = false;
    bool uploadPending = false;
};
