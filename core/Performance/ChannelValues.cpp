#include "Performance/ChannelValues.h"

#include "MIDI/MidiMessage.h"
#include "Object/ProductContext.h"
#include "Performance/ChannelValuesPrototype.h"

namespace Corvane
{

ChannelValues::ChannelValues (ProductContext* productContext, std::uint8_t isLatched)
    : context (productContext), secondary (isLatched)
{
    assign (*ChannelValuesPrototype::getInstance());
}

// Inline where its only callers are: every MIDI message of every track asks for it.
inline std::int32_t ChannelValues::currentTick() const noexcept
{
    return context != nullptr ? context->getSubRatePeriod() : 0;
}

void ChannelValues::processMidiMessage (const MidiMessage& message)
{
    // Straight to the bytes: every track's channel states take every message, and the base's
    // message overload would be one more call on the way.
    processMidiBytes (currentTick(), message.getByte (0), message.getByte (1), message.getByte (2));
}

void ChannelValues::setMidiFilterFlags (MidiFilterFlags flags, const ChannelValuesBase& source)
{
    ChannelValuesBase::setMidiFilterFlags (currentTick(), flags, *ChannelValuesPrototype::getInstance(), source);
}

ModulationSourceData::IntLanes ChannelValues::getNoteNumbers() const { return { lastNoteNumber, lastNoteNumber, lastNoteNumber, lastNoteNumber }; }

ModulationSourceData::IntLanes ChannelValues::getNoteOnVelocities() const
{
    return { lastNoteOnVelocity, lastNoteOnVelocity, lastNoteOnVelocity, lastNoteOnVelocity };
}

ModulationSourceData::IntLanes ChannelValues::getReleaseVelocities() const
{
    return { lastReleaseVelocity, lastReleaseVelocity, lastReleaseVelocity, lastReleaseVelocity };
}

ModulationSourceData::FloatLanes ChannelValues::getFloatNoteNumbers() const
{
    const auto note = static_cast<float> (lastNoteNumber);
    return { note, note, note, note };
}

ModulationSourceData::FloatLanes ChannelValues::getPolyAftertouch() const
{
    const auto pressure = static_cast<float> (currentNotePressure.state);
    return { pressure, pressure, pressure, pressure };
}

} // namespace Corvane
