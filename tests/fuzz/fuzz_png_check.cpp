// The PNG structure check reads image files before DevIL does.
#include <cstddef>
#include <cstdint>
#include <string>

#include "Graphics/PngCheck.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    std::string reason;
    HasPngSignature(data, size);
    PngIsWhole(data, size, reason);
    return 0;
}
