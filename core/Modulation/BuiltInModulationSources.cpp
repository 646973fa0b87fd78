/*
 * Computes modulation values that depend on no single channel, such as tempo, note and voice
 * counts, legato state and the performance's vector envelope and physics outputs. The value
 * functions keep no state and read what they need from the data passed in. The constructor ties
 * them to named sources, and an id lookup hands out those sources that resolve alike in every
 * context.
 */
#include "Modulation/BuiltInModulationSources.h"

#include "Modulation/ModulationCurves.h"

namespace Corvane
{
namespace
{
using Lanes = ModulationSource::Lanes;

Lanes tempoValue (const ModulationSourceData& data, std::int32_t) { return everyLane (data.getSyncTempo()); }

Lanes performanceNoteCountValue (const ModulationSourceData& data, std::int32_t)
{
    return everyLane (data.getPerformance() != nullptr ? countValue (data.getPerformanceNoteCount()) : 0.0f);
}

Lanes performanceVoiceCountValue (const ModulationSourceData& data, std::int32_t)
{
    return everyLane (data.getPerformance() != nullptr ? countValue (data.getPerformanceVoiceCount()) : 0.0f);
}

Lanes polyLegatoValue (const ModulationSourceData& data, std::int32_t)
{
    Lanes lanes {};
    // Without voice data the lanes stay at 0, so nothing counts as legato.
    if (const auto* voice = data.getVoiceData())
        for (std::size_t lane = 0; lane < 4; ++lane)
            lanes[lane] = voice->legatoMask[lane] != 0 ? 1.0f : 0.0f;
    return lanes;
}

Lanes patchVoiceCountValue (const ModulationSourceData& data, std::int32_t) { return everyLane (countValue (data.getPatchVoiceCount())); }

Lanes vectorEGValue (const ModulationSourceData& data, std::int32_t output)
{
    if (output < 0 || output > 3)
        return {};
    // A voice reads its own envelope outputs, which can differ by lane; without a voice the pool's
    // output stands in.
    if (const auto* voice = data.getVoiceData())
        return voice->vectorEGOutputs[static_cast<std::size_t> (output)];
    return data.getVectorEGPoolOutput (output);
}

Lanes orreryPhysicsValue (const ModulationSourceData& data, std::int32_t output)
{
    return output >= 0 && output <= 3 ? data.getPhysicsOutput (output) : Lanes {};
}
} // namespace

// The four suffixes of a multi-output source match the outputs 0..3 that its value function
// accepts; other outputs read as zeros.
BuiltInModulationSources::BuiltInModulationSources()
    : tempo ("Tempo", &tempoValue),
      performanceNoteCount ("Performance Note Count", &performanceNoteCountValue),
      performanceVoiceCount ("Performance Voice Count", &performanceVoiceCountValue),
      polyLegato ("Poly Legato", &polyLegatoValue),
      patchVoiceCount ("Patch Voice Count", &patchVoiceCountValue),
      performanceVectorEG ("Performance Vector EG", &vectorEGValue, { " X+", " X-", " Y+", " Y-" }),
      performanceOrreryPhysics ("Performance Orrery Physics", &orreryPhysicsValue, { " X", " Y", " R", " Theta" })
{
}

ModulationSource* BuiltInModulationSources::find (std::int32_t id) noexcept
{
    switch (id)
    {
        case 0: return &off;
        case 1: return &tempo;
        case 2: return &performanceNoteCount;
        case 3: return &performanceVoiceCount;
        case 309: return &polyLegato;
        // Ids 310 and 439 to 446 also end here, although their sources are members, because the
        // voice or performance context answers them.
        default: return nullptr;
    }
}
} // namespace Corvane
