/*
 * Checks the wet/dry gain laws, the part that effects have in common, and the curves that turn
 * knob positions into parameter values. WetDryEffect supplies the two functions EffectBase leaves
 * to an effect: one fills the gains, the other updates the algorithm's own parameters. A slot
 * update writes the serial and the gains in either case, but reaches the algorithm's function only
 * when the slot is active. The effects are configured with the bypass from the shared registry,
 * which the fixture deletes after each test.
 */
#include "Mixer/BypassEffectAudioRateParams.h"
#include "Mixer/EffectAlgorithmBase.h"
#include "Mixer/EffectAlgorithmManager.h"
#include "Mixer/EffectBase.h"
#include "Mixer/EffectParameterCurves.h"
#include "Mixer/EffectSlotManager.h"
#include "Mixer/WetDryLaw.h"
#include "Catalogue/Mixer/EffectTypeList.h"
#include "Storage/ObjectInfo.pb.h"
#include "SubRate/Fx/EffectCommon.pb.h"
#include "Thread/DeletedAtShutdown.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

using namespace Corvane;

namespace
{
// An effect with both common parameters and the constant-sum law.
struct WetDryEffect : EffectBase
{
    // ServerObject is named here although it is no direct base: it is a virtual base, which the
    // most derived class has to construct. The 30 is the wet/dry default that the storage test
    // reads back.
    WetDryEffect (const EffectSlotConfiguration& configuration, std::int32_t flags) : ServerObject ("Object"), EffectBase (configuration, true, 30, flags) {}
    void fillWetDryParams (const ModulationSourceData* voices, EffectBaseAudioRateParams& parameters) const override
    {
        // A stored 50 becomes position 0.5, for which this law gives 0.75 wet and 0.75 dry.
        WetDryLaw::fill (parameters, WetDryLaw::constantSum (getWetDryPosition (voices)));
    }
    void updateAlgorithmParams (const ModulationSourceData*, EffectBaseAudioRateParams&, EffectDspBase* dsp) override
    {
        ++updates;
        lastDsp = dsp;
    }
    // Counts the calls and keeps the last DSP pointer, so a test can see whether the algorithm was
    // reached and with what.
    int updates = 0;
    EffectDspBase* lastDsp = nullptr;
};

struct EffectBaseTest : ::testing::Test
{
    void TearDown() override { DeletedAtShutdown::deleteAll(); }
    const EffectAlgorithmBase& bypass() { return EffectAlgorithmManager::getInstance().getAlgorithm (0); }
};
} // namespace

TEST (WetDryLaw, GainsOfTheThreeLaws)
{
    struct Case
    {
        // The sign of x goes to the wet gain alone; the dry gain depends only on its size. Linear
        // gives x and 1 - |x|, square gives x * |x| and 1 - x * x. For x = -0.75 that is -0.75 and
        // 0.25 against -0.5625 and 0.4375. The last row is out of range: linear and constantSum
        // stop at 1 and 0, while square goes on to 4 and -3.
        float x, linearWet, linearDry, sumWet, sumDry, squareWet, squareDry;
    };
    const Case cases[] = {
        { 0.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f },
        { 0.5f, 0.5f, 0.5f, 0.75f, 0.75f, 0.25f, 0.75f },
        { -0.5f, -0.5f, 0.5f, -0.75f, 0.75f, -0.25f, 0.75f },
        { 1.0f, 1.0f, 0.0f, 1.0f, 0.0f, 1.0f, 0.0f },
        { -1.0f, -1.0f, 0.0f, -1.0f, 0.0f, -1.0f, 0.0f },
        { 0.25f, 0.25f, 0.75f, 0.375f, 0.875f, 0.0625f, 0.9375f },
        { -0.75f, -0.75f, 0.25f, -0.875f, 0.375f, -0.5625f, 0.4375f },
        { 2.0f, 1.0f, 0.0f, 1.0f, 0.0f, 4.0f, -3.0f },
    };
    for (const auto& c : cases)
    {
        EXPECT_FLOAT_EQ (WetDryLaw::linear (c.x).wet, c.linearWet) << c.x;
        EXPECT_FLOAT_EQ (WetDryLaw::linear (c.x).dry, c.linearDry) << c.x;
        EXPECT_FLOAT_EQ (WetDryLaw::constantSum (c.x).wet, c.sumWet) << c.x;
        EXPECT_FLOAT_EQ (WetDryLaw::constantSum (c.x).dry, c.sumDry) << c.x;
        EXPECT_FLOAT_EQ (WetDryLaw::square (c.x).wet, c.squareWet) << c.x;
        EXPECT_FLOAT_EQ (WetDryLaw::square (c.x).dry, c.squareDry) << c.x;
    }
    // NaN ends at the lower limit and does not spread into the gain.
    EXPECT_EQ (WetDryLaw::constantSum (std::numeric_limits<float>::quiet_NaN()).wet, -1.0f);
}

