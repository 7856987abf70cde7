/*
 * Tells whether GL objects can be created now, and sets DevIL's global options once, before images
 * are loaded. The started flag has no lock.
 */
#include "Graphics/GLContext.h"

#include <GL/glew.h>
#include <GL/glx.h>
#include <IL/il.h>
#include <IL/ilu.h>

namespace Bedrock {

bool HasGLContext() {
    return glXGetCurrentContext() != nullptr && glGenBuffers != nullptr && glCreateShader != nullptr;
}

void EnsureImageLibrary() {
    static bool started = false;
    if (started) return;
    started = true;
    ilInit();
    iluInit();
    ilEnable(IL_ORIGIN_SET);
    ilOriginFunc(IL_ORIGIN_UPPER_LEFT);
}

}  // namespace Bedrock
