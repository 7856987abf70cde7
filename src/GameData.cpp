/*
 * Reads action, card and deck rules from XML into GameData and ties their tags to the running
 * match. Loading fills the prototypes with texts and numbers; binding then walks two fixed tables
 * and gives each listed tag a handler that calls one of the match's hooks. Loading clears the
 * prototypes, handlers included, so binding has to come after it. Decks are built separately: the
 * card tags of the "default" deck are copied into both players' lists, and each list is shuffled
 * on its own.
 */
#include "GameData.h"

#include <tinyxml2.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <utility>

#include "Engine/Log.h"

using tinyxml2::XMLDocument;
using tinyxml2::XMLElement;

namespace {

// Limits what one deck entry can add, so a mistyped qty cannot blow up the deck.
constexpr int kMaxCopiesPerDeckEntry = 99;

// Each row holds a tag, the kind that selects the hook, a state name or null, and a buff type that
// is -1 where the kind takes none. MakeHandler passes the state name on only for EnterState; the
// attack rows pass their tag instead, so one hook can tell the attacks apart.
const std::vector<HandlerBinding> kActionBindings = {
    {"move", HandlerKind::EnterState, "PlayingLevel_SelectPathState", -1},
    {"attack", HandlerKind::AttackTargeting, nullptr, -1},
    {"warrior_attack", HandlerKind::AttackTargeting, nullptr, -1},
    {"dragon_attack", HandlerKind::AttackTargeting, nullptr, -1},
    {"card", HandlerKind::CardSelection, "PlayingLevel_SelectCardState", -1},
    {"furious_swipe", HandlerKind::EnterState, "PlayingLevel_FuriousSwipeTargetState", -1},
    {"heal", HandlerKind::EnterState, "PlayingLevel_HealSelectState", -1},
    {"aoeheal", HandlerKind::EnterState, "PlayingLevel_AoEHealSelectState", -1},
    {"plasma_bolt", HandlerKind::EnterState, "PlayingLevel_PlasmaBoltSelectState", -1},
    {"wing_strike", HandlerKind::EnterState, "PlayingLevel_WingStrikeSelectState", -1},
    {"teleport", HandlerKind::EnterState, "PlayingLevel_TeleportSelectUnitState", -1},
    {"iceblock", HandlerKind::EnterState, "PlayingLevel_IceBlockSelectState", -1},
    {"holybringer", HandlerKind::EnterState, "PlayingLevel_HolyBringerSelectState", -1},
    {"skewer", HandlerKind::EnterState, "PlayingLevel_SkewerSelectState", -1},
    {"guardian", HandlerKind::Guardian, "PlayingLevel_GuardianState", -1},
    {"flame_bite", HandlerKind::EnterState, "PlayingLevel_FlameBiteSelectState", -1},
    {"crown_long_sword", HandlerKind::CrownBuffAction, nullptr, 0},
    {"crown_shield", HandlerKind::CrownBuffAction, nullptr, 1},
    {"crown_sword_and_shield", HandlerKind::CrownBuffAction, nullptr, 2},
};

// For SummonSetup the third value is the class to summon, which SummonedClass also looks up here.
// The crown tags appear in the action table as well, but with another kind, so playing the card
// and using the action reach different hooks.
const std::vector<HandlerBinding> kCardBindings = {
    {"summon_warrior", HandlerKind::SummonSetup, "RuneWarrior", -1},
    {"summon_mage", HandlerKind::SummonSetup, "RuneMage", -1},
    {"summon_dragon", HandlerKind::SummonSetup, "RuneDragon", -1},
    {"meteor_strike", HandlerKind::EnterState, "PlayingLevel_MeteorStrikeSelectState", -1},
    {"upgrade_unit", HandlerKind::EnterState, "PlayingLevel_UpgradeSelectState", -1},
    {"crown_long_sword", HandlerKind::CrownBuffCard, nullptr, 0},
    {"crown_shield", HandlerKind::CrownBuffCard, nullptr, 1},
    {"crown_sword_and_shield", HandlerKind::CrownBuffCard, nullptr, 2},
    {"haste", HandlerKind::EnterState, "PlayingLevel_HasteSelectState", -1},
    {"disdain", HandlerKind::EnterState, "PlayingLevel_DisdainSelectState", -1},
    {"weaken", HandlerKind::EnterState, "PlayingLevel_WeakenSelectState", -1},
    {"dispel", HandlerKind::EnterState, "PlayingLevel_DispelSelectState", -1},
};

// For flaws in the data that do not stop the load: the entry is skipped or limited and reading
// goes on.
void Report(const char* file, const std::string& problem) { std::fprintf(stderr, "%s: %s\n", file, problem.c_str()); }

// Building a std::string from a null pointer is undefined, so a missing attribute becomes "".
std::string AttributeText(const XMLElement* e, const char* name) {
    const char* v = e->Attribute(name);
    return v ? v : "";
}

// Decimal only, as atoi reads it: "0x10" is 0, not 16.
int AttributeInt(const XMLElement* e, const char* name, int fallback) {
    const char* text = e->Attribute(name);
    // The fallback stands in only for a missing attribute; text that is not a number, such as
    // "abc", reads as 0.
    if (text == nullptr) return fallback;
    long v = std::strtol(text, nullptr, 10);
    // Where long is 64 bits wide, 3000000000 would not fit an int and becomes 2147483647.
    return int(std::clamp<long>(v, INT_MIN, INT_MAX));
}

// The counterpart of Open for text in memory: the same demand for a <data> root, but a failure is
// only returned, not logged.
bool Parse(XMLDocument& document, const char* text, size_t size) {
    return text != nullptr && document.Parse(text, size) == tinyxml2::XML_SUCCESS &&
           document.FirstChildElement("data") != nullptr;
}

// Opens a rules file with its <data> root; a file that cannot serve is one line naming it
// and the reason.
bool Open(XMLDocument& document, const std::string& path, const char* what) {
    if (document.LoadFile(path.c_str()) != tinyxml2::XML_SUCCESS) {
        Log(LOG_ERROR, "Unable to load %s %s: %s (line %d).\n", what, path.c_str(), document.ErrorName(),
            document.ErrorLineNum());
        return false;
    }
    if (document.FirstChildElement("data") == nullptr) {
        Log(LOG_ERROR, "Unable to load %s %s: it has no <data> root element.\n", what, path.c_str());
        return false;
    }
    return true;
}

void Missing(const std::string& tag) {
    Log(LOG_WARNING, "No match handler is set for \"%s\".\r\n", tag.c_str());
}

// The handler of one binding: a copy of the match's hook for its kind, called when it runs.
ActionHandler MakeHandler(const HandlerBinding& b, const MatchHandlerHooks& hooks) {
    // The handler captures its own strings, so it does not depend on the binding or the hooks
    // object once made. A null argument becomes "" for the same reason as in AttributeText.
    std::string tag = b.tag;
    std::string argument = b.argument ? b.argument : "";
    int buffType = b.buffType;
    switch (b.kind) {
        case HandlerKind::EnterState:
            // The hook is captured as it is now; setting it in the hooks object later has no
            // effect until the handlers are bound again. An empty hook logs the tag instead of
            // throwing.
            return [tag, argument, hook = hooks.enterState] { hook ? hook(argument) : Missing(tag); };
        case HandlerKind::AttackTargeting:
            return [tag, hook = hooks.attackTargeting] { hook ? hook(tag) : Missing(tag); };
        case HandlerKind::CardSelection:
            return [tag, hook = hooks.enterCardSelection] { hook ? hook() : Missing(tag); };
        case HandlerKind::Guardian:
            return [tag, hook = hooks.guardian] { hook ? hook() : Missing(tag); };
        case HandlerKind::CrownBuffAction:
            return [tag, buffType, hook = hooks.crownBuffAction] { hook ? hook(buffType, tag) : Missing(tag); };
        case HandlerKind::CrownBuffCard:
            return [tag, buffType, hook = hooks.crownBuffCard] { hook ? hook(buffType, tag) : Missing(tag); };
        case HandlerKind::SummonSetup:
            return [tag, argument, hook = hooks.summonSetup] { hook ? hook(argument, tag) : Missing(tag); };
    }
    // Reached only by a kind outside the cases above; the handler is then empty.
    return {};
}

void ReadActions(const XMLDocument& document, GameData& data) {
    const XMLElement* root = document.FirstChildElement("data");
    const XMLElement* actions = root ? root->FirstChildElement("actions") : nullptr;
    for (const XMLElement* a = actions ? actions->FirstChildElement("action") : nullptr; a;
         a = a->NextSiblingElement("action")) {
        const char* tag = a->Attribute("tag");
        if (tag == nullptr) {
            Report("prototype_actions.xml", "an action without a tag is skipped");
            continue;
        }
        // A tag that appears twice shares one entry, and the later element overwrites all the
        // fields read here.
        ActionPrototype& p = data.actions[tag];
        p.tag = tag;
        p.label = AttributeText(a, "label");
        p.desc = AttributeText(a, "desc");
        p.init = AttributeInt(a, "init", 0);
        p.ap = AttributeInt(a, "ap", 0);
    }
    const XMLElement* units = root ? root->FirstChildElement("units") : nullptr;
    for (const XMLElement* u = units ? units->FirstChildElement("unit") : nullptr; u;
         u = u->NextSiblingElement("unit")) {
        const char* type = u->Attribute("type");
        if (type == nullptr) {
            Report("prototype_actions.xml", "a unit without a type is skipped");
            continue;
        }
        // Makes the list even for a unit without actions. A type that appears twice gets the
        // actions of both elements in one list.
        std::vector<std::string>& list = data.unitActions[type];
        for (const XMLElement* a = u->FirstChildElement("action"); a; a = a->NextSiblingElement("action")) {
            const char* tag = a->Attribute("tag");
            if (tag == nullptr) {
                Report("prototype_actions.xml", std::string("an action of ") + type + " without a tag is skipped");
                continue;
            }
            // Keeps the order of the file and does not check that the tag is among the actions
            // read above.
            list.push_back(tag);
        }
    }
}

// Works as the action part of ReadActions does: entries without a tag are skipped, and the last of
// two equal tags wins.
void ReadCards(const XMLDocument& document, GameData& data) {
    const XMLElement* root = document.FirstChildElement("data");
    const XMLElement* cards = root ? root->FirstChildElement("cards") : nullptr;
    for (const XMLElement* c = cards ? cards->FirstChildElement("card") : nullptr; c;
         c = c->NextSiblingElement("card")) {
        const char* tag = c->Attribute("tag");
        if (tag == nullptr) {
            Report("prototype_cards.xml", "a card without a tag is skipped");
            continue;
        }
        CardPrototype& p = data.cards[tag];
        p.tag = tag;
        p.label = AttributeText(c, "label");
        p.desc = AttributeText(c, "desc");
        p.init = AttributeInt(c, "init", 0);
        p.ap = AttributeInt(c, "ap", 0);
        p.img = AttributeText(c, "img");
        p.img2 = AttributeText(c, "img2");
        p.desc_img = AttributeText(c, "desc_img");
    }
}

void ReadDecks(const XMLDocument& document, GameData& data, const std::function<unsigned()>& random) {
    const XMLElement* root = document.FirstChildElement("data");
    const XMLElement* decks = root ? root->FirstChildElement("decks") : nullptr;
    const XMLElement* chosen = nullptr;
    for (const XMLElement* d = decks ? decks->FirstChildElement("deck") : nullptr; d;
         d = d->NextSiblingElement("deck")) {
        const char* tag = d->Attribute("tag");
        // The loop runs on after a match, so the last deck tagged "default" is the one used.
        if (tag != nullptr && std::string(tag) == "default") chosen = d;
    }
    if (chosen == nullptr) {
        Report("prototype_cards.xml", "no deck is tagged \"default\"; both decks stay empty");
        return;
    }
    // Both decks start from the same entries but are shuffled one after the other, so they usually
    // differ in order. Each bad entry is therefore reported twice, once per deck.
    for (std::vector<std::string>& deck : data.decks) {
        for (const XMLElement* c = chosen->FirstChildElement("card"); c; c = c->NextSiblingElement("card")) {
            // An entry without a qty stands for one copy.
            int qty = AttributeInt(c, "qty", 1);
            if (qty < 0 || qty > kMaxCopiesPerDeckEntry) {
                Report("prototype_cards.xml", "a deck entry's qty " + std::to_string(qty) + " is outside 0 to " +
                                                  std::to_string(kMaxCopiesPerDeckEntry) + "; it is limited");
                // Must come before the cast to size_t below, where -3 would turn into a huge
                // count. With the limit, -3 adds no card and 150 adds 99.
                qty = qty < 0 ? 0 : kMaxCopiesPerDeckEntry;
            }
            const char* tag = c->Attribute("tag");
            if (tag == nullptr) {
                Report("prototype_cards.xml", "a deck card without a tag is skipped");
                continue;
            }
            deck.insert(deck.end(), size_t(qty), tag);
        }
        ShuffleDeck(deck, random);
    }
}

}  // namespace

