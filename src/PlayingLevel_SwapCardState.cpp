#include "PlayingLevel_SwapCardState.h"

#include <algorithm>
#include <cstdio>

#include "Engine/Config.h"
#include "Engine/Log.h"
#include "MatchHudWidgets.h"
#include "PlayingLevel.h"
#include "PlayingLevel_Actions.h"
#include "PlayingLevel_CurrentTurnState.h"
#include "PlayingLevel_SelectCardState.h"
#include "RunePawn.h"
#include "UI/UIRoot.h"

void PlayingLevel_SwapCardState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::SwapCardState.\r\n");
    owner = level;
    // Exit leaves these flags as they were, so an old hover would otherwise choose the description
    // picture on the next visit.
    std::fill(std::begin(hovered), std::end(hovered), false);
    RunePawn* pawn = level->CurrentPawn();
    const int team = pawn ? pawn->Team() : 0;
    // Teams count from 1 and the hands array from 0. With no pawn the team is 0, which would read
    // hands[-1], so the state gives way to the current turn instead.
    if (team != 1 && team != 2) {
        hand = nullptr;
        level->SetState(level->currentTurnState);
        return;
    }
    hand = &level->hands[team - 1];
    MatchLayout& ui = level->ui;
    ShowTag("swap_overlay", true);
    ShowTag("cards_count", true);
    if (ui.apBackground) ui.apBackground->Show();
    ShowCurrentPoints();
    if (ui.cards) ui.cards->Show();
    for (int slot = 0; slot < kHandSize; ++slot) {
        UIButton* button = CardButton(ui, slot);
        if (button == nullptr) continue;
        const CardPrototype* card = CardIn(slot);
        if (card == nullptr) {
            button->SetDelegate(nullptr);
            button->Hide();
            continue;
        }
        button->Show();
        button->image = TexturePath(team == 1 ? card->img : card->img2);
        // Every card can be swapped: none is greyed for its cost.
        button->color = button->normalColor = {1, 1, 1, 1};
        button->hoverColor = {0.8f, 0.8f, 0.8f, 1};
        button->clickedColor = {0.6f, 0.6f, 0.6f, 1};
        button->SetDelegate(this);
    }
    if (ui.closeCards) {
        ui.closeCards->label = "Back";
        ui.closeCards->Show();
        ui.closeCards->SetDelegate(this);
    }
    if (ui.descriptionBar) ui.descriptionBar->Show();
}

void PlayingLevel_SwapCardState::update(PlayingLevel* level) {
    if (level->RightClicked()) {
        level->SetState(level->selectCardState);
        return;
    }
    // The general swap picture stays unless a hovered slot holds a card; the lowest such slot
    // wins.
    std::string image = "carddescription_swap.png";
    for (int slot = 0; slot < kHandSize; ++slot)
        if (hovered[slot])
            if (const CardPrototype* card = CardIn(slot)) {
                image = card->desc_img;
                break;
            }
    ShowTag("cards_desc", true);
    if (UI::View* picture = UI::FindView("cards_desc_txt")) picture->image = TexturePath(image);
}

void PlayingLevel_SwapCardState::exit(PlayingLevel* level) {
    MatchLayout& ui = level->ui;
    if (ui.cards) ui.cards->Hide();
    ShowTag("cards_count", false);
    if (ui.descriptionBar) ui.descriptionBar->Hide();
    if (ui.apBackground) ui.apBackground->Hide();
    ShowTag("cards_desc", false);
    ShowTag("swap_overlay", false);
    if (ui.closeCards) {
        ui.closeCards->SetDelegate(nullptr);
        ui.closeCards->Hide();
    }
}

int PlayingLevel_SwapCardState::SlotOf(const UIButton* button) const {
    for (int slot = 0; slot < kHandSize; ++slot)
        if (owner && button && CardButton(owner->ui, slot) == button) return slot;
    return -1;
}

const CardPrototype* PlayingLevel_SwapCardState::CardIn(int slot) const {
    // A slot past the end of the hand and an entry unknown to the card data both give null, so
    // callers treat them alike as an empty slot.
    if (owner == nullptr || hand == nullptr || slot < 0 || size_t(slot) >= hand->size()) return nullptr;
    auto card = owner->data.cards.find((*hand)[size_t(slot)]);
    return card == owner->data.cards.end() ? nullptr : &card->second;
}

void PlayingLevel_SwapCardState::ShowCurrentPoints() {
    if (owner && owner->marbles)
        owner->marbles->SetAvailable(unsigned(std::max(0, CurrentActionPoints(owner->CurrentPawn()))));
}

void PlayingLevel_SwapCardState::ShowDeckSize(PlayingLevel* level) {
    RunePawn* pawn = level->CurrentPawn();
    if (level->ui.cardsCountValue == nullptr || pawn == nullptr) return;
    char count[16];
    std::snprintf(count, sizeof count, "%d", int(level->data.decks[pawn->Team() - 1].size()));
    level->ui.cardsCountValue->label = count;
}

void PlayingLevel_SwapCardState::OnButtonHover(UIButton* button) {
    if (owner == nullptr || owner->CurrentState() != this) return;
    int slot = SlotOf(button);
    if (slot < 0) return;
    hovered[slot] = true;
    // The preview of 1 matches the price that Swap takes for a card.
    if (owner->marbles) owner->marbles->SetPreview(1);
}

void PlayingLevel_SwapCardState::OnButtonLeave(UIButton* button) {
    if (owner == nullptr || owner->CurrentState() != this) return;
    int slot = SlotOf(button);
    if (slot < 0) return;
    hovered[slot] = false;
    ShowCurrentPoints();
}

void PlayingLevel_SwapCardState::OnButtonClick(UIButton* button) {
    if (owner == nullptr || owner->CurrentState() != this || button == nullptr) return;
    PlayingLevel* level = owner;
    // "Back" goes back to the commands, with nothing left in the description.
    if (button == level->ui.closeCards) {
        if (level->ui.descriptionText) level->ui.descriptionText->label.clear();
        level->SetState(level->currentTurnState);
        return;
    }
    int slot = SlotOf(button);
    if (slot >= 0) Swap(level, slot);
}

void PlayingLevel_SwapCardState::Swap(PlayingLevel* level, int slot) {
    RunePawn* pawn = level->CurrentPawn();
    if (pawn == nullptr || hand == nullptr) return;
    Action swap = ActionBy(pawn, ActionKind::Swap);
    swap.cardSlot = int8_t(slot);
    level->Perform(swap);
}

void PlayingLevel_SwapCardState::ShowSwapped(PlayingLevel* level, int slot) {
    if (slot >= 0 && slot < kHandSize) hovered[slot] = false;
    ShowDeckSize(level);
    if (UIButton* button = CardButton(level->ui, slot)) {
        button->SetDelegate(nullptr);
        button->Hide();
    }
    ShowCurrentPoints();
}
