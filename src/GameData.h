// Game data: actions, cards and decks from prototype_actions.xml and prototype_cards.xml,
// and the binding of every action and card tag to what the match does for it.
#pragma once
#include <cstddef>
#include <functional>
#include <map>
#include <string>
#include <vector>

using ActionHandler = std::function<void()>;

struct ActionPrototype {
    std::string tag;
    std::string label;
    std::string desc;
    int ap = 0;
    int init = 0;
    ActionHandler handler;
};

struct CardPrototype {
    std::string tag;
    std::string label;
    std::string desc;
    std::string img;       // team 1
    std::string img2;      // team 2
    std::string desc_img;
    int ap = 0;
    int init = 0;
    ActionHandler handler;
};

// The kinds of thing a handler does; the match supplies one hook per kind.
enum class HandlerKind { EnterState, AttackTargeting, CardSelection, Guardian, CrownBuffAction, CrownBuffCard, SummonSetup };

struct HandlerBinding {
    const char* tag;
    HandlerKind kind;
    const char* argument;  // substate or class name, or null
    int buffType;          // crown buffs: 0, 1, 2; otherwise -1
};

const std::vector<HandlerBinding>& ActionHandlerBindings();
const std::vector<HandlerBinding>& CardHandlerBindings();

// What the match does for each kind of handler. Binding copies the hooks into the
// handlers, so the hooks object may go away afterwards. An empty hook logs a warning.
struct MatchHandlerHooks {
    std::function<void(const std::string& substate)> enterState;
    // "attack", "warrior_attack" or "dragon_attack": highlight, follow-up, target selection.
    std::function<void(const std::string& actionTag)> attackTargeting;
    // Card selection, remembered as the state to return to after a spawn-point choice.
    std::function<void()> enterCardSelection;
    // Guardian message to the peer in a networked match, then the guardian state.
    std::function<void()> guardian;
    std::function<void(int buffType, const std::string& tag)> crownBuffAction;
    std::function<void(int buffType, const std::string& tag)> crownBuffCard;
    std::function<void(const std::string& className, const std::string& cardTag)> summonSetup;
};

// True for the cards that summon a unit (their tag begins with "summon").
bool IsSummonCard(const std::string& tag);
// The class a summon card places ("RuneWarrior" for "summon_warrior"); empty for any other card.
std::string SummonedClass(const std::string& cardTag);

// Random pass over the deck, then summons moved into the opening hand (positions 0-5)
// until it holds three, taking them from position 7 on. random() gives the process's
// pseudo-random numbers (std::rand by default).
void ShuffleDeck(std::vector<std::string>& deck, const std::function<unsigned()>& random);

// The loaders of a file are false, with one line naming the file and the reason, when it
// cannot be read or has no <data> root; those of text are false for the same, silently.
struct GameData {
    std::map<std::string, ActionPrototype> actions;
    std::map<std::string, std::vector<std::string>> unitActions;  // class name -> action tags
    std::map<std::string, CardPrototype> cards;
    std::vector<std::string> decks[2];

    bool LoadActionPrototypes(const std::string& path);
    bool LoadActionPrototypesFromText(const char* text, size_t size);
    void BindActionHandlers(const MatchHandlerHooks& hooks);

    bool LoadCardPrototypes(const std::string& path);
    bool LoadCardPrototypesFromText(const char* text, size_t size);
    void BindCardHandlers(const MatchHandlerHooks& hooks);

    // Both decks from the last deck tagged "default", each shuffled.
    bool BuildDecks(const std::string& path, const std::function<unsigned()>& random = {});
    bool BuildDecksFromText(const char* text, size_t size, const std::function<unsigned()>& random = {});
};
