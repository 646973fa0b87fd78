/*
 * Holds one filter as a parameter table plus three modulations that act on its "Frequency"
 * parameter. Writing and reading go through the table first and then the modulations, while the
 * type itself is left to the owner of the object.
 */
#include "TestFilterObject.h"

#include "TestInstrument.pb.h"
#include "TestVoiceTables.h"

namespace Corvane::TestInstrument
{
namespace
{
// The source kinds of the built-ins: 2 LFOs, 1 envelopes, 3 key tracks.
constexpr std::int32_t lfoKind = 2;
constexpr std::int32_t envelopeKind = 1;
constexpr std::int32_t keyTrackKind = 3;
} // namespace

TestFilterObject::TestFilterObject (std::int32_t type, ModulationContext* modulationContext)
    : ServerObject ("Object"), context (modulationContext), table (*this, getFilterRows (type))
{
    // Dereferenced without a check, so the rows of each filter type must include "Frequency". The
    // modulations take this parameter by reference, which is why the table is built before them.
    auto& frequency = *table.find ("Frequency");
    frequencyModulations[0] = std::make_unique<BuiltInModulation> ("Frequency LFO Modulation", frequency, lfoKind);
    frequencyModulations[1] = std::make_unique<BuiltInModulation> ("Frequency EG Modulation", frequency, envelopeKind);
    frequencyModulations[2] = std::make_unique<BuiltInModulation> ("Frequency Key Track Modulation", frequency, keyTrackKind);

    for (auto& modulation : frequencyModulations)
        addChild (modulation.get());
}

TestFilterObject::~TestFilterObject()
{
    // The built-ins and the table's parameters are members: detach them before they go.
    removeChildrenInternal (0, getNumChildren(), false);
}

ModulationContext* TestFilterObject::getModulationContext() const
{
    return context;
}

void TestFilterObject::writeTo (ZubiProtocolMessage::TestFilterData& message) const
{
    table.writeTo (*message.mutable_values());
    // Slot 0 is the LFO, 1 the envelope and 2 the key track, as the constructor filled them.
    // readFrom has to keep the same pairing, or a stored modulation would land on another source.
    frequencyModulations[0]->writeToMessage (*message.mutable_frequency_lfo_modulation());
    frequencyModulations[1]->writeToMessage (*message.mutable_frequency_eg_modulation());
    frequencyModulations[2]->writeToMessage (*message.mutable_frequency_key_track_modulation());
}

void TestFilterObject::readFrom (const ZubiProtocolMessage::TestFilterData& message)
{
    table.readFrom (message.values());
    frequencyModulations[0]->readFromMessage (message.frequency_lfo_modulation());
    frequencyModulations[1]->readFromMessage (message.frequency_eg_modulation());
    frequencyModulations[2]->readFromMessage (message.frequency_key_track_modulation());
}
} // namespace Corvane::TestInstrument
