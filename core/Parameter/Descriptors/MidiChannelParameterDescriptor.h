#pragma once

#include "Parameter/Descriptors/BasicParameterDescriptor.h"
#include "Parameter/ParameterTextConverter.h"

namespace Corvane
{

/** A MIDI channel 0..15 shown counted from 1; -1 is "None" where the range includes it. */
class MidiChannelParameterDescriptor : public BasicParameterDescriptor
{
public:
    /** Channels counted from 1, with "None" for -1. */
    class ParameterTextConverter : public Corvane::ParameterTextConverter
    {
    public:
        /** "None" for -1, else the channel counted from 1. */
        std::string valueToText (std::int32_t value) const override;
        /** -1 for exactly "None", else the leading integer minus 1. */
        std::int32_t textToValue (const std::string& text) const override;
    };

    /** Makes a channel descriptor over `minimum`..`maximum` (0..15 in the catalogue). */
    MidiChannelParameterDescriptor (const char* name, std::int32_t minimum = 0, std::int32_t maximum = 15);

private:
    static const ParameterTextConverter& channelTextConverter();
};

} // namespace Corvane
