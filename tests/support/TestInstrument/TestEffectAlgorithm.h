#pragma once

#include "ParameterRow.h"

#include "Mixer/EffectAlgorithmBase.h"

namespace Corvane::TestInstrument
{
/** One effect type of the catalogue on the test instrument: its index and name (the catalogue's
    identifier follows from the index), its parameters from one row table, the bypass kernel for
    its audio and no cost. */
class TestEffectAlgorithm : public EffectAlgorithmBase
{
public:
    /** The type of `index` named `name` with the parameters of `rows` (which outlive it). */
    TestEffectAlgorithm (std::int32_t index, const char* name, const RowTable& rows);

    /** A `TestEffect` with "Enable" and a unipolar "Wet/Dry" at 50. */
    std::unique_ptr<EffectBase> createEffect (const EffectSlotConfiguration& configuration, DynamicInsertEffect* owner) const override;
    /** A bypass DSP: the audio passes through. */
    EffectDspBase* constructDsp (void* storage) const override;
    /** The bypass's block. */
    EffectBaseAudioRateParams* constructAudioRateParams (void* storage) const override;
    /** The type index. */
    std::int32_t getAlgorithmType() const override { return index; }
    /** The type's name. */
    const char* getName() const override { return name; }
    /** 48, the bypass's block. */
    std::int32_t getAudioRateParamsSize() const override { return 48; }
    /** 0. */
    std::int32_t getFixedMixerCost() const override { return 0; }
    /** 0. */
    std::int32_t getDelayMemoryWords() const override { return 0; }

    /** The rows of the type's parameter object. */
    const RowTable& getRows() const noexcept { return rows; }

    /** Registers one algorithm for every type of the effect-type tables, in table order, after
        "Off"; a type already registered is left alone. */
    static void registerAll();

private:
    std::int32_t index;
    const char* name;
    const RowTable& rows;
};
} // namespace Corvane::TestInstrument
