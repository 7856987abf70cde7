// What the match tells the players in words and figures, without a window: the names the
// units keep, why a choice is refused, the figures that rise over the units an action
// touched, the hover preview's figure and the result's summary.
#pragma once
#include <string>
#include <vector>

class RunePawn;

// "Red", "Blue"; empty for any other team.
std::string TeamName(int team);
// "RuneNovaDragon" -> "Nova Dragon", "RuneMage" -> "Mage".
std::string SpacedClassName(const std::string& className);
// The name a unit keeps for life: "Red Mage 1", "Blue Nova Dragon 2", "Red General",
// "Ice Block 3". number is the unit's count among the units of its team and class so far.
std::string UnitDisplayName(const std::string& className, int team, int number);

// Why a choice of the player does nothing.
enum class Refusal { None, OutOfRange, NotEnoughActionPoints, NoLineOfAttack, NotAnEnemy, NotAnAlly, TileTaken };
// The line the player reads, e.g. "Out of range"; empty for None.
const char* RefusalText(Refusal refusal);
// The refusal of an attack or an ability aimed at a target: on a highlighted tile it is
// allowed; off it, out of range (or, for an ability aimed along lines, no line of attack).
Refusal AimRefusal(bool onHighlightedTile, bool needsLine);

// "-32: 78 to 46": the health a target would lose, and its health before and after.
std::string PreviewFigure(int health, int damage);
// What an action would do to a unit: "-32: 78 to 46" for a loss, "+20: 40 to 60" for a gain.
std::string ChangeFigure(int before, int after);
// "78 / 120".
std::string HealthFigure(int health, int maxHealth);

// One unit's health at a moment.
struct HealthReading {
    const RunePawn* pawn = nullptr;
    int health = 0;
};
std::vector<HealthReading> ReadHealth(const std::vector<RunePawn*>& pawns);

// A figure to show over a unit after an action.
struct RisingFigure {
    enum Kind { Damage, Healing, Nothing };
    const RunePawn* pawn = nullptr;
    std::string text;  // "-32", "+20", "Blocked", "0"
    Kind kind = Nothing;
    int change = 0;  // health gained (negative: lost)
};
// The figures of an action: every unit whose health changed between the two readings
// (pawns is the board now), and every target whose health did not: "Blocked" when
// another unit took a loss in its place (a guard), else "0".
std::vector<RisingFigure> FiguresBetween(const std::vector<HealthReading>& before, const std::vector<RunePawn*>& pawns,
                                         const std::vector<RunePawn*>& targets);

// What the result screen sums up.
struct MatchTally {
    int rounds = 1;
    int unitsLost[2] = {0, 0};
    int damageDealt[2] = {0, 0};  // by the side that dealt it: the loss of the other side's units
    void Reset() { *this = MatchTally(); }
    void NewRound() { ++rounds; }
    void UnitLost(int team);
    // Health a unit of `team` lost; a unit's loss counts for the other side.
    void HealthLost(int team, int amount);
    // "Rounds: 5", "Units lost: Red 2, Blue 3", "Damage dealt: Red 240, Blue 180".
    std::vector<std::string> SummaryLines() const;
};

// The match's keyboard shortcuts. Keys are the keyboard's key codes, which for these keys
// are their characters (Escape 27); none is Enter (the chat's) or the console's key.
struct MatchShortcut {
    int key;           // the first key of the row (digits: '1', up to '9')
    const char* keys;  // as the players read it
    const char* does;
};
constexpr int kEscapeKey = 27, kEnterKey = 13;
const std::vector<MatchShortcut>& MatchShortcuts();
// The digit key 1 to 9 as a row number 0 to 8; -1 for another key.
int DigitRow(int key);

// What the description bar says while no command is pointed at.
constexpr const char* kCommandsHint = "Point at a command to read about it. Keys: 1-9 choose, C cards, E end turn";

// "Red wins", "Blue wins", "Draw".
std::string ResultHeadline(int winner);
