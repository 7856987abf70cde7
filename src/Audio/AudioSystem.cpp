#include "Audio/AudioSystem.h"

bool AudioInit() { return false; }
void AudioShutdown() {}
