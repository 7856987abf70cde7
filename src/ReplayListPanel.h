// The main menu's replays: a page over the menu listing the journals of the user folder
// (ReplayListing.h), ten rows to a page, newest first. A row of a journal that can be watched
// starts its replay; an unreadable one is shown greyed and takes no click.
#pragma once
#include <cstddef>
#include <string>
#include <vector>

#include "ReplayListing.h"
#include "UI/UIButton.h"

class ReplayListPanel {
public:
    static constexpr size_t kRowsPerPage = 10;
    static constexpr float kRowX = 0, kRowHeight = 32, kRowGap = 20, kRowWidth = 940;

    // Loads the page's layout over the menu (hidden); false when it cannot be.
    bool Load(UIButton::Delegate* menu);
    // Reads the journals again and shows the first page.
    void Open();
    void Close();
    bool IsOpen() const;
    // A click on one of the page's buttons: true when it was one. chosen is then the path of
    // the journal to watch, or empty.
    bool Click(UIButton* button, std::string& chosen);
    // Forgets the views (the menu's interface is going).
    void Forget();

    const std::vector<ReplayEntry>& Entries() const { return entries; }

private:
    void ShowPage();
    std::vector<ReplayEntry> entries;
    std::vector<UIButton*> rows;
    size_t firstRow = 0;
    UIButton::Delegate* delegate = nullptr;
};
