// The computer opponent: it chooses what the side to act does next from the legal actions of
// a match model, trying each on a copy. Easy looks one action ahead; Normal plans the rest of
// the acting pawn's turn; Hard plans the turn further and answers each plan with the
// opponent's best reply. Every strength searches a fixed number of positions, so its choice
// depends on the position and the seed alone, never on the machine or its load.
#pragma once
#include <cstdint>
#include <optional>
#include <string>
#include <string_view>

#include "MatchAction.h"
#include "MatchModel.h"

struct GameData;

enum class ComputerStrength : uint8_t { Easy, Normal, Hard };
constexpr int kComputerStrengthCount = 3;

// "Easy", "Normal", "Hard".
const char* ComputerStrengthName(ComputerStrength strength);
// The strength of a name, in any letter case; none for another text.
std::optional<ComputerStrength> ComputerStrengthNamed(std::string_view name);

// What a position is worth to a side, in points of health: a blow of 40 against an ordinary
// unit is worth 40.
struct PositionWeights {
    double generalHealth = 3.0;     // each point of the General's health
    double generalStanding = 600;   // the General on the board
    double generalLowHealth = 0;    // each point of the General's health below generalLowLine, besides
    double generalLowLine = 200;
    double generalThreat = 0.3;     // share of the blows the next side could strike at a General
    double generalPeril = 0;        // a General that the blows in reach could strike down
    double crystalStanding = 250;   // a Crystal on the board, besides its health
    double lastCrystal = 2.5;       // the last Crystal counts this much more: its fall loses
    double unitStanding = 120;      // a unit on the board, however hurt, still acts
    double summonInHand = 50;
    double otherCardInHand = 15;
    double crownRaised = 30;
    double actionPointLeft = 3;     // the acting pawn can still do something
    double stepFromTargets = 2.0;   // an attacker a tile further than its reach from a target
    double casterInMelee = 30;      // a mage or sorcerer next to an enemy unit
    double threatByNextSide = 0.3;  // share of the blows the side to act next could strike
    double threatByOtherSide = 0.1; // and of those the other side could strike after it
    double walkedShare = 0.6;       // share of a blow counted when a walk must come first
    bool weighThreats = true;       // false: only what stands and where (the greedy player)
};

// How much a strength may search for one action: positions tried (one Apply on a copy each)
// and how the turn is planned.
struct ComputerBudget {
    int positions = 0;          // the most Apply calls for one choice
    int planDepth = 1;          // actions of the acting pawn's turn looked ahead
    int beamWidth = 1;          // plans kept from one action of the turn to the next
    int repliesWeighed = 0;     // plans whose outcome is answered with the turns that follow
    int turnsPlayedOut = 1;     // those turns, each played by its side's best action after another
    double randomShare = 0;     // chance of an ordinary action chosen at random instead
    PositionWeights weights;
};
ComputerBudget DefaultBudget(ComputerStrength strength);

struct ComputerChoice {
    Action action;            // kind None when the side has nothing to do (the match is over)
    double score = 0;         // the worth of the chosen line for the acting side
    int positions = 0;        // Apply calls spent
};

// The action the acting side (the pawn whose turn it is, the deploying side in deployment)
// takes next; always one IsLegal accepts. The model is not changed. The same model, strength
// and seed give the same action. It plans only on what the side could see: the other side's
// hand and deck, and its own deck, in an order of the seed's; where those cards lie never
// changes the choice.
ComputerChoice ChooseAction(const MatchModel& model, ComputerStrength strength, uint32_t seed);
ComputerChoice ChooseAction(const MatchModel& model, const ComputerBudget& budget, uint32_t seed);

// The side whose choice it is: the deploying team, the team of the pawn whose turn it is;
// 0 when nobody is to act (the coin toss, the match over).
int ActingTeam(const MatchModel& model);

// The worth of a position for a team: its General's and Crystals' health and safety, its
// units and cards, their threats and places, less the same of the other team; the end of the
// match outweighs everything.
double EvaluatePosition(const MatchModel& model, int team, const PositionWeights& weights = {});

// What an action did, for the description bar: "Red Mage: Plasma Bolt on Blue Warrior, 32
// damage". before is the model the action was applied to; labels come from the rules data.
std::string DescribeAction(const MatchModel& before, const Action& action, const ActionOutcome& outcome,
                           const GameData& data);
