#pragma once
#include <cstdint>

#include "GameObjects/Name.h"

namespace Bedrock {

class TClass;

// Root of every object that is created by class name or found by object name.
class Object {
public:
    Object();
    virtual ~Object() = default;
    Object(const Object&) = delete;
    Object& operator=(const Object&) = delete;

    static TClass* StaticClass();

    Name name;
    TClass* objectClass = nullptr;
    uint16_t slot = 0;
    Object* nextInBucket = nullptr;
};

// Class descriptor: links a class to its parent's descriptor (made under the name "Class").
class TClass : public Object {
public:
    TClass* parent = nullptr;
};

bool IsA(const TClass* c, const TClass* target);

template <class T>
T* Cast(Object* object) {
    if (object == nullptr) return nullptr;
    return IsA(object->objectClass, T::StaticClass()) ? static_cast<T*>(object) : nullptr;
}

namespace Detail {
// Makes the descriptor of a class whose base is described by parentClass; the cached
// pointer is forgotten when the object manager shuts down.
TClass* MakeClassDescriptor(TClass** cache, TClass* parentClass);
}

}  // namespace Bedrock

// In a class body: declares its descriptor.
#define BEDROCK_DECLARE_CLASS() static Bedrock::TClass* StaticClass();

// In one source file: defines the descriptor of Self with parent Base.
#define BEDROCK_DEFINE_CLASS(Self, Base)                                         \
    Bedrock::TClass* Self::StaticClass() {                                       \
        static Bedrock::TClass* descriptor = nullptr;                            \
        if (descriptor == nullptr)                                               \
            return Bedrock::Detail::MakeClassDescriptor(&descriptor, Base::StaticClass()); \
        return descriptor;                                                       \
    }

// In each constructor of a described class: take its own descriptor.
#define BEDROCK_SET_CLASS(Self)                                  \
    do {                                                         \
        if (Bedrock::TClass* own = Self::StaticClass()) objectClass = own; \
    } while (0)
