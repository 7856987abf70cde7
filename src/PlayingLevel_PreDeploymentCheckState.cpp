#include "PlayingLevel_PreDeploymentCheckState.h"

#include <algorithm>
#include <cstdio>
#include <map>
#include <string>
#include <vector>

#include "Engine/Log.h"
#include "GameObjects/Name.h"
#include "MatchAction.h"
#include "MatchRoles.h"
#include "PlayingLevel.h"
#include "PlayingLevel_CoinTossState.h"
#include "PlayingLevel_DeploymentReports.h"
#include "PlayingLevel_PreDeploymentDisplayState.h"
#include "PlayingLevel_PreDeploymentPhase.h"
#include "RuneCrystal.h"
#include "RuneGeneral.h"
#include "RunePawn.h"
#include "TileDrawer.h"

namespace {

// Bounds the loops over a deployment message, whose keys, columns and rows need at least this many
// entries.
constexpr size_t kMaxReported = 4;
// With four placed units a side, 8 of the 14 entries are taken and 6 remain for generals and
// crystals.
constexpr size_t kKeyListSize = 14;

struct Deployment {
    RunePawn* pawn;
    TileCoord tile;
};

// The units a team placed itself: everything but its general and crystals, in the
// unit drawer's order; a message has room for four.
std::vector<Deployment> DeployedUnits(PlayingLevel* level, int team) {
    std::vector<Deployment> units;
    for (RunePawn* p : level->board().pawns) {
        if (p->Team() != team || Bedrock::Cast<RuneGeneral>(p) || Bedrock::Cast<RuneCrystal>(p)) continue;
        if (units.size() == kMaxReported) {
            Log(LOG_ERROR, "Error: pawnIDsToReport.size() <= 4 does not hold; the fifth unit is not reported.\r\n");
            break;
        }
        units.push_back({p, level->board().TileOf(*p)});
    }
    return units;
}

// Serves both deployment messages, which share the names keys, columns and rows; entry i of the
// three describes one unit. Entries past the last unit are left untouched.
template <class M>
void FillDeployment(M& message, const std::vector<Deployment>& units) {
    for (size_t i = 0; i < units.size() && i < kMaxReported; ++i) {
        message.keys[i] = units[i].pawn->pawnID.key;
        message.columns[i] = uint8_t(units[i].tile.x);
        message.rows[i] = uint8_t(units[i].tile.y);
    }
}

// The peer's own team's spawn tiles.
std::vector<TileCoord> SpawnTilesOf(PlayingLevel* level, int team) {
    std::vector<TileCoord> tiles;
    TileDrawer& drawer = *level->tileDrawer;
    // Team 1 takes the red spawns, any other number the blue ones. World positions are turned into
    // tile coordinates so they can be compared with those of a message.
    for (TileDrawer::TileInstance* tile : team == 1 ? drawer.RedSpawns() : drawer.BlueSpawns())
        if (tile) tiles.push_back(drawer.WorldToTile(tile->position.x, tile->position.z));
    return tiles;
}

// How many of a class the team's summon cards can place: those in its hand and its deck.
int SummonsOf(const PlayingLevel* level, int team, const std::string& className) {
    int summons = 0;
    // A match adds 1 and a mismatch 0: two matching cards in the hand and one in the deck give 3.
    for (const std::string& card : level->hands[team - 1]) summons += SummonedClass(card) == className;
    for (const std::string& card : level->data.decks[team - 1]) summons += SummonedClass(card) == className;
    return summons;
}

// Why one entry of the peer's deployment may not be placed; empty when it may.
std::string DeploymentProblem(PlayingLevel* level, int team, uint32_t key, TileCoord tile,
                              const std::map<std::string, int>& placed) {
    const std::string* className = NameTable::Get(ClassIndexOfKey(key));
    if (className == nullptr || SummonsOf(level, team, *className) == 0)
        return "no summon card of team " + std::to_string(team) + " raises the class index " +
               std::to_string(ClassIndexOfKey(key));
    if (TeamOfKey(key) != team) return "the unit is of team " + std::to_string(TeamOfKey(key)) + ", not the sender's";
    const std::vector<TileCoord> spawns = SpawnTilesOf(level, team);
    if (std::find(spawns.begin(), spawns.end(), tile) == spawns.end() || level->board().PawnAt(tile))
        return "the tile " + std::to_string(tile.x) + ", " + std::to_string(tile.y) + " is not a free spawn tile of team " +
               std::to_string(team);
    const auto count = placed.find(*className);
    if (count != placed.end() && count->second >= SummonsOf(level, team, *className))
        return "team " + std::to_string(team) + " has no more summons of " + *className;
    return std::string();
}

// One unit of the peer's deployment as an action of the match.
Action DeploymentOf(int team, const std::string& className, TileCoord tile) {
    Action action;
    action.kind = ActionKind::Deploy;
    action.team = uint8_t(team);
    action.summonClass = UnitClassNamed(className).value_or(UnitClass::Warrior);
    action.column = int8_t(tile.x);
    action.row = int8_t(tile.y);
    return action;
}

// The peer's units, each spawned from its key (class and team) on its tile, when its team's
// summons could have placed it there.
template <class M>
void SpawnDeployment(PlayingLevel* level, const M& message) {
    const int team = level->OwnTeam() == 1 ? 2 : 1;
    std::map<std::string, int> placed;
    for (size_t i = 0; i < kMaxReported; ++i) {
        uint32_t key = message.keys[i];
        if (key == 0) continue;
        const TileCoord tile{message.columns[i], message.rows[i]};
        const std::string problem = DeploymentProblem(level, team, key, tile, placed);
        if (!problem.empty()) {
            Log(LOG_WARNING, "Warning: ignored a deployed unit with key %u: %s.\r\n", unsigned(key), problem.c_str());
            continue;
        }
        const std::string& className = *NameTable::Get(ClassIndexOfKey(key));
        level->Perform(DeploymentOf(team, className, tile));
        const RunePawn* there = level->board().PawnAt(tile);
        if (there && there->ClassName() == className) ++placed[className];
        else Log(LOG_WARNING, "A deployed unit with key %d could not be placed.\r\n", int(key));
    }
}

void PrintKeys(const std::array<uint32_t, kKeyListSize>& keys) {
    for (uint32_t key : keys) std::printf("%d\n", int(key));
}

}  // namespace

