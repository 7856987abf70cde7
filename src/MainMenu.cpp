#include "MainMenu.h"

#include <SDL.h>

#include <cstdlib>

#include "Audio/AudioSystem.h"
#include "ComputerMatch.h"
#include "ComputerPlayer.h"
#include "Engine/Config.h"
#include "Engine/Engine.h"
#include "Engine/Log.h"
#include "JournalContinue.h"
#include "JournalFile.h"
#include "MatchReplay.h"
#include "MatchRoles.h"
#include "SplashScreen.h"
#include "UI/UIRoot.h"

namespace {

const char* const kMainButtons[] = {"Quit", "Single", "Local", "LAN", "Replays", "help", "credits", "close", "Continue"};
// The single-player panel: the computer's strength, the player's side, back and play.
const char* const kStrengthButtons[] = {"sp_easy", "sp_normal", "sp_hard"};  // ComputerStrength order
const char* const kSideButtons[] = {"sp_coin", "sp_red", "sp_blue"};         // by SinglePlayerSide
const char* const kPanelButtons[] = {"sp_back", "sp_play"};

// What the panel showed last, kept for the next visit to the menu.
int chosenStrength = int(ComputerStrength::Normal);
int chosenSide = 1;
const char* const kTabButtons[] = {"inst_controls", "inst_objective", "inst_ap", "inst_turns",
                                   "inst_cards"};
// The page each tab shows, in the order of kTabButtons.
const char* const kTabPages[] = {"instructions_controls.png", "instructions_objectives.png",
                                 "instructions_AP.png", "instructions_turns.png",
                                 "instructions_cards.png"};

UIButton* FindButton(const char* tag) { return Bedrock::Cast<UIButton>(UI::FindView(tag)); }

// The null test matters because FindView gives null for a missing tag, and a null button would
// then match it.
bool Is(UIButton* button, const char* tag) { return button != nullptr && UI::FindView(tag) == button; }

// The current, normal, hover and clicked colours are all the same with alpha 0, so the pointer
// does not change a tab's colour.
void SetTabColors(UIButton* button) {
    const UI::Color clear{1, 1, 1, 0};
    button->color = button->normalColor = button->hoverColor = button->clickedColor = clear;
}

void ShowPage(const char* file) {
    if (UI::View* content = UI::FindView("inst_content")) content->image = TexturePath(file);
}

// The marker over the tabs sits on the tab whose page is shown.
void MarkTab(UIButton* tab) {
    UI::View* marker = UI::FindView("inst_tab_marker");
    if (marker == nullptr || tab == nullptr) return;
    marker->SetFrame(tab->x, tab->y, marker->width, marker->height);
}

// Shown with both flags: after a "close" the overlay is disabled too, and its tabs and its
// own "close" must answer again.
void OpenInstructions() {
    if (UI::View* instructions = UI::FindView("instructions")) instructions->Show();
    // "idle" stays disabled while the instructions are open, and CloseInstructions enables it
    // again. Each view is tested separately, so a layout may lack either one.
    if (UI::View* idle = UI::FindView("idle")) idle->enabled = false;
}

void CloseInstructions() {
    if (UI::View* instructions = UI::FindView("instructions")) instructions->Hide();
    if (UI::View* idle = UI::FindView("idle")) idle->enabled = true;
}

// A choice marker moves onto the button chosen.
void MarkChoice(const char* markerTag, const char* buttonTag) {
    UI::View* marker = UI::FindView(markerTag);
    UI::View* button = UI::FindView(buttonTag);
    if (marker == nullptr || button == nullptr) return;
    marker->SetFrame(button->x, button->y, marker->width, marker->height);
}

void MarkSinglePlayerChoices() {
    MarkChoice("sp_strength_marker", kStrengthButtons[chosenStrength]);
    MarkChoice("sp_side_marker", kSideButtons[chosenSide]);
}

void OpenSinglePlayer() {
    MarkSinglePlayerChoices();
    if (UI::View* panel = UI::FindView("single_player")) panel->Show();
    if (UI::View* idle = UI::FindView("idle")) idle->enabled = false;
}

void CloseSinglePlayer() {
    if (UI::View* panel = UI::FindView("single_player")) panel->Hide();
    if (UI::View* idle = UI::FindView("idle")) idle->enabled = true;
}

// The index of the button among the tags, or -1.
template <size_t N>
int IndexOf(UIButton* button, const char* const (&tags)[N]) {
    for (size_t i = 0; i < N; ++i)
        if (Is(button, tags[i])) return int(i);
    return -1;
}

// The player takes the side chosen (the coin: either, at random); the computer the other.
void StartSinglePlayer() {
    const int playerTeam = chosenSide == 0 ? 1 + std::rand() % 2 : chosenSide;
    computerTeam = 3 - playerTeam;
    computerStrength = chosenStrength;
    NetworkRole = ROLE_LOCAL;
    Log(LOG_STANDARD, "Single player: you play %s, the computer plays %s at %s.\n", playerTeam == 1 ? "red" : "blue",
        computerTeam == 1 ? "red" : "blue", ComputerStrengthName(ComputerStrength(computerStrength)));
}

// The journal "Continue" picks up, found as the menu opens; empty when there is none.
std::string journalToContinue;

// "Continue" shows while the newest match of this machine did not end and can be rebuilt. The
// rules are read (and the journal replayed) only when there is such a match.
void OfferToContinue() {
    journalToContinue.clear();
    JournalReading reading;
    const std::string newest = NewestUnendedJournal(JournalsFolder(), &reading);
    ComputerMatchRules rules;
    if (!newest.empty() && LoadComputerMatchRules(rules))
        if (std::optional<ContinuableMatch> match = MatchToContinue(rules, newest, std::move(reading)))
            journalToContinue = match->path;
    if (UI::View* button = UI::FindView("Continue")) journalToContinue.empty() ? button->Hide() : button->Show();
}

// The sides and the computer's strength are the journal's; the match reads them from there.
void StartContinuedMatch() {
    const JournalReading reading = ReadJournalFile(journalToContinue, {GameDataDigest()});
    const JournalHeader& header = reading.journal.header;
    NetworkRole = ROLE_LOCAL;
    computerTeam = ComputerTeamOf(header);
    if (computerTeam != 0) computerStrength = header.computerStrength;
    RequestContinuedMatch(journalToContinue);
    Log(LOG_STANDARD, "Continue: the match of %s.\n", journalToContinue.c_str());
}

}  // namespace