TEST (WetDryLaw, Q31SaturatesAtBothEnds)
{
    // 1.0 would be 2147483648, one more than the integer can hold, so it stops one below. -1.0
    // fits exactly.
    EXPECT_EQ (WetDryLaw::toQ31 (1.0), 2147483647);
    // Written as a subtraction because the literal 2147483648 does not fit an int.
    EXPECT_EQ (WetDryLaw::toQ31 (-1.0), -2147483647 - 1);
    EXPECT_EQ (WetDryLaw::toQ31 (0.5), 1073741824);
    EXPECT_EQ (WetDryLaw::toQ31 (3.0), 2147483647);

    BypassEffectAudioRateParams parameters;
    // In Q30, 1 << 30 stands for 1.0, so 1 << 29 is 0.5 and both gains become 0.75.
    WetDryLaw::fillConstantSumQ30 (parameters, 1 << 29); // x = 0.5
    EXPECT_EQ (parameters.wetGainQ31, WetDryLaw::toQ31 (0.75));
    EXPECT_EQ (parameters.dryGainQ31, WetDryLaw::toQ31 (0.75));
    EXPECT_EQ (parameters.wetGain, 0.0f) << "the integer forms write Q31 only";
    // This is x = -1.0: full wet with the sign turned, and no dry.
    WetDryLaw::fillLinearQ30 (parameters, -(1 << 30));
    EXPECT_EQ (parameters.wetGainQ31, -2147483647 - 1);
    EXPECT_EQ (parameters.dryGainQ31, 0);
    // A marker value, so that an overwritten dry field would show.
    parameters.dryGain = 0.5f;
    WetDryLaw::fillFullyWet (parameters);
    EXPECT_EQ (parameters.wetGainQ31, 2147483647);
    EXPECT_EQ (parameters.dryGain, 0.5f) << "fully wet leaves the dry fields";
}

TEST_F (EffectBaseTest, TheBypassEffectHasNoChildrenIsNeverEnabledAndStoresNothing)
{
    EffectSlotConfiguration configuration;
    configuration.algorithm = &bypass();
    auto effect = bypass().createEffect (configuration, nullptr);
    ASSERT_NE (effect, nullptr);
    EXPECT_EQ (effect->getNumChildren(), 0);
    EXPECT_FALSE (effect->isEnabled());
    EXPECT_STREQ (effect->getEnableParameter().getName(), "Effect Enable (unused)");
    EXPECT_STREQ (effect->getWetDryParameter().getName(), "Wet/Dry (unused)");
    EXPECT_FALSE (effect->isStorable());
    std::string bytes;
    // An effect that is not storable reports false here, so the caller has to check the result
    // before using the bytes.
    EXPECT_FALSE (effect->writeToBuffer (bytes));

    ZubiProtocolMessage::ObjectInfo info;
    effect->appendAdditionalTypes (info);
    ASSERT_EQ (info.additional_type_size(), 1);
    EXPECT_EQ (info.additional_type (0), "Off");

    // Nothing of an unattached member reaches the message, and switching off queues nothing.
    ZubiProtocolMessage::EffectCommon common;
    effect->writeToEffectCommon (common);
    EXPECT_FALSE (common.has_enable());
    EXPECT_FALSE (common.has_wet_dry_signed_percent());
    effect->switchOffAsync();
}

TEST_F (EffectBaseTest, CommonParametersAreWrittenAndReadOnlyWhenTheyAreChildren)
{
    EffectSlotConfiguration configuration;
    configuration.algorithm = &bypass();
    // The flags decide which common parameters become children, and only children take part in
    // storage. Enable comes before Wet/Dry.
    WetDryEffect effect (configuration, EffectBase::withEnable | EffectBase::withWetDry);
    ASSERT_EQ (effect.getNumChildren(), 2);
    EXPECT_STREQ (effect.getChild (0)->getName(), "Enable");
    EXPECT_STREQ (effect.getChild (1)->getName(), "Wet/Dry");
    EXPECT_TRUE (effect.isEnabled());

    ZubiProtocolMessage::EffectCommon common;
    effect.writeToEffectCommon (common);
    EXPECT_TRUE (common.enable().value());
    EXPECT_EQ (common.wet_dry_signed_percent().value(), 30.0f);

    // Reading an empty message does not keep the old values: the effect goes from enabled to off
    // and the wet/dry from 30 to 0.
    effect.readFromEffectCommon (ZubiProtocolMessage::EffectCommon());
    EXPECT_FALSE (effect.isEnabled()) << "an absent field reads as 0";
    EXPECT_EQ (effect.getWetDryParameter().getStoredInt(), 0);

    WetDryEffect onlyWetDry (configuration, EffectBase::withWetDry);
    common.Clear();
    // The message says enabled, so an effect that read the field would come out enabled. This one
    // has no Enable child and stays off.
    common.mutable_enable()->set_value (true);
    onlyWetDry.readFromEffectCommon (common);
    EXPECT_FALSE (onlyWetDry.isEnabled()) << "an unattached Enable ignores its field";
}

