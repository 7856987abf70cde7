#pragma once

namespace Bedrock {

// True when a GL context is current on this thread and the extension entry points are
// loaded. Resources keep their CPU-side data and create GL objects only when this holds.
bool HasGLContext();

// Starts DevIL and ILU once (safe to call repeatedly). Images keep an upper-left origin,
// so the first row of a file is texture row v = 0.
void EnsureImageLibrary();

}  // namespace Bedrock
