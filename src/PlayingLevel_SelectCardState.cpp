#include "PlayingLevel_SelectCardState.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Config.h"
#include "Engine/Log.h"
#include "MatchHudWidgets.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_SelectSpawnPointState.h"
#include "PlayingLevel_SwapCardState.h"
#include "PlayingLevel_UnitBeingSpawnedState.h"
#include "RunePawn.h"
#include "UI/UIRoot.h"

// Written by a card click. Neither enter nor exit of the window resets it, so the card can still
// be spent after the window has given way to the choice of a tile.
int chosenCardSlot = -1;

namespace {

// Both branches set color as well as normalColor, so a card that was grey on an earlier visit
// turns white at once when it can be paid for.
void SetCardLook(UIButton& button, bool affordable) {
    if (affordable) {
        button.color = button.normalColor = {1, 1, 1, 1};
        button.hoverColor = {0.8f, 0.8f, 0.8f, 1};
        button.clickedColor = {0.6f, 0.6f, 0.6f, 1};
    } else {
        const UI::Color grey{0.5f, 0.5f, 0.5f, 1};
        button.color = button.normalColor = button.hoverColor = button.clickedColor = grey;
    }
}

}  // namespace

// A null pawn counts as having 0 points, so callers may pass CurrentPawn() unchecked.
int CurrentActionPoints(const RunePawn* pawn) { return pawn ? pawn->stats.actionPoints.Get(0) : 0; }

void ShowTag(const char* tag, bool shown) {
    UI::View* view = UI::FindView(tag);
    if (view == nullptr) return;
    shown ? view->Show() : view->Hide();
}

void PlayingLevel_SelectCardState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::SelectCardState.\r\n");
    owner = level;
    cards = level->ui.cards;
    std::fill(std::begin(hovered), std::end(hovered), false);
    swapHovered = false;
    RunePawn* pawn = level->CurrentPawn();
    const int team = pawn ? pawn->Team() : 0;
    // Without a pawn the team is 0, which has no hand. Setting hand to null makes CardIn find no
    // card and OnCardCarriedOut spend none, and the turn state takes over before any of the window
    // is shown.
    if (team != 1 && team != 2) {
        hand = nullptr;
        level->SetState(level->currentTurnState);
        return;
    }
    ShowTag("cards_count", true);
    hand = &level->hands[team - 1];
    MatchLayout& ui = level->ui;
    if (ui.cardsCountValue) {
        // Sixteen characters are enough for a 32-bit int: -2147483648 takes 11, plus the closing
        // zero.
        char count[16];
        std::snprintf(count, sizeof count, "%d", int(level->data.decks[team - 1].size()));
        ui.cardsCountValue->label = count;
    }
    if (ui.commandWindow) ui.commandWindow->Hide();
    if (cards) cards->Show();
    ShowCardButtons(level, *pawn);
    if (CurrentActionPoints(pawn) > 0 && ui.swapCards) {
        ui.swapCards->Show();
        if (UIButton* swap = SwapButton()) swap->SetDelegate(this);
    }
    if (ui.closeCards) {
        ui.closeCards->label = "Back";
        ui.closeCards->Show();
        ui.closeCards->SetDelegate(this);
    }
    if (ui.apBackground) {
        ui.apBackground->y = 518;
        ui.apBackground->Show();
    }
    ShowCurrentPoints();
    if (ui.descriptionBar) ui.descriptionBar->Show();
}

// Needs owner and hand to be set first, since CardIn and Affordable read them. CardIn gives null
// for an unknown key too, so such a slot is hidden just like an empty one.
void PlayingLevel_SelectCardState::ShowCardButtons(PlayingLevel* level, const RunePawn& pawn) {
    for (int slot = 0; slot < kHandSize; ++slot) {
        UIButton* button = CardButton(level->ui, slot);
        if (button == nullptr) continue;
        const CardPrototype* card = CardIn(slot);
        if (card == nullptr) {
            // An empty slot cannot be clicked, and shows no card it no longer holds.
            button->SetDelegate(nullptr);
            button->Hide();
            continue;
        }
        button->Show();
        button->image = TexturePath(pawn.Team() == 1 ? card->img : card->img2);
        SetCardLook(*button, Affordable(*card));
        button->SetDelegate(this);
    }
}

