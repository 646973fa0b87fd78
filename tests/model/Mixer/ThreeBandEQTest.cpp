/*
 * Drives the EQ object the way an engine would: parameters are set, sounding starts against a cost
 * ledger, and sub-rate ticks move the activation state and fill the block that the kernel reads.
 * The fixture supplies the product, ledger, timers and tick counter, so a test decides how much
 * mixer cost is free and when time passes. Activation needs a reservation in the ledger, which can
 * be granted at once, wait for room or be refused. The rest covers the signal meter's levels and
 * the storing and reading of the EQ's values.
 */
#include "SoundingFixture.h"

#include "Engine/SharedTimerThreadManager.h"
#include "Engine/SystemCost.h"
#include "Mixer/EffectRackThreeBandEQ.h"
#include "Mixer/ThreeBandEQKernel.h"
#include "Mixer/Track.h"
#include "Object/EngineBase.h"
#include "Object/ProductContext.h"

#include <gtest/gtest.h>

#include <cmath>
#include <numbers>
#include <string>
#include <vector>

using namespace Corvane;

namespace
{
constexpr std::int64_t cyclesPerPeriod = 4000000;
constexpr std::int32_t mixerLimit = 3280000; // processor type 2

// The ledger needs peers to turn to when costs run short. These give nothing back, so room appears
// only when a test releases it.
struct NoPeers : SystemCost::Peers
{
    void reclaimHeldCosts (std::int32_t, std::int32_t) override {}
    void stealForCycles (std::int32_t) override {}
    void stealOldest (std::int32_t) override {}
};

// A product whose engine counts the ticks the test gives.
struct TestContext : ProductContext
{
    EngineBase* getEngine() override { return &engine; }
    EngineBase engine { *this };
};

// The parent that gives the EQ its product.
struct Rack : ServerObject
{
    explicit Rack (ProductContext& context) : ServerObject ("Rack"), product (context) {}
    ProductContext* getProduct() const override { return &product; }
    ProductContext& product;
};

using TestTrack = CorvaneTest::RecordingTrack;

class ThreeBandEQTest : public ::testing::Test
{
protected:
    // The EQ finds its product, and through it the engine and the edit queue, by way of its
    // parent.
    ThreeBandEQTest() { rack.addChild (&eq); }
    // Stopping in the destructor body comes before any member is destroyed, so the ledger, timers
    // and counter handed over in startSounding still exist.
    ~ThreeBandEQTest() override { eq.stopSounding(); }

    std::int32_t ticks() const { return context.engine.getSubRateTickCounter().load(); }
    void start (ThreeBandEQ& target) { target.startSounding (ledger, &context.engine.getSubRateTickCounter(), timers); }
    void tickOnce (ThreeBandEQ& target)
    {
        // The counter moves first, so the tick already sees the new time. Delays counted in ticks
        // depend on this order.
        context.engine.advanceSubRateTick();
        target.tick (nullptr, parameters, kernel);
    }
    // Leaves only `room` cycles of the mixer limit, with `releasing` cycles about to come back.
    void fillLedger (std::int32_t room, std::int32_t releasing = 0)
    {
        bool exceeded = false;
        // Reserving and then committing the same amount makes it a standing cost. With a room of
        // 1000, 3279000 of the 3280000 cycles are taken.
        ledger.reserveFixedMixerCost (mixerLimit - room, true, exceeded);
        ledger.commitFixedMixerCost (mixerLimit - room);
        if (releasing > 0)
            ledger.addReleasingCosts ({ 0, 0, releasing });
    }

    TestContext context;
    Rack rack { context };
    NoPeers peers;
    SystemCost ledger { cyclesPerPeriod, 2, peers };
    SharedTimerThreadManager timers;
    // No owning track, as in an output channel's rack.
    EffectRackThreeBandEQ eq { false, nullptr };
    ThreeBandEQKernel kernel;
    ThreeBandEQAudioRateParams parameters;
};

// The steady amplitude of a 1 kHz sine of amplitude 1 after the EQ, over ten blocks after forty.
double sineGainThrough (ThreeBandEQKernel& kernel, const ThreeBandEQAudioRateParams& parameters)
{
    // The phase runs on across blocks, and one period of 1 kHz at 48 kHz is 48 frames, so ten
    // blocks hold more than 13 periods.
    double phase = 0.0, peak = 0.0;
    for (int block = 0; block < 50; ++block)
    {
        AudioBlock input, output;
        for (int frame = 0; frame < AudioBlock::numFrames; ++frame, phase += 2.0 * std::numbers::pi * 1000.0 / 48000.0)
            input.samples[2 * frame] = input.samples[2 * frame + 1] = static_cast<float> (std::sin (phase));
        kernel.process (parameters, input, output);
        if (block >= 40)
            for (const auto sample : output.samples)
                peak = std::max (peak, static_cast<double> (std::fabs (sample)));
    }
    return peak;
}
} // namespace

