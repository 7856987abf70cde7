#pragma once
#include <string>

#include "GameObjects/Object.h"

// Base of every shared graphics resource. The resource keeps what it needs to make its
// GPU objects again, so the renderer can drop and re-create them when the context is lost.
template <class T>
class GObject : public Bedrock::Object {
public:
    ~GObject() override = default;
    // Deletes the GPU-side objects and keeps the CPU-side data.
    virtual void Unload() = 0;
    // Re-creates the GPU-side objects from the CPU-side data.
    virtual void Reload() = 0;

    const std::string& Path() const { return name; }
    std::string ObjectName() const { return Bedrock::Object::name.ToString(); }

    // The file path the resource was loaded from (empty until loaded). The object's
    // registry name stays reachable as Bedrock::Object::name.
    std::string name;
};
