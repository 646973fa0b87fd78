#include "Performance/ChannelValues.h"

#include "Object/ProductContext.h"
#include "Performance/ChannelValuesPrototype.h"

namespace Corvane
{

ChannelValues::ChannelValues (ProductContext* productContext, std::uint8_t isLatched)
    : context (productContext), secondary (isLatched)
{
    assign (*ChannelValuesPrototype::getInstance());
}

std::int32_t ChannelValues::currentTick() const noexcept
{
    return context != nullptr ? context->getSubRatePeriod() : 0;
}

void ChannelValues::processMidiMessage (const MidiMessage& message)
{
    ChannelValuesBase::processMidiMessage (currentTick(), message);
}

void ChannelValues::setMidiFilterFlags (MidiFilterFlags flags, const ChannelValuesBase& source)
{
    ChannelValuesBase::setMidiFilterFlags (currentTick(), flags, *ChannelValuesPrototype::getInstance(), source);
}

ModulationSourceData::IntLanes ChannelValues::getNoteNumbers() const
{
    IntLanes lanes;
    lanes.fill (lastNoteNumber);
    return lanes;
}

ModulationSourceData::IntLanes ChannelValues::getNoteOnVelocities() const
{
    IntLanes lanes;
    lanes.fill (lastNoteOnVelocity);
    return lanes;
}

ModulationSourceData::IntLanes ChannelValues::getReleaseVelocities() const
{
    IntLanes lanes;
    lanes.fill (lastReleaseVelocity);
    return lanes;
}

ModulationSourceData::FloatLanes ChannelValues::getFloatNoteNumbers() const
{
    FloatLanes lanes;
    lanes.fill (lastNoteNumber);
    return lanes;
}

ModulationSourceData::FloatLanes ChannelValues::getPolyAftertouch() const
{
    FloatLanes lanes;
    lanes.fill (static_cast<float> (currentNotePressure.state));
    return lanes;
}

} // namespace Corvane
