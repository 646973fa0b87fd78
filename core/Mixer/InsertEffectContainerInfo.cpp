/*
 * Keeps the rack's selector list free of duplicates and in order of registration, so that one
 * removal is enough and a new performance reaches each selector once; the list holds plain
 * pointers and deletes no selector.
 */
#include "Mixer/InsertEffectContainerInfo.h"

#include "Mixer/MixerSignalSelector.h"

#include <algorithm>

namespace Corvane
{
void InsertEffectContainerInfo::addSignalSelector (MixerSignalSelector* selector)
{
    if (std::find (signalSelectors.begin(), signalSelectors.end(), selector) == signalSelectors.end())
        signalSelectors.push_back (selector);
}

void InsertEffectContainerInfo::removeSignalSelector (MixerSignalSelector* selector)
{
    if (const auto found = std::find (signalSelectors.begin(), signalSelectors.end(), selector); found != signalSelectors.end())
        signalSelectors.erase (found);
}

void InsertEffectContainerInfo::setSignalSelectorPerformance (Performance* performance)
{
    for (auto* selector : signalSelectors)
        selector->setPerformance (performance);
}
} // namespace Corvane
