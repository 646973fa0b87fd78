/*
 * Checks the switches that decide whether MIDI controllers 7, 10 and 11 act on a mixer gain and
 * pan. The constructor's first flag says whether there is a switch for CC#10, the second gives the
 * default of the switches. The tests cover the child list, the round trip through a message, and
 * the arithmetic in apply.
 */
#include "Mixer/MixerMidiControl.h"

#include <gtest/gtest.h>

#include <cmath>

using namespace Corvane;

namespace
{
std::vector<std::string> childNames (const ServerObject& object)
{
    std::vector<std::string> names;

    for (std::int32_t i = 0; i < object.getNumChildren(); ++i)
        names.emplace_back (object.getChild (i)->getName());

    return names;
}
} // namespace

TEST (MixerMidiControl, OwnersGetTheirSwitchesAndDefaults)
{
    MixerMidiControl program ("Mixer MIDI Control", true, true);
    MixerMidiControl outputChannel ("Mixer MIDI Control", false, false);

    EXPECT_EQ (childNames (program), (std::vector<std::string> { "Enable CC#7", "Enable CC#10", "Enable CC#11" }));
    EXPECT_EQ (childNames (outputChannel), (std::vector<std::string> { "Enable CC#7", "Enable CC#11" }));
    EXPECT_TRUE (program.isCC7Enabled() && program.isCC10Enabled() && program.isCC11Enabled());
    // With no switch of its own, CC#10 reads as disabled.
    EXPECT_FALSE (outputChannel.isCC7Enabled() || outputChannel.isCC10Enabled() || outputChannel.isCC11Enabled());
}

TEST (MixerMidiControl, WritesAndReadsOnlyTheSwitchesItHas)
{
    MixerMidiControl withoutPan ("Mixer MIDI Control", false, false);
    // Without the CC#10 switch, child 1 is CC#11; in an object that has all three it would be
    // CC#10.
    withoutPan.getChild (1)->setValue (Value::makeInt (1), ChangeType::direct);

    ZubiProtocolMessage::MixerMidiControl written;
    withoutPan.writeToMessage (written);
    // A switch is written even when it is off; only one that does not exist is left out.
    EXPECT_TRUE (written.has_enable_cc7());
    EXPECT_FALSE (written.has_enable_cc10());
    EXPECT_TRUE (written.enable_cc11().value());

    // A stored CC#10 changes nothing without the switch; absent fields take the default.
    ZubiProtocolMessage::MixerMidiControl stored;
    stored.mutable_enable_cc10()->set_value (true);
    stored.mutable_enable_cc7()->set_value (true);
    withoutPan.readFromMessage (stored);
    EXPECT_TRUE (withoutPan.isCC7Enabled());
    EXPECT_FALSE (withoutPan.isCC10Enabled());
    // The switch was turned on above, so reading an absent field puts back the default and does
    // not keep the current value.
    EXPECT_FALSE (withoutPan.isCC11Enabled());

    MixerMidiControl program ("Mixer MIDI Control", true, true);
    // Fields that are present and false, which must not be taken for absent ones: those would give
    // the default, true.
    ZubiProtocolMessage::MixerMidiControl allOff;
    allOff.mutable_enable_cc7()->set_value (false);
    allOff.mutable_enable_cc10()->set_value (false);
    allOff.mutable_enable_cc11()->set_value (false);
    program.readFromMessage (allOff);
    EXPECT_FALSE (program.isCC7Enabled() || program.isCC10Enabled() || program.isCC11Enabled());

    program.readFromMessage (ZubiProtocolMessage::MixerMidiControl::default_instance());
    EXPECT_TRUE (program.isCC7Enabled() && program.isCC10Enabled() && program.isCC11Enabled()) << "the default message gives the owner's default";

    program.readFromMessage (allOff);
    program.resetToDefaults();
    EXPECT_TRUE (program.isCC7Enabled() && program.isCC10Enabled() && program.isCC11Enabled());
}

TEST (MixerMidiControl, ControllersScaleGainAndMovePanOnlyWhenEnabled)
{
    // Up to 64 the gain is value / 128; from there it is (value - 127) / 126 + 1. Both give 0.5 at
    // 64, so the halves join, and 127 reaches exactly 1. For 96 it is 1 - 31/126, about 0.754.
    const std::pair<std::int32_t, float> gains[] = { { 0, 0.0f }, { 32, 0.25f }, { 64, 0.5f }, { 127, 1.0f }, { 96, (96.0f - 127.0f) / 126.0f + 1.0f } };
    for (const auto& [value, expected] : gains)
        EXPECT_FLOAT_EQ (MixerMidiControl::controllerGain (value), expected) << value;

    MixerMidiControl control ("Mixer MIDI Control", true, true);
    float gain = 0.8f, pan = 0.0f;
    control.apply (gain, pan, 64, 64, 127);
    // controllerGain (64) is 0.5 and takes effect squared: 0.8 * 0.5 * 0.5 = 0.2. CC#11 at 127
    // changes nothing.
    EXPECT_FLOAT_EQ (gain, 0.8f * 0.25f) << "CC#7 at 64 gives a quarter";
    EXPECT_FLOAT_EQ (pan, 0.0f);

    // Full deflection reaches the end whatever the starting pan: 1 takes 0.5 all the way to -1,
    // and 0 gives the same end as 1. From the centre, 96 gives (96 - 64) / 63.
    const std::tuple<std::int32_t, float, float> pans[] = { { 127, 0.5f, 1.0f }, { 1, 0.5f, -1.0f }, { 0, -0.25f, -1.0f }, { 96, 0.0f, 32.0f / 63.0f } };
    for (const auto& [cc10, start, expected] : pans)
    {
        gain = 1.0f;
        pan = start;
        control.apply (gain, pan, 127, cc10, 127);
        EXPECT_NEAR (pan, expected, 1e-6f) << cc10;
    }

    MixerMidiControl off ("Mixer MIDI Control", true, false);
    gain = 0.8f;
    pan = 0.3f;
    // The values would silence the gain and push the pan hard right if a switch were on.
    off.apply (gain, pan, 0, 127, 0);
    EXPECT_FLOAT_EQ (gain, 0.8f);
    EXPECT_FLOAT_EQ (pan, 0.3f);
}
