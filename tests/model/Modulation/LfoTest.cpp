/*
 * Checks a low-frequency oscillator from its phase counter up to its stored form, then its
 * waveform functions and tables on their own. The fixture starts lane 0 on a block and steps it
 * one evaluation at a time, so phase, delay and fade carry over from tick to tick until the next
 * start. The waveform cases skip the oscillator and write phase, previous phase, seeds and level
 * into a block by hand. A full cycle is 2^31 phase units, and 750 ticks make one second.
 */
#include "FakeModulationData.h"

#include "Catalogue/Modulation/ExponentialModulationIntensityParameterDescriptor.h"
#include "Catalogue/Modulation/FrequencyParamDescriptor.h"
#include "Catalogue/Modulation/LfoWaveformTables.h"
#include "Catalogue/ModulatorDescriptors.h"
#include "Modulation/LFO/LFO.h"
#include "Modulation/LFO/LfoWaveforms.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"

#include <gtest/gtest.h>

#include <cmath>

namespace CorvaneTest
{
namespace
{
constexpr double twoTo31 = 2147483648.0;

/** A common-scope LFO on channel data, started on lane 0. */
struct Lfo : ::testing::Test
{
    void set (ParameterBase& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }
    // Has to run before tick(), since block is null until then, and again after a change to a
    // setting that acts at the start, such as delay or start phase. The start already computes an
    // output, which the shape test reads without any tick.
    void start()
    {
        block = static_cast<LfoSubRateParams*> (lfo.createSubRateParams (storage.bytes));
        lfo.startLane (channel, *block, 0);
    }
    float tick()
    {
        lfo.process (channel, *block, laneZero);
        return block->outputs[0].value[0];
    }

