#pragma once

#include "common/Modulation/ModulationMatrixComponent.h"

namespace Corvane::Sonavex
{
class SonavexParameterModel;

/** The product's modulation matrix: the vector envelope, the mod knobs, the LFOs, the envelopes
    and the wave-sequence lanes as destinations and types beside the common ones. The product's
    editor builds no matrix view; these tables serve wherever one is built. */
class SonavexModulationMatrixComponent : public Common::ModulationMatrixComponent
{
public:
    /** The global type ids: 1 to 12. */
    static constexpr int numGlobalTypes = 13;
    /** The layer type ids: 100 to 131. */
    static constexpr int numLayerTypes = 32;

    /** The matrix over the model's current performance; manager may be null. */
    SonavexModulationMatrixComponent (Common::ModulationManagerComponent* manager, SonavexParameterModel& model);

    /** 121: the envelope types coincide with the envelope destination lists. */
    int getGeneratorTypeBase() override { return 121; }
    /** 117: the LFO types coincide with the LFO destination lists. */
    int getSourceTypeBase() override { return 117; }
    /** "Pitch". */
    juce::String getPitchSectionName() override { return "Pitch"; }
    /** The common generator types, then "Vector Env". */
    void addGeneratorTypes() override;
    /** The eight performance knobs (types 5 to 12) and the eight layer knobs (types 124 to 131). */
    void addModKnobTypes() override;
    /** The seven wave-sequence lanes, then the common synth types. */
    void addSynthTypes() override;
    /** The common destinations, the performance mod knobs and the vector envelope. */
    void addPerformanceDestinations() override;
    /** The common destinations, the LFOs, envelopes, wave-sequence lanes and the layer mod knobs. */
    void addLayerDestinations (int layer) override;
    /** Rows by their source: vector envelope, mod knobs, step sequencer, LFOs and envelopes. */
    bool matchesExtraType (Common::ModulationMatrixRowComponent& row, int scope, int typeId, int typeArgument) override;

private:
    void addVectorEnvelopeDestinations();
    void addWaveSequenceDestinations (int layer);
    juce::String sourceName (int sourceId);
};
} // namespace Corvane::Sonavex
