#include "PlayingLevel_PreDeploymentPhase.h"

#include <cassert>

#include "Engine/Config.h"
#include "Engine/Log.h"
#include "GameObjects/GameObjectManager.h"
#include "MatchHudWidgets.h"
#include "PlayingLevel.h"
#include "PlayingLevel_PreDeploymentCheckState.h"
#include "PlayingLevel_SelectSpawnPointState.h"
#include "PlayingLevel_UnitBeingSpawnedState.h"
#include "UI/UIRoot.h"

namespace {

// The grey branch sets color too, so the card looks the same with or without the pointer on it.
// The summon branch leaves color alone, as taking the delegate refreshes it.
void SetCardLook(UIButton& button, bool summon) {
    if (summon) {
        button.normalColor = {1, 1, 1, 1};
        button.hoverColor = {0.8f, 0.8f, 0.8f, 1};
        button.clickedColor = {0.6f, 0.6f, 0.6f, 1};
    } else {
        const UI::Color grey{0.5f, 0.5f, 0.5f, 1};
        button.color = button.normalColor = button.hoverColor = button.clickedColor = grey;
    }
}

}  // namespace

void PlayingLevel_PreDeploymentPhase::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::PredeploymentPhase.\r\n");
    owner = level;
    MatchLayout& ui = level->ui;
    level->tileDrawer->SetTileHovering(false);
    // Every visit shows the instructions anew; a banner still held is left over from a
    // layout that is gone.
    banner = GameObjectManager::CreateAs<UI::View>("UIView");
    if (banner) {
        banner->SetFrame(0, 50, 1024, 270);
        banner->image = TexturePath("deployPhaseInstructions.png");
        UI::AddChild(ui.main, banner);
        // A banner that found no parent is deleted here, because exit only removes one that has a
        // parent.
        if (banner->parent == nullptr) {
            GameObjectManager::Delete(banner);
            banner = nullptr;
        }
    }
    // The delegate is set before the timer starts, so that its end is reported to this phase.
    level->timerDelegate = this;
    level->StartTurnTimer();
    assert(team == 1 || team == 2);
    // Where assert is compiled out, a wrong team falls back to 1, which keeps the index team - 1
    // at 0 or 1.
    if (team != 1 && team != 2) team = 1;
    // This points at the level's own hand, so clearing a slot later changes the team's real cards.
    hand = &level->hands[team - 1];
    if (ui.cards) ui.cards->Show();
    ShowCardButtons(level);
    if (ui.closeCards) {
        ui.closeCards->Show();
        ui.closeCards->label = "End";
        ui.closeCards->SetDelegate(this);
    }
    if (ui.cards) ui.cards->x = 127;
    if (ui.descriptionBar) ui.descriptionBar->Show();
    if (ui.descriptionText) ui.descriptionText->label.clear();
    // A flag left from an earlier visit would show a description with no pointer on the card.
    for (bool& h : hovered) h = false;
}

void PlayingLevel_PreDeploymentPhase::ShowCardButtons(PlayingLevel* level) {
    for (int slot = 0; slot < kHandSize; ++slot) {
        UIButton* button = CardButton(level->ui, slot);
        if (button == nullptr) continue;
        // A slot past the end of a short hand reads as an empty key, so its button is hidden like
        // that of a used card. The conditional makes a temporary string, which the reference keeps
        // alive for this pass of the loop.
        const std::string& key = size_t(slot) < hand->size() ? (*hand)[size_t(slot)] : std::string();
        if (key.empty()) {
            button->Hide();
            button->SetDelegate(nullptr);
            continue;
        }
        button->Show();
        auto card = level->data.cards.find(key);
        if (card != level->data.cards.end())
            button->image = TexturePath(team == 1 ? card->second.img : card->second.img2);
        // The look first: taking the delegate puts the button in its normal or hover colours.
        SetCardLook(*button, IsSummonCard(key));
        button->SetDelegate(this);
    }
}

void PlayingLevel_PreDeploymentPhase::update(PlayingLevel* level) {
    if (level->ShortcutPressed('e')) {
        EndDeployment(level);
        return;
    }
    const int slot = level->DigitShortcut();
    if (UIButton* card = slot >= 0 ? CardButton(level->ui, slot) : nullptr; card && !card->hidden) {
        OnButtonClick(card);
        if (level->CurrentState() != this) return;
    }
    UI::View* text = level->ui.descriptionText;
    if (text == nullptr || hand == nullptr) return;
    text->label.clear();
    for (int slot = 0; slot < kHandSize && size_t(slot) < hand->size(); ++slot) {
        if (!hovered[slot]) continue;
        auto card = level->data.cards.find((*hand)[size_t(slot)]);
        if (card != level->data.cards.end()) text->label = card->second.desc;
        break;
    }
}

