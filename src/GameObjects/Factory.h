/*
 * Maps class names to creators that build heap objects, so that a type can be made from its name
 * alone. A registered creator must outlive the factory's use of it.
 */
#pragma once
#include <map>
#include <string>

namespace Bedrock {

class Object;

class CreatorBase {
public:
    virtual Object* Create() = 0;
    virtual ~CreatorBase() = default;
};

template <class T>
class Creator : public CreatorBase {
public:
    Object* Create() override { return new T(); }
};

// Class name -> creator. Does not own its creators.
template <class Base>
class Factory {
public:
    // A name already present keeps its first creator, and the result is false.
    bool Add(const std::string& className, CreatorBase* creator) {
        return creators.emplace(className, creator).second;
    }
    CreatorBase* Find(const std::string& className) const {
        auto it = creators.find(className);
        return it == creators.end() ? nullptr : it->second;
    }

private:
    std::map<std::string, CreatorBase*> creators;
};

}  // namespace Bedrock
