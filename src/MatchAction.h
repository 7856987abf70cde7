// What a side may do in a match, as values: an Action names what is done, by whom and to
// what; the ability and card table holds the rules of every ability and card in one place;
// LegalActions, IsLegal and Apply decide and carry out actions on a MatchModel; Encode and
// Decode turn actions into the game messages of RuneMessages.h and back, byte for byte.
#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <optional>
#include <vector>

#include "MatchModel.h"

namespace Bedrock {
class NetworkMessage;
}

// ---- Actions (ActionKind: MatchModel.h) -------------------------------------------
constexpr int kMaxActionTargets = 5;

// One thing done. Keys are PawnID keys as the messages carry them. Fields an action kind
// does not use keep their defaults, so two actions that do the same compare equal.
struct Action {
    ActionKind kind = ActionKind::None;
    uint8_t team = 0;            // the acting side (1, 2); 0 unknown
    uint32_t actor = 0;          // the pawn acting (the general for CrownAction); 0: the current pawn
    int8_t cardSlot = -1;        // cards, swaps, deployments: the hand slot; -1 unknown (a peer's card)
    UnitClass summonClass = UnitClass::Warrior;  // Deploy, Summon
    uint8_t buffType = 0;        // CrownAction, CrownCard: 0 long sword, 1 shield, 2 sword and shield
    int8_t column = -1, row = -1;  // Move, Teleport: destination; IceBlock, Summon, Deploy,
                                   // MeteorStrike: the tile; FuriousSwipe, Skewer, HolyBringer:
                                   // a tile in the chosen direction; area abilities: the aim
    uint8_t targetCount = 0;
    std::array<uint32_t, kMaxActionTargets> targets{};  // struck, healed, upgraded, moved pawn

    TileCoord Tile() const { return {column, row}; }
    bool operator==(const Action& other) const = default;
};

// ---- The ability and card table -----------------------------------------------------
// How an ability or card is aimed.
enum class Aim : uint8_t {
    None,          // no aim (guardian, crowns, end turn)
    Within,        // tiles at distance minRange to maxRange from the caster (its own at 0)
    Neighbours,    // the four orthogonal neighbours
    Facing,        // the caster turns toward the mouse; the tile in front and its two sides
    StraightLine,  // the caster's row and column; the click picks a direction
    WholeBoard,    // any tile of the board
    TeamUnits,     // the tiles of the team's upgradable units
    SpawnTiles,    // the team's free spawn tiles
    Reachable      // the tiles a walk within the movement range reaches
};
// What an aim at a tile covers.
enum class Area : uint8_t {
    Tile,        // the tile aimed at
    Plus,        // the tile and its four neighbours
    AllAimed,    // every aimable tile at once (wing strike)
    Line,        // reach tiles along the chosen direction
    Swipe,       // the three tiles of the swipe
    Radius       // every tile within areaRadius of the tile aimed at
};
// Whose pawns an ability reaches, relative to the acting pawn's team.
enum class SideHit : uint8_t { None, Enemies, Allies, Anyone, EmptyTile };
// How strong it is.
enum class Formula : uint8_t {
    None,
    AttackAfterBuffs,      // an attack: the attacker's attack after buffs (a dragon's bite: half)
    PlasmaBolt,            // ceil(1.4 x attack after buffs)
    FuriousSwipe,          // ceil(0.6 x attack)
    HolyBringer,           // ceil(3.5 x attack)
    Skewer,                // the attack
    FlameBite,             // 6/7 of the attack
    WingStrike,            // 150
    MeteorStrike,          // 300
    Heal,                  // twice the attack after buffs (once on a pawn without health)
    AoEHeal                // the attack
};
// What it does to its targets.
enum class Effect : uint8_t {
    None, Move, Damage, Heal, Teleport, RaiseIceBlock, Guard, CrownAura, Summon, Upgrade,
    Haste, Disdain, Weaken, Dispel, SwapCard, EndTurn
};

// minRange and maxRange are distances from the caster; maxRange -1 stands for the pawn's own
// stat (the movement range of a walk, the attack reach of an attack, the whole board for
// the meteor strike), minRange -1 for the class's least attack distance.
struct AbilityRow {
    ActionKind kind;
    const char* tag;          // the action or card key that pays
    bool isCard;
    Aim aim;
    int8_t minRange, maxRange;
    Area area;
    int8_t areaRadius;        // Line: the reach; Radius: the radius
    int8_t destinationRange;  // a teleport's destination: within this of the chosen ally
    SideHit side;
    uint8_t mostTargets;      // how many targets the message carries
    uint8_t messageId;        // 0: no message of its own
    Formula formula;
    Effect effect;
    const char* counter;      // event-log counter ("" none)
    int8_t sound;             // soundList entry, -1 none
    int8_t clip;              // the caster's animation clip, -1 none
    const char* particle;     // the particle effect shown ("" none)
    float displayTime;        // seconds the execution state shows it (0: at once)
};

