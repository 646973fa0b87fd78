/*
 * Checks where a modulated value lands on its control's travel, once for a time and once for an
 * LFO rate. Each test builds a RoutedParameter on a catalogue entry, adds one routing and asks the
 * descriptor for the position in one lane after another. The routing's four outputs are set by the
 * test, so one routing covers a rise, a fall, no change and one special case.
 */
#include "Catalogue/ModulatorDescriptors.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Catalogue/Modulation/FrequencyParamDescriptor.h"
#include "Parameter/IntParameter.h"
#include "Parameter/ModulationBase.h"
#include "Catalogue/Sequencing/RhythmicStepGeneratorDurationParameterDescriptor.h"

#include <gtest/gtest.h>

using namespace Corvane;

namespace
{
/** A routing whose source gives a fixed output per lane. */
class FixedOutputRouting : public ModulationBase
{
public:
    using ModulationBase::ModulationBase;
    Float4 output {};
    Float4 getSourceOutput (const SoundingVoiceVector*) const override { return output; }
};

/** An int parameter on a catalogue entry whose routings are FixedOutputRoutings. */
class RoutedParameter : public IntParameter
{
public:
    RoutedParameter (ParameterDescriptor& descriptor, std::int32_t value) { initialise ("Param", &descriptor, Value::makeInt (value), 1); }

    // Builds the type that addRouting casts to; with another type the reference cast there would
    // throw std::bad_cast.
    ServerObject* createChild (std::int32_t index) override { return new FixedOutputRouting (getChildNameForIndex (index), *this); }

    void addRouting (std::int32_t intensity, Float4 output)
    {
        const auto index = getNumChildren();
        ASSERT_EQ (createChildren (index, 1, ChangeType::direct), 1);
        auto& r = dynamic_cast<FixedOutputRouting&> (*getRouting (index));
        r.getSourceParameter().setValue (Value::makeInt (1), ChangeType::direct);
        r.getIntensityParameter().setValue (Value::makeInt (intensity), ChangeType::direct);
        r.output = output;
    }
};

const SoundingVoiceVector* someVoices()
{
    // FixedOutputRouting ignores its voices argument, so this address is only a non-null token and
    // must not be read through.
    static int placeholder = 0;
    return reinterpret_cast<const SoundingVoiceVector*> (&placeholder);
}
} // namespace

TEST (ModulatedControlPosition, TimesFollowTheirDoublingsOnTheirTaper)
{
    auto& stepTime = WaveSequencingDescriptors::stepTime();
    RoutedParameter time (stepTime, 750);
    // An intensity of 100 with a full source output is one doubling up, or down with a negative output.
    time.addRouting (100, { 1.0f, -1.0f, 0.0f, 0.5f });

    // Comparing with the position of the expected time keeps the taper's own numbers out of the
    // test.
    EXPECT_FLOAT_EQ (stepTime.getModulatedControlPosition (time, someVoices(), 0), stepTime.getControlPosition (Value::makeInt (1500)));
    EXPECT_FLOAT_EQ (stepTime.getModulatedControlPosition (time, someVoices(), 1), stepTime.getControlPosition (Value::makeInt (375)));
    EXPECT_FLOAT_EQ (stepTime.getModulatedControlPosition (time, someVoices(), 2), stepTime.getControlPosition (Value::makeInt (750)));
    // 750 times the square root of 2 is 1060.66, which becomes 1061.
    EXPECT_FLOAT_EQ (stepTime.getModulatedControlPosition (time, someVoices(), 3), stepTime.getControlPosition (Value::makeInt (1061))) << "half a doubling, rounded to a quantum";
}

TEST (ModulatedControlPosition, LfoRatesMoveByOctaves)
{
    auto& lfo = ModulatorDescriptors::lfoFrequency();
    RoutedParameter rate (lfo, 2000);
    rate.addRouting (1000, { 1.0f, -1.0f, 0.0f, 20.0f });

    // An intensity of 1000 is one octave, so 2000 becomes 4000. That lies 1000 steps into a
    // stretch of 1200 steps that starts at position 0.5.
    EXPECT_NEAR (lfo.getModulatedControlPosition (rate, someVoices(), 0), 0.5f + 0.1f * 1000.0f / 1200.0f, 1e-4f);
    EXPECT_NEAR (lfo.getModulatedControlPosition (rate, someVoices(), 1), 0.3f, 1e-4f);
    EXPECT_NEAR (lfo.getModulatedControlPosition (rate, someVoices(), 2), 0.4f, 1e-4f);
    // Twenty octaves above 2000 is far past the top of the range.
    EXPECT_FLOAT_EQ (lfo.getModulatedControlPosition (rate, someVoices(), 3), 1.0f) << "clamped at 32 Hz";
}
