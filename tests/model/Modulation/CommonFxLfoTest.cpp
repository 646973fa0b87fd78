/*
 * Checks how an effect LFO turns its settings into an oscillator increment, a carried residue and
 * a reset flag. The fixture builds a Performance whose first modulator is a number generator,
 * activates the modulator list and hands the same voices and clock to computeRate in the tests.
 * The rate structure persists between calls, so the fraction lost in one tick can be made up in
 * later ones. Tests that change the source level go through sourceTo, which also runs a sub-rate
 * update before the next computeRate.
 */
#include "LiveTree.h"
#include "NoCostPeers.h"

#include "Modulation/CommonFxLfo/CommonFxLfo.h"
#include "Modulation/CommonModulatorList.h"
#include "Modulation/DynamicCommonModulator.h"
#include "Modulation/Modulation.h"
#include "Modulation/NumberGenerator/NumberGenerator.h"
#include "Performance/Performance.h"
#include "Voice/SoundingVoiceVector.h"

#include <gtest/gtest.h>

#include <cmath>

namespace CorvaneTest
{
namespace
{
struct LfoVoices : SoundingVoiceVector
{
    explicit LfoVoices (Performance& owner) : performance (owner) {}
    Performance* getPerformance() const override { return &performance; }
    // Held by reference, so the performance must outlive the voices; the fixture declares it first
    // for that reason.
    Performance& performance;
};

struct EffectLfo : ::testing::Test
{
    EffectLfo()
    {
        // The modulator gets its type and the tempo routing its source before activate runs, so
        // the list is activated with its final setup. Source 311 is the number generator's output,
        // which the reset test selects as well.
        performance.getModulators().createChildren (0, 1, ChangeType::direct);
        holder().getTypeParameter().setValue (Value::makeInt (DynamicModulator::numberGeneratorType), ChangeType::direct);
        auto& tempo = performance.getTempo();
        tempo.createChildren (0, 1, ChangeType::direct);
        dynamic_cast<Modulation&> (*tempo.getRouting (0)).getSourceSelector().setValue (Value::makeInt (311), ChangeType::direct);
        performance.getModulators().activate (voices, ledger, ticks);
    }
    // The destructor body runs before the members are destroyed, so the list is deactivated while
    // the voices, ledger and tick counter given to activate still exist.
    ~EffectLfo() override { performance.getModulators().deactivate(); }

    DynamicCommonModulator& holder() { return dynamic_cast<DynamicCommonModulator&> (*performance.getModulators().getHolder (0)); }
    void sourceTo (std::int32_t value)
    {
        dynamic_cast<NumberGenerator&> (*holder().getTypedObject()).getValueParameter().setValue (Value::makeInt (value), ChangeType::direct);
        // The counter handed to activate moves on first, so the update that carries the new value
        // runs under a new tick number.
        ++ticks;
        performance.getModulators().updateSubRate();
    }
    void set (IntParameter& parameter, std::int32_t value) { parameter.setValue (Value::makeInt (value), ChangeType::direct); }
    // The cycles the effect's oscillator runs over `n` ticks of 64 samples.
    double cyclesOver (int n)
    {
        // A full cycle is 2^32 phase units and the increment applies per sample. At 2 Hz and 48
        // kHz the increment is about 178957, which makes 64 samples roughly 0.00267 cycles.
        double cycles = 0.0;
        for (int i = 0; i < n; ++i)
        {
            lfo.computeRate (voices, clock, rate);
            cycles += static_cast<double> (rate.increment) * 64.0 / 4294967296.0;
        }
        return cycles;
    }

