/*
 * Makes a MIDI controller of the channel readable as a modulation source, in a unipolar or bipolar
 * form. Both value calls go through valueFor, which shapes the received value with a MIDI curve
 * or, if nothing was received, takes the controller's default from the descriptor table.
 */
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
    // to_string takes the int8 as an int, so it prints a number: unipolar controller 7 becomes "CC
    // 7 (+)".
    return "CC " + std::to_string (controller) + (bipolar ? " (+/-)" : " (+)");
}

// The smoothing lane of controllers 1, 16 and 17; -1 for every other controller.
int smoothedLane (std::int8_t controller) noexcept
{
    return controller == 1 ? 0 : controller == 16 ? 1 : controller == 17 ? 2 : -1;
}

// Null covers three cases: no channel values, a negative controller, which must not index the
// array, and a controller not yet received.
const ChannelValuesBase::Controller* receivedController (const ChannelValues* channel, std::int8_t controller) noexcept
{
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

// The same value in every lane: a controller belongs to the channel, not to a voice.
float ModulationSourceMidiCC::valueFor (const ModulationSourceData& data) const
{
    const auto* channel = data.getChannelValues();
    if (const auto* received = receivedController (channel, controller))
    {
        // Controllers 1, 16 and 17 read their smoothed state instead of the raw value, but still
        // only after being received.
        const auto lane = smoothedLane (controller);
        const auto raw = lane >= 0 ? static_cast<float> (channel->smoothedControllers.states[static_cast<std::size_t> (lane)])
                                   : static_cast<float> (received->value);
        return bipolar ? bipolarMidiCurve (raw) : unipolarMidiCurve (raw);
    }
    const auto entry = ControlChangeDescriptorTable::getInstance().getEntry (controller);
    return bipolar ? entry.bipolarDefault : entry.unipolarDefault;
}

ModulationSource::Lanes ModulationSourceMidiCC::getValue (const ModulationSourceData& data, std::int32_t) const
{
    const auto value = valueFor (data);
    return { value, value, value, value };
}

void ModulationSourceMidiCC::addScaledValue (const ModulationSourceData& data, std::int32_t, float factor, Lanes& sum) const
{
    const auto value = valueFor (data) * factor;
    for (auto& lane : sum)
        lane += value;
}

bool ModulationSourceMidiCC::isActive (const ModulationSourceData& data) const
{
    // An inactive source still yields its default from getValue, so callers that want received
    // values only must ask here.
    return receivedController (data.getChannelValues(), controller) != nullptr;
}
} // namespace Corvane
