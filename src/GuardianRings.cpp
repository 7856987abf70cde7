/*
 * Remembers, for each knight with a ring, the key its effect was started under, because the
 * presentation is addressed by effect name and key. Start and Stop add and remove these records,
 * and Follow checks them against the board and the knights' present keys.
 */
#include "GuardianRings.h"

#include <algorithm>

#include "MatchPresentation.h"
#include "RuneKnight.h"

namespace {

constexpr const char* kRing = "Guardian";
constexpr float kRingValue = 1.0f;

Vec3 RingPosition(const RuneKnight& knight) {
    Vec3 at = knight.position;
    at.y += 0.5f;
    return at;
}

// Compares addresses without reading the knight, so it can be asked about one that has left the
// board.
bool IsOn(const std::vector<RunePawn*>& onBoard, const RuneKnight* knight) {
    return std::find(onBoard.begin(), onBoard.end(), static_cast<const RunePawn*>(knight)) != onBoard.end();
}

}  // namespace

void GuardianRings::Start(MatchPresentation& presentation, const RuneKnight& knight) {
    // Stopping first keeps a repeated Start from recording two rings for one knight.
    Stop(presentation, knight);
    presentation.StartEffect(kRing, RingPosition(knight), kRingValue, knight.pawnID.key);
    rings.push_back({&knight, knight.pawnID.key});
}

void GuardianRings::Stop(MatchPresentation& presentation, const RuneKnight& knight) {
    auto ring = std::find_if(rings.begin(), rings.end(), [&](const Ring& r) { return r.knight == &knight; });
    if (ring == rings.end()) {
        presentation.StopEffect(kRing, knight.pawnID.key);
        return;
    }
    // Uses the stored key, since the knight's own may have changed after the effect started.
    presentation.StopEffect(kRing, ring->owner);
    rings.erase(ring);
}

// The rings that end are stopped before any ring takes a new key: a knight that left may
// have owned the key the one behind it takes now.
void GuardianRings::Follow(MatchPresentation& presentation, const std::vector<RunePawn*>& onBoard) {
    std::erase_if(rings, [&](const Ring& ring) {
        // The board test must come first: guardianActive is read only from a knight found there.
        if (IsOn(onBoard, ring.knight) && ring.knight->guardianActive) return false;
        presentation.StopEffect(kRing, ring.owner);
        return true;
    });
    for (Ring& ring : rings) {
        const uint32_t key = ring.knight->pawnID.key;
        if (key != ring.owner) {
            presentation.StopEffect(kRing, ring.owner);
            presentation.StartEffect(kRing, RingPosition(*ring.knight), kRingValue, key);
            ring.owner = key;
        }
        presentation.KeepEffectAt(kRing, ring.owner, RingPosition(*ring.knight));
    }
}
