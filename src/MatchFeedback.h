// The match's words and figures on the screen: one notice line that says why a choice did
// nothing or that time is up, and the figures that rise over the units an action touched.
// Its views live in the match layout's "main"; it only places and fades them.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "Engine/Math.h"
#include "Graphics/InterfaceTransform.h"
#include "MatchWords.h"
#include "UI/View.h"

class MatchFeedback {
public:
    using Projection = std::function<Vec3(const Vec3& world)>;

    // Makes the notice line in main, over `noticeOver` (the description's text) when there
    // is one, else in the bottom band; project turns a world point into window pixels.
    void Attach(UI::View* main, Projection project, const UI::View* noticeOver = nullptr);
    // Lets go of every view without reading it: the layout that owned them is gone.
    void Detach();

    // Shows a line for a while (a new one replaces the old).
    void Say(const std::string& text, float seconds = kNoticeSeconds);
    void Silence();
    // What the notice line says now (empty when it shows nothing).
    std::string Notice() const;
    // Where the notice line shows, in main's frame (empty without a layout).
    CanvasRect NoticeRect() const;

    // A figure rising from a world point (the top of a unit), after a short delay.
    void Rise(const Vec3& world, const std::string& text, RisingFigure::Kind kind, float delay = kFigureDelay);
    // Figures that stand over the units an aim would touch, until the aim moves on.
    struct Mark {
        Vec3 world;  // the top of the unit
        std::string text;
        RisingFigure::Kind kind = RisingFigure::Nothing;
    };
    void ShowMarks(const std::vector<Mark>& marks);
    void ClearMarks();
    std::vector<std::string> MarkTexts() const;

    // Advances the line and the figures by dt seconds.
    void Update(float dt);
    // The figures still showing, for the tests: their texts in order of starting.
    std::vector<std::string> FigureTexts() const;
    void ClearFigures();

    static constexpr float kNoticeSeconds = 2.5f;
    static constexpr float kFigureDelay = 0.25f;
    static constexpr float kFigureSeconds = 1.4f;
    static constexpr float kMarkHeight = 20;
    static constexpr float kMarkMargin = 5;

private:
    struct Figure {
        UI::View* view = nullptr;
        Vec3 start;  // window pixels of the unit's top
        float age = 0;
        float delay = 0;
        UI::Color colour;
    };
    void PlaceFigure(Figure& figure) const;
    CanvasRect NoticePlace(const UI::View* over) const;
    void RaiseNotice();
    bool raiseNotice = false;

    UI::View* main = nullptr;
    UI::View* notice = nullptr;
    UI::View* noticeText = nullptr;
    float noticeWidth = 0;
    Projection project;
    std::vector<Figure> figures;
    std::vector<UI::View*> markViews;
    std::vector<std::string> markTexts;
    std::vector<std::string> figureTexts;  // one per figure, also without a window
    std::string noticeLine;
    float noticeAge = 0, noticeLife = 0;
};

// The colour a team's words are written in (light red, light blue; white for others).
UI::Color TeamTextColour(int team);

// The colour of the tiles a unit of `team` may move to: its side's colour, lighter than the
// red of an attack's reach so that the two never read alike.
UI::Color MoveTileColour(int team);

// The width in pixels of a view's label as it is drawn (0 without a font).
float LabelWidth(const UI::View& view);
