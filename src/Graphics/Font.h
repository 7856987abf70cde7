#pragma once

// Re-creates the texture of every loaded font after the GL context was rebuilt.
void ReloadFontTextures();
