/*
 * Asks GLX for the context current on the calling thread.
 */
#include "Engine/OverlayContext.h"

#include <GL/glx.h>

const void* CurrentGLContext() { return glXGetCurrentContext(); }