const std::vector<HandlerBinding>& ActionHandlerBindings() { return kActionBindings; }
const std::vector<HandlerBinding>& CardHandlerBindings() { return kCardBindings; }

// rfind with position 0 can match only at the start, so this tests the prefix. Any tag beginning
// with "summon" counts, whether or not it has a binding.
bool IsSummonCard(const std::string& tag) { return tag.rfind("summon", 0) == 0; }

// Gives "RuneMage" for "summon_mage", and an empty string for a tag that is not bound as a summon.
std::string SummonedClass(const std::string& cardTag) {
    for (const HandlerBinding& b : kCardBindings)
        if (b.kind == HandlerKind::SummonSetup && cardTag == b.tag) return b.argument;
    return std::string();
}

// Shuffles the deck, then brings summon cards forward until three lie among the first six
// positions or no more are found. Cards only change places, so the deck keeps its contents. The
// same sequence from random gives the same order, and a deck of seven cards or fewer is only
// shuffled.
void ShuffleDeck(std::vector<std::string>& deck, const std::function<unsigned()>& random) {
    const size_t n = deck.size();
    // Also keeps the remainder below from dividing by zero.
    if (n == 0) return;
    // Without a random source the numbers come from std::rand, so they follow the program's
    // std::srand seed.
    auto next = [&] { return random ? random() : unsigned(std::rand()); };
    for (size_t i = 0; i < n; ++i) std::swap(deck[i], deck[next() % n]);

    // Marks the front positions that already hold a summon, so that a later swap does not push one
    // of them back out.
    bool marked[6] = {};
    int summons = 0;
    for (size_t i = 0; i < 6 && i < n; ++i)
        if (IsSummonCard(deck[i])) {
            marked[i] = true;
            ++summons;
        }
    // Position 6 is never taken: the scan starts at 7.
    for (size_t k = 7; k < n && summons < 3; ++k) {
        if (!IsSummonCard(deck[k])) continue;
        // Finds the first front position without a summon. With summons at 1, 8 and 9, the card at
        // 8 goes to position 0 and the card at 9 to position 2, since 1 is marked.
        size_t free = 0;
        while (free < 6 && marked[free]) ++free;
        if (free == 6) break;
        // The card that was in front takes the summon's old place at k.
        std::swap(deck[free], deck[k]);
        marked[free] = true;
        ++summons;
    }
}

