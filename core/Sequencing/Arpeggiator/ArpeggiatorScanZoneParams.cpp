/*
 * Registers the four bounds of the scan zone as integer parameters, which ArpeggiatorSlot reads
 * with their modulation on each processed tick and copies into the engine's pending settings.
 */
#include "Sequencing/Arpeggiator/ArpeggiatorScanZoneParams.h"

#include "Catalogue/ArpeggiatorDescriptors.h"
#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/MidiKeyParameterDescriptor.h"
#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"

namespace Corvane
{
// Only the reference is stored; the constructor calls nothing on the engine.
ArpeggiatorScanZoneParams::ArpeggiatorScanZoneParams (Arpeggiator& arpeggiator) : ServerObject ("Scan Zone"), engine (arpeggiator)
{
    addParameter (keyBottom, "Key Bottom", &GenericDescriptors::standardMidiKey(), Value::makeInt (0), 1);
    addParameter (keyTop, "Key Top", &GenericDescriptors::standardMidiKey(), Value::makeInt (127), 1);
    addParameter (velocityBottom, "Velocity Bottom", &ArpeggiatorDescriptors::arpVelocity(), Value::makeInt (0), 1);
    addParameter (velocityTop, "Velocity Top", &ArpeggiatorDescriptors::arpVelocity(), Value::makeInt (127), 1);
}
} // namespace Corvane