RuneDeployedMessage DeployedReport(PlayingLevel& level) {
    RuneDeployedMessage report;
    FillDeployment(report, DeployedUnits(&level, 2));
    return report;
}

RuneServerDeployFinalizeMessage DeployFinalizeReport(PlayingLevel& level) {
    RuneServerDeployFinalizeMessage answer;
    FillDeployment(answer, DeployedUnits(&level, 1));
    const std::vector<RunePawn*>& pawns = level.board().pawns;
    for (size_t i = 0; i < pawns.size() && i < kKeyListSize; ++i) answer.allKeys[i] = pawns[i]->pawnID.key;
    return answer;
}

// The host places team 1 and the client team 2. Returning without a SetState means waiting: the
// host for the client's report, the client for the host's answer to the report it has just queued.
void PlayingLevel_PreDeploymentCheckState::enter(PlayingLevel* level) {
    Log(LOG_STANDARD, "Entering PlayingLevel::PredeploymentCheckState.\r\n");
    owner = level;
    level->StopTurnTimer();
    switch (NetworkRole) {
        case ROLE_HOST:
            if (level->redDeployed) return;
            level->preDeploymentPhase.team = 1;
            level->SetState(level->preDeploymentDisplayState);
            return;
        case ROLE_CLIENT:
            if (level->blueDeployed) {
                ReportClientDeployment(level);
                return;
            }
            level->preDeploymentPhase.team = 2;
            level->SetState(level->preDeploymentDisplayState);
            return;
        // Without a network role both teams place on one machine: team 1 first, then team 2, then
        // the coin toss.
        default:
            if (level->redDeployed && level->blueDeployed) {
                level->SetState(level->coinTossState);
                return;
            }
            level->preDeploymentPhase.team = level->redDeployed ? 2 : 1;
            level->SetState(level->preDeploymentDisplayState);
    }
}

void PlayingLevel_PreDeploymentCheckState::ReportClientDeployment(PlayingLevel* level) {
    const RuneDeployedMessage report = DeployedReport(*level);
    if (RuneDeployedMessage* message = level->QueueMessage<RuneDeployedMessage>()) *message = report;
    for (size_t i = 0; i < kMaxReported; ++i) {
        uint32_t key = report.keys[i];
        std::printf("%d %d %d %d %d\n", int32_t(key) < 0 ? 2 : 1, int(ClassIndexOfKey(key)), int(PositionOfKey(key)),
                    int(report.columns[i]), int(report.rows[i]));
    }
}

void PlayingLevel_PreDeploymentCheckState::update(PlayingLevel* level) {
    // Only the presence of a message is tested, so one that was stored before this state was
    // entered is picked up as well.
    if (NetworkRole == ROLE_HOST && level->receivedDeployed) ApplyClientDeployment(level);
    else if (NetworkRole == ROLE_CLIENT && level->receivedDeployFinalize) ApplyHostDeployment(level);
}

void PlayingLevel_PreDeploymentCheckState::ApplyClientDeployment(PlayingLevel* level) {
    SpawnDeployment(level, *level->receivedDeployed);
    level->receivedDeployed.reset();
    const RuneServerDeployFinalizeMessage answer = DeployFinalizeReport(*level);
    if (auto* message = level->QueueMessage<RuneServerDeployFinalizeMessage>()) *message = answer;
    std::printf("server sending these id keys: \n");
    PrintKeys(answer.allKeys);
    level->SetState(level->coinTossState);
}

void PlayingLevel_PreDeploymentCheckState::ApplyHostDeployment(PlayingLevel* level) {
    const RuneServerDeployFinalizeMessage& finalize = *level->receivedDeployFinalize;
    SpawnDeployment(level, finalize);
    std::printf("received pawn id keys:\n");
    PrintKeys(finalize.allKeys);
    std::vector<RunePawn*> ordered;
    for (uint32_t key : finalize.allKeys) {
        if (key == 0) break;
        RunePawn* p = level->board().GetPawn(key);
        // A key the peer sent twice would put one pawn in the list twice.
        if (p && std::find(ordered.begin(), ordered.end(), p) == ordered.end()) ordered.push_back(p);
    }
    std::printf("temp pawns size %d\n", int(ordered.size()));
    std::printf("temp pawn id keys:\n");
    for (RunePawn* p : ordered) std::printf("%d\n", int(p->pawnID.key));
    level->board().pawns = ordered;
    level->receivedDeployFinalize.reset();
    level->SetState(level->coinTossState);
}