bool reopenReplays = false;

namespace {

void PrepareMenuButton(UIButton* button, UIButton::Delegate* menu) {
    if (button == nullptr) return;
    button->Show();
    button->SetDelegate(menu);
    SetMenuButtonColors(button);
}

}  // namespace

// The resting pair is applied at once and also stored as the normal colours, so the button can
// return to it after a hover or click.
void SetMenuButtonColors(UIButton* button) {
    const UI::Color clear{0, 0, 0, 0}, white{1, 1, 1, 1}, black{0, 0, 0, 1};
    button->ApplyColors(clear, white);
    button->normalColor = clear;
    button->normalTextColor = white;
    button->hoverColor = button->clickedColor = white;
    button->hoverTextColor = button->clickedTextColor = black;
}

void MainMenu::enter() {
    SDL_ShowCursor(1);
    UI::CreateUserInterface(int(kInterfaceCanvas.width), int(kInterfaceCanvas.height));
    if (UI::LoadLayout(XMLPath("MainMenu.xml")) == nullptr) {
        EndGameWithError("Error: the main menu cannot be shown: its layout %s cannot be loaded.\n",
                         XMLPath("MainMenu.xml").c_str());
        return;
    }
    if (UI::View* overlay = UI::FindView("overlay"))
        overlay->color = menuFadePending ? UI::Color{0, 0, 0, 1} : UI::Color{0, 0, 0, 0};
    for (const char* tag : kMainButtons) PrepareMenuButton(FindButton(tag), this);
    for (const char* tag : kTabButtons) {
        UIButton* button = FindButton(tag);
        if (button == nullptr) continue;
        button->SetDelegate(this);
        SetTabColors(button);
    }
    for (const auto* group : {&kStrengthButtons, &kSideButtons})
        for (const char* tag : *group) PrepareMenuButton(FindButton(tag), this);
    for (const char* tag : kPanelButtons) PrepareMenuButton(FindButton(tag), this);
    NetworkRole = ROLE_LOCAL;
    computerTeam = 0;
    chosenReplay.clear();
    OfferToContinue();
    if (splashMusic) Play(splashMusic);
    fadeTimer = 0;
    sounds.Load();
    if (replays.Load(this) && reopenReplays) replays.Open();
    reopenReplays = false;
}