    FakeChannel channel;
    LFO lfo { nullptr, 1, false };
    // Holds the memory that block points into, so the pointer is good only as long as the fixture.
    BlockStorage storage;
    LfoSubRateParams* block = nullptr;
};
} // namespace

TEST_F (Lfo, TwoHertzWrapsOnTheThreeHundredSeventySixthEvaluation)
{
    start();
    int wrappedAt = 0;
    for (int i = 1; i <= 400 && wrappedAt == 0; ++i)
    {
        tick();
        if (block->wrapped[0] != 0)
            wrappedAt = i;
    }
    // At 750 ticks a second, 2 Hz needs 375 ticks a cycle, but the step of 5726623 is rounded
    // down: 375 steps reach 2147483625, 23 units short of 2^31, so the wrap falls on the next
    // tick.
    EXPECT_EQ (wrappedAt, 376);
    EXPECT_EQ (block->phase[0], 376u * 5726623u - 2147483648u);
}

TEST_F (Lfo, TempoSyncedQuarterNoteStaysLockedToTheClock)
{
    set (lfo.getMidiSync().getTempoSyncParameter(), 1);
    // 120 BPM: 48 MIDI clocks a second, 0.064 a tick.
    channel.clockAdvance = 274877907u;
    start();
    // The exact phase step is 274877907 / 48 = 5726623.0625. Dropping the fraction each tick would
    // lose 625 units over 10000 ticks, far beyond the tolerance of 4, so the run is long enough to
    // expose any drift.
    const int ticks = 10000;
    for (int i = 0; i < ticks; ++i)
        tick();
    const long double clocks = static_cast<long double> (channel.clockAdvance) * ticks / 4294967296.0L;
    const long double cycles = clocks / 24.0L;
    const auto expected = static_cast<double> ((cycles - std::floor (cycles)) * twoTo31);
    EXPECT_NEAR (static_cast<double> (block->phase[0]), expected, 4.0);
}

TEST_F (Lfo, PitchLfoFrequencyBendsTheSyncedNoteLengthToItsEnds)
{
    set (lfo.getMidiSync().getTempoSyncParameter(), 1);
    lfo.incrementUseCount();
    channel.hasModifiers = true;
    channel.clockAdvance = 1ull << 32; // one MIDI clock a tick

    // A quarter note is 24 clocks. Full shift up shortens the cycle to 2 clocks and full shift
    // down stretches it to 384, so at one clock a tick the phase moves by 1/2, 1/384 or 1/24 of a
    // cycle.
    const struct { float shift; double clocksPerCycle; } cases[] { { 1.0f, 2.0 }, { -1.0f, 384.0 }, { 0.0f, 24.0 } };
    for (const auto& c : cases)
    {
        channel.modifiers.pitchLfoFrequency = c.shift;
        start();
        // Taken after the start, so that only the advance of one tick is compared and the starting
        // phase does not matter.
        const auto before = block->phase[0];
        tick();
        // The cycle fraction is taken in single precision.
        const auto expected = static_cast<std::uint32_t> (static_cast<double> (static_cast<float> (1.0 / c.clocksPerCycle)) * twoTo31);
        EXPECT_EQ (block->phase[0] - before, expected) << c.shift;
    }
    lfo.decrementUseCount();
    EXPECT_EQ (lfo.getPitchLfoFrequencyUsers(), 0);
}

TEST_F (Lfo, DelayHoldsTheLaneSilentAndFadeRampsItIn)
{
    // With the square at +1 for the whole test, the output is the delay and fade gain itself.
    set (lfo.getWaveformParameter(), 3); // square: +1 in the first half
    set (lfo.getDelayParameter(), 3);
    start();
    EXPECT_EQ (tick(), 0.0f);
    EXPECT_EQ (tick(), 0.0f);
    EXPECT_EQ (tick(), 1.0f);

    // A delay of 1 leaves no silent tick, so the fade shows from the first one. Over 10 ticks it
    // adds 0.1 each time: 0.1 on the first, 0.9 on the ninth, and from the tenth on it stays at
    // exactly 1.
    set (lfo.getDelayParameter(), 1);
    set (lfo.getFadeParameter(), 10);
    start();
    std::vector<float> levels;
    for (int i = 0; i < 11; ++i)
        levels.push_back (tick());
    EXPECT_NEAR (levels[0], 0.1f, 1e-6f);
    EXPECT_NEAR (levels[8], 0.9f, 1e-5f);
    EXPECT_EQ (levels[9], 1.0f);
    EXPECT_EQ (levels[10], 1.0f);
}

TEST_F (Lfo, ShapeBendsTheTriangleByItsMode)
{
    set (lfo.getShapeParameter(), 100);
    set (lfo.getShapeModeParameter(), 1);
    start();
    EXPECT_FLOAT_EQ (block->outputs[0].value[0], 0.5f); // asymmetric: the zero crossing moves up

    set (lfo.getShapeModeParameter(), 0);
    set (lfo.getStartPhaseParameter(), 15); // 1/24 of the cycle: the triangle is at 1/6
    start();
    const float v = block->outputs[0].value[0];
    // The symmetric bend is v + v * (1 - v), which leaves 0 and 1 in place. For v = 1/6 it gives
    // 1/6 + 5/36 = 11/36, about 0.3056.
    EXPECT_NEAR (v, 0.1666667f + 0.1666667f * (1.0f - 0.1666667f), 1e-5f);
}

TEST_F (Lfo, RandomWaveformsDisableTheStartPhase)
{
    set (lfo.getWaveformParameter(), 13);
    EXPECT_FALSE (lfo.getStartPhaseParameter().isEnabled());
    EXPECT_FALSE (lfo.getStartPhaseRandomParameter().isEnabled());
    set (lfo.getWaveformParameter(), 4);
    EXPECT_TRUE (lfo.getStartPhaseRandomParameter().isEnabled());
    EXPECT_TRUE (lfo.getStartPhaseParameter().isEnabled());
    // A random start phase overrides the fixed one, so the fixed one is disabled even for a
    // waveform that has a start phase.
    set (lfo.getStartPhaseRandomParameter(), 1);
    EXPECT_FALSE (lfo.getStartPhaseParameter().isEnabled());
}

TEST_F (Lfo, StoredFormKeepsTheSettingsAndOldSoundsReadAsymmetric)
{
    EXPECT_EQ (lfo.getShapeModeParameter().getStoredInt(), 0);
    set (lfo.getWaveformParameter(), 7);
    set (lfo.getFrequencyParameter(), 1500);
    set (lfo.getDelayParameter(), 750);
    set (lfo.getMidiSync().getNoteLengthParameter(), 9);

    ZubiProtocolMessage::LFO message;
    lfo.writeToMessage (message);
    EXPECT_FLOAT_EQ (message.frequency_hz().value(), 1.5f);
    // The delay parameter counts ticks, the message holds seconds: 750 / 750 = 1.0.
    EXPECT_FLOAT_EQ (message.delay_secs().value(), 1.0f);
    EXPECT_EQ (message.shape_mode().value(), ZubiProtocolMessage::LFO::SHAPE_MODE_SYMMETRIC);
    EXPECT_FALSE (message.has_sync_notes());

    LFO voiceLfo { nullptr, 1, true };
    voiceLfo.readFromMessage (message);
    EXPECT_EQ (voiceLfo.getWaveformParameter().getStoredInt(), 7);
    EXPECT_EQ (voiceLfo.getFrequencyParameter().getStoredInt(), 1500);
    EXPECT_EQ (voiceLfo.getDelayParameter().getStoredInt(), 750);
    EXPECT_EQ (voiceLfo.getMidiSync().getNoteLengthParameter().getStoredInt(), 9);
    EXPECT_EQ (voiceLfo.getShapeModeParameter().getStoredInt(), 0);

    // A message without a shape mode reads as asymmetric, although a new oscillator starts out
    // symmetric. The target holds 0 at this point, so the 1 must come from the read and not from a
    // value left alone.
    message.clear_shape_mode();
    voiceLfo.readFromMessage (message);
    EXPECT_EQ (voiceLfo.getShapeModeParameter().getStoredInt(), 1);
    EXPECT_EQ (voiceLfo.getShapeModeParameter().getTextForValue (voiceLfo.getShapeModeParameter().getValue()), "Asymmetric");
}

TEST_F (Lfo, FrequencyTaperAndIntensityTexts)
{
    auto& frequency = ModulatorDescriptors::lfoFrequency();
    EXPECT_EQ (frequency.getControlTaper()->getValueForPosition (0.35f, 1.0f, nullptr).toInt(), 1500);
    const auto* intensity = frequency.getModulationIntensityDescriptor();
    ASSERT_NE (intensity, nullptr);
    // An intensity of 1000 means one doubling of the frequency, and the text shows the resulting
    // factor rather than the number.
    EXPECT_EQ (intensity->convertValueToText (Value::makeInt (1000)), "x2.0000");
    EXPECT_EQ (intensity->convertTextToValue ("x2").toInt(), 1000);
}

//==============================================================================
namespace
{
// Builds the block inside the caller's storage, which must outlive the returned reference. The
// four lanes get the same phases, so reading lane 0 is enough.
LfoSubRateParams& blockAt (BlockStorage& storage, std::uint32_t phase, std::uint32_t previous)
{
    auto* block = new (storage.bytes) LfoSubRateParams();
    block->phase = { phase, phase, phase, phase };
    block->previousPhase = { previous, previous, previous, previous };
    return *block;
}
} // namespace

TEST (LfoWaveformsTest, ValuesAndStepsAtTheirEdges)
{
    // The last phase before the wrap. Going from here to 0 is how the cases below cross the end of
    // a cycle.
    constexpr std::uint32_t end = 0x7fffffffu;
    // The step column is the jump since the previous phase, clamped to -1..1. Saw down goes from
    // about -1 to 1 at the wrap, a jump of 2 that is reported as 1; the stepped shape 10 goes from
    // -1/3 to 1/3 and reports the full 2/3. Its edge lies at a third of the cycle, 2^31 / 3
    // rounded down to 715827882, and the row one unit earlier still gives -1/3 without a step.
    const struct { std::int32_t waveform; std::uint32_t phase, previous; float value, step; } cases[] {
        { 0, 0, 0, 0.0f, 0.0f },                     // triangle starts at 0
        { 0, 1u << 29, 0, 1.0f, 0.0f },              // and peaks at a quarter
        { 4, 0, 0, 0.0f, 0.0f },                     // sine starts at 0
        { 4, 1u << 29, 0, 1.0f, 0.0f },
        { 1, 0, end, 1.0f, 1.0f },                   // saw down reports the wrap as +1
        { 1, 1u << 30, 1u << 29, 0.0f, 0.0f },
        { 2, 0, end, -1.0f, -1.0f },                 // saw up: -1
        { 3, 1u << 30, (1u << 30) - 1, -1.0f, -1.0f },
        { 3, 0, end, 1.0f, 1.0f },
        { 8, 0, 0, -1.0f, 0.0f },                    // exponential saw up from -1 ...
        { 10, 715827882u, 715827881u, 1.0f / 3.0f, 2.0f / 3.0f },
        { 10, 715827881u, 715827881u, -1.0f / 3.0f, 0.0f },
        { 12, 0, 0, 1.0f, 0.0f },
        { 11, 3u << 29, (3u << 29) - 1, -1.0f, -2.0f / 3.0f },
    };
    for (const auto& c : cases)
    {
        BlockStorage storage;
        auto& block = blockAt (storage, c.phase, c.previous);
        LfoWaveforms::Lanes value {}, step {};
        LfoWaveforms::compute (c.waveform, block, allLanes, value, step);
        EXPECT_NEAR (value[0], c.value, 1e-5f) << c.waveform << " at " << c.phase;
        EXPECT_NEAR (step[0], c.step, 1e-5f) << c.waveform << " at " << c.phase;
    }
    BlockStorage storage;
    auto& block = blockAt (storage, end, end);
    LfoWaveforms::Lanes value {}, step {};
    LfoWaveforms::compute (8, block, allLanes, value, step);
    EXPECT_NEAR (value[0], 1.0f, 1e-3f); // ... to +1 just before the wrap
}

TEST (LfoWaveformsTest, EachLaneFollowsItsOwnPhase)
{
    // Lanes at different places in the cycle, stepping across edges of the stepped and table shapes.
    const std::array<std::uint32_t, 4> phases { 5u, 715827882u, 1u << 30, 0x7fffffffu };
    const std::array<std::uint32_t, 4> previous { 0x7ffffff0u, 715827881u, 123456789u, 1u << 30 };
    // Waveform 13 stays out because its value depends on seeds and level, not on the phase alone.
    for (std::int32_t waveform = 0; waveform < 13; ++waveform)
    {
        BlockStorage storage;
        auto& block = blockAt (storage, 0, 0);
        block.phase = phases;
        block.previousPhase = previous;
        LfoWaveforms::Lanes value {}, step {};
        LfoWaveforms::compute (waveform, block, allLanes, value, step);
        for (std::size_t i = 0; i < 4; ++i)
        {
            BlockStorage aloneStorage;
            auto& alone = blockAt (aloneStorage, phases[i], previous[i]);
            LfoWaveforms::Lanes aloneValue {}, aloneStep {};
            LfoWaveforms::compute (waveform, alone, allLanes, aloneValue, aloneStep);
            // Compared exactly, since a lane must compute the same result whatever its neighbours
            // hold; a tolerance could hide one lane leaking into another.
            EXPECT_EQ (value[i], aloneValue[0]) << "waveform " << waveform << " lane " << i;
            EXPECT_EQ (step[i], aloneStep[0]) << "waveform " << waveform << " lane " << i;
        }
    }
}

TEST (LfoWaveformsTest, SampleAndHoldDrawsOnlyAtTheWrapButStepsEveryEvaluation)
{
    BlockStorage storage;
    auto& block = blockAt (storage, 100, 50);
    block.laneSeeds = { 1, 2, 3, 4 };
    block.level = { 0.25f, 0.25f, 0.25f, 0.25f };
    LfoWaveforms::Lanes value {}, step {};
    LfoWaveforms::compute (13, block, laneZero, value, step);
    EXPECT_EQ (value[0], 0.25f);
    EXPECT_EQ (step[0], 0.0f);
    EXPECT_EQ (block.laneSeeds[0], ModulatorBaseSubRateParams::nextRandom (1));
    EXPECT_EQ (block.laneSeeds[1], 2u); // outside the mask the generator stands still

    block.wrapped = { -1, 0, 0, 0 };
    LfoWaveforms::compute (13, block, laneZero, value, step);
    // Two advances from seed 1: the first evaluation moved the generator on without using the
    // number, the second drew at the wrap. Counting one advance per draw would give a different
    // value.
    const auto seed = ModulatorBaseSubRateParams::nextRandom (ModulatorBaseSubRateParams::nextRandom (1));
    EXPECT_EQ (value[0], ModulatorBaseSubRateParams::toBipolar (seed));
    EXPECT_FLOAT_EQ (step[0], std::clamp (value[0] - 0.25f, -1.0f, 1.0f));
}

TEST (LfoWaveformsTest, TablesMatchTheirDefinitions)
{
    const auto& factors = LfoWaveformTables::randomTimeFactors();
    EXPECT_EQ (factors[0], 2048);
    EXPECT_EQ (factors[32], 4096);
    EXPECT_EQ (factors[64], 8192);
    EXPECT_EQ (factors[96], 16384);
    // The factors double every 32 entries, so entry 127 is 2048 * 2^(127/32) = 32065.85, cut to
    // 32065.
    EXPECT_EQ (factors[127], 32065);

    const auto& sine = LfoWaveformTables::sine();
    for (std::size_t k = 0; k < 128; ++k)
        EXPECT_NEAR (sine[k], std::sin (2.0 * 3.14159265358979323846 * k / 128.0), 1e-6) << k;
    // Two extra entries repeat the start, so reading just past the last of the 128 points carries
    // on into the next cycle.
    EXPECT_EQ (sine[128], sine[0]);
    EXPECT_EQ (sine[129], sine[1]);

    const auto& up = LfoWaveformTables::exponentialSawUp();
    // Divides by 127 rather than 128 so that the last entry reaches +1.
    for (std::size_t k = 0; k < 128; ++k)
        EXPECT_NEAR (up[k], 2.0 * (k / 127.0) * (k / 127.0) - 1.0, 2e-4) << k;
    const auto& down = LfoWaveformTables::exponentialSawDown();
    const auto& triangle = LfoWaveformTables::exponentialTriangle();
    for (std::size_t j = 0; j < 64; ++j)
    {
        EXPECT_EQ (down[j], up[127 - j]);
        // The rise takes every even entry of the saw, 0 to 126, and the fall takes the odd ones
        // back from 127 to 1, so the peak of +1 sits at entry 64.
        EXPECT_EQ (triangle[j], up[2 * j]);
        EXPECT_EQ (triangle[64 + j], up[127 - 2 * j]);
    }
    EXPECT_NEAR (LfoWaveformTables::guitar()[85], 0.98845f, 1e-6f);
}
} // namespace CorvaneTest
