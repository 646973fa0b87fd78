/*
 * Translates between device indices and device names by reading the device type's current name
 * lists on every call, so no copy can go stale. When the type reports a change, the descriptor
 * passes it on to its own listeners. The template argument picks the input or output list, and a
 * null type behaves like an empty one.
 */
#include "MIDI/MidiDeviceParameterDescriptor.h"

#include "MIDI/MidiDeviceType.h"

#include <algorithm>

namespace Corvane
{

template <int IsInput>
MidiDeviceParameterDescriptor<IsInput>::MidiDeviceParameterDescriptor (const char* descriptorName, MidiDeviceType* type)
    : IntParameterDescriptor (descriptorName, nullptr, nullptr), deviceType (type)
{
    if (deviceType != nullptr)
        deviceType->addChangeListener (this);
}

template <int IsInput>
MidiDeviceParameterDescriptor<IsInput>::~MidiDeviceParameterDescriptor()
{
    if (deviceType != nullptr)
        deviceType->removeChangeListener (this);
}

template <int IsInput>
const std::vector<std::string>* MidiDeviceParameterDescriptor<IsInput>::getNames() const
{
    if (deviceType == nullptr)
        return nullptr;
    // Points into the type's own list, so the result is meant for immediate use and not for
    // keeping across a rescan.
    return IsInput != 0 ? &deviceType->getInputNames() : &deviceType->getOutputNames();
}

template <int IsInput>
std::int32_t MidiDeviceParameterDescriptor<IsInput>::getMinInt() const
{
    return -1;
}

template <int IsInput>
std::int32_t MidiDeviceParameterDescriptor<IsInput>::getMaxInt() const
{
    const auto* names = getNames();
    // Three names give a maximum of 2; an empty list gives -1, equal to the minimum, which leaves
    // "None" as the only choice.
    return names != nullptr ? static_cast<std::int32_t> (names->size()) - 1 : -1;
}

template <int IsInput>
Value MidiDeviceParameterDescriptor<IsInput>::convertTextToValue (const std::string& text) const
{
    if (const auto* names = getNames())
    {
        const auto found = std::find (names->begin(), names->end(), text);
        if (found != names->end())
            return Value::makeInt (static_cast<std::int32_t> (found - names->begin()));
    }
    return Value::makeInt (-1);
}

template <int IsInput>
std::string MidiDeviceParameterDescriptor<IsInput>::convertValueToText (const Value& value) const
{
    const auto index = value.getInt();
    // Tested before the cast to `size_t` below, which would turn -1 into a huge index.
    if (index < 0)
        return "None";
    const auto* names = getNames();
    if (names != nullptr && static_cast<std::size_t> (index) < names->size())
        return (*names)[static_cast<std::size_t> (index)];
    return {};
}

template <int IsInput>
Value MidiDeviceParameterDescriptor<IsInput>::convertValueToStorage (const Value& value) const
{
    // Storing the name instead of the index lets a saved choice survive a reordered list: "Keys"
    // saved at index 2 loads as 0 if it is now first.
    return Value::makeText (convertValueToText (value));
}

template <int IsInput>
Value MidiDeviceParameterDescriptor<IsInput>::convertValueFromStorage (const Value& stored) const
{
    return convertTextToValue (stored.isText() ? std::string (stored.getTextView()) : std::string());
}

template <int IsInput>
void MidiDeviceParameterDescriptor<IsInput>::broadcasterChanged (ChangeBroadcaster&)
{
    forEachListener ([] (Listener& listener, ParameterDescriptor& descriptor) { listener.parameterDescriptorChanged (descriptor); });
}

// The member bodies are visible only in this source file, so both variants are instantiated here
// to match the header's `extern template` declarations.
template class MidiDeviceParameterDescriptor<0>;
template class MidiDeviceParameterDescriptor<1>;

} // namespace Corvane
