// The whole rules state of a match as a plain value: the board, every pawn with its stats,
// timed modifiers, action points and initiative, the crown auras, the guards and ice
// blocks, both hands and decks, the turn order, the current pawn and the round. It holds no
// pointer into drawing, sound or views (only one to the match's immutable rules tables),
// copies with a memcpy and needs no heap, so a search can copy it tens of thousands of
// times a second. The live match is read into one with SnapshotMatch (MatchSnapshot.h);
// what may be done with it is MatchAction.h.
#pragma once
#include <array>
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "LevelData.h"

// ---- Capacities --------------------------------------------------------------------
constexpr int kModelMaxSide = 16;                          // the match's board is 13 x 13
constexpr int kModelMaxCells = kModelMaxSide * kModelMaxSide;
constexpr int kModelMaxPawns = 64;
constexpr int kModelMaxModifiers = 32;
constexpr int kModelDeckCapacity = 64;
constexpr int kModelHandSlots = 6;
constexpr int kModelMaxSpawnTiles = 32;
constexpr int kModelMaxActions = 12;  // command list entries of one class
constexpr uint8_t kNoPawn = 0xFF;

// ---- Unit classes -------------------------------------------------------------------
enum class UnitClass : uint8_t { General, Warrior, Mage, Dragon, Knight, Sorcerer, NovaDragon, Crystal, IceBlock, Count };
constexpr int kUnitClassCount = int(UnitClass::Count);
// "RuneGeneral" ... "RuneIceBlock".
const char* UnitClassName(UnitClass unitClass);
std::optional<UnitClass> UnitClassNamed(std::string_view className);
// Generals, warriors, mages, dragons and their upgrades take turns; crystals and ice blocks
// do not.
bool IsPlayerCharacter(UnitClass unitClass);
// Knight for a warrior, sorcerer for a mage, nova dragon for a dragon; none otherwise.
std::optional<UnitClass> UpgradedClass(UnitClass unitClass);

// ---- Cards --------------------------------------------------------------------------
// The card keys that have handlers, as small numbers; None marks an empty hand slot.
enum class CardId : uint8_t {
    None,
    SummonWarrior,
    SummonMage,
    SummonDragon,
    MeteorStrike,
    Upgrade,
    CrownLongSword,
    CrownShield,
    CrownSwordAndShield,
    Haste,
    Disdain,
    Weaken,
    Dispel,
    Count
};
constexpr int kCardIdCount = int(CardId::Count);
// "summon_warrior" ...; "" for None.
const char* CardTag(CardId card);
// None for a key without a handler.
CardId CardNamed(std::string_view tag);

// ---- Stats --------------------------------------------------------------------------
enum class StatId : uint8_t {
    MaxActionPoints,
    ActionPoints,
    Initiative,
    InitiativeRecovery,
    Health,
    MovementRange,
    Attack,
    Defense,
    AttackRange,
    MagicAttack,
    MagicDefense,
    MagicRange,
    Count
};
constexpr int kStatCount = int(StatId::Count);

// A timed change of one pawn's stat, as a value: the stat counts it while it lasts
// (remainingRounds at least the rounds looked ahead), a round's end counts it down and
// drops it below 0. The match's modifiers add to a stat; a snapshot records what each one
// added to the stat's value.
struct ModelModifier {
    uint8_t pawnId = kNoPawn;  // ModelPawn::id
    StatId stat = StatId::Attack;
    int16_t remainingRounds = 0;
    int32_t amount = 0;
};

// A class's starting stats (the unit definition files).
struct ModelStats {
    std::array<int32_t, kStatCount> values{};
    int32_t maxHealth = 0;
    int32_t& operator[](StatId s) { return values[size_t(s)]; }
    int32_t operator[](StatId s) const { return values[size_t(s)]; }
};

