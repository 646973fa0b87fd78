/*
 * Builds the set of modulation sources that a channel offers: MIDI controllers in a unipolar and a
 * bipolar form, and values computed from channel state or from the notes of the four lanes. The
 * computed ones are stateless functions listed in a table with their id and name. The constructor
 * creates all sources once and enters them in an id-indexed table, which the lookup then reads.
 * Channel-wide values are spread over all lanes, while note values such as velocity are worked out
 * lane by lane.
 */
#include "Modulation/ChannelModulationSources.h"

#include "Modulation/ComputedModulationSource.h"
#include "Modulation/ModulationCurves.h"
#include "Modulation/ModulationSourceMidiCC.h"
#include "Performance/ChannelValues.h"

#include <array>
#include <cstdint>
#include <cstring>

namespace Corvane
{
namespace
{
using Lanes = ModulationSource::Lanes;

// The lanes come back in two registers. Read whole, they would be stored as halves and loaded
// back at once, a load that waits for both stores; read as halves, they stay in registers.
template <class Function>
Lanes perLane (const ModulationSourceData::IntLanes& values, Function function)
{
    std::array<std::uint64_t, 2> halves;
    std::memcpy (halves.data(), values.data(), sizeof halves);
    // On a little-endian machine the low 32 bits of a half are the lane with the lower index, so
    // the first half holds lanes 0 and 1. Going through an unsigned 32-bit value drops the other
    // lane, and the final cast brings back the sign.
    const auto low = [] (std::uint64_t half) { return static_cast<std::int32_t> (static_cast<std::uint32_t> (half)); };
    const auto high = [] (std::uint64_t half) { return static_cast<std::int32_t> (static_cast<std::uint32_t> (half >> 32)); };
    return { function (low (halves[0])), function (high (halves[0])), function (low (halves[1])), function (high (halves[1])) };
}

Lanes unipolarPerLane (const Lanes& values)
{
    Lanes lanes;
    for (std::size_t lane = 0; lane < 4; ++lane)
        lanes[lane] = unipolarMidiCurve (values[lane]);
    return lanes;
}

float channelPressure (const ModulationSourceData& data)
{
    const auto* channel = data.getChannelValues();
    // This is the state before any curve; callers apply the curve themselves. Without a channel it
    // is 0.
    return channel != nullptr ? static_cast<float> (channel->channelPressure.state) : 0.0f;
}

Lanes pitchBend (const ModulationSourceData& data, std::int32_t)
{
    const auto* channel = data.getChannelValues();
    return everyLane (channel != nullptr ? static_cast<float> (channel->pitchBend.state) : 0.0f);
}

Lanes aftertouch (const ModulationSourceData& data, std::int32_t)
{
    // 0 turns aftertouch off, 2 takes the poly values, 3 adds both kinds, and any other setting, 1
    // included, takes channel pressure.
    switch (data.getAftertouchSource())
    {
        case 0: return {};
        case 2: return unipolarPerLane (data.getPolyAftertouch());
        case 3:
        {
            auto lanes = unipolarPerLane (data.getPolyAftertouch());
            const auto channel = unipolarMidiCurve (channelPressure (data));
            // The curve is applied to both parts before adding, and the sum is not limited here:
            // 0.5 from poly and 0.75 from the channel give 1.25.
            for (auto& lane : lanes)
                lane += channel;
            return lanes;
        }
        default: return everyLane (unipolarMidiCurve (channelPressure (data)));
    }
}

// Reads the poly values whatever aftertouch source is set, unlike the function above.
Lanes polyAftertouch (const ModulationSourceData& data, std::int32_t) { return unipolarPerLane (data.getPolyAftertouch()); }

// The flag is a template argument, so each flag gets a plain function of its own that fits the
// source table.
template <std::uint8_t ChannelValuesBase::*flag>
Lanes channelFlag (const ModulationSourceData& data, std::int32_t)
{
    const auto* channel = data.getChannelValues();
    return everyLane (channel != nullptr && channel->*flag != 0 ? 1.0f : 0.0f);
}

Lanes noteNumber (const ModulationSourceData& data, std::int32_t)
{
    // Note 60 is the zero point and 60 semitones make one unit: note 0 gives -1, note 120 gives
    // about 1 and note 127 about 1.12.
    return perLane (data.getNoteNumbers(), [] (std::int32_t note) { return static_cast<float> (note - 60) * 0.016666668f; });
}

Lanes velocity (const ModulationSourceData& data, std::int32_t)
{
    return perLane (data.getNoteOnVelocities(), [] (std::int32_t value) { return unipolarMidiCurve (value); });
}

Lanes releaseVelocity (const ModulationSourceData& data, std::int32_t)
{
    // Doubled against note-on velocity, so the same MIDI value gives twice the modulation here.
    return perLane (data.getReleaseVelocities(), [] (std::int32_t value) { return 2.0f * unipolarMidiCurve (value); });
}

Lanes expVelocity (const ModulationSourceData& data, std::int32_t)
{
    return perLane (data.getNoteOnVelocities(), &exponentialVelocity);
}

Lanes programNoteCount (const ModulationSourceData& data, std::int32_t)
{
    const auto* channel = data.getChannelValues();
    return everyLane (channel != nullptr ? countValue (static_cast<std::int64_t> (channel->heldNotes.size())) : 0.0f);
}

Lanes programVoiceCount (const ModulationSourceData& data, std::int32_t) { return everyLane (countValue (data.getProgramVoiceCount())); }

struct RenamedController
{
    std::int8_t controller;
    bool bipolar;
    const char* name;
};

constexpr RenamedController renamedControllers[] = {
    { 1, false, "CC 1: JS +Y" },        { 2, false, "CC 2: JS -Y" },        { 4, false, "CC 4: Pedal" },
    { 11, false, "CC 11: Expression" }, { 64, false, "CC 64: Damper" },     { 65, false, "CC 65: Portamento" },
    { 66, false, "CC 66: Sostenuto" },  { 67, false, "CC 67: Soft Pedal" }, { 16, true, "CC 16 (+/-): Ribbon" },
};

std::string controllerName (std::int8_t controller, bool bipolar)
{
    // Number and polarity must both match: controller 16 has an entry for its bipolar form but
    // none for its unipolar one.
    for (const auto& renamed : renamedControllers)
        if (renamed.controller == controller && renamed.bipolar == bipolar)
            return renamed.name;
    return {};
}

struct ComputedEntry
{
    std::int32_t id;
    const char* name;
    ComputedModulationSource::Function function;
};

// Rows need not be in id order, since the lookup goes by id; their order decides the order in
// which the sources are added.
const ComputedEntry computedSources[] = {
    { 243, "JS X/Pitch Bend", &pitchBend },
    { 244, "Aftertouch", &aftertouch },
    { 245, "Poly Aftertouch", &polyAftertouch },
    { 246, "Gate", &channelFlag<&ChannelValuesBase::gate> },
    { 247, "Gate + Damper", &channelFlag<&ChannelValuesBase::gatePlusDamper> },
    { 248, "Note-On Trigger", &channelFlag<&ChannelValuesBase::noteOnTrigger> },
    { 249, "Note-On Trigger + Damper", &channelFlag<&ChannelValuesBase::noteOnTriggerPlusDamper> },
    { 252, "Note Number", &noteNumber },
    { 253, "Velocity", &velocity },
    { 255, "Release Velocity", &releaseVelocity },
    { 254, "Exp.Velocity", &expVelocity },
    { 250, "Program Note Count", &programNoteCount },
    { 251, "Program Voice Count", &programVoiceCount },
};

constexpr std::int8_t numControllers = 119;
// With 119 controllers the unipolar ids run from 5 to 123 and the bipolar ones from 124 to 242,
// just below the computed ids that start at 243. A different controller count would make these
// ranges overlap or leave gaps.
constexpr std::int32_t firstUnipolarId = 5;
constexpr std::int32_t firstBipolarId = 124;
} // namespace

ChannelModulationSources::ChannelModulationSources()
{
    auto add = [this] (std::int32_t id, std::unique_ptr<ModulationSource> source)
    {
        // The plain pointer must be taken before the move, which leaves the local one null. The
        // list owns the source; the table merely points to it, and the source keeps its address
        // when the list grows.
        byId[static_cast<std::size_t> (id)] = source.get();
        sources.push_back (std::move (source));
    };

    for (const bool bipolar : { false, true })
        for (std::int8_t controller = 1; controller <= numControllers; ++controller)
            add ((bipolar ? firstBipolarId : firstUnipolarId) + controller - 1,
                 std::make_unique<ModulationSourceMidiCC> (controller, bipolar, controllerName (controller, bipolar)));

    for (const auto& entry : computedSources)
        add (entry.id, std::make_unique<ComputedModulationSource> (entry.name, entry.function));
}

ModulationSource* ChannelModulationSources::find (std::int32_t id) const noexcept
{
    // The lower bound itself is excluded and the upper one included. The test comes before the
    // table access, so an id outside the range gives null without being used as an index.
    return id > firstId && id <= lastId ? byId[static_cast<std::size_t> (id)] : nullptr;
}
} // namespace Corvane
