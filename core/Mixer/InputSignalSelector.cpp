/*
 * Builds the source list of an input selector in its constructor: the two physical groups read the
 * mixer found through the product or, when that is null, through the performance's product.
 */
#include "Mixer/InputSignalSelector.h"

#include "Mixer/MixerOwner.h"
#include "Performance/Performance.h"

namespace Corvane
{
namespace
{
const Mixer* mixerOf (ProductContext* product, Performance* performance)
{
    return MixerOwner::findMixer (product != nullptr ? product : (performance != nullptr ? performance->getProduct() : nullptr));
}
} // namespace

InputSignalSelector::InputSignalSelector (ProductContext* product, const char* parameterName, Performance* performance, std::int32_t kind,
                                          const char* offGroupName)
    : MixerSignalSelector ("Input Signal Selector", parameterName, performance, kind, offGroupName),
      selectorKind (kind),
      inputGroup (mixerOf (product, performance), PhysicalBusSourceGroup::inputs, 1),
      outputGroup (mixerOf (product, performance), PhysicalBusSourceGroup::outputs, 3)
{
    // The order matches the numbers the groups were built with: inputs 1, buses 2, outputs 3,
    // behind the off group.
    setGroups ({ &getOffGroup(), &inputGroup, &busGroup, &outputGroup });

    if (performance != nullptr)
        busGroup.count = performance->getBuses().getNumChildren();

    updateRoutingTarget();
}
} // namespace Corvane
