#pragma once
#include <string>
#include <vector>

#include "Graphics/GObject.h"

class GProgram;
class Texture;

// A program and the textures the sprite and particle effects draw with. Neither is owned.
class Material : public GObject<Material> {
public:
    BEDROCK_DECLARE_CLASS()
    Material();

    // Textures: just the one from the texture path, uploaded when first bound; program:
    // from the two shader paths.
    void Setup(const std::string& vertexPath, const std::string& pixelPath, const std::string& texturePath);
    // Binds texture i to unit GL_TEXTURE0 + i, in list order.
    void Bind();
    void Unload() override {}
    void Reload() override {}

    GProgram* program = nullptr;
    std::vector<Texture*> textures;
};
