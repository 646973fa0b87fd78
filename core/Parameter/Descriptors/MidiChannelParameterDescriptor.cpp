/*
 * Shows MIDI channels counted from 1 while the value itself counts from 0, through one stateless
 * converter that all descriptors of this class share.
 */
#include "Parameter/Descriptors/MidiChannelParameterDescriptor.h"

#include <climits>
#include <cstdlib>

namespace Corvane
{

std::string MidiChannelParameterDescriptor::ParameterTextConverter::valueToText (std::int32_t value) const
{
    if (value == -1)
        return "None";
    // Widened first so that adding 1 to the largest int32 cannot overflow; 0 gives "1" and 15
    // gives "16".
    return std::to_string (static_cast<std::int64_t> (value) + 1);
}

std::int32_t MidiChannelParameterDescriptor::ParameterTextConverter::textToValue (const std::string& text) const
{
    if (text == "None")
        return -1;
    // Text with no leading number reads as 0 and so ends as -1, the value of "None"; "16" gives
    // 15.
    const auto parsed = std::strtol (text.c_str(), nullptr, 10);
    // strtol answers long; keep the result inside int32 before subtracting.
    const auto bounded = parsed < INT_MIN + 1L ? INT_MIN + 1L : (parsed > INT_MAX ? static_cast<long> (INT_MAX) : parsed);
    return static_cast<std::int32_t> (bounded - 1);
}

const MidiChannelParameterDescriptor::ParameterTextConverter& MidiChannelParameterDescriptor::channelTextConverter()
{
    // Built on first use, so its address is valid even for a descriptor constructed during static
    // initialisation.
    static const ParameterTextConverter converter;
    return converter;
}

MidiChannelParameterDescriptor::MidiChannelParameterDescriptor (const char* descriptorName, std::int32_t min, std::int32_t max)
    : BasicParameterDescriptor (descriptorName, min, max, &channelTextConverter(), NUMERIC_INT, nullptr, false, false)
{
}

} // namespace Corvane
