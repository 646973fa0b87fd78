/*
 * Presents one note in lane 0 and forwards other queries to a channel it does not own, which must
 * stay alive while it is used here. Without a channel the forwarding getters fall back to null,
 * zero or, for the aftertouch source, 1.
 */
#include "Modulation/VectorEGPool/PerformanceVectorEGChannelValues.h"

namespace Corvane
{
void PerformanceVectorEGChannelValues::setChannel (const ModulationSourceData* data) noexcept
{
    channel = data;
    // Clears the previous run's note, so setNote() has to follow setChannel().
    notes = velocities = releaseVelocities = IntLanes {};
}

void PerformanceVectorEGChannelValues::setNote (std::int32_t note, std::int32_t velocity, std::int32_t releaseVelocity) noexcept
{
    // Lanes 1 to 3 stay zero.
    notes[0] = note;
    velocities[0] = velocity;
    releaseVelocities[0] = releaseVelocity;
}

const ChannelValues* PerformanceVectorEGChannelValues::getChannelValues() const { return channel != nullptr ? channel->getChannelValues() : nullptr; }
Performance* PerformanceVectorEGChannelValues::getPerformance() const { return channel != nullptr ? channel->getPerformance() : nullptr; }

ModulationSourceData::FloatLanes PerformanceVectorEGChannelValues::getFloatNoteNumbers() const
{
    return { static_cast<float> (notes[0]), 0.0f, 0.0f, 0.0f };
}

float PerformanceVectorEGChannelValues::getSyncTempo() const { return channel != nullptr ? channel->getSyncTempo() : 0.0f; }
std::int32_t PerformanceVectorEGChannelValues::getPerformanceNoteCount() const { return channel != nullptr ? channel->getPerformanceNoteCount() : 0; }
std::int32_t PerformanceVectorEGChannelValues::getAftertouchSource() const { return channel != nullptr ? channel->getAftertouchSource() : 1; }
} // namespace Corvane
