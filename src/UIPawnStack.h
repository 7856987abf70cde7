// The turn-order strip: the unit acting now, the six turns after it, and arrows marking
// the later turns of the unit acting now.
#pragma once
#include <functional>
#include <string>
#include <vector>

#include "UI/View.h"

class RunePawn;
struct StackEntry;

class UIPawnStack : public UI::View {
public:
    BEDROCK_DECLARE_CLASS()
    UIPawnStack();

    static constexpr int kEntryCount = 6;

    // The pawn an entry of the turn order names (by object name); null when it is gone.
    using PawnResolver = std::function<RunePawn*(const std::string& name)>;

    // Sets the frame and builds the panel, the entries and the arrows.
    void Init(float x, float y, float width, float height);
    // Shows the first seven positions of a turn order. The first form finds the pawns by
    // object name in the object registry. Positions the order lacks, or whose pawn cannot
    // be found, are hidden.
    void Refresh(const std::vector<StackEntry>& order);
    void Refresh(const std::vector<StackEntry>& order, const PawnResolver& resolve);

    // Entry 0 is currentEntry, entry k (1 to 6) is entries[k - 1].
    UI::View* EntryAt(int position) const;
    // The two children of an entry; null for a null entry.
    static UI::View* PortraitOf(const UI::View* entry);
    static UI::View* LabelOf(const UI::View* entry);

    UI::View* currentPanel = nullptr;
    UI::View* currentEntry = nullptr;
    UI::View* entries[kEntryCount] = {};
    UI::View* arrows[kEntryCount] = {};

private:
    void ShowUnit(UI::View* entry, const RunePawn& unit);
};
