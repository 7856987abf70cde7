#include "MatchAction.h"

#include "Network/NetworkMessage.h"

// First cut: the declarations the computer player builds against; the rules follow.
const char* ActionKindName(ActionKind) { return ""; }
void LegalActions(const MatchModel&, std::vector<Action>& out) { out.clear(); }
std::vector<Action> LegalActions(const MatchModel& model) {
    std::vector<Action> out;
    LegalActions(model, out);
    return out;
}
bool IsLegal(const MatchModel&, const Action&) { return false; }
std::string WhyIllegal(const MatchModel&, const Action&) { return "not yet decided"; }
ActionOutcome Apply(MatchModel&, const Action&) { return {}; }
ActionOutcome BeginNextTurn(MatchModel&) { return {}; }
ActionOutcome BeginTurns(MatchModel&, int) { return {}; }
std::unique_ptr<Bedrock::NetworkMessage> Encode(const Action&) { return nullptr; }
std::optional<Action> Decode(const Bedrock::NetworkMessage&) { return std::nullopt; }
std::optional<Action> Decode(const Bedrock::NetworkMessage&, const MatchModel&) { return std::nullopt; }
