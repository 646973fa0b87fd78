#include "Modulation/ModulationSourceMidiCC.h"

#include "Modulation/ControlChangeDescriptorTable.h"
#include "Modulation/ModulationCurves.h"
#include "Performance/ChannelValues.h"

#include <utility>

namespace Corvane
{
namespace
{
std::string nameFor (std::int8_t controller, bool bipolar)
{
    return "CC " + std::to_string (controller) + (bipolar ? " (+/-)" : " (+)");
}

// The smoothing lane of controllers 1, 16 and 17; -1 for every other controller.
int smoothedLane (std::int8_t controller) noexcept
{
    return controller == 1 ? 0 : controller == 16 ? 1 : controller == 17 ? 2 : -1;
}

const ChannelValuesBase::Controller* receivedController (const ModulationSourceData& data, std::int8_t controller) noexcept
{
    const auto* channel = data.getChannelValues();
    if (channel == nullptr || controller < 0)
        return nullptr;
    const auto& entry = channel->controllers[static_cast<std::size_t> (controller)];
    return entry.received != 0 ? &entry : nullptr;
}
} // namespace

ModulationSourceMidiCC::ModulationSourceMidiCC (std::int8_t number, bool isBipolarSource, std::string givenName)
    : ModulationSource (givenName.empty() ? nameFor (number, isBipolarSource) : std::move (givenName)), controller (number), bipolar (isBipolarSource)
{
}

ModulationSource::Lanes ModulationSourceMidiCC::getValue (const ModulationSourceData& data, std::int32_t) const
{
    float value;
    if (const auto* received = receivedController (data, controller))
    {
        const auto lane = smoothedLane (controller);
        const auto raw = lane >= 0 ? static_cast<float> (data.getChannelValues()->smoothedControllers.states[static_cast<std::size_t> (lane)])
                                   : static_cast<float> (received->value);
        value = bipolar ? bipolarMidiCurve (raw) : unipolarMidiCurve (raw);
    }
    else
    {
        const auto entry = ControlChangeDescriptorTable::getInstance().getEntry (controller);
        value = bipolar ? entry.bipolarDefault : entry.unipolarDefault;
    }
    return { value, value, value, value };
}

bool ModulationSourceMidiCC::isActive (const ModulationSourceData& data) const
{
    return receivedController (data, controller) != nullptr;
}
} // namespace Corvane