bool GameData::LoadActionPrototypes(const std::string& path) {
    // Cleared before the file is opened, so a failed load leaves no actions at all instead of the
    // earlier ones.
    actions.clear();
    unitActions.clear();
    XMLDocument document;
    if (!Open(document, path, "actions")) return false;
    ReadActions(document, *this);
    return true;
}

bool GameData::LoadActionPrototypesFromText(const char* text, size_t size) {
    actions.clear();
    unitActions.clear();
    XMLDocument document;
    if (!Parse(document, text, size)) return false;
    ReadActions(document, *this);
    return true;
}

// A bound tag that the file lacks still gets an entry, with a handler but no texts read for it. A
// tag found only in the file gets no handler here.
void GameData::BindActionHandlers(const MatchHandlerHooks& hooks) {
    for (const HandlerBinding& b : kActionBindings) {
        ActionPrototype& p = actions[b.tag];
        p.tag = b.tag;
        p.handler = MakeHandler(b, hooks);
    }
}

bool GameData::LoadCardPrototypes(const std::string& path) {
    // Drops the card handlers too, so BindCardHandlers must be called again after each load.
    cards.clear();
    XMLDocument document;
    if (!Open(document, path, "cards")) return false;
    ReadCards(document, *this);
    return true;
}

bool GameData::LoadCardPrototypesFromText(const char* text, size_t size) {
    cards.clear();
    XMLDocument document;
    if (!Parse(document, text, size)) return false;
    ReadCards(document, *this);
    return true;
}

// Touches only the tag and the handler, so the texts and costs read from the file stay. It can be
// repeated with new hooks without loading again.
void GameData::BindCardHandlers(const MatchHandlerHooks& hooks) {
    for (const HandlerBinding& b : kCardBindings) {
        CardPrototype& p = cards[b.tag];
        p.tag = b.tag;
        p.handler = MakeHandler(b, hooks);
    }
}

// The result tells only whether the file could be opened and has its root; when no deck is tagged
// "default" it is still true and both decks are empty.
bool GameData::BuildDecks(const std::string& path, const std::function<unsigned()>& random) {
    // ReadDecks appends to the lists, so without this a second build would add to the cards of the
    // first.
    decks[0].clear();
    decks[1].clear();
    XMLDocument document;
    if (!Open(document, path, "decks")) return false;
    ReadDecks(document, *this, random);
    return true;
}

// Passing a fixed random function makes the resulting decks repeatable.
bool GameData::BuildDecksFromText(const char* text, size_t size, const std::function<unsigned()>& random) {
    decks[0].clear();
    decks[1].clear();
    XMLDocument document;
    if (!Parse(document, text, size)) return false;
    ReadDecks(document, *this, random);
    return true;
}
