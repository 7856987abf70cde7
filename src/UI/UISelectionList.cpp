/*
 * Runs a list whose rows are child views, with labels supplied by a delegate. Reload builds the
 * rows; Update stores the pointer and hands it to the current state, which finds the row under it,
 * recolours rows and reports to the delegate. The states share hover, previousHover and selected,
 * which are row indexes with -1 for none. Selection happens when the button goes down, not when it
 * comes up.
 */
#include "UI/UISelectionList.h"

#include <cmath>

#include "Engine/Input.h"
#include "GameObjects/GameObjectManager.h"
#include "UI/UIRoot.h"

namespace {

constexpr int kLeftButtonOnly = 1;

bool LeftWentDown() { return Input.ButtonClicked(MOUSE_LEFT); }

using List = UISelectionList;

// Row gives null for an index outside the list, so -1 may be passed here and to HoverColors.
void NormalColors(List* list, int index) {
    if (List::Element* row = list->Row(index)) row->ApplyNormalColors();
}
void HoverColors(List* list, int index) {
    if (List::Element* row = list->Row(index)) row->ApplyHoverColors();
}

class ListNormal : public State<List> {
public:
    void enter(List* list) override {
        for (unsigned i = 0; i < list->children.size(); ++i) NormalColors(list, int(i));
    }
    void update(List* list) override;
};

class ListHover : public State<List> {
public:
    void enter(List* list) override;
    void update(List* list) override;

private:
    void MoveWithin(List* list);
    void Press(List* list);
    void Leave(List* list);
};

class ListClicked : public State<List> {
public:
    void enter(List* list) override {
        if (List::Element* row = list->Row(list->hover)) row->ApplyClickedColors();
    }
    void update(List* list) override;
};

// Shared by all lists; what differs from list to list is kept in the list itself.
ListNormal normalState;
ListHover hoverState;
ListClicked clickedState;

void ListNormal::update(List* list) {
    if (list->PointerInside()) list->stateMachine.ChangeState(&hoverState);
}

void ListHover::enter(List* list) {
    list->previousHover = list->hover;
    const int r = list->RowUnderPointer();
    // After Leave hover is -1, so coming in is reported. After a press hover is kept, and
    // releasing over the same row reports nothing.
    if (list->delegate && (list->hover == -1 || list->hover != r))
        list->delegate->OnHoverChanged(list, list->hover, r);
    list->hover = r;
    if (list->Refuses(r)) return;
    if (r != list->selected) HoverColors(list, r);
}

// A refused row changes nothing, so the last accepted row stays hovered. The selected row is never
// recoloured: moving from selected row 1 to row 2 leaves row 1 as it is and gives row 2 the hover
// colours.
void ListHover::MoveWithin(List* list) {
    const int r = list->RowUnderPointer();
    if (r == list->hover || list->Refuses(r)) return;
    // Reported before the fields change, so in the callback the list's hover is still the old row.
    if (list->delegate) list->delegate->OnHoverChanged(list, list->hover, r);
    list->previousHover = list->hover;
    list->hover = r;
    if (list->previousHover != list->selected) NormalColors(list, list->previousHover);
    if (list->hover != list->selected) HoverColors(list, list->hover);
}

// The row that is asked is the one under the pointer: the hovered row can lag behind it
// when the pointer reached a refused row.
void ListHover::Press(List* list) {
    const int r = list->RowUnderPointer();
    if (list->Refuses(r)) return;
    if (list->selected != -1) NormalColors(list, list->selected);
    list->selected = r;
    // Comes before OnSelect, so a delegate that calls Reload from there has the last word; the
    // other way round, the fresh list would be put into the clicked state.
    list->stateMachine.ChangeState(&clickedState);
    if (list->delegate) list->delegate->OnSelect(list, list->selected);
}

void ListHover::Leave(List* list) {
    if (list->hover != list->selected) NormalColors(list, list->hover);
    list->previousHover = list->hover;
    // Leaving is reported as a move to row -1; the selection is kept.
    if (list->delegate) list->delegate->OnHoverChanged(list, list->hover, -1);
    list->hover = -1;
    list->stateMachine.ChangeState(&normalState);
}

void ListHover::update(List* list) {
    // Tested first, so a click outside the rows is treated as leaving and selects nothing.
    if (!list->PointerInside())
        Leave(list);
    else if (LeftWentDown())
        Press(list);
    else
        MoveWithin(list);
}

void ListClicked::update(List* list) {
    // While the button is held, the pointer may move without changing the hovered or selected row.
    if (list->mouseButtons == kLeftButtonOnly) return;
    list->stateMachine.ChangeState(list->PointerInside() ? static_cast<State<List>*>(&hoverState)
                                                         : &normalState);
}

}  // namespace

BEDROCK_DEFINE_CLASS(UISelectionList, UI::View)

UISelectionList::UISelectionList() {
    BEDROCK_SET_CLASS(UISelectionList);
    stateMachine.ChangeState(&normalState);
}

