#include "PlayingLevel_BannerState.h"

#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "GameObjects/GameObjectManager.h"
#include "BannerFade.h"
#include "MatchFeedback.h"
#include "PlayingLevel.h"
#include "UI/UIRoot.h"
#include "UI/View.h"

void PlayingLevel_BannerState::ShowBanner(PlayingLevel* level, const std::string& texture, float x, float y,
                                          float width, float height) {
    // A banner still held on entering is left over from a layout that is gone.
    Forget();
    elapsed = 0;
    banner = GameObjectManager::CreateAs<UI::View>("UIView");
    // With no banner the timer still works, because the other methods check for null.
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
    float y = (kInterfaceCanvas.height - height) / 2;
    ShowBanner(level, texture, 0, y, width, height);
}

void PlayingLevel_BannerState::SetBannerAlpha(float alpha) {
    if (banner) banner->color.a = alpha;
    if (caption) caption->color.a = 0.6f * alpha;
    if (captionWords) captionWords->textColor.a = alpha;
}

void PlayingLevel_BannerState::SetBannerCaption(const std::string& text, const UI::Color& colour, float top,
                                                float height) {
    if (banner == nullptr) return;
    caption = GameObjectManager::CreateAs<UI::View>("UIView");
    if (caption == nullptr) return;
    caption->SetFrame(0, top, banner->width, height);
    caption->label = text;  // measured at the plate's height, then moved to the words
    caption->color = {0, 0, 0, 0};
    UI::AddChild(banner, caption);
    if (caption->parent == nullptr) {
        GameObjectManager::Delete(caption);
        caption = nullptr;
        return;
    }
    const float width = LabelWidth(*caption);
    // A plate just wide enough for the words keeps them readable over the board.
    const float plate = (width > 0 ? width : text.size() * height * 0.5f) + 2 * height;
    caption->x = (banner->width - plate) / 2;
    caption->width = plate;
    caption->color = {0.04f, 0.03f, 0.07f, 0};
    if (UI::View* words = GameObjectManager::CreateAs<UI::View>("UIView")) {
        words->SetFrame(height - 2, 0, width > 0 ? width + 4 : plate, height);
        words->label = text;
        words->textColor = colour;
        words->color = {0, 0, 0, 0};
        UI::AddChild(caption, words);
        captionWords = words;
    }
    caption->label.clear();
    SetBannerAlpha(banner->color.a);
}

bool PlayingLevel_BannerState::BannerTimeUp(PlayingLevel* level, float length, float fade) {
    elapsed += level->frameTime;
    if (level->Skipped() || elapsed >= length) return true;
    SetBannerAlpha(BannerAlpha(elapsed, fade, length, fade));
    return false;
}

void PlayingLevel_BannerState::RemoveBanner(PlayingLevel*) {
    if (banner && banner->parent) UI::RemoveChild(banner->parent, banner);
    banner = caption = captionWords = nullptr;
}
