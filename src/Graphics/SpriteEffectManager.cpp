#include "Graphics/SpriteEffectManager.h"

void SpriteEffectManager::Update(double) {}
void SpriteEffectManager::Draw() {}
void SpriteEffectManager::DeactivateAll() {}
bool SpriteEffectManager::AnyActive() const { return false; }
