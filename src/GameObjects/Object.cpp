#include "GameObjects/Object.h"

#include <vector>

#include "GameObjects/GameObjectManager.h"

namespace Bedrock {

namespace {
TClass* rootClass = nullptr;
bool makingRoot = false;
std::vector<TClass**> cachedDescriptors;
}  // namespace

Object::Object() { objectClass = StaticClass(); }

// The root descriptor is itself an Object: while it is being made, its own
// constructor sees no descriptor yet, so its objectClass stays null.
TClass* Object::StaticClass() {
    if (rootClass != nullptr || makingRoot) return rootClass;
    makingRoot = true;
    rootClass = static_cast<TClass*>(GameObjectManager::Create("Class"));
    makingRoot = false;
    if (rootClass != nullptr) cachedDescriptors.push_back(&rootClass);
    return rootClass;
}

bool IsA(const TClass* c, const TClass* target) {
    for (; c != nullptr; c = c->parent)
        if (c == target) return true;
    return false;
}

namespace Detail {

TClass* MakeClassDescriptor(TClass** cache, TClass* parentClass) {
    TClass* descriptor = static_cast<TClass*>(GameObjectManager::Create("Class"));
    if (descriptor == nullptr) return nullptr;
    *cache = descriptor;
    cachedDescriptors.push_back(cache);
    descriptor->parent = parentClass;
    return descriptor;
}

// Called by the object manager's shutdown, which deletes every descriptor.
void ForgetClassDescriptors() {
    for (TClass** cache : cachedDescriptors) *cache = nullptr;
    cachedDescriptors.clear();
}

}  // namespace Detail
}  // namespace Bedrock
