// The "Guardian" ring of each guarding knight, tied to the knight itself. The effect knows
// its knight only by key, and keys renumber when a knight of the same team leaves the
// board, so a ring is handed to its knight's new key as soon as that key changes.
#pragma once
#include <cstddef>
#include <cstdint>
#include <vector>

class MatchPresentation;
class RuneKnight;
class RunePawn;

class GuardianRings {
public:
    // Starts the knight's ring at its position, owned by its key.
    void Start(MatchPresentation& presentation, const RuneKnight& knight);
    // Stops the knight's ring (the one owned by its key when the knight has none here).
    void Stop(MatchPresentation& presentation, const RuneKnight& knight);
    // Once a frame: the rings of knights that left the board or no longer guard stop, a
    // ring whose knight's key changed passes to the new key, and every ring moves with its
    // knight. onBoard is the board's pawn list; a knight is read only when found there.
    void Follow(MatchPresentation& presentation, const std::vector<RunePawn*>& onBoard);
    // Forgets every ring (the effects themselves are cleared with the match).
    void Clear() { rings.clear(); }
    size_t Count() const { return rings.size(); }

private:
    struct Ring {
        const RuneKnight* knight;
        uint32_t owner;
    };
    std::vector<Ring> rings;
};
