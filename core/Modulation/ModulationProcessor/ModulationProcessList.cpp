/*
 * Keeps a flat copy of the chain's processes in step with the child positions, so the engine need
 * not walk the children. Each change to the children or to a position's process ends in
 * updateChain, which builds a complete new order and then installs it in one go. The order holds
 * plain pointers, so leaving positions must drop out before they are deleted.
 */
#include "Modulation/ModulationProcessor/ModulationProcessList.h"

#include "Modulation/ModulationProcessor/DynamicModulationProcess.h"
#include "Object/ProductContext.h"

#include <algorithm>

namespace Corvane
{
ModulationProcessList::ModulationProcessList (ModulationContext* modulationContext, std::int32_t ticks)
    : DynamicSizeObjectGroupBase ("Processors"), context (modulationContext), tickCount (ticks)
{
}

std::int32_t ModulationProcessList::getMaxNumChildren() const { return maxNumProcesses; }

ServerObject* ModulationProcessList::createChild (std::int32_t index)
{
    return new DynamicModulationProcess (getChildNameForIndex (index), context, tickCount);
}

const char* ModulationProcessList::getChildTypeName() const { return "ModulationProcess"; }

// The empty range 0, 0 means that no position is leaving.
void ModulationProcessList::positionChanged() { updateChain (0, 0); }

void ModulationProcessList::childrenAdded (std::int32_t index, std::int32_t count)
{
    DynamicSizeObjectGroupBase::childrenAdded (index, count);
    updateChain (0, 0);
}

void ModulationProcessList::childrenAboutToBeRemoved (std::int32_t index, std::int32_t count)
{
    DynamicSizeObjectGroupBase::childrenAboutToBeRemoved (index, count);
    updateChain (index, count);
}

void ModulationProcessList::childrenRemoved (std::int32_t index, std::int32_t count)
{
    DynamicSizeObjectGroupBase::childrenRemoved (index, count);
    updateChain (0, 0);
}

void ModulationProcessList::childrenRearranged (const std::vector<std::int32_t>& newOrder)
{
    DynamicSizeObjectGroupBase::childrenRearranged (newOrder);
    updateChain (0, 0);
}

// With four filled positions, leaving range 1, 2 keeps positions 0 and 3. The second step still
// has index 3, since the children are not renumbered until childrenRemoved rebuilds the order.
void ModulationProcessList::updateChain (std::int32_t firstLeaving, std::int32_t numLeaving)
{
    Chain next;
    // The cap keeps the writes within the fixed `steps` array.
    const auto n = std::min (getNumChildren(), maxNumProcesses);
    for (std::int32_t i = 0; i < n; ++i)
    {
        // A position on its way out may be half destroyed already.
        if (i >= firstLeaving && i < firstLeaving + numLeaving)
            continue;
        auto* position = dynamic_cast<DynamicModulationProcess*> (getChild (i));
        if (position == nullptr)
            continue;
        auto* process = position->getTypedObject();
        if (process == nullptr)
            continue;
        next.steps[static_cast<std::size_t> (next.size++)] = { position, process, i, position->getType() };
    }

    // Swapped between ticks, as the child list is: the engine never runs half of one order.
    auto install = [this, &next] { chain = next; };
    auto* product = getProduct();
    // `install` refers to the local `next`, so it must finish before this method returns; hence
    // the queued path waits.
    if (canApplyDirectly() || product == nullptr || product->getAudioThreadRegistry().isEngineThread())
        install();
    else
        product->getSynchronousCallQueue().callAndWait (install);
}
} // namespace Corvane
