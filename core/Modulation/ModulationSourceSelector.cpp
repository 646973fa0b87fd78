#include "Modulation/ModulationSourceSelector.h"

#include "Modulation/ModulationContext.h"
#include "Modulation/ModulationSource.h"

namespace Corvane
{
ModulationSourceSelector::~ModulationSourceSelector()
{
    if (selected != nullptr)
        selected->removeSelector (*this);
}

void ModulationSourceSelector::storeValue (const Value& newValue)
{
    IntParameter::storeValue (newValue);
    select (value);
}

void ModulationSourceSelector::refresh() { select (value); }

void ModulationSourceSelector::select (std::int32_t sourceId)
{
    ModulationSource* source = nullptr;

    if (sourceId != 0)
    {
        if (auto* context = getModulationContext())
        {
            std::int32_t outputIndex = 0;
            source = context->findSource (sourceId, outputIndex);
        }
    }

    if (source == selected)
        return;

    if (selected != nullptr)
        selected->removeSelector (*this);

    selected = source;

    if (selected != nullptr)
        selected->addSelector (*this);
}
} // namespace Corvane
