#include "ComputerMatch.h"

#include <chrono>

#include "CreatableClasses.h"
#include "Engine/Config.h"
#include "GameObjects/Name.h"
#include "Engine/Log.h"
#include "MatchAction.h"
#include "MatchRules.h"
#include "MatchSnapshot.h"
#include "UnitDefinition.h"
#include "UnitRoster.h"

namespace {

uint64_t Mix(uint64_t hash, uint64_t value) {
    hash ^= value + 0x9E3779B97F4A7C15ull + (hash << 6) + (hash >> 2);
    return hash;
}

uint64_t HashOf(const Action& action) {
    uint64_t h = uint64_t(action.kind);
    h = Mix(h, action.team);
    h = Mix(h, action.actor);
    h = Mix(h, uint64_t(int64_t(action.cardSlot)));
    h = Mix(h, uint64_t(action.summonClass));
    h = Mix(h, action.buffType);
    h = Mix(h, uint64_t(int64_t(action.column)) * 131 + uint64_t(int64_t(action.row)));
    for (int i = 0; i < action.targetCount && i < kMaxActionTargets; ++i) h = Mix(h, action.targets[size_t(i)]);
    return h;
}

// Each choice of a match draws its own seed from the match's.
uint32_t ChoiceSeed(uint32_t matchSeed, int actionNumber) {
    return uint32_t(Mix(Mix(0x5EEDull, matchSeed), uint64_t(actionNumber)));
}

void NoteHowItEnded(const MatchModel& model, ComputerMatchResult& result) {
    result.winner = model.winner;
    if (model.winner != 1 && model.winner != 2) return;
    const int loser = 3 - model.winner;
    const ModelPawn* general = model.General(loser);
    result.byGeneral = general == nullptr || !general->active;
    result.byCrystals = model.crystalCounts[size_t(loser - 1)] <= 0;
}

}  // namespace

bool LoadComputerMatchRules(ComputerMatchRules& rules) {
    // Pawn keys carry name-table indices, the rules tables the class list's: they agree when
    // the classes were registered before any other name.
    for (const std::string& name : CreatableClassNames()) {
        const std::string* entry = NameTable::Get(uint16_t(CreatableClassIndex(name)));
        if (entry == nullptr || *entry != name) {
            Log(LOG_ERROR, "Error: the computer match needs the creatable classes registered first; %s is not at %d.\n",
                name.c_str(), CreatableClassIndex(name));
            return false;
        }
    }
    if (!LoadAllUnitDefinitions()) {
        Log(LOG_ERROR, "Error: the computer match cannot read the unit definitions.\n");
        return false;
    }
    if (!LoadLevelXMLData(XMLPath("level_13x13.xml"), rules.level) ||
        !rules.data.LoadActionPrototypes(XMLPath("prototype_actions.xml")) ||
        !rules.data.LoadCardPrototypes(XMLPath("prototype_cards.xml"))) {
        Log(LOG_ERROR, "Error: the computer match cannot read the level, the actions or the cards.\n");
        return false;
    }
    return BuildMatchTables(rules.data, rules.level, rules.tables);
}

bool StartingModel(const ComputerMatchRules& rules, uint32_t seed, MatchModel& out, const DeckChange& change) {
    GameData data = rules.data;
    std::mt19937 random(seed);
    if (!data.BuildDecks(XMLPath("prototype_cards.xml"), [&random] { return unsigned(random() & 0x7FFFFFFF); })) {
        Log(LOG_ERROR, "Error: the computer match cannot build the decks.\n");
        return false;
    }
    if (change)
        for (std::vector<std::string>& deck : data.decks) change(deck, random);
    Hand hands[2];
    for (int team = 0; team < 2; ++team) {
        ClearHand(hands[team]);
        RefillHand(hands[team], data.decks[team]);
    }
    UnitRoster board;
    if (!board.ReadLevelXMLData(&rules.level)) {
        Log(LOG_ERROR, "Error: the computer match cannot place the level's units.\n");
        return false;
    }
    LiveMatch live;
    live.board = &board;
    live.hands[0] = &hands[0];
    live.hands[1] = &hands[1];
    live.decks[0] = &data.decks[0];
    live.decks[1] = &data.decks[1];
    live.phase = MatchPhase::Deployment;
    live.deployingTeam = 1;
    const bool taken = SnapshotMatch(live, rules.tables, out);
    board.Clear();
    return taken;
}

int SeededStartingTeam(uint32_t seed) { return 1 + int(Mix(0xC014ull, seed) & 1); }

ComputerMatchResult PlayComputerMatch(const MatchModel& start, const ComputerMatchSettings& settings,
                                      const ChoiceWatcher& watcher) {
    ComputerMatchResult result;
    MatchModel model = start;
    const int roundAtStart = model.round;
    uint64_t trail = 0;
    while (model.winner == kModelGoesOn && result.actions < settings.actionCap) {
        if (model.phase == MatchPhase::CoinToss) {
            BeginTurns(model, SeededStartingTeam(settings.seed));
            if (const ModelPawn* first = model.CurrentPawn()) result.firstTeam = first->team;
            continue;
        }
        if (model.round - roundAtStart > settings.roundCap) break;
        const int team = ActingTeam(model);
        if (team != 1 && team != 2) break;
        const auto began = std::chrono::steady_clock::now();
        const ComputerChoice choice =
            ChooseAction(model, settings.players[team - 1], ChoiceSeed(settings.seed, result.actions));
        const double micros = std::chrono::duration<double, std::micro>(std::chrono::steady_clock::now() - began).count();
        if (watcher) watcher(model, choice, micros);
        if (!IsLegal(model, choice.action)) {
            result.illegalChoice = true;
            result.illegal = std::string(ActionKindName(choice.action.kind)) + ": " + WhyIllegal(model, choice.action);
            break;
        }
        trail = Mix(trail, HashOf(choice.action));
        Apply(model, choice.action);
        ++result.actions;
    }
    result.rounds = model.round - roundAtStart;
    result.actionTrail = trail;
    result.digest = BoardDigest(model);
    NoteHowItEnded(model, result);
    return result;
}
