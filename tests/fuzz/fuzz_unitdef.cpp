// Reads the bytes as a unit definition file, in each class's format.
#include <cstddef>
#include <cstdint>

#include "UnitDefinition.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
    const char* text = reinterpret_cast<const char*>(data);
    const UnitDefinitionFormat formats[] = {
        {false, false, "humanoid_anim.xml"},
        {false, true, "Humanoid_anim.xml"},
        {true, false, nullptr},
    };
    for (const UnitDefinitionFormat& format : formats) {
        UnitDefinition def;
        LoadUnitDefinitionText(text, size, format, def);
    }
    return 0;
}
