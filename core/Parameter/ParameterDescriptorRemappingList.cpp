/*
 * Keeps an ordered list of shared remappings and converts it to and from a repeated message field.
 * Names need not be unique: order decides which remapping a lookup by name finds.
 */
#include "Parameter/ParameterDescriptorRemappingList.h"

#include "API/Client/ParameterDescriptorRemapping.pb.h"

#include <algorithm>

namespace Corvane
{
void ParameterDescriptorRemappingList::add (std::shared_ptr<ParameterDescriptorRemapping> remapping)
{
    // Pointers are compared, not contents, so two separate remappings for the same name can both
    // be added.
    if (remapping != nullptr && std::find (remappings.begin(), remappings.end(), remapping) == remappings.end())
        remappings.push_back (std::move (remapping));
}

void ParameterDescriptorRemappingList::remove (const ParameterDescriptorRemapping* remapping)
{
    // Only the list's share is dropped; a remapping held elsewhere lives on.
    std::erase_if (remappings, [remapping] (const auto& r) { return r.get() == remapping; });
}

std::shared_ptr<ParameterDescriptorRemapping> ParameterDescriptorRemappingList::findByName (std::string_view name) const
{
    for (const auto& r : remappings)
        if (r->getRemapFromName() == name)
            return r;
    return {};
}

void ParameterDescriptorRemappingList::writeToMessages (MessageField& messages) const
{
    for (const auto& r : remappings)
        r->toMessage (*messages.Add());
}

void ParameterDescriptorRemappingList::readFromMessages (const MessageField& messages)
{
    remappings.clear();
    for (const auto& message : messages)
        if (auto r = ParameterDescriptorRemapping::createFromMessage (message))
            remappings.push_back (std::move (r));
}
} // namespace Corvane