    // Members are constructed in this order and destroyed in reverse: product precedes
    // performance, peers precedes ledger, and performance precedes the voices and the LFO that
    // point to it.
    TestProductContext product;
    Performance performance { "Performance", product };
    NoCostPeers peers;
    SystemCost ledger { 4000000, 2, peers };
    std::atomic<std::int32_t> ticks { 100 };
    LfoVoices voices { performance };
    CommonFxLfo lfo { 0, &performance };
    MidiSyncManager::SyncPosition clock;
    EffectLfoRate rate;
};
} // namespace

TEST_F (EffectLfo, FreeRunningIncrementIsTheFrequencyInCyclesPerSample)
{
    lfo.computeRate (voices, clock, rate);
    // 89478.484 is 2^32 / 48000, the increment for 1 Hz. A new LFO runs at 0.7 Hz, giving 62634.9,
    // which the cast truncates to 62634. Free running drops that fraction, hence the zero residue.
    EXPECT_EQ (rate.increment, static_cast<std::int32_t> (0.7 * 89478.484));
    EXPECT_EQ (rate.residue, 0.0);
    EXPECT_EQ (rate.reset, 0);
}

TEST_F (EffectLfo, TempoSyncedRatesStayLocked)
{
    struct Case
    {
        // The tempo is given in hundredths of a BPM, so 12000 means 120 BPM.
        std::int32_t sync, bpm, note, times;
        double hertz;
    };
    // 120 BPM: "1/4" is 2 Hz; "1/8" four times is a half note, 1 Hz; 90 BPM "1/4 dotted" is 1 Hz.
    for (const auto& c : { Case { CommonFxLfo::ownTempo, 12000, 12, 1, 2.0 }, Case { CommonFxLfo::ownTempo, 12000, 9, 4, 1.0 },
                           Case { CommonFxLfo::ownTempo, 9000, 14, 1, 1.0 } })
    {
        SCOPED_TRACE (c.note);
        set (lfo.getTempoSync(), c.sync);
        set (lfo.getBpm(), c.bpm);
        set (lfo.getBaseNote(), c.note);
        set (lfo.getTimes(), c.times);
        // Clears the residue of the previous case, which would otherwise leak into this count.
        rate = {};
        // 10,000 ticks: 13.33 s; the residue keeps the cycles within one tick's step of exact.
        const auto cycles = cyclesOver (10000);
        // There are 750 ticks of 64 samples in a second, so 2 Hz gives 26.67 cycles. Truncating
        // the increment without a carry would lose about 1.4e-4 cycles over this run, well outside
        // the tolerance.
        EXPECT_NEAR (cycles, c.hertz * 10000.0 / 750.0, 1.0e-5);
    }

    // "System Tempo" follows the clock's advance: 0.064 clocks a tick is 120 BPM.
    set (lfo.getTempoSync(), CommonFxLfo::systemTempo);
    set (lfo.getBaseNote(), 12);
    set (lfo.getTimes(), 1);
    // 0.064 clocks × 750 ticks is 48 clocks a second; at 24 clocks to a quarter note that is two
    // quarters a second, or 20 cycles in the 7500 ticks below.
    clock.delta = 274877907; // 0.064 × 2^32
    rate = {};
    EXPECT_NEAR (cyclesOver (7500), 20.0, 1.0e-4);
}

TEST_F (EffectLfo, ANoteLengthOfOffStandsStill)
{
    set (lfo.getTempoSync(), CommonFxLfo::ownTempo);
    set (lfo.getBpm(), 12000);
    lfo.getBaseNote().storeValue (Value::makeInt (0));
    // A leftover residue is planted to show that standing still also clears it, so that no old
    // fraction survives.
    rate.residue = 3.5;
    lfo.computeRate (voices, clock, rate);
    EXPECT_EQ (rate.increment, 0);
    EXPECT_EQ (rate.residue, 0.0);
}

TEST_F (EffectLfo, ResetFollowsTheSourceLevel)
{
    lfo.getResetTriggerSource().setValue (Value::makeInt (311), ChangeType::direct);
    sourceTo (8000);
    // The reset follows the level and not its rising edge: it is reported again on each call while
    // the source stays above the threshold.
    for (int i = 0; i < 3; ++i)
    {
        lfo.computeRate (voices, clock, rate);
        EXPECT_EQ (rate.reset, 1);
    }
    sourceTo (2000);
    lfo.computeRate (voices, clock, rate);
    EXPECT_EQ (rate.reset, 0);

    // A threshold of 100 % never resets on sources within 0..1.
    set (lfo.getResetTriggerThreshold(), 100);
    sourceTo (10000);
    lfo.computeRate (voices, clock, rate);
    EXPECT_EQ (rate.reset, 0);
}

TEST_F (EffectLfo, TempoSyncDecidesWhichRateSettingsAreEnabled)
{
    struct Case
    {
        std::int32_t sync;
        bool frequency, bpm, note;
    };
    for (const auto& c : { Case { CommonFxLfo::systemTempo, false, false, true }, Case { CommonFxLfo::ownTempo, false, true, true },
                           Case { CommonFxLfo::off, true, false, false } })
    {
        set (lfo.getTempoSync(), c.sync);
        EXPECT_EQ (lfo.getFrequency().isEnabled(), c.frequency);
        EXPECT_EQ (lfo.getBpm().isEnabled(), c.bpm);
        EXPECT_EQ (lfo.getBaseNote().isEnabled(), c.note);
        // The multiplier shares the note column, because it scales the note length and means
        // nothing without one.
        EXPECT_EQ (lfo.getTimes().isEnabled(), c.note);
    }
}
} // namespace CorvaneTest
