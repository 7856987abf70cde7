// Who plays which side: process-wide values set before a match starts.
#pragma once

class RunePawn;

enum NetworkRoleValue : int { ROLE_LOCAL = 0, ROLE_HOST = 1, ROLE_CLIENT = 2 };

// 0 local (hot seat), 1 host playing team 1, 2 client playing team 2.
extern int NetworkRole;
// The team that won the coin toss; it wins initiative ties.
extern int startingTeam;

// True in a local match, else when the pawn's team is the one this machine plays.
bool IsLocallyControlled(const RunePawn* pawn);

// Single player: the team the computer plays in a local match (0 when people play both
// sides) and how strongly (a ComputerStrength value, ComputerPlayer.h).
extern int computerTeam;
extern int computerStrength;
// True when the computer plays the team in this match (never in a networked match).
bool IsComputerControlled(int team);