void PlayingLevel_SelectCardState::update(PlayingLevel* level) {
    if (CurrentActionPoints(level->CurrentPawn()) <= 0) {
        level->SetState(level->currentTurnState);
        return;
    }
    ShowHoveredDescription(level);
    if (level->ShortcutPressed(kEscapeKey)) {
        level->SetState(level->currentTurnState);
        return;
    }
    const int slot = level->DigitShortcut();
    if (UIButton* card = slot >= 0 ? CardButton(level->ui, slot) : nullptr; card && !card->hidden) OnButtonClick(card);
}

// Takes the picture of the first hovered slot that has one; a hovered slot without a card or
// picture does not stop the search. The swap picture is used only if no card gave one, and with no
// picture at all the description is hidden.
void PlayingLevel_SelectCardState::ShowHoveredDescription(PlayingLevel*) {
    UI::View* desc = UI::FindView("cards_desc");
    UI::View* picture = UI::FindView("cards_desc_txt");
    std::string image;
    for (int slot = 0; slot < kHandSize && image.empty(); ++slot)
        if (hovered[slot])
            if (const CardPrototype* card = CardIn(slot)) image = card->desc_img;
    if (image.empty() && swapHovered) image = "carddescription_swap.png";
    if (desc == nullptr) return;
    if (image.empty()) {
        desc->Hide();
        return;
    }
    desc->Show();
    if (picture) picture->image = TexturePath(image);
}

// Leaves owner, hand and chosenCardSlot as they are, because the report that a summon got its tile
// comes while this window is closed and still needs them.
void PlayingLevel_SelectCardState::exit(PlayingLevel* level) {
    MatchLayout& ui = level->ui;
    if (cards) cards->Hide();
    if (ui.swapCards) ui.swapCards->Hide();
    if (ui.apBackground) ui.apBackground->Hide();
    ShowTag("cards_count", false);
    if (ui.descriptionBar) ui.descriptionBar->Hide();
    ShowTag("cards_desc", false);
    // "Back" belongs to the card window, not to the command list that shares its bar.
    if (ui.closeCards) {
        ui.closeCards->SetDelegate(nullptr);
        ui.closeCards->Hide();
    }
}

// ---- Buttons ----

int PlayingLevel_SelectCardState::SlotOf(const UIButton* button) const {
    // Without the test of button, a null pointer would match a slot for which the layout has no
    // button.
    for (int slot = 0; slot < kHandSize; ++slot)
        if (owner && button && CardButton(owner->ui, slot) == button) return slot;
    return -1;
}

// The layout names only the holder; the button is its first child. The result can be null, so
// callers make sure that their own button is not null before they compare.
UIButton* PlayingLevel_SelectCardState::SwapButton() const {
    UI::View* holder = owner ? owner->ui.swapCards : nullptr;
    if (holder == nullptr || holder->children.empty()) return nullptr;
    return Bedrock::Cast<UIButton>(holder->children.front());
}

// Gives null before enter, for a slot outside the hand, for an empty slot and for a key not in the
// card data. Otherwise the result points into the level's card data and is not the caller's to
// delete.
const CardPrototype* PlayingLevel_SelectCardState::CardIn(int slot) const {
    if (owner == nullptr || hand == nullptr || slot < 0 || size_t(slot) >= hand->size()) return nullptr;
    const std::string& key = (*hand)[size_t(slot)];
    if (key.empty()) return nullptr;
    auto card = owner->data.cards.find(key);
    return card == owner->data.cards.end() ? nullptr : &card->second;
}

