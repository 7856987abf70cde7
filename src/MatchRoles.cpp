/*
 * Holds the match's role and starting team, and tests a pawn's team against the role.
 */
#include "MatchRoles.h"

#include "RunePawn.h"

int NetworkRole = ROLE_LOCAL;
int startingTeam = 1;

bool IsLocallyControlled(const RunePawn* pawn) {
    // Comes before the null test, so in a local match even a null pawn counts as controlled.
    if (NetworkRole == ROLE_LOCAL) return true;
    if (pawn == nullptr) return false;
    int ownTeam = NetworkRole == ROLE_HOST ? 1 : 2;
    return pawn->Team() == ownTeam;
}