TEST_F (EffectBaseTest, TheSlotRequestFollowsTheEffectEveryTick)
{
    EffectSlotManager pool (1);
    auto& request = pool.getRequest (0);
    const auto& slot = pool.getSlot (0);
    EffectSlotConfiguration configuration;
    configuration.algorithm = &bypass();
    WetDryEffect effect (configuration, EffectBase::withEnable | EffectBase::withWetDry);
    // Set away from the default 30, so the expected gain of 0.75 can only come from this value.
    effect.getWetDryParameter().storeIntValue (50);

    effect.updateSlotRequest (nullptr, request, slot, false, 7);
    EXPECT_EQ (request.serial, 7);
    EXPECT_FALSE (request.enabled) << "not active: not enabled";
    EXPECT_EQ (request.changeCount, 0);
    EXPECT_FLOAT_EQ (request.parameters->wetGain, 0.75f) << "gains are filled either way";
    EXPECT_EQ (effect.updates, 0);

    // Going active changes enabled from false to true, which raises the change count from 0 to 1.
    // The next call differs only in its serial, so the count stays at 1.
    effect.updateSlotRequest (nullptr, request, slot, true, 8);
    EXPECT_TRUE (request.enabled);
    EXPECT_EQ (request.changeCount, 1);
    EXPECT_EQ (effect.updates, 1);
    // The DSP is handed over only because the slot and the effect have the same algorithm index;
    // here both have the bypass, index 0.
    EXPECT_EQ (effect.lastDsp, slot.getDsp()) << "the slot runs this algorithm's index";
    effect.updateSlotRequest (nullptr, request, slot, true, 9);
    EXPECT_EQ (request.changeCount, 1) << "only changes count";
}

TEST (EffectParameterCurves, PiecesMeetAtTheirBreaksAndFixedPointFormsSaturate)
{
    // Below the first break the curve is the position divided by 280, so 40 gives 1/7. The value
    // just under the break is checked too, to show that there is no jump.
    EXPECT_FLOAT_EQ (EffectParameterCurves::knob (40.0f), 1.0f / 7.0f);
    EXPECT_FLOAT_EQ (EffectParameterCurves::knob (80.0f), 3.0f / 7.0f);
    EXPECT_FLOAT_EQ (EffectParameterCurves::knob (100.0f), 1.0f);
    EXPECT_FLOAT_EQ (EffectParameterCurves::knob (39.999f), 39.999f / 280.0f);
    EXPECT_NEAR (EffectParameterCurves::knob480 (80.0f), 480.0f * 3.0f / 7.0f, 1e-3f);
    EXPECT_NEAR (EffectParameterCurves::knob1200 (100.0f), 1200.0f, 1e-3f);
    EXPECT_NEAR (EffectParameterCurves::curve720 (100.0f), 720.143f, 1e-3f) << "the pieces meet only roughly";
    EXPECT_NEAR (EffectParameterCurves::curve720 (40.0f), 102.7143f, 1e-3f);
    EXPECT_NEAR (EffectParameterCurves::curve720 (101.0f), 799.2f, 1e-2f);

    // The fixed-point forms take the position with 14 fraction bits, so 100 is passed as 100 *
    // 16384. The result there is 1.0, which saturates to the largest Q31 value.
    EXPECT_EQ (EffectParameterCurves::knobQ31 (100 * 16384), 2147483647);
    EXPECT_EQ (EffectParameterCurves::knob480Q31 (50 * 16384), 2147483647) << "480 × K is far above 1";
    EXPECT_EQ (EffectParameterCurves::knobQ31 (0), 0);
    // The integer form drops the fraction: the float curve gives about 720.143 at the same
    // position.
    EXPECT_EQ (EffectParameterCurves::curve720Int (100 * 16384), 720);
    EXPECT_EQ (EffectParameterCurves::curve720Lanes (0)[3], 0.0f);

    EXPECT_EQ (EffectParameterCurves::size (1), 4096);
    // 7 is past the four lanes and selects the last one. Wrapping and clamping would both give
    // lane 3, so this case does not tell them apart.
    EXPECT_EQ ((EffectParameterCurves::oneOfFour (7)), (std::array<float, 4> { 0.0f, 0.0f, 0.0f, 1.0f }));
    const auto split = EffectParameterCurves::split (20.0f, 70.0f, 5);
    EXPECT_FLOAT_EQ (split.outputs[2], 0.5f);
    EXPECT_EQ (split.outputs[0], 0.0f);
    EXPECT_FLOAT_EQ (EffectParameterCurves::pair (true, 50.0f).b, 50.0f / 32768.0f);
    EXPECT_FLOAT_EQ (EffectParameterCurves::pair (false, 49.0f).second, 0.99990845f);
}
