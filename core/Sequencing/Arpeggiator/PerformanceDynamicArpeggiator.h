#pragma once

#include "Sequencing/DynamicArpeggiator.h"

namespace Corvane
{
class Performance;

/** The arpeggiator of a performance: the notes it plays take the performance's own MIDI way to
    the tracks (sender 0, kind 2, not transposed again), and it reads the performance's live
    channel values, following every controller. */
class PerformanceDynamicArpeggiator : public DynamicArpeggiator
{
public:
    /** The arpeggiator "Arpeggiator" of `owner`. */
    explicit PerformanceDynamicArpeggiator (Performance& owner) : DynamicArpeggiator ("Arpeggiator"), performance (owner) {}

    /** Routes the played message through the performance. */
    void sendMidiMessage (const MidiMessage& message) override;
    /** The performance's live channel values. */
    const ChannelValues* getOwnerChannelValues() const override;

private:
    Performance& performance;
};
} // namespace Corvane
