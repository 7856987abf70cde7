// The opening's reports of the deployed units, read off the board: what the client sends
// the host, what the host answers, and what the journal keeps of every match's deployment.
#pragma once
#include "RuneMessages.h"

class PlayingLevel;

// Team 2's units (all but its general and crystals), at most four, in the board's order.
RuneDeployedMessage DeployedReport(PlayingLevel& level);
// Team 1's units the same way, and every pawn's key in the board's order (at most 14).
RuneServerDeployFinalizeMessage DeployFinalizeReport(PlayingLevel& level);