// One pawn on the board.
struct ModelPawn {
    uint32_t key = 0;        // PawnID::key: class-list position, class-name index, team-2 bit
    uint8_t id = kNoPawn;    // stable within one model: survives renumbered keys and removals
    UnitClass unitClass = UnitClass::General;
    uint8_t team = 1;        // 1 or 2 (an ice block is its sorcerer's team; its key says 1)
    uint8_t x = 0, y = 0;    // column and row
    uint8_t facing = 0;      // 0 to 3 as FacePawn
    // Standing: on the board with health left. A pawn struck to 0 health stays on the board
    // until its fall has been shown, and acts no more.
    bool active = true;
    bool guardianActive = false;   // a knight on guard until its next turn
    bool inRound = false;    // still to play in this round (the turn order's round list)
    uint8_t iceOwner = kNoPawn;    // an ice block: the id of the sorcerer that raised it
    ModelStats stats;        // stat values before modifiers; maxHealth

    TileCoord Tile() const { return {x, y}; }
};

// A crown aura: the general of a team raised it (buffType 0 long sword, 1 shield, 2 sword and
// shield, as on the wire).
struct ModelCrown {
    uint32_t ownerKey = 0;
    uint8_t team = 0;
    uint8_t buffType = 0;
};

// Six slots of card ids (None for an empty slot), in the hand's order.
struct ModelHand {
    std::array<CardId, kModelHandSlots> slots{};
};

// A deck, first card first.
struct ModelDeck {
    uint8_t count = 0;
    std::array<CardId, kModelDeckCapacity> cards{};
};

// The action points and initiative an action or a card costs.
struct ModelCost {
    int32_t ap = 0;
    int32_t init = 0;
    bool known = false;  // the rules data defines it
};

// ---- What is done (the Action itself: MatchAction.h) ------------------------------------------------------------------------
enum class ActionKind : uint8_t {
    None,
    // Deployment: a summon card of the opening hand on a free spawn tile, and "End".
    Deploy,
    EndDeployment,
    // The command list.
    Move,
    Attack,  // "attack", "warrior_attack" or "dragon_attack", whichever the class has
    FuriousSwipe,
    Heal,
    AoEHeal,
    PlasmaBolt,
    WingStrike,
    Teleport,
    IceBlock,
    HolyBringer,
    Skewer,
    Guardian,
    FlameBite,
    CrownAction,  // the general raises a crown as its action
    OpenCards,    // the "card" row: opens the card window, not an action of its own
    // Cards.
    Summon,
    MeteorStrike,
    Upgrade,
    CrownCard,  // a unit of the general's team plays a crown card
    Haste,
    Disdain,
    Weaken,
    Dispel,
    Swap,  // a card back into the deck for one action point
    EndTurn,
    Count
};
constexpr int kActionKindCount = int(ActionKind::Count);
const char* ActionKindName(ActionKind kind);  // "PlasmaBolt" ...


// The match's rules data that never changes during a match: class stats and command lists,
// the costs of actions and cards, the spawn tiles, the class-name indices of the keys.
// Built once per match (BuildMatchTables, MatchSnapshot.h); models point at it.
struct MatchTables {
    // A row of a class's command list: what it does (a crown: which one) and what its action
    // costs, which decides whether the row can be chosen.
    struct CommandRow {
        ActionKind kind{};
        uint8_t buffType = 0;
        ModelCost cost;
    };
    struct ClassRules {
        ModelStats defaults;
        uint16_t nameIndex = 0;  // name-table index: the class bits of a key, the Summon message's
        // The command list in its order ("card" included as ActionKind::OpenCards); tags
        // without a meaning in the match are left out.
        uint8_t commandCount = 0;
        std::array<CommandRow, kModelMaxActions> commands{};
        bool known = false;  // a class of the board (it has a class-name index)
        // The class's attack action: the least distance it strikes from, and the attack
        // state that carries it out (AttackFollowUp: 0 unit attack, 1 warrior's, 2 dragon's).
        int8_t attackMinDistance = 1;
        uint8_t attackFollowUp = 0;
    };
    std::array<ClassRules, kUnitClassCount> classes{};
    // By ActionKind: what the execution state of a command list action or an ability charges
    // ("move", "heal"...).
    std::array<ModelCost, kActionKindCount> actionCosts{};
    // A crown raised as an action, by buffType.
    std::array<ModelCost, 3> crownActionCosts{};
    // What each attack state charges ("attack", "warrior_attack", "dragon_attack"), by
    // AttackFollowUp.
    std::array<ModelCost, 3> attackCosts{};
    // By CardId.
    std::array<ModelCost, kCardIdCount> cardCosts{};
    // Spawn tiles of team 1 and team 2 in the level's order.
    std::array<uint8_t, 2> spawnCount{};
    std::array<std::array<TileCoord, kModelMaxSpawnTiles>, 2> spawnTiles{};

