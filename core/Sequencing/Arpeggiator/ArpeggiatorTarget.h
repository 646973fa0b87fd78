#pragma once

#include "Performance/ChannelValuesBase.h"

namespace Corvane
{
class ChannelValues;
class MidiMessage;

/** What an arpeggiator slot needs of its owner: somewhere to play, the owner's filter flags and
    the owner's channel values. */
class ArpeggiatorTarget
{
public:
    virtual ~ArpeggiatorTarget() = default;

    /** The owner plays the message. */
    virtual void sendMidiMessage (const MidiMessage& message) = 0;
    /** Which controllers the owner follows. */
    virtual MidiFilterFlags getMidiFilterFlags() const = 0;
    /** The owner's channel values, or null. */
    virtual const ChannelValues* getOwnerChannelValues() const = 0;
};
} // namespace Corvane
