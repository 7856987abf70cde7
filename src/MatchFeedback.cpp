#include "MatchFeedback.h"

#include <algorithm>

#include "GameObjects/GameObjectManager.h"
#include "Graphics/Font.h"
#include "Graphics/InterfaceTransform.h"
#include "UI/UIRoot.h"
#include "UI/View.h"

namespace {

// The notice line lies in the bottom band, over the description's text: the board keeps its
// tiles clear of that band and a Crystal rises upwards from its tile, so no Crystal and no
// banner is ever under it, whatever the window's shape.
// While it shows it hides the description under it, fading back to it.
constexpr float kNoticeWidth = 520, kNoticeHeight = 34, kNoticeBottomGap = 7, kNoticeOverhang = 4;
constexpr float kNoticeFade = 0.4f, kNoticeAlpha = 1;
constexpr float kFigureHeight = 30, kFigureWidth = 120;
constexpr float kFigureRise = 46;  // pixels over the figure's life
constexpr UI::Color kDamageColour{1.0f, 0.25f, 0.2f, 1}, kHealColour{0.35f, 1.0f, 0.35f, 1},
    kNothingColour{0.92f, 0.92f, 0.92f, 1};

UI::View* MakeView(UI::View* parent, float x, float y, float w, float h) {
    UI::View* view = GameObjectManager::CreateAs<UI::View>("UIView");
    if (view == nullptr) return nullptr;
    view->SetFrame(x, y, w, h);
    view->color = {0, 0, 0, 0};
    UI::AddChild(parent, view);
    if (view->parent == nullptr) {
        GameObjectManager::Delete(view);
        return nullptr;
    }
    return view;
}

void RemoveView(UI::View*& view) {
    if (view && view->parent) UI::RemoveChild(view->parent, view);
    view = nullptr;
}

UI::Color ColourOf(RisingFigure::Kind kind) {
    if (kind == RisingFigure::Damage) return kDamageColour;
    if (kind == RisingFigure::Healing) return kHealColour;
    return kNothingColour;
}

// 1 while young, fading to 0 over the last part of a life.
float FadeOut(float age, float life, float fade) {
    if (age <= life - fade) return 1;
    return std::clamp((life - age) / fade, 0.0f, 1.0f);
}

}  // namespace

UI::Color TeamTextColour(int team) {
    if (team == 1) return {1.0f, 0.55f, 0.5f, 1};
    if (team == 2) return {0.55f, 0.75f, 1.0f, 1};
    return {1, 1, 1, 1};
}

UI::Color MoveTileColour(int team) {
    if (team == 1) return {1.0f, 0.42f, 0.32f, 0.5f};
    return {0.15f, 0.45f, 1.0f, 0.5f};
}

float LabelWidth(const UI::View& view) {
    const Font* font = UI::GetLabelFont(view.height);
    if (font == nullptr || view.label.empty()) return 0;
    std::vector<TextQuad> quads = UI::LabelQuads(view, *font);
    if (quads.empty()) return 0;
    float left = quads.front().x, right = quads.front().x + quads.front().w;
    for (const TextQuad& q : quads) {
        left = std::min(left, q.x);
        right = std::max(right, q.x + q.w);
    }
    return right - left;
}

void MatchFeedback::Attach(UI::View* mainView, Projection projection, const UI::View* noticeOver) {
    Detach();
    main = mainView;
    project = std::move(projection);
    const CanvasRect place = NoticePlace(noticeOver);
    noticeWidth = place.width;
    notice = MakeView(main, place.x, place.y, place.width, place.height);
    if (notice) {
        notice->color = {0.05f, 0.04f, 0.08f, kNoticeAlpha};
        notice->Hide();
        noticeText = MakeView(notice, 0, 5, place.width, kNoticeHeight - 10);
        if (noticeText) noticeText->textColor = {1, 0.86f, 0.45f, 1};
    }
}

// Over the whole of `over` (in main's frame), or at the foot of the canvas without it.
CanvasRect MatchFeedback::NoticePlace(const UI::View* over) const {
    if (over == nullptr)
        return {(kInterfaceCanvas.width - kNoticeWidth) / 2, kInterfaceCanvas.height - kNoticeBottomGap - kNoticeHeight,
                kNoticeWidth, kNoticeHeight};
    float ox = 0, oy = 0, mx = 0, my = 0;
    over->AbsolutePosition(ox, oy);
    if (main) main->AbsolutePosition(mx, my);
    return {ox - mx - kNoticeOverhang, oy - my + (over->height - kNoticeHeight) / 2, over->width + 2 * kNoticeOverhang,
            kNoticeHeight};
}

void MatchFeedback::Detach() {
    main = notice = noticeText = nullptr;
    figures.clear();
    markViews.clear();
    markTexts.clear();
    noticeAge = noticeLife = 0;
}

