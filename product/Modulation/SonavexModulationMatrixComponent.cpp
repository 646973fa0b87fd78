/*
 * Fills the matrix's tables of types and modulation destinations for a performance and its layers,
 * and decides which rows belong to a type. Integer type ids tie this together: the type methods
 * offer them, the destination methods file connections under them, and matchesExtraType turns them
 * into source id ranges. The performance ids used here run from 4 to 12 and the layer ids from 110
 * to 131, so a changed id has to change in all of these places.
 */
#include "product/Modulation/SonavexModulationMatrixComponent.h"

#include "common/Application/ApplicationContext.h"
#include "common/Modulation/ModulationSources.h"
#include "product/Parameter/SonavexParameterModel.h"

namespace Corvane::Sonavex
{
namespace
{
constexpr int vectorEnvelopeType = 4;
constexpr int firstPerformanceKnobType = 5;
constexpr int firstLayerKnobType = 124;
constexpr int stepSequencerLaneType = 116;
} // namespace

SonavexModulationMatrixComponent::SonavexModulationMatrixComponent (Common::ModulationManagerComponent* manager, SonavexParameterModel& model)
    : ModulationMatrixComponent (manager, model.getPerformance(), numGlobalTypes, numLayerTypes)
{
    // Called from this body because virtual calls made while the base class is still being
    // constructed would not reach the overrides of this class.
    initialise();
}

juce::String SonavexModulationMatrixComponent::sourceName (int sourceId)
{
    // A missing context or source table gives an empty name, so the knob destinations are still
    // added, only without a label.
    auto* context = getPerformanceModel().getContext();
    auto* sources = context != nullptr ? context->getModulationSources() : nullptr;
    return sources != nullptr ? sources->getSourceName (sourceId) : juce::String();
}

void SonavexModulationMatrixComponent::addGeneratorTypes()
{
    ModulationMatrixComponent::addGeneratorTypes();
    getCategoryTypes (generatorsCategory).push_back ({ "Vector Env", true, vectorEnvelopeType, 0 });
}

void SonavexModulationMatrixComponent::addModKnobTypes()
{
    auto* context = getPerformanceModel().getContext();
    auto* sources = context != nullptr ? context->getModulationSources() : nullptr;

    if (sources == nullptr)
        return;

    CommonPanel::ModulationSources::SourceList knobs;
    sources->addKnobSources (knobs, true);
    auto& types = getCategoryTypes (modKnobsCategory);

    // Entry n picks the scope: n = 2 becomes performance type 5 + 2 = 7, n = 10 becomes layer type
    // 124 + 10 - 8 = 126. The limit of 16 matters, as n = 16 would give 132, past the last layer
    // id 131. The source id is stored with the type for matching rows later.
    for (size_t n = 0; n < knobs.size() && n < 16; ++n)
    {
        const bool performanceKnob = n < 8;
        const int typeId = performanceKnob ? firstPerformanceKnobType + (int) n : firstLayerKnobType + (int) n - 8;
        types.push_back ({ knobs[n].second, performanceKnob, typeId, knobs[n].first });
    }
}

void SonavexModulationMatrixComponent::addSynthTypes()
{
    // The lanes are pushed before the base call, so they precede the common types; the generator
    // types and the destinations call the base first instead.
    auto& types = getCategoryTypes (synthCategory);
    const std::pair<const char*, int> lanes[] = { { "Master Lane", 110 }, { "Timing Lane", 111 }, { "Sample Lane", 112 }, { "Pitch Lane", 113 },
                                                  { "Shape Lane", 114 },  { "Gate Lane", 115 },   { "Step Seq Lane", 116 } };

    for (const auto& [name, typeId] : lanes)
        types.push_back ({ name, false, typeId, 0 });

    ModulationMatrixComponent::addSynthTypes();
}

void SonavexModulationMatrixComponent::addPerformanceDestinations()
{
    ModulationMatrixComponent::addPerformanceDestinations();

    // Type and source advance together: n = 1 pairs type 5 with source 259, n = 8 pairs type 12
    // with source 266.
    if (auto* knobs = getPerformanceModel().getSubsection ("Mod Knobs"))
        for (int n = 1; n <= 8; ++n)
            addGlobalDestination (firstPerformanceKnobType + n - 1, sourceName (258 + n), knobs->getConnection ("Mod Knob " + juce::String (n)));

    addVectorEnvelopeDestinations();
}

void SonavexModulationMatrixComponent::addVectorEnvelopeDestinations()
{
    auto* envelope = getPerformanceModel().getSubsection ("Vector Env");

    if (envelope == nullptr)
        return;

    // The points and segments are filed alternately, without names of their own.
    const char* const points[] = { "Vector Env Point 0", "Vector Env Point 1", "Vector Env Point 2", "Vector Env Point 3", "Vector Env Point R" };
    const char* const segments[] = { "Vector Env 0-1", "Vector Env 1-2", "Vector Env 2-3", "Vector Env 3-Lp", "Vector Env Rls" };
    const auto& parts = envelope->getSubsectionEntries();

    // Finds a connection by position: part counts the subsections, index the connections inside
    // one. Past the end of either list the result is null, so a shorter envelope is not read out
    // of bounds.
    auto connectionOf = [&] (int part, int index) -> Common::ParameterConnection*
    {
        if (part >= parts.size())
            return nullptr;

        const auto& entries = parts[part].section->getConnectionEntries();
        return index < entries.size() ? entries[index].connection : nullptr;
    };

    // Points sit at the even parts: i = 3 reads part 6, X at index 0 and Y at index 1.
    for (int i = 0; i < 5; ++i)
    {
        addGlobalDestination (vectorEnvelopeType, juce::String (points[i]) + " X", connectionOf (2 * i, 0));
        addGlobalDestination (vectorEnvelopeType, juce::String (points[i]) + " Y", connectionOf (2 * i, 1));
    }

    // Segments sit at the odd parts: i = 3 reads part 7. A loop of their own places them after all
    // the points.
    for (int i = 0; i < 5; ++i)
    {
        addGlobalDestination (vectorEnvelopeType, juce::String (segments[i]) + " Time", connectionOf (2 * i + 1, 0));
        addGlobalDestination (vectorEnvelopeType, juce::String (segments[i]) + " Note", connectionOf (2 * i + 1, 1));
        addGlobalDestination (vectorEnvelopeType, juce::String (segments[i]) + " Mult", connectionOf (2 * i + 1, 2));
    }

    const std::pair<const char*, const char*> rest[] = { { "Vector Env Repeats", "Repeats" },
                                                         { "Vector Speed Tempo", "Speed (Tempo)" },
                                                         { "Vector Speed Time", "Speed (Time)" },
                                                         { "Vector Env Volume", "Vector Volume" } };

    for (const auto& [name, parameter] : rest)
        addGlobalDestination (vectorEnvelopeType, name, envelope->getConnection (parameter));
}

void SonavexModulationMatrixComponent::addLayerDestinations (int layer)
{
    ModulationMatrixComponent::addLayerDestinations (layer);

    // Array order fixes the types: Filter LFO is 117 and Pan LFO 120, then the envelopes take 121
    // to 123. matchesExtraType ties the same numbers to sources, so reordering a list here would
    // pair names with the wrong rows.
    const char* const lfos[] = { "Filter LFO", "Amp LFO", "Pitch LFO", "Pan LFO" };
    for (int i = 0; i < 4; ++i)
        addLfoDestinations (layer, 117 + i, lfos[i]);

    const char* const envelopes[] = { "Filter Env", "Amp Env", "Pitch Env" };
    for (int i = 0; i < 3; ++i)
        addEnvelopeDestinations (layer, 121 + i, envelopes[i]);

    addWaveSequenceDestinations (layer);

    if (auto* knobs = getLayerSection (layer, { "Program", "Mod Knobs" }))
        for (int n = 1; n <= 8; ++n)
            addLayerDestination (layer, firstLayerKnobType + n - 1, sourceName (276 + n), knobs->getConnection ("Mod Knob " + juce::String (n)));
}

void SonavexModulationMatrixComponent::addWaveSequenceDestinations (int layer)
{
    // The cast gives null both for a missing section and for one of another class; such a layer
    // gets no lane destinations.
    auto* sequence = dynamic_cast<WaveSequenceParameterModel*> (getLayerSection (layer, { "Program", "Patch", "Osc", "Wave Seq" }));

    if (sequence == nullptr)
        return;

    const std::pair<const char*, const char*> master[] = { { "Master Dur. Time", "Master Duration Time" },
                                                           { "Master Dur. Note", "Master Duration Note" },
                                                           { "Master Dur. Mult", "Master Duration Note Mult" } };

    for (const auto& [name, parameter] : master)
        addLayerDestination (layer, 110, name, sequence->getConnection (parameter));

    addTimingLaneDestinations (layer, &sequence->getTimingLaneModel());
    addLaneDestinations (layer, 112, "Sample", &sequence->getSampleLaneModel(),
                         { { " Octave", " Octave" }, { " Trim", " Trim" }, { " Prob.", " Probability" } });
    addPitchLaneDestinations (layer, &sequence->getPitchLaneModel());
    addShapeLaneDestinations (layer, &sequence->getShapeLaneModel());
    addLaneDestinations (layer, 115, "Gate", &sequence->getGateLaneModel(), { { " Length", " Gate Length" }, { " Prob.", " Probability" } });
    addStepSequencerLaneDestinations (layer, "Step Seq", &sequence->getStepSequencerLaneModel());
}

bool SonavexModulationMatrixComponent::matchesExtraType (Common::ModulationMatrixRowComponent& row, int, int typeId, int typeArgument)
{
    // The end is exclusive, so a single source is asked for as id to id + 1. Scope is not needed,
    // since the performance and layer ids tested here do not overlap.
    auto usesRange = [&row] (int first, int end) { return row.usesSourceInRange ({ first, end }); };

    if (typeId == vectorEnvelopeType)
        return usesRange (439, 443);

    if ((typeId >= firstPerformanceKnobType && typeId < firstPerformanceKnobType + 8) || (typeId >= firstLayerKnobType && typeId < firstLayerKnobType + 8))
        return usesRange (typeArgument, typeArgument + 1);

    // Takes in both the lane source 835 and its pulse 839, hence the end of 840.
    if (typeId == stepSequencerLaneType)
        return usesRange (835, 840);

    // The LFO sources lie four apart: type 117 gives 4 * 117 + 251 = 719, the Filter LFO, and 120
    // gives 731, the Pan LFO.
    if (typeId >= 117 && typeId <= 120)
        return usesRange (4 * typeId + 251, 4 * typeId + 252);

    // These need a table because their sources follow no even step: 831, the amp envelope, falls
    // between types whose sources are 711 and 715.
    const std::pair<int, int> envelopes[] = { { 121, 711 }, { 122, 831 }, { 123, 715 } };

    for (const auto& [type, source] : envelopes)
        if (typeId == type)
            return usesRange (source, source + 1);

    return false;
}
} // namespace Corvane::Sonavex
