#include "Parameter/DynamicSizeObjectGroupBase.h"

#include <algorithm>
#include <array>
#include <string>

namespace Corvane
{

namespace
{
constexpr std::int32_t numNamedIndices = 3000;

const std::array<std::string, numNamedIndices>& childNameTable()
{
    static const auto table = []
    {
        std::array<std::string, numNamedIndices> names;
        for (std::int32_t i = 0; i < numNamedIndices; ++i)
            names[static_cast<std::size_t> (i)] = std::to_string (i);
        return names;
    }();
    return table;
}
} // namespace

DynamicSizeObjectGroupBase::DynamicSizeObjectGroupBase (const char* groupName) : ServerObject (groupName) {}

DynamicSizeObjectGroupBase::~DynamicSizeObjectGroupBase()
{
    if (const auto n = getNumChildren(); n > 0)
        deleteChildren (0, n, ChangeType::direct);
}

const char* DynamicSizeObjectGroupBase::getChildNameForIndex (std::int32_t index)
{
    if (index >= 0 && index < numNamedIndices)
        return childNameTable()[static_cast<std::size_t> (index)].c_str();
    return ">2999";
}

std::int32_t DynamicSizeObjectGroupBase::getNumCreatableChildren (std::int32_t requested) const
{
    const auto max = getMaxNumChildren();
    if (max < 1)
        return requested;
    const auto free = std::max (0, max - getNumChildren());
    return std::min (free, requested);
}

std::int32_t DynamicSizeObjectGroupBase::getMaxNumChildren() const { return 0; }
bool DynamicSizeObjectGroupBase::hasDynamicChildren() const { return true; }
bool DynamicSizeObjectGroupBase::canCreateChild() const { return getNumCreatableChildren (1) > 0; }

std::int32_t DynamicSizeObjectGroupBase::createChildrenInternal (std::int32_t index, std::int32_t count)
{
    const auto n = getNumCreatableChildren (count);
    if (n <= 0)
        return 0;

    const auto size = getNumChildren();
    if (index < 0 || index > size)
        index = size;

    std::vector<ServerObject*> created;
    created.reserve (static_cast<std::size_t> (n));
    for (std::int32_t i = 0; i < n; ++i)
        created.push_back (createChild (index + i));

    insertChildren (created.data(), n, index);
    return n;
}

void DynamicSizeObjectGroupBase::renameChildrenFrom (std::int32_t index)
{
    const auto n = getNumChildren();
    for (auto i = std::max (0, index); i < n; ++i)
        if (auto* child = getChild (i))
            child->rename (getChildNameForIndex (i));
}

void DynamicSizeObjectGroupBase::childrenAdded (std::int32_t index, std::int32_t count)
{
    renameChildrenFrom (index + count);
}

void DynamicSizeObjectGroupBase::childrenRemoved (std::int32_t index, std::int32_t)
{
    renameChildrenFrom (index);
}

void DynamicSizeObjectGroupBase::childrenRearranged (const std::vector<std::int32_t>&)
{
    renameChildrenFrom (0);
}

void DynamicSizeObjectGroupBase::copyStateFrom (ServerObject& source)
{
    setNumChildren (source.getNumChildren());
    ServerObject::copyStateFrom (source);
}

} // namespace Corvane
