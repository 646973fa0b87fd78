/*
 * Exercises the process-wide synth limits: their defaults, the validation rules with the messages
 * they print, and the replacement of the active set. A configuration is a plain set of fields that
 * can be validated by itself; setConfiguration makes it active if it passes and otherwise leaves
 * the old one in force. Because the active set outlives a test, one that changes it has to put the
 * defaults back.
 */
#include "Catalogue/Performance/SynthLimits.h"

#include <gtest/gtest.h>

#include <string>

using namespace Corvane;

namespace
{
/** Validates a configuration and answers what it printed. */
std::string validationOutput (const SynthLimits::Configuration& configuration, bool& valid)
{
    ::testing::internal::CaptureStderr();
    // The verdict leaves through the reference so that one captured call yields both it and the
    // text. Capturing must end before another capture of stderr begins.
    valid = configuration.Validate();
    return ::testing::internal::GetCapturedStderr();
}

const std::string prefix = "Error: SynthLimits::Configuration::Validate(): ";
} // namespace

TEST (SynthLimits, DefaultsAreInForce)
{
    EXPECT_EQ (SynthLimits::getNominalMaxInstrumentTracks(), 4);
    EXPECT_EQ (SynthLimits::getNominalMaxAuxTracks(), 1);
    // The sum of instrument and aux tracks: 4 + 1.
    EXPECT_EQ (SynthLimits::getMaxNumPerformanceTracks(), 5);
    EXPECT_EQ (SynthLimits::getMaxNumVoices(), 96);
    EXPECT_EQ (SynthLimits::getMaxNumPatchesPerProgram(), 1);
    EXPECT_EQ (SynthLimits::getMaxNumPatchesPerPerformance(), 4);
    EXPECT_EQ (SynthLimits::getMaxNumInsertEffectsPerRack(), 3);
    EXPECT_EQ (SynthLimits::getMaxNumPerformanceEffects(), 14);
    EXPECT_EQ (SynthLimits::getMaxNumStreamingBuffers(), 96);
    EXPECT_EQ (SynthLimits::getVoiceAssignMaxNumNotes(), 96) << "0 means as many as the voices";
    EXPECT_EQ (SynthLimits::getMaxNumNotesPerKey(), 3);
}

TEST (SynthLimits, FailedRulesArePrintedInOrderAndTheConfigurationIsRefused)
{
    SynthLimits::Configuration bad;
    // 17 breaks the instrument track bound. With one aux track the sum is 18, which 16 + 2 in
    // BoundaryCases shows to be allowed, so no message about the sum is expected.
    bad.nominalMaxInstrumentTracks = 17;
    bad.nominalMaxAuxTracks = 1;
    // One field can fail two rules, and validation goes on after a failure: 130 leaves a remainder
    // of 2 when divided by 4, and it also exceeds the voice bound.
    bad.maxNumVoices = 130;
    bad.maxNumStreamingBuffers = 257;

    bool valid = true;
    const auto output = validationOutput (bad, valid);
    EXPECT_FALSE (valid);
    EXPECT_EQ (output, prefix + "nominalMaxInstrumentTracks > UpperBounds::NumInstrumentTracks\n"
                     + prefix + "maxNumVoices isn't divisible by VoiceVector::NumVoiceLanes\n"
                     + prefix + "maxNumVoices > UpperBounds::NumVoices\n"
                     + prefix + "maxNumStreamingBuffers > UpperBounds::NumStreamingBuffers\n");

    ::testing::internal::CaptureStderr();
    // Refusal prints the messages again; the capture just keeps them out of the test log.
    SynthLimits::setConfiguration (bad);
    ::testing::internal::GetCapturedStderr();
    EXPECT_EQ (SynthLimits::getMaxNumVoices(), 96) << "the active limits stay";
}

TEST (SynthLimits, BoundaryCases)
{
    struct Case
    {
        const char* what;
        SynthLimits::Configuration configuration;
        bool valid;
    };
    // Starts from the defaults and applies one change, so a case fails or passes by the fields it
    // names.
    const auto with = [] (auto change) {
        SynthLimits::Configuration c;
        change (c);
        return c;
    };
    // Pairs on either side of a bound fix it exactly: 160 patches pass and 161 fail, a track sum
    // of 18 passes and 19 fails. Zero and negative values pass as well.
    const Case cases[] = {
        { "128 voices", with ([] (auto& c) { c.maxNumVoices = 128; }), true },
        { "4 voices", with ([] (auto& c) { c.maxNumVoices = 4; }), true },
        { "16 + 3 tracks", with ([] (auto& c) { c.nominalMaxInstrumentTracks = 16; c.nominalMaxAuxTracks = 3; }), false },
        { "16 + 2 tracks", with ([] (auto& c) { c.nominalMaxInstrumentTracks = 16; c.nominalMaxAuxTracks = 2; }), true },
        { "160 patches", with ([] (auto& c) { c.maxNumPatchesPerPerformance = 160; }), true },
        { "161 patches", with ([] (auto& c) { c.maxNumPatchesPerPerformance = 161; }), false },
        { "zeros and negatives", with ([] (auto& c) { c = { 0, -1, 0, -5, 0, -2, 0, -3, -4, 0 }; }), true },
    };
    for (const auto& c : cases)
    {
        // Starts as the opposite of the expected verdict, so a result that was never written
        // cannot pass.
        bool valid = ! c.valid;
        validationOutput (c.configuration, valid);
        EXPECT_EQ (valid, c.valid) << c.what;
    }
}

TEST (SynthLimits, AValidConfigurationReplacesAllFields)
{
    SynthLimits::Configuration custom;
    custom.maxNumVoices = 64;
    custom.voiceAssignMaxNumNotes = 8;
    custom.nominalMaxAuxTracks = 2;
    SynthLimits::setConfiguration (custom);
    EXPECT_EQ (SynthLimits::getMaxNumVoices(), 64);
    EXPECT_EQ (SynthLimits::getVoiceAssignMaxNumNotes(), 8);
    EXPECT_EQ (SynthLimits::getMaxNumPerformanceTracks(), 6);
    // Restores the defaults for tests that run later in the same process, such as
    // DefaultsAreInForce.
    SynthLimits::setConfiguration (SynthLimits::Configuration {});
    EXPECT_EQ (SynthLimits::getMaxNumVoices(), 96);
}
