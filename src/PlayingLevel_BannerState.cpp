#include "PlayingLevel_BannerState.h"

#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "GameObjects/GameObjectManager.h"
#include "BannerFade.h"
#include "PlayingLevel.h"
#include "UI/UIRoot.h"
#include "UI/View.h"

void PlayingLevel_BannerState::ShowBanner(PlayingLevel* level, const std::string& texture, float x, float y,
                                          float width, float height) {
    // A banner still held on entering is left over from a layout that is gone.
    Forget();
    elapsed = 0;
    banner = GameObjectManager::CreateAs<UI::View>("UIView");
    if (banner == nullptr) return;
    banner->SetFrame(x, y, width, height);
    banner->image = TexturePath(texture);
    banner->color = {1, 1, 1, 0};
    UI::AddChild(level->ui.main, banner);
    // Without "main" nobody else owns the banner.
    if (banner->parent == nullptr) {
        GameObjectManager::Delete(banner);
        banner = nullptr;
    }
}

void PlayingLevel_BannerState::ShowCentredBanner(PlayingLevel* level, const std::string& texture, float width,
                                                 float height) {
    float y = (float(engine.windowSettings.height) - height) / 2;
    ShowBanner(level, texture, 0, y, width, height);
}

void PlayingLevel_BannerState::SetBannerAlpha(float alpha) {
    if (banner) banner->color.a = alpha;
}

bool PlayingLevel_BannerState::BannerTimeUp(PlayingLevel* level, float length, float fade) {
    elapsed += level->frameTime;
    if (level->Clicked() || elapsed >= length) return true;
    SetBannerAlpha(BannerAlpha(elapsed, fade, length, fade));
    return false;
}

void PlayingLevel_BannerState::RemoveBanner(PlayingLevel*) {
    if (banner && banner->parent) UI::RemoveChild(banner->parent, banner);
    banner = nullptr;
}