void MatchFeedback::Say(const std::string& text, float seconds) {
    if (notice == nullptr || noticeText == nullptr) {
        noticeLine = text;
        noticeAge = 0;
        noticeLife = seconds;
        return;
    }
    noticeLine = text;
    noticeText->label = text;
    const float textWidth = LabelWidth(*noticeText);
    noticeText->x = textWidth > 0 ? (noticeWidth - textWidth) / 2 - 2 : 12;
    noticeAge = 0;
    noticeLife = seconds;
    notice->Show();
    raiseNotice = true;
}

// The line goes above the views added after it; moved here, outside the interface's own
// pass over main's children (a button's click may have said it).
void MatchFeedback::RaiseNotice() {
    if (!raiseNotice || main == nullptr || notice == nullptr) return;
    raiseNotice = false;
    std::vector<UI::View*>& children = main->children;
    auto at = std::find(children.begin(), children.end(), notice);
    if (at == children.end()) return;
    children.erase(at);
    children.push_back(notice);
}

void MatchFeedback::Silence() {
    noticeLine.clear();
    noticeLife = 0;
    if (notice) notice->Hide();
}

std::string MatchFeedback::Notice() const { return noticeLine; }

CanvasRect MatchFeedback::NoticeRect() const {
    if (notice == nullptr) return {};
    return {notice->x, notice->y, notice->width, notice->height};
}

void MatchFeedback::Rise(const Vec3& world, const std::string& text, RisingFigure::Kind kind, float delay) {
    Figure figure;
    figure.start = project ? project(world) : Vec3();
    figure.delay = delay;
    figure.colour = ColourOf(kind);
    figure.view = MakeView(main, 0, 0, kFigureWidth, kFigureHeight);
    if (figure.view) {
        figure.view->label = text;
        figure.view->textColor = figure.colour;
        figure.view->hidden = delay > 0;
    }
    figures.push_back(figure);
    figureTexts.push_back(text);
    PlaceFigure(figures.back());
}

void MatchFeedback::PlaceFigure(Figure& figure) const {
    if (figure.view == nullptr) return;
    float px = 0, py = 0;
    if (figure.view->parent) figure.view->parent->AbsolutePosition(px, py);
    const float life = std::max(0.0f, figure.age - figure.delay);
    const float width = LabelWidth(*figure.view);
    figure.view->x = figure.start.x - (width > 0 ? width : 30) / 2 - px;
    figure.view->y = figure.start.y - kFigureHeight - kFigureRise * (life / kFigureSeconds) - py;
    figure.view->textColor = figure.colour;
    figure.view->textColor.a = FadeOut(life, kFigureSeconds, 0.45f);
}

void MatchFeedback::Update(float dt) {
    RaiseNotice();
    if (noticeLife > 0) {
        noticeAge += dt;
        const float alpha = FadeOut(noticeAge, noticeLife, kNoticeFade);
        if (notice) notice->color.a = kNoticeAlpha * alpha;
        if (noticeText) noticeText->textColor.a = alpha;
        if (noticeAge >= noticeLife) Silence();
    }
    for (Figure& figure : figures) {
        figure.age += dt;
        if (figure.view) figure.view->hidden = figure.age < figure.delay;
        PlaceFigure(figure);
    }
    for (size_t i = 0; i < figures.size();) {
        if (figures[i].age < figures[i].delay + kFigureSeconds) {
            ++i;
            continue;
        }
        RemoveView(figures[i].view);
        figures.erase(figures.begin() + long(i));
        figureTexts.erase(figureTexts.begin() + long(i));
    }
}

std::vector<std::string> MatchFeedback::FigureTexts() const { return figureTexts; }

void MatchFeedback::ShowMarks(const std::vector<Mark>& marks) {
    ClearMarks();
    for (const Mark& mark : marks) {
        markTexts.push_back(mark.text);
        UI::View* plate = MakeView(main, 0, 0, kFigureWidth, kMarkHeight);
        if (plate == nullptr) continue;
        plate->color = {0.05f, 0.04f, 0.08f, 0.72f};
        plate->label = mark.text;
        plate->textColor = ColourOf(mark.kind);
        const float textWidth = LabelWidth(*plate);
        plate->width = (textWidth > 0 ? textWidth : kFigureWidth) + 2 * kMarkMargin;
        plate->label.clear();
        UI::View* text = MakeView(plate, kMarkMargin, 0, plate->width - kMarkMargin, kMarkHeight);
        if (text) {
            text->label = mark.text;
            text->textColor = ColourOf(mark.kind);
        }
        const Vec3 at = project ? project(mark.world) : Vec3();
        float px = 0, py = 0;
        if (plate->parent) plate->parent->AbsolutePosition(px, py);
        plate->x = at.x - plate->width / 2 - px;
        plate->y = at.y - kMarkHeight - py;
        markViews.push_back(plate);
    }
}

void MatchFeedback::ClearMarks() {
    for (UI::View* view : markViews) RemoveView(view);
    markViews.clear();
    markTexts.clear();
}

std::vector<std::string> MatchFeedback::MarkTexts() const { return markTexts; }

void MatchFeedback::ClearFigures() {
    for (Figure& figure : figures) RemoveView(figure.view);
    figures.clear();
    figureTexts.clear();
}
