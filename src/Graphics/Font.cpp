#include "Graphics/Font.h"

void ReloadFontTextures() {}