TEST_F (ThreeBandEQTest, AnEnabledEQTurnsItsValuesIntoTheKernelsFilter)
{
    // Enable is set before the start, so the start itself asks for the cost. The ledger is empty
    // and grants it without a wait.
    eq.getEnable().setValue (Value::makeInt (1), 0);
    start (eq);
    EXPECT_EQ (eq.getActivationState(), ThreeBandEQ::active);
    EXPECT_EQ (eq.getHeldFixedCost(), ThreeBandEQ::fixedMixerCost);

    // 0 dB in every band: the input times the trim.
    eq.getTrim().setValue (Value::makeInt (-60), 0);
    // A changed value reaches the kernel's parameters only through a tick.
    tickOnce (eq);
    EXPECT_EQ (parameters.enabled, 1);
    // -60 is -6.0 dB, a factor of about 0.501.
    EXPECT_NEAR (sineGainThrough (kernel, parameters), std::pow (10.0, -6.0 / 20.0), 1e-3);

    // The trim returns to 0 dB so that the 18 dB measured next come from the mid band alone, at
    // its centre frequency.
    eq.getTrim().setValue (Value::makeInt (0), 0);
    eq.getMidFrequency().setValue (Value::makeInt (1000), 0);
    eq.getMidGain().setValue (Value::makeInt (180), 0);
    tickOnce (eq);
    EXPECT_NEAR (20.0 * std::log10 (sineGainThrough (kernel, parameters)), 18.0, 0.1);
}

TEST_F (ThreeBandEQTest, EnableOffFadesAndReleasesTheCostNineteenTicksLater)
{
    eq.getEnable().setValue (Value::makeInt (1), 0);
    start (eq);
    tickOnce (eq);
    ASSERT_EQ (parameters.enabled, 1);
    EXPECT_TRUE (eq.getMidGain().isEnabled());

    eq.getEnable().setValue (Value::makeInt (0), 0);
    EXPECT_FALSE (eq.getMidGain().isEnabled());
    EXPECT_EQ (eq.getActivationState(), ThreeBandEQ::pendingDeactivation);
    // Taken after the switch, so the delay is counted from the tick at which Enable went off.
    const auto offAt = ticks();

    // The tick comes inside the loop, so its last pass runs at exactly offAt +
    // deactivationDelayTicks and still finds the cost held. The release comes with the one tick
    // after the loop.
    while (ticks() < offAt + ThreeBandEQ::deactivationDelayTicks)
    {
        tickOnce (eq);
        EXPECT_EQ (parameters.enabled, 0) << "the kernel fades to the dry signal";
        EXPECT_EQ (eq.getHeldFixedCost(), ThreeBandEQ::fixedMixerCost) << ticks() - offAt;
    }
    tickOnce (eq);
    EXPECT_EQ (eq.getActivationState(), ThreeBandEQ::inactive);
    EXPECT_EQ (eq.getHeldFixedCost(), 0);
    // The EQ's was the only cost in this ledger, so nothing may be left over.
    EXPECT_EQ (ledger.getFixedMixerCommitted(), 0);
}

TEST_F (ThreeBandEQTest, AReservationOverTheLimitWaitsTwoTicksAndForRoom)
{
    fillLedger (1000, 10000); // the excess is about to be released
    eq.getEnable().setValue (Value::makeInt (1), 0);
    start (eq);
    EXPECT_EQ (eq.getActivationState(), ThreeBandEQ::pendingActivation);

    // Four ticks are more than the two-tick wait, so from then on only the missing room keeps the
    // EQ pending. The kernel stays switched off meanwhile.
    for (int tick = 0; tick < 4; ++tick)
    {
        tickOnce (eq);
        EXPECT_EQ (parameters.enabled, 0);
    }
    EXPECT_EQ (eq.getActivationState(), ThreeBandEQ::pendingActivation) << "no room beside the committed costs yet";

    // Gives back the whole filler, so the amount committed after activation is the EQ's own cost
    // and nothing else.
    ledger.releaseCommittedFixedMixerCost (mixerLimit - 1000);
    tickOnce (eq);
    EXPECT_EQ (eq.getActivationState(), ThreeBandEQ::active);
    EXPECT_EQ (parameters.enabled, 1);
    EXPECT_EQ (ledger.getFixedMixerCommitted(), ThreeBandEQ::fixedMixerCost);
}

TEST_F (ThreeBandEQTest, ARefusedCostSwitchesEnableOffOrDisablesTheOwningTrack)
{
    // With no cycles about to come back, the request is refused outright instead of waiting.
    fillLedger (1000);

    // In an output channel's rack: "Enable" goes off later, on the edit path.
    eq.getEnable().setValue (Value::makeInt (1), 0);
    start (eq);
    // The state is settled at once, but the stored Enable stays 1 until the queued edit has been
    // processed.
    EXPECT_EQ (eq.getActivationState(), ThreeBandEQ::inactive);
    EXPECT_EQ (eq.getEnable().getStoredInt(), 1);
    context.getEditTransactionFifo().processAll();
    EXPECT_EQ (eq.getEnable().getStoredInt(), 0);

    // In a track's rack: the track switches itself off.
    TestTrack track;
    EffectRackThreeBandEQ trackEQ (true, &track);
    rack.addChild (&trackEQ);
    trackEQ.getEnable().setValue (Value::makeInt (1), 0);
    start (trackEQ);
    // Here the refusal goes to the track. The EQ's own Enable keeps its 1, so the user's setting
    // is not lost.
    EXPECT_FALSE (track.enabled);
    EXPECT_EQ (track.reasons, std::vector<std::string> { "Insufficient Fixed Cost For Track EQ" });
    EXPECT_EQ (trackEQ.getEnable().getStoredInt(), 1);

    // A track that does not sound keeps its EQ from asking again.
    tickOnce (trackEQ);
    // Still one reason after another tick: the refusal is not repeated.
    EXPECT_EQ (track.reasons.size(), 1u);
    // The fixture's destructor stops only its own EQ, so this one is stopped by hand while the
    // ledger still exists.
    trackEQ.stopSounding();
}

