/*
 * Builds the list's voice holders and keeps each holder's stored position equal to its child
 * index. The hooks for added, removed and rearranged children renumber first and then call the
 * base class, so the base code runs with the new positions in place.
 */
#include "Modulation/VoiceModulatorList.h"

#include <algorithm>

namespace Corvane
{
DynamicModulator* VoiceModulatorList::createHolder (std::int32_t index)
{
    return new DynamicVoiceModulator (getChildNameForIndex (index), getContext(), this, index);
}

DynamicVoiceModulator* VoiceModulatorList::getVoiceHolder (std::int32_t position) const
{
    return dynamic_cast<DynamicVoiceModulator*> (getChild (position));
}

void VoiceModulatorList::updatePositionsFrom (std::int32_t index)
{
    // Children before index keep their positions. With index 3 and 6 children, holders 3, 4 and 5
    // are renumbered.
    for (auto i = std::max (index, 0); i < getNumChildren(); ++i)
        if (auto* holder = getVoiceHolder (i))
            holder->setListPosition (i);
}

void VoiceModulatorList::childrenAdded (std::int32_t index, std::int32_t count)
{
    updatePositionsFrom (index);
    DynamicModulatorListBase::childrenAdded (index, count);
}

void VoiceModulatorList::childrenRemoved (std::int32_t index, std::int32_t count)
{
    updatePositionsFrom (index);
    DynamicModulatorListBase::childrenRemoved (index, count);
}

void VoiceModulatorList::childrenRearranged (const std::vector<std::int32_t>& newOrder)
{
    updatePositionsFrom (0);
    DynamicModulatorListBase::childrenRearranged (newOrder);
}
} // namespace Corvane