// Finds the slot by comparing button pointers; -1 stands for a button that is no card, such as
// End, or for a call before enter has set owner.
int PlayingLevel_PreDeploymentPhase::SlotOf(UIButton* button) const {
    for (int slot = 0; slot < kHandSize; ++slot)
        if (owner && CardButton(owner->ui, slot) == button) return slot;
    return -1;
}

void PlayingLevel_PreDeploymentPhase::OnButtonHover(UIButton* button) {
    int slot = SlotOf(button);
    if (slot >= 0) hovered[slot] = true;
}

void PlayingLevel_PreDeploymentPhase::OnButtonLeave(UIButton* button) {
    int slot = SlotOf(button);
    if (slot >= 0) hovered[slot] = false;
}

void PlayingLevel_PreDeploymentPhase::OnButtonClick(UIButton* button) {
    // Buttons keep this delegate after the phase; they answer only while it runs.
    if (owner == nullptr || owner->CurrentState() != this) return;
    PlayingLevel* level = owner;
    if (button == level->ui.closeCards) {
        EndDeployment(level);
        return;
    }
    int slot = SlotOf(button);
    if (slot < 0 || hand == nullptr || size_t(slot) >= hand->size()) return;
    chosenSlot = slot;
    PlayingLevel_SelectSpawnPointState& spawn = level->selectSpawnPointState;
    // The selection's enter chooses the spawn tiles by team, so this is set before SetState. Its
    // exit clears the delegate, which is why it is set again for each summon, and returnState
    // brings a cancelled selection back here.
    spawn.team = team;
    spawn.returnState = this;
    spawn.delegate = this;
    const std::string& key = (*hand)[size_t(slot)];
    if (!IsSummonCard(key)) return;
    std::string className = SummonedClass(key);
    if (!className.empty()) level->unitBeingSpawnedState.spawnClassName = className;
    level->unitBeingSpawnedState.team = team;
    level->SetState(spawn);
}

// The deployed flag is set before the state changes. The spawn tile selection reads both flags as
// well, and stops the turn timer on a choice only when both are set.
void PlayingLevel_PreDeploymentPhase::EndDeployment(PlayingLevel* level) {
    for (TileDrawer::TileInstance* tile : level->tileDrawer->Tiles())
        if (tile) tile->visible = true;
    (team == 1 ? level->redDeployed : level->blueDeployed) = true;
    level->SetState(level->preDeploymentCheckState);
}

// The slot is emptied, not erased, so the other cards keep their slots and buttons. A cancelled
// selection arrives with selected false and leaves the card in the hand.
void PlayingLevel_PreDeploymentPhase::OnSpawnPointSelectionEnded(PlayingLevel*, PlayingLevel_SelectSpawnPointState& state) {
    if (state.selected && hand && chosenSlot >= 0 && size_t(chosenSlot) < hand->size())
        (*hand)[size_t(chosenSlot)].clear();
}

// Unlike a click, this does not ask whether the phase is the current state.
void PlayingLevel_PreDeploymentPhase::OnTimerReachedZero(PlayingLevel* level) {
    (team == 1 ? level->redDeployed : level->blueDeployed) = true;
    level->SetState(level->preDeploymentCheckState);
}

// This also runs when a summon leaves for the tile selection, so whatever is hidden here has to be
// shown again by enter.
void PlayingLevel_PreDeploymentPhase::exit(PlayingLevel* level) {
    MatchLayout& ui = level->ui;
    if (ui.cards) {
        ui.cards->Hide();
        ui.cards->x = 220;
    }
    if (level->profileViews[0]) level->profileViews[0]->Hide();
    if (ui.descriptionBar) ui.descriptionBar->Hide();
    // "End" belongs to the deployment: the turns show the description bar without it.
    if (ui.closeCards) {
        ui.closeCards->SetDelegate(nullptr);
        ui.closeCards->Hide();
    }
    if (banner && banner->parent) UI::RemoveChild(banner->parent, banner);
    banner = nullptr;
}