void UISelectionList::SetDelegate(Delegate* newDelegate) { delegate = newDelegate; }

UISelectionList::Element* UISelectionList::AddRow(float rowX, float rowY, float rowWidth,
                                                  float rowHeight) {
    Element* row = GameObjectManager::CreateAs<Element>("UIElement");
    if (row == nullptr) return nullptr;
    row->SetFrame(rowX, rowY, rowWidth, rowHeight);
    // Copied once: a later change of the list's image reaches the rows only when they are rebuilt.
    row->image = image;
    UI::AddChild(this, row);
    return row;
}

void UISelectionList::DeleteRows() {
    std::vector<UI::View*> rows;
    // Swapped out first, so the list holds no pointer to a row that is being deleted.
    rows.swap(children);
    for (UI::View* row : rows) GameObjectManager::Delete(row);
}

void UISelectionList::SetFrame(float x_, float y_, float width_, float height_) {
    UI::View::SetFrame(x_, y_, width_, height_);
    // The alpha of 0 makes DrawQuad skip the list's own quad; the rows do the visible drawing.
    color = {1, 1, 1, 0};
    label.clear();
    if (Element* row = AddRow(0, 0, width_, height_)) row->label = "Label";
    count = 1;
}

void UISelectionList::Reload() {
    if (delegate == nullptr) return;
    // The first row's geometry is the template and must be read before DeleteRows. With a row 20
    // high and three entries, the new rows start at y 0, 20 and 40.
    float rowX = 0, rowWidth = width, rowHeight = height;
    if (!children.empty() && children.front() != nullptr) {
        rowX = children.front()->x;
        rowWidth = children.front()->width;
        rowHeight = children.front()->height;
    }
    DeleteRows();
    const int wanted = delegate->GetCount(this);
    count = wanted > 0 ? unsigned(wanted) : 0;
    for (unsigned i = 0; i < count; ++i) AddRow(rowX, float(i) * rowHeight, rowWidth, rowHeight);
    // Runs over the children rather than count, because AddRow adds nothing when a row cannot be
    // created.
    for (unsigned i = 0; i < children.size(); ++i) children[i]->label = delegate->GetLabel(this, int(i));
    // The old indexes mean nothing for the new rows, so they are reset before the state changes
    // and before the delegate hears of the reload.
    previousHover = hover = selected = -1;
    stateMachine.ChangeState(&normalState);
    delegate->OnReload(this);
}

void UISelectionList::Update(float x_, float y_, int buttons) {
    mouseX = x_;
    mouseY = y_;
    mouseButtons = buttons;
    if (stateMachine.current) stateMachine.current->update(this);
}

float UISelectionList::RowHeight() const {
    return children.empty() || children.front() == nullptr ? 0 : children.front()->height;
}

bool UISelectionList::PointerInside() const {
    // The rows set the lower limit, not the list's height: three rows of 20 end at 60 even in a
    // list 200 high. Without rows the pointer is always outside.
    return mouseX > 0 && mouseX < width && mouseY > 0 && mouseY < RowHeight() * float(count);
}

int UISelectionList::RowUnderPointer() const {
    const float h = RowHeight();
    // Written as a negated comparison so that a NaN position is turned away too.
    if (h <= 0 || !(mouseY >= 0)) return -1;
    const float row = std::floor(mouseY / h);
    // With three rows of 20, y = 45 gives floor(2.25) = 2, and y = 60 gives 3, which is past the
    // end. Comparing as float first keeps a huge value from overflowing the int.
    return row < float(count) ? int(row) : -1;
}

UISelectionList::Element* UISelectionList::Row(int index) const {
    if (index < 0 || size_t(index) >= children.size()) return nullptr;
    return Bedrock::Cast<Element>(children[size_t(index)]);
}

// Without a delegate no row is refused.
bool UISelectionList::Refuses(int index) { return delegate && !delegate->CanHover(this, index); }

bool UISelectionList::IsNormal() const { return stateMachine.current == &normalState; }
bool UISelectionList::IsHover() const { return stateMachine.current == &hoverState; }
bool UISelectionList::IsClicked() const { return stateMachine.current == &clickedState; }

BEDROCK_DEFINE_CLASS(UISelectionList::Element, UI::View)

UISelectionList::Element::Element() { BEDROCK_SET_CLASS(UISelectionList::Element); }

// Like the other two Apply methods, overwrites the colours View draws with; to change a row's look
// for good, set its normal, hover and clicked colours instead.
void UISelectionList::Element::ApplyNormalColors() {
    color = normalColor;
    textColor = normalTextColor;
}
void UISelectionList::Element::ApplyHoverColors() {
    color = hoverColor;
    textColor = hoverTextColor;
}
void UISelectionList::Element::ApplyClickedColors() {
    color = clickedColor;
    textColor = clickedTextColor;
}
