#pragma once
#include <string>

#include "Engine/StateMachine.h"
#include "UI/View.h"

// A vertical list of equally tall rows whose labels come from a delegate; reports hover
// changes and the clicked row to it.
class UISelectionList : public UI::View {
public:
    BEDROCK_DECLARE_CLASS()
    UISelectionList();

    // One row of the list.
    class Element : public UI::View {
    public:
        BEDROCK_DECLARE_CLASS()
        Element();
        void ApplyNormalColors();
        void ApplyHoverColors();
        void ApplyClickedColors();

        UI::Color normalColor{1, 1, 1, 1}, normalTextColor{1, 1, 1, 1};
        UI::Color hoverColor{0.8f, 0.8f, 0.8f, 1}, hoverTextColor{1, 1, 1, 1};
        UI::Color clickedColor{0.6f, 0.6f, 0.6f, 1}, clickedTextColor{1, 1, 1, 1};
    };

    class Delegate {
    public:
        virtual int GetCount(UISelectionList*) { return 1; }
        virtual std::string GetLabel(UISelectionList*, int) { return "Label"; }
        virtual void OnSelect(UISelectionList*, int) {}
        virtual void OnReload(UISelectionList*) {}
        virtual bool CanHover(UISelectionList*, int) { return true; }
        virtual void OnHoverChanged(UISelectionList*, int, int) {}
        virtual ~Delegate() = default;
    };

    void SetDelegate(Delegate* delegate);
    // Rebuilds the rows from the delegate; without a row to copy, a row spans the list.
    void Reload();
    // Sets the frame, hides the list's own quad and adds one placeholder row.
    void SetFrame(float x, float y, float width, float height) override;
    // Rows do not receive the mouse; the list's state machine handles it.
    void Update(float mouseX, float mouseY, int buttons) override;

    // Edges excluded; the rows' height comes from the first row.
    bool PointerInside() const;
    float RowHeight() const;
    int RowUnderPointer() const;
    Element* Row(int index) const;
    bool Refuses(int index);
    bool IsNormal() const;
    bool IsHover() const;
    bool IsClicked() const;

    unsigned count = 0;
    int previousHover = -1;
    int hover = -1;
    int selected = -1;
    Delegate* delegate = nullptr;
    StateMachine<UISelectionList> stateMachine{this};
    float mouseX = -1, mouseY = -1;
    int mouseButtons = 0;

private:
    Element* AddRow(float rowX, float rowY, float rowWidth, float rowHeight);
    void DeleteRows();
};
