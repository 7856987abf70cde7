// The classes the factory creates by name, in the order the program registers them. The
// order fixes each class name's name-table index (1 to 25): pawn keys carry it and Summon
// messages name the summoned class by it.
#pragma once
#include <map>
#include <string>
#include <vector>

namespace Bedrock {
class CreatorBase;
}

// The 25 class names in registration order.
const std::vector<std::string>& CreatableClassNames();
// A class's position in the list plus one (its name-table index when the list is
// registered first, as the program does); 0 for a name outside the list.
int CreatableClassIndex(const std::string& className);
// The class name of an index; empty outside 1 to 25.
std::string CreatableClassName(int index);

// Registers the given creators in the list's order. Every name of the list takes its
// name-table entry, also those without a creator here (the rules tests have only the
// units), so the indices stay the same. A creator for a name outside the list is refused
// with an error. False when a creator could not be registered.
bool RegisterCreatableClasses(const std::map<std::string, Bedrock::CreatorBase*>& creators);
