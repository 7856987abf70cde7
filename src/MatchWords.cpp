#include "MatchWords.h"

#include <algorithm>
#include <cctype>
#include <cstdio>

#include "RunePawn.h"

std::string TeamName(int team) {
    if (team == 1) return "Red";
    if (team == 2) return "Blue";
    return "";
}

std::string SpacedClassName(const std::string& className) {
    std::string bare = className.rfind("Rune", 0) == 0 ? className.substr(4) : className;
    std::string spaced;
    for (size_t i = 0; i < bare.size(); ++i) {
        if (i > 0 && std::isupper(static_cast<unsigned char>(bare[i]))) spaced += ' ';
        spaced += bare[i];
    }
    return spaced;
}

std::string UnitDisplayName(const std::string& className, int team, int number) {
    const std::string cls = SpacedClassName(className);
    if (className == "RuneGeneral") return TeamName(team) + " " + cls;
    std::string name = className == "RuneIceBlock" ? cls : TeamName(team) + " " + cls;
    return name + " " + std::to_string(number);
}

const char* RefusalText(Refusal refusal) {
    switch (refusal) {
        case Refusal::None: return "";
        case Refusal::OutOfRange: return "Out of range";
        case Refusal::NotEnoughActionPoints: return "Not enough action points";
        case Refusal::NoLineOfAttack: return "No line of attack";
        case Refusal::NotAnEnemy: return "Not an enemy";
        case Refusal::NotAnAlly: return "Not an ally";
        case Refusal::TileTaken: return "That tile is taken";
    }
    return "";
}

Refusal AimRefusal(bool onHighlightedTile, bool needsLine) {
    if (onHighlightedTile) return Refusal::None;
    return needsLine ? Refusal::NoLineOfAttack : Refusal::OutOfRange;
}

std::string PreviewFigure(int health, int damage) {
    const int after = std::max(0, health - std::max(0, damage));
    char text[48];
    std::snprintf(text, sizeof text, "-%d: %d to %d", health - after, health, after);
    return text;
}

std::string ChangeFigure(int before, int after) {
    if (after < before) return PreviewFigure(before, before - after);
    char text[48];
    std::snprintf(text, sizeof text, "+%d: %d to %d", after - before, before, after);
    return text;
}

std::string HealthFigure(int health, int maxHealth) {
    char text[32];
    std::snprintf(text, sizeof text, "%d / %d", health, maxHealth);
    return text;
}

std::vector<HealthReading> ReadHealth(const std::vector<RunePawn*>& pawns) {
    std::vector<HealthReading> readings;
    readings.reserve(pawns.size());
    for (const RunePawn* p : pawns)
        if (p) readings.push_back({p, p->stats.health.Get(0)});
    return readings;
}

namespace {

const HealthReading* ReadingOf(const std::vector<HealthReading>& readings, const RunePawn* pawn) {
    for (const HealthReading& r : readings)
        if (r.pawn == pawn) return &r;
    return nullptr;
}

RisingFigure ChangeFigure(const RunePawn* pawn, int change) {
    RisingFigure figure;
    figure.pawn = pawn;
    figure.change = change;
    figure.kind = change < 0 ? RisingFigure::Damage : RisingFigure::Healing;
    figure.text = (change < 0 ? "-" : "+") + std::to_string(change < 0 ? -change : change);
    return figure;
}

}  // namespace

std::vector<RisingFigure> FiguresBetween(const std::vector<HealthReading>& before, const std::vector<RunePawn*>& pawns,
                                         const std::vector<RunePawn*>& targets) {
    std::vector<RisingFigure> figures;
    bool someoneLost = false;
    for (const RunePawn* p : pawns) {
        const HealthReading* was = p ? ReadingOf(before, p) : nullptr;
        if (was == nullptr) continue;
        const int change = p->stats.health.Get(0) - was->health;
        if (change == 0) continue;
        someoneLost = someoneLost || change < 0;
        figures.push_back(ChangeFigure(p, change));
    }
    for (const RunePawn* t : targets) {
        const HealthReading* was = t ? ReadingOf(before, t) : nullptr;
        if (was == nullptr || t->stats.health.Get(0) != was->health) continue;
        if (std::any_of(figures.begin(), figures.end(), [t](const RisingFigure& f) { return f.pawn == t; })) continue;
        RisingFigure figure;
        figure.pawn = t;
        figure.text = someoneLost ? "Blocked" : "0";
        figures.push_back(figure);
    }
    return figures;
}

void MatchTally::UnitLost(int team) {
    if (team == 1 || team == 2) ++unitsLost[team - 1];
}

void MatchTally::HealthLost(int team, int amount) {
    if ((team == 1 || team == 2) && amount > 0) damageDealt[team == 1 ? 1 : 0] += amount;
}

std::vector<std::string> MatchTally::SummaryLines() const {
    char line[96];
    std::vector<std::string> lines;
    std::snprintf(line, sizeof line, "Rounds: %d", rounds);
    lines.push_back(line);
    std::snprintf(line, sizeof line, "Units lost: Red %d, Blue %d", unitsLost[0], unitsLost[1]);
    lines.push_back(line);
    std::snprintf(line, sizeof line, "Damage dealt: Red %d, Blue %d", damageDealt[0], damageDealt[1]);
    lines.push_back(line);
    return lines;
}

std::string ResultHeadline(int winner) {
    if (winner == 1 || winner == 2) return TeamName(winner) + " wins";
    return "Draw";
}

const std::vector<MatchShortcut>& MatchShortcuts() {
    static const std::vector<MatchShortcut> shortcuts = {
        {'1', "1 - 9", "choose that row of the commands, or that card"},
        {'e', "E", "end the turn (in the deployment: end it)"},
        {'c', "C", "open the cards"},
        {kEscapeKey, "Escape", "cancel the aim, or go back from the cards"},
        {' ', "Space", "skip a banner, the coin toss or the result"},
        {'s', "S", "print the turn order to the log"},
    };
    return shortcuts;
}

int DigitRow(int key) { return key >= '1' && key <= '9' ? key - '1' : -1; }
