#include "ReplayListPanel.h"

#include <memory>

#include "ComputerMatch.h"
#include "Engine/Config.h"
#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"
#include "JournalFile.h"
#include "MainMenu.h"
#include "UI/UIRoot.h"

namespace {

const char* const kPageButtons[] = {"replays_back", "replays_newer", "replays_older"};

void SetShown(const char* tag, bool shown) {
    if (UI::View* view = UI::FindView(tag)) shown ? view->Show() : view->Hide();
}

void SetIdle(bool enabled) {
    if (UI::View* idle = UI::FindView("idle")) idle->enabled = enabled;
}

void WhiteText(const char* tag) {
    if (UI::View* view = UI::FindView(tag)) {
        view->color = {0, 0, 0, 0};
        view->textColor = {1, 1, 1, 1};
    }
}

}  // namespace

bool ReplayListPanel::Load(UIButton::Delegate* menu) {
    delegate = menu;
    rows.clear();
    if (UI::LoadLayout(XMLPath("ReplayList.xml")) == nullptr) {
        Log(LOG_ERROR, "Error: the replays cannot be shown: their layout %s cannot be loaded.\n",
            XMLPath("ReplayList.xml").c_str());
        return false;
    }
    WhiteText("replays_title");
    WhiteText("replays_empty");
    WhiteText("replays_rows");
    for (const char* tag : kPageButtons)
        if (UIButton* button = Bedrock::Cast<UIButton>(UI::FindView(tag))) {
            button->SetDelegate(menu);
            SetMenuButtonColors(button);
        }
    UI::View* holder = UI::FindView("replays_rows");
    for (size_t i = 0; holder != nullptr && i < kRowsPerPage; ++i) {
        UIButton* row = GameObjectManager::CreateAs<UIButton>("UIButton");
        if (row == nullptr) break;
        row->SetFrame(kRowX, float(i) * (kRowHeight + kRowGap), kRowWidth, kRowHeight);
        UI::AddChild(holder, row);
        row->SetDelegate(menu);
        SetMenuButtonColors(row);
        row->Hide();
        rows.push_back(row);
    }
    return true;
}

bool ReplayListPanel::IsOpen() const {
    const UI::View* page = UI::FindView("replays");
    return page != nullptr && !page->hidden;
}

void ReplayListPanel::Open() {
    auto rules = std::make_unique<ComputerMatchRules>();
    const bool rulesRead = LoadComputerMatchRules(*rules);
    entries = ListReplays(JournalsFolder(), rulesRead ? rules.get() : nullptr);
    Log(LOG_STANDARD, "Replays: %zu journals listed.\n", entries.size());
    firstRow = 0;
    ShowPage();
    SetShown("replays", true);
    SetIdle(false);
}

void ReplayListPanel::Close() {
    SetShown("replays", false);
    SetIdle(true);
}

void ReplayListPanel::ShowPage() {
    for (size_t i = 0; i < rows.size(); ++i) {
        UIButton* row = rows[i];
        const size_t index = firstRow + i;
        if (index >= entries.size()) {
            row->Hide();
            continue;
        }
        const ReplayEntry& entry = entries[index];
        row->label = "  " + entry.Line();
        row->Show();
        row->enabled = entry.watchable;
        SetMenuButtonColors(row);
        if (!entry.watchable) row->textColor = row->normalTextColor = {0.55f, 0.55f, 0.55f, 1};
        Log(LOG_STANDARD, "Replays: row %zu: %s\n", i + 1, entry.Line().c_str());
    }
    SetShown("replays_empty", entries.empty());
    SetShown("replays_newer", firstRow > 0);
    SetShown("replays_older", firstRow + kRowsPerPage < entries.size());
}

bool ReplayListPanel::Click(UIButton* button, std::string& chosen) {
    chosen.clear();
    if (button == nullptr) return false;
    if (button == UI::FindView("replays_back")) {
        Close();
        return true;
    }
    if (button == UI::FindView("replays_newer")) {
        firstRow = firstRow >= kRowsPerPage ? firstRow - kRowsPerPage : 0;
        ShowPage();
        return true;
    }
    if (button == UI::FindView("replays_older")) {
        if (firstRow + kRowsPerPage < entries.size()) firstRow += kRowsPerPage;
        ShowPage();
        return true;
    }
    for (size_t i = 0; i < rows.size(); ++i) {
        if (rows[i] != button) continue;
        const size_t index = firstRow + i;
        if (index < entries.size() && entries[index].watchable) chosen = entries[index].path;
        return true;
    }
    return false;
}

void ReplayListPanel::Forget() {
    rows.clear();
    entries.clear();
}
