#include "Graphics/Material.h"

#include <GL/glew.h>

#include "Graphics/ResourceManager.h"
#include "Graphics/Texture.h"

BEDROCK_DEFINE_CLASS(Material, Bedrock::Object)

Material::Material() { BEDROCK_SET_CLASS(Material); }

void Material::Setup(const std::string& vertexPath, const std::string& pixelPath, const std::string& texturePath) {
    textures.clear();
    // An effect's sheet is uploaded when the effect first plays.
    textures.push_back(TextureManager::GetOnFirstUse(texturePath));
    program = ShaderManager::Get(vertexPath, pixelPath);
}

void Material::Bind() {
    for (size_t i = 0; i < textures.size(); ++i) {
        glActiveTexture(GLenum(GL_TEXTURE0 + i));
        // A null entry binds texture 0, which clears that unit of an earlier texture.
        glBindTexture(GL_TEXTURE_2D, textures[i] ? textures[i]->GetGLTexture() : 0);
    }
}
