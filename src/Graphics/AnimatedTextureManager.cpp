#include "Graphics/AnimatedTextureManager.h"

void AnimatedTextureManager::Update(double) {}
void AnimatedTextureManager::Draw() {}
void AnimatedTextureManager::DeactivateAll() {}
bool AnimatedTextureManager::AnyActive() const { return false; }
