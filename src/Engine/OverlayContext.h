#pragma once

// Which GL context is current (null when none): tells whether a video mode change made
// a new one. Kept apart because the X headers clash with the game's names.
const void* CurrentGLContext();
