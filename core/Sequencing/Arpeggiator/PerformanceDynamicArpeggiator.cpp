/*
 * Feeds what the arpeggiator plays into the performance's MIDI input, and gives it the address of
 * the first channel values, never null.
 */
#include "Sequencing/Arpeggiator/PerformanceDynamicArpeggiator.h"

#include "Performance/Performance.h"

namespace Corvane
{
void PerformanceDynamicArpeggiator::sendMidiMessage (const MidiMessage& message) { performance.getMidiInput().playArpeggiatorMessage (message); }

const ChannelValues* PerformanceDynamicArpeggiator::getOwnerChannelValues() const { return &performance.getFirstChannelValues(); }
} // namespace Corvane