TEST (StereoInputOutputSignalMeter, PeaksShowAsHundredthsOfADecibelWithinTheRange)
{
    struct Case
    {
        float peak;
        std::int32_t level;
    };
    const Case cases[] = {
        { 1.0f, 0 }, { 0.5f, -602 }, { 8.0f, 1200 }, { 100.0f, 1200 }, { 1e-6f, -9600 }, { 0.0f, -9600 }, { std::nanf (""), -9600 },
    };
    for (const auto& c : cases)
        EXPECT_EQ (StereoInputOutputSignalMeter::levelOf (c.peak), c.level) << c.peak;

    StereoInputOutputSignalMeter meter;
    // Values 0 and 1 are the input channels, 2 and 3 the output channels. The first update leaves
    // -602, -9600, 0 and 1200 pending. The second, with the arrays swapped, raises the first two
    // to 0 and 1200 and leaves the others, since -602 and 0 are not higher.
    const float input[] = { 0.5f, 0.0f }, output[] = { 1.0f, 8.0f };
    meter.update (input, output);
    meter.update (output, input); // only higher levels raise a value
    EXPECT_EQ (meter.getValue (0).getPending(), 0);
    EXPECT_EQ (meter.getValue (1).getPending(), 1200);
    EXPECT_EQ (meter.getValue (2).getPending(), 0);
    EXPECT_EQ (meter.getValue (3).getPending(), 1200);
    // The callback publishes the pending maximum and drops it to the floor, so the next interval
    // collects its own peak.
    meter.getValue (0).timerCallback();
    EXPECT_EQ (meter.getValue (0).getValue().toInt(), 0);
    EXPECT_EQ (meter.getValue (0).getPending(), -9600);
}

TEST_F (ThreeBandEQTest, StoredValuesComeBackAndAbsentOnesReadAsDefaults)
{
    eq.getEnable().setValue (Value::makeInt (1), 0);
    eq.getTrim().setValue (Value::makeInt (-120), 0);
    eq.getMidFrequency().setValue (Value::makeInt (1000), 0);
    eq.getHighGain().setValue (Value::makeInt (-35), 0);
    ZubiProtocolMessage::ThreeBandEQ stored;
    eq.writeToMessage (stored);

    // Routings are added after the write, to show that the reset removes them as well as the
    // values.
    ASSERT_EQ (eq.getHighGain().createChildren (0, 2, 2), 2);
    ASSERT_EQ (eq.getMidFrequency().createChildren (0, 1, 2), 1);
    eq.resetToDefaults();
    EXPECT_EQ (eq.getHighGain().getNumChildren(), 0) << "defaults carry no routings";
    EXPECT_EQ (eq.getMidFrequency().getNumChildren(), 0);
    EXPECT_EQ (eq.getMidFrequency().getStoredInt(), 3200);
    // With Enable back at its default of off, the other parameters are disabled too.
    EXPECT_FALSE (eq.getTrim().isEnabled());
    eq.readFromMessage (stored);
    EXPECT_EQ (eq.getEnable().getStoredInt(), 1);
    EXPECT_EQ (eq.getTrim().getStoredInt(), -120);
    EXPECT_EQ (eq.getMidFrequency().getStoredInt(), 1000);
    EXPECT_EQ (eq.getHighGain().getStoredInt(), -35);

    // Without "Mid Freq" as a child the stored frequency is written but never read.
    ThreeBandEQ fixedMid ("EQ", false, nullptr, false, false);
    fixedMid.readFromMessage (stored);
    // The message holds 1000, yet the default stays because this EQ does not take the field.
    EXPECT_EQ (fixedMid.getMidFrequency().getStoredInt(), 3200);
    EXPECT_EQ (fixedMid.getChildByName ("Mid Freq"), nullptr);
    EXPECT_EQ (fixedMid.getHighGain().getStoredInt(), -35);

    // An empty message does not leave values alone: the -35 and the 1 read just before go back to
    // 0.
    fixedMid.readFromMessage (ZubiProtocolMessage::ThreeBandEQ());
    EXPECT_EQ (fixedMid.getHighGain().getStoredInt(), 0);
    EXPECT_EQ (fixedMid.getEnable().getStoredInt(), 0);
}
