#pragma once

// Audio start-up and shutdown; with no device the game runs silent.
bool AudioInit();
void AudioShutdown();