void MainMenu::update(float dt) {
    UI::View* overlay = UI::FindView("overlay");
    if (overlay == nullptr) return;
    // With kMenuFadeLength at 1.5 and dt at 0.5, three updates bring the timer to 1.5 and the
    // fourth clears the flag. A later visit to the menu then starts without a fade.
    if (menuFadePending && fadeTimer < kMenuFadeLength) {
        fadeTimer += dt;
        overlay->color = {0, 0, 0, 1 - FadeEase(fadeTimer / kMenuFadeLength)};
    } else if (menuFadePending) {
        menuFadePending = false;
    }
    // Tested again rather than in an else, so the update that clears the flag also leaves the
    // overlay fully transparent.
    if (!menuFadePending) overlay->color = {0, 0, 0, 0};
}

void MainMenu::exit() {
    replays.Forget();
    sounds.Free();
    UI::ClearUserInterface();
}

void MainMenu::Draw() {}

void MainMenu::OnButtonClick(UIButton* button) {
    std::string chosen;
    if (replays.Click(button, chosen)) {
        if (chosen.empty()) return;
        NetworkRole = ROLE_LOCAL;
        computerTeam = 0;
        chosenReplay = chosen;
        ChangeState("PlayingLevel");
    } else if (Is(button, "Replays")) {
        replays.Open();
    } else if (Is(button, "Quit")) {
        engine.quitRequested = 1;
    } else if (Is(button, "Local")) {
        NetworkRole = ROLE_LOCAL;
        computerTeam = 0;
        ChangeState("PlayingLevel");
    } else if (Is(button, "Continue") && !journalToContinue.empty()) {
        StartContinuedMatch();
        ChangeState("PlayingLevel");
    } else if (Is(button, "Single")) {
        OpenSinglePlayer();
    } else if (Is(button, "sp_back")) {
        CloseSinglePlayer();
    } else if (Is(button, "sp_play")) {
        StartSinglePlayer();
        ChangeState("PlayingLevel");
    } else if (IndexOf(button, kStrengthButtons) >= 0) {
        chosenStrength = IndexOf(button, kStrengthButtons);
        MarkSinglePlayerChoices();
    } else if (IndexOf(button, kSideButtons) >= 0) {
        chosenSide = IndexOf(button, kSideButtons);
        MarkSinglePlayerChoices();
    } else if (Is(button, "LAN")) {
        ChangeState("HostJoinState");
    } else if (Is(button, "credits")) {
        ChangeState("CreditsScreen");
    } else if (Is(button, "help")) {
        OpenInstructions();
    } else if (Is(button, "close")) {
        CloseInstructions();
    } else {
        for (size_t i = 0; i < std::size(kTabButtons); ++i)
            if (Is(button, kTabButtons[i])) {
                ShowPage(kTabPages[i]);
                MarkTab(button);
            }
    }
}

void MainMenu::OnButtonHover(UIButton*) { sounds.Hover(); }

void MainMenu::OnButtonPress(UIButton*) { sounds.Press(); }