// A card that costs exactly what is left can be played: 2 points pay for an ap of 2, but not of 3.
bool PlayingLevel_SelectCardState::Affordable(const CardPrototype& card) const {
    return owner && CurrentActionPoints(owner->CurrentPawn()) >= card.ap;
}

void PlayingLevel_SelectCardState::ShowCurrentPoints() {
    // Negative points are raised to 0 before the cast, as -1 would turn into a huge unsigned
    // number.
    if (owner && owner->marbles)
        owner->marbles->SetAvailable(unsigned(std::max(0, CurrentActionPoints(owner->CurrentPawn()))));
}

void PlayingLevel_SelectCardState::OnButtonHover(UIButton* button) {
    if (owner == nullptr || owner->CurrentState() != this) return;
    if (button != nullptr && button == SwapButton()) {
        if (owner->marbles) owner->marbles->SetPreview(1);
        swapHovered = true;
        return;
    }
    int slot = SlotOf(button);
    if (slot < 0) return;
    const CardPrototype* card = CardIn(slot);
    if (card && Affordable(*card) && owner->marbles) owner->marbles->SetPreview(unsigned(std::max(0, card->ap)));
    // The slot counts as hovered even if the card is too dear: its marbles are not previewed, but
    // its description still shows.
    hovered[slot] = true;
}

void PlayingLevel_SelectCardState::OnButtonLeave(UIButton* button) {
    if (owner == nullptr || owner->CurrentState() != this) return;
    if (button != nullptr && button == SwapButton()) {
        ShowCurrentPoints();
        swapHovered = false;
        if (owner->ui.descriptionText) owner->ui.descriptionText->label.clear();
        return;
    }
    int slot = SlotOf(button);
    if (slot < 0) return;
    ShowCurrentPoints();
    hovered[slot] = false;
}

void PlayingLevel_SelectCardState::OnButtonClick(UIButton* button) {
    // Buttons keep this delegate after the window closes; they answer only while it is open.
    if (owner == nullptr || owner->CurrentState() != this || button == nullptr) return;
    PlayingLevel* level = owner;
    if (button == level->ui.closeCards) {
        level->SetState(level->currentTurnState);
        return;
    }
    if (button == SwapButton()) {
        level->SetState(level->swapCardState);
        return;
    }
    int slot = SlotOf(button);
    if (slot < 0) return;
    chosenCardSlot = slot;
    cardPlayed = false;
    const CardPrototype* card = CardIn(slot);
    if (card && !Affordable(*card)) level->Refuse(Refusal::NotEnoughActionPoints);
    else if (card && card->handler) card->handler();
}

void PlayingLevel_SelectCardState::OnSpawnPointSelectionEnded(PlayingLevel*, PlayingLevel_SelectSpawnPointState& state) {
    // A cancelled selection reports here too, with selected false, and the card stays in the hand.
    if (state.selected) OnCardCarriedOut();
}

void PlayingLevel_SelectCardState::OnCardCarriedOut() {
    // A second report for the same card passes cardPlayed as true; the next card click sets it
    // back to false.
    if (hand) SpendChosenCard(*hand, chosenCardSlot, cardPlayed);
    cardPlayed = true;
}

void PlayingLevel_SelectCardState::BeginSummon(PlayingLevel* level, const std::string& className) {
    RunePawn* pawn = level->CurrentPawn();
    if (pawn == nullptr) return;
    // Both states are filled in before SetState: the selection picks its tiles by team on enter,
    // and its Choose reads the class name for the network message. The delegate has to be set each
    // time, since the selection clears it on exit.
    PlayingLevel_SelectSpawnPointState& spawn = level->selectSpawnPointState;
    spawn.team = pawn->Team();
    spawn.returnState = this;
    spawn.delegate = this;
    level->unitBeingSpawnedState.spawnClassName = className;
    level->unitBeingSpawnedState.team = pawn->Team();
    level->SetState(spawn);
}
