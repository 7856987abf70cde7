#pragma once
#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "GameObjects/Factory.h"
#include "GameObjects/Object.h"

// Creates objects by class name, numbers them, finds them by name and deletes them.
namespace GameObjectManager {

constexpr unsigned kBucketCount = 1021;

void Init();
bool Register(const std::string& className, Bedrock::CreatorBase* creator);
Bedrock::Object* Create(const std::string& name);
Bedrock::Object* Recreate(Name name);
Bedrock::Object* Find(Name name);
void Delete(Bedrock::Object* object);
void Shutdown();

// Read-only views for the debug overlay and the tests.
int LiveObjectCount();
const std::vector<int32_t>& LiveCountByName();
const std::vector<Bedrock::Object*>& Objects();
const std::vector<uint16_t>& FreeSlots();
uint16_t LastInstanceNumber(uint16_t nameIndex);

// Creates a T through the factory and casts it; null when either fails.
template <class T>
T* CreateAs(const std::string& name) {
    return Bedrock::Cast<T>(Create(name));
}

}  // namespace GameObjectManager
