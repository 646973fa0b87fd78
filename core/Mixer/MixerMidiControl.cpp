/*
 * Keeps up to three on/off switches as child parameters, saves and restores them as a message, and
 * uses them to decide which controller values change a channel's gain and pan. All switches share
 * one initial value, which loading falls back on for a field that is missing. The apply method
 * changes the gain and pan it is given in place, so the caller passes in the values to start from.
 */
#include "Mixer/MixerMidiControl.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"

#include <algorithm>

namespace Corvane
{
MixerMidiControl::MixerMidiControl (const char* name, bool withCC10, bool initial)
    : ServerObject (name), defaultValue (initial), hasCC10 (withCC10)
{
    auto* descriptor = &GenericDescriptors::boolNonModulatable();
    const auto value = Value::makeInt (initial ? 1 : 0);
    addParameter (cc7, "Enable CC#7", descriptor, value, 1);

    // Without CC#10 the member still gets a descriptor and a value but does not become a child;
    // later uses check hasCC10.
    if (hasCC10)
        addParameter (cc10, "Enable CC#10", descriptor, value, 1);
    else
        cc10.initialise ("Enable CC10 (unused)", descriptor, value, 1);

    addParameter (cc11, "Enable CC#11", descriptor, value, 1);
}

// The switches are members and die before the ServerObject base, so they leave its child list
// first.
MixerMidiControl::~MixerMidiControl() { removeChildren (0, getNumChildren(), false); }

void MixerMidiControl::writeToMessage (ZubiProtocolMessage::MixerMidiControl& message) const
{
    cc7.writeToBoolParameterMessage (*message.mutable_enable_cc7());

    if (hasCC10)
        cc10.writeToBoolParameterMessage (*message.mutable_enable_cc10());

    cc11.writeToBoolParameterMessage (*message.mutable_enable_cc11());
}

void MixerMidiControl::readFromMessage (const ZubiProtocolMessage::MixerMidiControl& message)
{
    // The default instance is recognised by its address, not by its contents.
    const bool isDefault = &message == &ZubiProtocolMessage::MixerMidiControl::default_instance();

    if (! isDefault && message.has_enable_cc7())
        cc7.readFromBoolParameterMessage (message.enable_cc7());
    else
        setToDefault (cc7);

    if (hasCC10)
    {
        if (! isDefault && message.has_enable_cc10())
            cc10.readFromBoolParameterMessage (message.enable_cc10());
        else
            setToDefault (cc10);
    }

    if (! isDefault && message.has_enable_cc11())
        cc11.readFromBoolParameterMessage (message.enable_cc11());
    else
        setToDefault (cc11);
}

void MixerMidiControl::resetToDefaults()
{
    setToDefault (cc7);

    if (hasCC10)
        setToDefault (cc10);

    setToDefault (cc11);
}

void MixerMidiControl::setToDefault (BoolParameter& parameter)
{
    parameter.setValue (Value::makeInt (defaultValue ? 1 : 0), ChangeType::direct);
    parameter.setNumChildren (0);
}

float MixerMidiControl::controllerGain (std::int32_t value) noexcept
{
    const auto v = static_cast<float> (std::clamp (value, 0, 127));
    // Both formulas give 0.5 at 64, so the curve has no jump there; 127 gives exactly 1.
    return v <= 64.0f ? v / 128.0f : (v - 127.0f) / 126.0f + 1.0f;
}

void MixerMidiControl::apply (float& gain, float& pan, std::int32_t cc7Value, std::int32_t cc10Value, std::int32_t cc11Value) const noexcept
{
    if (isCC7Enabled())
    {
        const auto g = controllerGain (cc7Value);
        // Squaring makes the middle value 64 a gain of 0.25.
        gain *= g * g;
    }

    if (isCC10Enabled())
    {
        // 64 is the centre; the lower limit of -63 makes both 0 and 1 full left, as 127 is full
        // right.
        const auto d = static_cast<float> (std::max (std::clamp (cc10Value, 0, 127) - 64, -63)) / 63.0f;
        // Moves pan by a share of the room left on that side, so it stays within range: pan 0.5
        // with d 0.5 gives 0.75, with d -0.5 it gives -0.25.
        pan += (d > 0.0f ? 1.0f - pan : pan + 1.0f) * d;
    }

    if (isCC11Enabled())
    {
        const auto g = controllerGain (cc11Value);
        gain *= g * g;
    }
}
} // namespace Corvane
