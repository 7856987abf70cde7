// The creators of the nine unit classes (Crystal, General, the summoned units, their
// upgrades and the ice block), by class name, for `RegisterCreatableClasses`. The game adds
// its interface and state classes; programs and tests of the rules alone register these.
#pragma once
#include <map>
#include <string>

namespace Bedrock {
class CreatorBase;
}

const std::map<std::string, Bedrock::CreatorBase*>& UnitClassCreators();
