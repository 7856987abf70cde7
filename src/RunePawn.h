#pragma once
#include <cstdint>
#include <string>

#include "GameObjects/Actor.h"
#include "PawnStats.h"

struct UnitDefinition;

namespace Bedrock {
class Pawn : public Actor {
public:
    BEDROCK_DECLARE_CLASS()
    Pawn();
};
}  // namespace Bedrock

// The identity of a pawn on the board and on the wire:
// bits 0-15 its position in its class list, bits 16-30 its class-name index,
// bit 31 set for team 2.
struct PawnID {
    uint32_t key = 0;
};

constexpr uint32_t kTeam2KeyBit = 0x80000000u;

inline uint32_t MakePawnKey(uint16_t classIndex, uint16_t position, int team) {
    return (uint32_t(classIndex & 0x7FFF) << 16) | position | (team == 2 ? kTeam2KeyBit : 0u);
}
inline int TeamOfKey(uint32_t key) { return (key & kTeam2KeyBit) ? 2 : 1; }
inline uint16_t ClassIndexOfKey(uint32_t key) { return uint16_t((key >> 16) & 0x7FFF); }
inline uint16_t PositionOfKey(uint32_t key) { return uint16_t(key & 0xFFFF); }

// What the unit drawer animates: the class's animation set and the clip playing.
struct PawnAnimationState {
    std::string animationSet;
    int currentAnimation = 1;
    float time = 0;
};

// A unit on the board.
class RunePawn : public Bedrock::Pawn {
public:
    BEDROCK_DECLARE_CLASS()
    RunePawn();

    virtual void SetTeam(uint8_t team);
    // Damage outside the match's attack rule: defense and magic defense, no clamping.
    virtual void TakeDamage(int physical, int magical);
    // A copy of the class defaults (zeros for a pawn without a class).
    virtual PawnStats& GetBaseStats(PawnStats& out) const;

    int Team() const { return stats.team.Get(0); }
    // The class name (base of the object name), e.g. "RuneWarrior".
    std::string ClassName() const;

    PawnID pawnID;
    // The name the players read ("Red Mage 1"), given on the board and kept for life;
    // unlike the key it never changes when other units leave.
    std::string displayName;
    PawnStats stats;
    int facing = 0;
    PawnAnimationState animation;
    // On the board and alive; cleared when the pawn falls.
    bool active = true;
    const UnitDefinition* definition = nullptr;

protected:
    // Constructor step of every unit class: stats (all but team) from the class defaults,
    // and for animated classes the animation set with clip 1 playing.
    void TakeClassDefaults(const UnitDefinition& def, bool animated);
};

class RunePlayerCharacter : public RunePawn {
public:
    BEDROCK_DECLARE_CLASS()
    RunePlayerCharacter();
};

class RuneNonPlayerCharacter : public RunePawn {
public:
    BEDROCK_DECLARE_CLASS()
    RuneNonPlayerCharacter();
};

// Declares the per-class unit definition and its reader in a unit class body.
#define RUNE_UNIT_DEFINITION()                  \
    static UnitDefinition& Definition();        \
    static bool LoadUnitDefinition();
