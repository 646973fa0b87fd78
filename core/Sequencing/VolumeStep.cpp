/*
 * Holds one level and turns it into the gain VolumeLane multiplies and writes. The stored value
 * counts tenths of a decibel, so the initial 0 means a gain of 1.
 */
#include "Sequencing/VolumeStep.h"

#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

VolumeStep::VolumeStep (const char* name) : StorableServerObject (name)
{
    addParameter (volume, "Volume", &WaveSequencingDescriptors::volume(), Value::makeInt (0), 1);
}

float VolumeStep::getVoiceGain (const SoundingVoiceVector* voices, std::int32_t lane) const
{
    // Gains come four at a time, one per voice lane; the mask keeps the index within 0 to 3. A
    // value of -60, or -6.0 dB, gives about 0.501.
    return volume.getModulatedGains4 (voices)[static_cast<std::size_t> (lane & 3)];
}

void VolumeStep::writeToMessage (zpm::VolumeStep& message)
{
    volume.writeToFloatParameterMessage (*message.mutable_volume_db());
    getProbabilityParameter().writeToFloatParameterMessage (*message.mutable_probability_unsigned_percent());
}

void VolumeStep::readFromMessage (const zpm::VolumeStep& message)
{
    volume.readFromFloatParameterMessage (message.volume_db());
    // Compared by address: the shared default instance leaves "Probability" as it was.
    if (&message == &zpm::VolumeStep::default_instance())
        return;
    if (message.has_probability_unsigned_percent())
        getProbabilityParameter().readFromFloatParameterMessage (message.probability_unsigned_percent());
}
} // namespace Corvane