    const ClassRules& Of(UnitClass c) const { return classes[size_t(c)]; }
    std::optional<UnitClass> ClassOfIndex(uint16_t nameIndex) const;
};

enum class MatchPhase : uint8_t {
    Deployment,  // deployingTeam places units from its opening hand
    CoinToss,    // both sides deployed; the coin toss decides who starts (BeginTurns)
    Turns,       // currentPawn plays
    Over         // winner decided
};

constexpr int kModelGoesOn = -1;  // winner while nobody has won (kMatchGoesOn)

struct MatchModel {
    const MatchTables* tables = nullptr;

    uint8_t width = 0, height = 0;
    // The pawn index on each cell (column + width * row), kNoPawn when empty.
    std::array<uint8_t, kModelMaxCells> grid{};
    uint8_t pawnCount = 0;
    // In the board's creation order (the order both machines of a network match share).
    std::array<ModelPawn, kModelMaxPawns> pawns{};
    uint8_t modifierCount = 0;
    std::array<ModelModifier, kModelMaxModifiers> modifiers{};
    uint8_t crownCount = 0;
    std::array<ModelCrown, 2> crowns{};  // in the order they were raised, at most one per general
    std::array<ModelHand, 2> hands{};
    std::array<ModelDeck, 2> decks{};
    std::array<int8_t, 2> crystalCounts{};  // living crystals per team

    MatchPhase phase = MatchPhase::Turns;
    uint8_t deployingTeam = 1;               // in deployment
    std::array<bool, 2> deployed{};          // each team has ended its deployment
    uint8_t startingTeam = 1;                // wins initiative ties
    uint8_t currentId = kNoPawn;             // the pawn whose turn it is (ModelPawn::id)
    uint8_t nextId = 0;                      // the id the next pawn placed takes
    int8_t winner = kModelGoesOn;            // 0 draw, 1, 2 once the match is over
    int32_t round = 0;                       // rounds begun since the model was taken
    int32_t turnsBegun = 0;                  // turns begun since the model was taken

    // ---- Looking things up (null / kNoPawn when there is none) ----
    int IndexAt(TileCoord t) const;
    const ModelPawn* PawnAt(TileCoord t) const;
    int IndexOfKey(uint32_t key) const;
    const ModelPawn* PawnWithKey(uint32_t key) const;
    int IndexOfId(uint8_t id) const;
    const ModelPawn* CurrentPawn() const;
    const ModelPawn* General(int team) const;
    bool Inside(TileCoord t) const { return InsideBoard(t, width, height); }

    // ---- Stats ----
    // The stat with every modifier that still lasts turnOffset rounds from now (PawnStat::Get).
    int Stat(const ModelPawn& pawn, StatId stat, int turnOffset = 0) const;
    // Attack and defense after the crown aura that covers the pawn (BuffList::EffectiveStats).
    int AttackAfterBuffs(const ModelPawn& pawn) const;
    int DefenseAfterBuffs(const ModelPawn& pawn) const;
    // The crown aura covering the pawn, or null.
    const ModelCrown* CrownOver(const ModelPawn& pawn) const;
    bool HasActionPointsLeft(const ModelPawn& pawn) const { return Stat(pawn, StatId::ActionPoints) > 0; }
};

// The board fingerprint of BoardDigest.h, of the model: exactly the text and number the live
// board gives in the same position.
std::string BoardDigestText(const MatchModel& model);
uint64_t BoardDigest(const MatchModel& model);
