// The views of the match layout ("playinglevel_ui.xml") the match works with, looked up
// once by tag after the layout is loaded.
#pragma once
#include <string>
#include <utility>
#include <vector>

class UIButton;
class UISelectionList;
namespace UI {
class View;
}

struct MatchLayout {
    UI::View* main = nullptr;
    UI::View* timer = nullptr;
    UI::View* timerText = nullptr;
    UI::View* cards = nullptr;
    UIButton* closeCards = nullptr;
    UI::View* swapCards = nullptr;
    UI::View* descriptionBar = nullptr;
    UI::View* descriptionText = nullptr;
    UI::View* smallTurnLabel = nullptr;
    UI::View* options = nullptr;
    UI::View* confirm = nullptr;
    UI::View* confirmQuestion = nullptr;
    UI::View* cardsCountValue = nullptr;
    UI::View* summonMessage = nullptr;
    UI::View* summonMessageText = nullptr;
    UISelectionList* commandWindow = nullptr;
    UI::View* commandBox = nullptr;
    UI::View* currentIndicator = nullptr;
    UI::View* apBackground = nullptr;
    UI::View* waitingText = nullptr;
    UI::View* victoryMessage = nullptr;
    UI::View* logUnsaved = nullptr;
    UI::View* disconnect = nullptr;
    UIButton* disconnectToMain = nullptr;
    UIButton* optionsButton = nullptr;
    UIButton* resetButton = nullptr;
    UIButton* mainMenuButton = nullptr;
    UIButton* cancelButton = nullptr;
    UIButton* confirmYes = nullptr;
    UIButton* confirmNo = nullptr;
    // Placeholders of the four health bars: team 1 general, team 2 general, team 1
    // crystals, team 2 crystals.
    UI::View* healthPlaceholders[4] = {};

    // Fills every field from the interface's tag table; a missing tag (or one of another
    // kind than the field needs) leaves its field null with a warning.
    void LookUp();
    // Every tag the match looks up, with a description of what it is for.
    static const std::vector<std::pair<const char*, const char*>>& Tags();
};

// The card button of hand slot i (child i of "cards"); null when missing.
UIButton* CardButton(const MatchLayout& layout, int slot);
