/*
 * Connects the match to its layout by turning view tags into the pointers of MatchLayout. LookUp
 * fills the fields through Find for plain views and through FindAs where a button or a list is
 * needed. A failed lookup is only logged and leaves null, so code that uses a field must test it
 * first. The pointers refer to views of the loaded interface and are never deleted here, so LookUp
 * has to run after the layout is loaded, and again whenever the interface is rebuilt.
 */
#include "MatchLayout.h"

#include "Engine/Log.h"
#include "UI/UIButton.h"
#include "UI/UIRoot.h"
#include "UI/UISelectionList.h"
#include "UI/View.h"

namespace {

UI::View* Find(const char* tag) {
    UI::View* view = UI::FindView(tag);
    if (view == nullptr) Log(LOG_WARNING, "The match layout has no view tagged \"%s\".\r\n", tag);
    return view;
}

// Tells two failures apart in the log: a missing tag is reported by Find, and a view of the wrong
// kind is reported here. Both return null.
template <class T>
T* FindAs(const char* tag) {
    UI::View* view = Find(tag);
    T* typed = Bedrock::Cast<T>(view);
    // The view test keeps a missing tag from being logged a second time as a wrong kind.
    if (view != nullptr && typed == nullptr)
        Log(LOG_WARNING, "The view tagged \"%s\" of the match layout is not of the kind the match needs.\r\n", tag);
    return typed;
}

}  // namespace

// The table is built on the first call and lives until the program ends, so callers may keep the
// reference. LookUp does not read it: a new tag has to be added both here and there.
const std::vector<std::pair<const char*, const char*>>& MatchLayout::Tags() {
    static const std::vector<std::pair<const char*, const char*>> tags = {
        {"main", "the HUD root"},
        {"timer", "turn timer panel"},
        {"timer_text", "turn timer seconds"},
        {"cards", "the six card buttons"},
        {"close_cards", "End / Back button of the card tray"},
        {"swap_cards", "swap button holder"},
        {"description_bar", "description bar"},
        {"description_text", "description text"},
        {"small_turn_label", "small turn banner"},
        {"options", "options panel"},
        {"confirm", "confirmation panel"},
        {"confirm_qtn", "confirmation question"},
        {"cards_count_value", "cards left in the deck"},
        {"summon_msg", "summon message panel"},
        {"summon_msg_txt", "summon message text"},
        {"command_window", "command list"},
        {"command_box", "command list frame"},
        {"current_indicator", "arrow over the current pawn"},
        {"ap_bg", "action point marbles holder"},
        {"waiting_text", "opponent's turn notice"},
        {"victory_msg", "victory or defeat picture"},
        {"log_unsaved", "notice that the event log could not be saved"},
        {"disconnect", "disconnection notice"},
        {"disconnect_to_main", "disconnection notice button"},
        {"options_btn", "options button"},
        {"reset_btn", "restart button"},
        {"mainmenu_btn", "main menu button"},
        {"cancel_btn", "options cancel button"},
        {"confirm_yes", "confirm yes"},
        {"confirm_no", "confirm no"},
        {"p1_general_health", "team 1 general health bar"},
        {"p2_general_health", "team 2 general health bar"},
        {"p1_crystal_health", "team 1 crystal health bar"},
        {"p2_crystal_health", "team 2 crystal health bar"},
    };
    return tags;
}

// Every field is assigned on each call, so a repeated call leaves no pointer from an earlier
// interface behind; a tag that is now missing resets its field to null.
void MatchLayout::LookUp() {
    main = Find("main");
    timer = Find("timer");
    timerText = Find("timer_text");
    cards = Find("cards");
    closeCards = FindAs<UIButton>("close_cards");
    swapCards = Find("swap_cards");
    descriptionBar = Find("description_bar");
    descriptionText = Find("description_text");
    smallTurnLabel = Find("small_turn_label");
    options = Find("options");
    confirm = Find("confirm");
    confirmQuestion = Find("confirm_qtn");
    cardsCountValue = Find("cards_count_value");
    summonMessage = Find("summon_msg");
    summonMessageText = Find("summon_msg_txt");
    commandWindow = FindAs<UISelectionList>("command_window");
    commandBox = Find("command_box");
    currentIndicator = Find("current_indicator");
    apBackground = Find("ap_bg");
    waitingText = Find("waiting_text");
    victoryMessage = Find("victory_msg");
    logUnsaved = Find("log_unsaved");
    disconnect = Find("disconnect");
    disconnectToMain = FindAs<UIButton>("disconnect_to_main");
    optionsButton = FindAs<UIButton>("options_btn");
    resetButton = FindAs<UIButton>("reset_btn");
    mainMenuButton = FindAs<UIButton>("mainmenu_btn");
    cancelButton = FindAs<UIButton>("cancel_btn");
    confirmYes = FindAs<UIButton>("confirm_yes");
    confirmNo = FindAs<UIButton>("confirm_no");
    // The index is the team (0 or 1) plus 2 for crystals, so the team 2 crystal bar is 1 + 2 = 3.
    healthPlaceholders[0] = Find("p1_general_health");
    healthPlaceholders[1] = Find("p2_general_health");
    healthPlaceholders[2] = Find("p1_crystal_health");
    healthPlaceholders[3] = Find("p2_crystal_health");
}

UIButton* CardButton(const MatchLayout& layout, int slot) {
    // The tray's children are read at each call, so the result follows the tray as it is now. With
    // six children, slots 0 to 5 are valid and slot 6 gives null, as does a layout without
    // "cards".
    if (layout.cards == nullptr || slot < 0 || size_t(slot) >= layout.cards->children.size()) return nullptr;
    // A child that is not a button also gives null, so callers must test the result even for a
    // slot within range.
    return Bedrock::Cast<UIButton>(layout.cards->children[size_t(slot)]);
}