// The row of an action kind (every kind but None and Count has one).
const AbilityRow& AbilityRules(ActionKind kind);
// The row of a card's effect (None: null).
const AbilityRow* CardRules(CardId card);
ActionKind CardAction(CardId card);
const std::vector<AbilityRow>& AbilityTable();

// The tiles an ability may be aimed at from origin (the caster's tile, the chosen ally's for
// a teleport's destination), inside the board, in the selection states' order: what the
// window highlights. facing is the caster's, for the swipe.
std::vector<TileCoord> AimTiles(const MatchModel& model, ActionKind kind, TileCoord origin, int facing = 0);
// The tiles a teleport may send the chosen ally to (free or not), from the ally's tile.
std::vector<TileCoord> TeleportDestinationTiles(const MatchModel& model, TileCoord allyTile);

// ---- Deciding -----------------------------------------------------------------------
// Every legal action of the pawn whose turn it is (of the deploying side in deployment),
// actions with the same effect once: command rows in their order, then the cards in slot
// order, swaps, and the end of the turn. out is cleared first; its capacity is kept.
void LegalActions(const MatchModel& model, std::vector<Action>& out);
std::vector<Action> LegalActions(const MatchModel& model);
// True when the action is one LegalActions lists (up to actions with the same effect: a
// peer's card with cardSlot -1 and an area ability aimed at another tile with the same
// targets are legal).
bool IsLegal(const MatchModel& model, const Action& action);
// Why an action is not legal ("" when it is), for the warning naming a peer's action.
std::string WhyIllegal(const MatchModel& model, const Action& action);

// ---- Carrying out -------------------------------------------------------------------
constexpr int kMaxOutcomeEntries = kModelMaxPawns;

struct PawnHealthChange {
    uint32_t key = 0;  // the key before the action
    int32_t before = 0;
    int32_t after = 0;
};

// What an action did, for the execution states to show.
struct ActionOutcome {
    bool applied = false;  // false: the action was not legal and the model is unchanged
    // Damage and healing, each pawn once in the order it was struck or healed (guardians
    // that took a share follow the pawn they guarded).
    uint8_t changedCount = 0;
    std::array<PawnHealthChange, kMaxOutcomeEntries> changed{};
    // Pawns that fell and left the board (keys before they left).
    uint8_t fallenCount = 0;
    std::array<uint32_t, kMaxOutcomeEntries> fallen{};
    // A pawn placed (summon, deployment, ice block, the upgraded unit): its key.
    uint32_t spawnedKey = 0;
    UnitClass spawnedClass = UnitClass::Warrior;
    TileCoord spawnedAt{-1, -1};
    // An upgrade: the key the unit had.
    uint32_t upgradedFrom = 0;
    // A walk or a teleport.
    uint32_t movedKey = 0;
    TileCoord movedFrom{-1, -1}, movedTo{-1, -1};
    // A crown raised: its team and type (-1 none).
    int8_t crownTeam = -1, crownType = -1;
    // The turn passed (end of turn, last action point spent, the acting pawn fell).
    bool turnEnded = false;
    bool roundBegan = false;
    uint32_t nextPawnKey = 0;
    // Ice blocks that melted as their sorcerer's turn began (keys before they left).
    uint8_t meltedCount = 0;
    std::array<uint32_t, 16> melted{};
    int8_t winner = kModelGoesOn;
};

// Carries out a legal action as the window does, up to the point where the next choice is
// to be made: pays, applies the effect, removes the fallen (keys behind them renumbered),
// decides the end of the match, and when the acting pawn has no action points left (or
// fell) passes the turn as the turn loop does (a new round, the next pawn from the turn
// order, melting ice blocks and ending guards, refilling the hand). An illegal action
// changes nothing (applied false).
ActionOutcome Apply(MatchModel& model, const Action& action);

// Passes the turn from the current pawn to the next one (DetermineNextTurnState's rules);
// Apply calls it. In the coin-toss phase, starts the first turn with startingTeam starting.
ActionOutcome BeginNextTurn(MatchModel& model);
ActionOutcome BeginTurns(MatchModel& model, int startingTeam);

// ---- The wire ----------------------------------------------------------------------------
// The game message the acting side sends for an action, exactly as the window fills it; null
// for the actions that send none (Swap, EndDeployment, OpenCards, None). Deploy sends the
// Summon message the spawn-point choice queues.
std::unique_ptr<Bedrock::NetworkMessage> Encode(const Action& action);
// The action a peer's message names: actor 0 (the pawn whose turn it is), cardSlot -1; none
// for messages that name no action (SyncPawn, the opening's messages, engine messages) and
// for bad fields (an unknown summon class, a buff type outside 0 to 2). Target lists keep
// their keys in message order, the unused zeros dropped.
std::optional<Action> Decode(const Bedrock::NetworkMessage& message);
// The same, read against the model: the actor is the pawn whose turn it is (the general of
// the message's team for a crown raised as an action), a Summon in deployment is a Deploy.
std::optional<Action> Decode(const Bedrock::NetworkMessage& message, const MatchModel& model);
