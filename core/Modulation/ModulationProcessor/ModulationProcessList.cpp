#include "Modulation/ModulationProcessor/ModulationProcessList.h"

#include "Modulation/ModulationProcessor/DynamicModulationProcess.h"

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
} // namespace Corvane
