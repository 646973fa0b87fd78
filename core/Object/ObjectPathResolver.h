#pragma once

#include "Object/Object.h"

#include <string>
#include <unordered_map>

namespace Corvane
{
/** Resolves many paths under one tree lock, indexing each parent's children by name once, so a
    bulk lookup of n siblings costs n rather than n squared name comparisons. Valid only while the
    tree cannot change. */
class ObjectPathResolver
{
public:
    /** The object reached from `origin` along a relative path, as `Object::getObjectByPath` finds it. */
    Object* resolve (Object& origin, const std::string& relativePath);

private:
    Object* childNamed (Object& parent, const char* childName);

    std::unordered_map<const Object*, std::unordered_map<std::string, Object*>> childrenByName;
};
} // namespace Corvane
