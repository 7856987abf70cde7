/*
 * Owns the objects made by class name. Create and Recreate build one through the factory, then
 * Admit gives it its name, a slot in the object list and a place in a hash bucket chain; Delete
 * undoes these steps and frees the object. Init must come before the first Create, because
 * described classes ask for a "Class" object from their constructors. Shutdown deletes what is
 * left and resets the cached descriptors.
 */
#include "GameObjects/GameObjectManager.h"

#include <cassert>

#include "Engine/Log.h"

namespace Bedrock::Detail {
void ForgetClassDescriptors();
}

using Bedrock::Object;

namespace GameObjectManager {

namespace {

Bedrock::Factory<Object> factory;
Bedrock::Creator<Bedrock::TClass> classCreator;
std::vector<Object*> objects;
std::vector<uint16_t> freeSlots;
Object* buckets[kBucketCount];
std::map<uint16_t, uint16_t> instanceCounters;
std::vector<int32_t> liveCountByName;
int32_t liveObjectCount = 0;

// Different names can share a bucket: index 5 with number 3 and index 3 with number 5 both give 6.
// Find therefore compares the whole name.
unsigned BucketOf(Name n) { return unsigned(n.index ^ n.number) % kBucketCount; }

void EnsureLiveCountEntry(uint16_t index) {
    if (liveCountByName.size() < size_t(index) + 1) liveCountByName.resize(size_t(index) + 1, 0);
}

// Steps shared by Create and Recreate once the object has its name.
Object* Admit(Object* object, Name n) {
    object->name = n;
    if (freeSlots.empty()) {
        object->slot = uint16_t(objects.size());
        objects.push_back(object);
    } else {
        // The slot freed last is reused first, so a slot number identifies an object only while
        // that object lives.
        object->slot = freeSlots.back();
        freeSlots.pop_back();
        objects[object->slot] = object;
    }
    Object*& head = buckets[BucketOf(n)];
    object->nextInBucket = head;
    head = object;
    Log(LOG_OBJECTMANAGER, "Creating object %s\n", n.ToString().c_str());
    EnsureLiveCountEntry(n.index);
    ++liveCountByName[n.index];
    return object;
}

}  // namespace

void Init() {
    for (Object*& head : buckets) head = nullptr;
    objects.reserve(1024);
    // After a Shutdown the factory still holds "Class", so a second Init gets false here, which
    // does no harm.
    Register("Class", &classCreator);
}

bool Register(const std::string& className, Bedrock::CreatorBase* creator) {
    if (!factory.Add(className, creator)) return false;
    uint16_t index = NameTable::FindOrAdd(className);
    Log(LOG_OBJECTMANAGER, "Registering %s (%d) with the object factory.\n", className.c_str(), index);
    EnsureLiveCountEntry(index);
    return true;
}

Object* Create(const std::string& name) {
    // An underscore marks a full object name, so a class whose own name contains one can't be made
    // through this function.
    if (name.find('_') != std::string::npos) return Recreate(Name::FromString(name));
    Bedrock::CreatorBase* creator = factory.Find(name);
    if (creator == nullptr) return nullptr;
    // The constructor may call Create("Class") for its descriptor. Numbering and slot assignment
    // wait until it returns, so the nested object is fully admitted first.
    Object* object = creator->Create();
    if (object == nullptr) return nullptr;
    ++liveObjectCount;
    uint16_t index = NameTable::FindOrAdd(name);
    uint16_t number = ++instanceCounters[index];
    return Admit(object, {index, number});
}

Object* Recreate(Name n) {
    if (Object* existing = Find(n)) {
        Log(LOG_OBJECTMANAGER, "Recreating %s.\r\n", n.ToString().c_str());
        Delete(existing);
    }
    // This points into the name table's vector and may dangle once a name is added, so it is used
    // only before the constructor runs.
    const std::string* base = NameTable::Get(n.index);
    Bedrock::CreatorBase* creator = base ? factory.Find(*base) : nullptr;
    if (creator == nullptr) return nullptr;
    Object* object = creator->Create();
    if (object == nullptr) return nullptr;
    ++liveObjectCount;
    uint16_t& counter = instanceCounters[n.index];
    // Keeps later numbers from colliding: with the counter at 3, recreating number 7 raises it to
    // 7, and the next Create hands out 8.
    if (n.number > counter) counter = n.number;
    return Admit(object, n);
}

Object* Find(Name n) {
    for (Object* o = buckets[BucketOf(n)]; o != nullptr; o = o->nextInBucket)
        if (o->name == n) return o;
    Log(LOG_WARNING, "GameObjectManager unable to find object %s.\n", n.ToString().c_str());
    return nullptr;
}

void Delete(Object* object) {
    if (object == nullptr) return;
    Log(LOG_OBJECTMANAGER, "Deleting object %s.\n", object->name.ToString().c_str());
    // The bucket is computed from the current name, so an object's name must not change after
    // Admit. Walking the links by address lets the head and later entries be unhooked alike.
    Object** link = &buckets[BucketOf(object->name)];
    while (*link != nullptr && *link != object) link = &(*link)->nextInBucket;
    if (*link == nullptr) {
        Log(LOG_ERROR, "Object %s not found in hash table.\n", object->name.ToString().c_str());
        assert(!"object not found in hash table");
        return;
    }
    *link = object->nextInBucket;
    freeSlots.push_back(object->slot);
    objects[object->slot] = nullptr;
    --liveObjectCount;
    --liveCountByName[object->name.index];
    delete object;
}

void Shutdown() {
    for (size_t slot = 0; slot < objects.size(); ++slot)
        if (objects[slot] != nullptr) Delete(objects[slot]);
    for (Object*& head : buckets) head = nullptr;
    objects.clear();
    freeSlots.clear();
    liveObjectCount = 0;
    // The descriptors were deleted by the loop above. Clearing the cached pointers makes the next
    // StaticClass call build new ones.
    Bedrock::Detail::ForgetClassDescriptors();
}

int LiveObjectCount() { return liveObjectCount; }
const std::vector<int32_t>& LiveCountByName() { return liveCountByName; }
const std::vector<Object*>& Objects() { return objects; }
const std::vector<uint16_t>& FreeSlots() { return freeSlots; }

uint16_t LastInstanceNumber(uint16_t nameIndex) {
    auto it = instanceCounters.find(nameIndex);
    return it == instanceCounters.end() ? 0 : it->second;
}

}  // namespace GameObjectManager
