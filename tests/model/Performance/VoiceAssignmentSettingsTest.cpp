#include "LiveTree.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Performance/Performance.h"
#include "Performance/VoiceAssignmentSettings.h"

#include <gtest/gtest.h>

// Older programs are built here through the deprecated fields on purpose.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

namespace CorvaneTest
{
namespace
{
namespace zpm = ZubiProtocolMessage;

/** Puts the settings below a performance, as a program of one of its tracks would. */
class InPerformance : public ServerObject
{
public:
    // The settings are a member, so they are attached only in the body, once they are constructed.
    explicit InPerformance (Performance* owner) : ServerObject ("Program"), performance (owner) { addChild (&settings); }
    // Members are destroyed before the base class destructor runs, so the child is detached here
    // while it still exists. The tree must not be left to delete it, since it was not allocated on
    // its own.
    ~InPerformance() override { removeChildren (0, getNumChildren(), false); }
    // The link by which the settings below reach the performance and its chord mode.
    Performance* getOwningPerformance() const override { return performance; }

    Performance* performance;
    VoiceAssignmentSettings settings;
};

// Member order matters: the performance needs the product, the holder needs the performance, and
// the reference needs the holder. Destruction runs the other way, so the holder lets go of its
// child while the performance is still alive.
struct VoiceAssignFixture : ::testing::Test
{
    TestProductContext product;
    Performance performance { "Performance", product };
    InPerformance holder { &performance };
    VoiceAssignmentSettings& settings = holder.settings;

    // The note limit applies to poly playing and the legato and priority settings to mono playing,
    // so exactly one side is enabled. This also checks that the enablement agrees with
    // isMonophonic(), which can differ until the next mode change.
    void expectMonophonicEnablement (bool monophonic)
    {
        EXPECT_EQ (settings.isMonophonic(), monophonic);
        EXPECT_EQ (settings.getMaxNumNotes().isEnabled(), ! monophonic);
        EXPECT_EQ (settings.getMonoLegato().isEnabled(), monophonic);
        EXPECT_EQ (settings.getMonoPriority().isEnabled(), monophonic);
    }
};
} // namespace

TEST_F (VoiceAssignFixture, HasItsChildrenInOrderWithTheirDefaults)
{
    std::vector<std::string> names;
    for (std::int32_t i = 0; i < settings.getNumChildren(); ++i)
        names.emplace_back (settings.getChild (i)->getName());
    // Comparing the whole list pins the order as well as the names, so inserting or moving a child
    // fails here.
    EXPECT_EQ (names, (std::vector<std::string> { "Stealing Priority", "Voice Assign Mode", "Single Trigger", "Max # of Notes",
                                                 "Mono Legato", "Mono Priority", "# of Unison Voices", "Unison Detune",
                                                 "Unison Thickness", "Unison Stereo Spread", "Chord Processor", "Hold",
                                                 "Hold Range" }));
    EXPECT_EQ (settings.getMode().getValueAsString (false), "Poly");
    EXPECT_EQ (settings.getMonoPriority().getValueAsString (false), "Last");
    EXPECT_EQ (settings.getNumUnisonVoices().getStoredInt(), 1);
    EXPECT_EQ (settings.getHoldRange().getMin().getValue().getInt(), 0);
    EXPECT_EQ (settings.getHoldRange().getMax().getValue().getInt(), 127);
}

TEST_F (VoiceAssignFixture, MonoIsMonophonicOnlyWhileThePerformanceChordModeIsOff)
{
    expectMonophonicEnablement (false);

    settings.getMode().setValue (Value::makeInt (1), ChangeType::direct);
    expectMonophonicEnablement (true);

    // Chord mode makes a mono program play chords, so it is not monophonic; the enablement
    // follows the next mode change.
    performance.getChordProcessor().getChordMode().setValue (Value::makeInt (1), ChangeType::direct);
    EXPECT_FALSE (settings.isMonophonic());
    // The mode is already 1, so passing through 0 makes the second call a real change, which is
    // what refreshes the enablement.
    settings.getMode().setValue (Value::makeInt (0), ChangeType::direct);
    settings.getMode().setValue (Value::makeInt (1), ChangeType::direct);
    expectMonophonicEnablement (false);

    // Without a performance only the mode counts.
    VoiceAssignmentSettings detached;
    detached.getMode().setValue (Value::makeInt (1), ChangeType::direct);
    EXPECT_TRUE (detached.isMonophonic());
}

TEST_F (VoiceAssignFixture, MaxNotesShowsDynamicAtZeroAndStaysAtOrBelowSixtyFour)
{
    auto& maxNotes = settings.getMaxNumNotes();
    EXPECT_EQ (maxNotes.getValueAsString (false), "Dynamic");
    EXPECT_EQ (maxNotes.getParameterDescriptor()->convertTextToValue ("Dynamic").getInt(), 0);

    // Limits are read when a value is set, so each configuration is installed before its setValue
    // call. With 0 as the note limit the voice count of 128 applies, yet 100 is still cut to the
    // fixed ceiling of 64. With a limit of 16, 40 is cut to 16.
    const SynthLimits::Configuration saved; // the defaults the suite runs with
    auto wide = saved;
    wide.maxNumVoices = 128;
    wide.voiceAssignMaxNumNotes = 0; // the voice count, 128
    SynthLimits::setConfiguration (wide);
    maxNotes.setValue (Value::makeInt (100), ChangeType::direct);
    EXPECT_EQ (maxNotes.getStoredInt(), 64);

    auto narrow = wide;
    narrow.voiceAssignMaxNumNotes = 16;
    SynthLimits::setConfiguration (narrow);
    maxNotes.setValue (Value::makeInt (40), ChangeType::direct);
    EXPECT_EQ (maxNotes.getStoredInt(), 16);
    // The configuration is shared by the whole process, so later tests would run with the narrow
    // limit without this. The checks above are EXPECT, not ASSERT, so a failure still gets here.
    SynthLimits::setConfiguration (saved);
}

TEST_F (VoiceAssignFixture, AMissingOrUnknownMonoPriorityReadsLast)
{
    settings.setDuoAvailable (true);
    // -1 leaves the field out of the message, 7 is a value no priority has, and 3 is "Duo", valid
    // here because it was made available. The first two must fall back to 2, "Last".
    for (const int stored : { -1, 7, 3 })
    {
        // Starting from 0 shows that the 2 comes from reading the message and is not a leftover.
        settings.getMonoPriority().setValue (Value::makeInt (0), ChangeType::direct);
        zpm::VoiceAssignmentSettings message;
        message.mutable_mode()->set_value (1);
        if (stored >= 0)
            message.mutable_mono_priority()->set_value (stored);
        settings.readFromMessage (message);
        EXPECT_EQ (settings.getMonoPriority().getStoredInt(), stored == 3 ? 3 : 2) << stored;
    }

    // "Duo" stored while no patch offers it reads as the last of the three.
    settings.setDuoAvailable (false);
    EXPECT_EQ (settings.getMonoPriority().getValueAsString (false), "Last");

    // A message with no fields set must also bring the priority back to "Last", not leave the 0
    // set here.
    settings.getMonoPriority().setValue (Value::makeInt (0), ChangeType::direct);
    settings.readFromMessage (zpm::VoiceAssignmentSettings::default_instance());
    EXPECT_EQ (settings.getMonoPriority().getStoredInt(), 2);
}

TEST_F (VoiceAssignFixture, WrittenSettingsReadBackIntoFreshSettings)
{
    settings.getMode().setValue (Value::makeInt (1), ChangeType::direct);
    settings.getSingleTrigger().setValue (Value::makeInt (1), ChangeType::direct);
    settings.getMaxNumNotes().setValue (Value::makeInt (12), ChangeType::direct);
    settings.getMonoPriority().setValue (Value::makeInt (0), ChangeType::direct);
    settings.getNumUnisonVoices().setValue (Value::makeInt (5), ChangeType::direct);
    settings.getUnisonDetune().setValue (Value::makeInt (35), ChangeType::direct);
    settings.getUnisonThickness().setValue (Value::makeInt (40), ChangeType::direct);
    settings.getUnisonStereoSpread().setValue (Value::makeInt (70), ChangeType::direct);
    settings.getChordProcessor().getNotes().setNumChildren (2);
    settings.getHold().setValue (Value::makeInt (1), ChangeType::direct);
    settings.getHoldRange().getMax().setValue (Value::makeInt (60), ChangeType::direct);

    zpm::VoiceAssignmentSettings message;
    settings.writeToMessage (message);
    VoiceAssignmentSettings copy;
    copy.readFromMessage (message);

    // This compares only the direct children's own values. The chord notes and the hold range's
    // ends lie a level deeper and are checked separately below.
    for (std::int32_t i = 0; i < settings.getNumChildren(); ++i)
        EXPECT_EQ (copy.getChild (i)->getValue(), settings.getChild (i)->getValue()) << settings.getChild (i)->getName();
    EXPECT_EQ (copy.getChordProcessor().getNotes().getNumChildren(), 2);
    EXPECT_EQ (copy.getHoldRange().getMax().getValue().getInt(), 60);
}

TEST_F (VoiceAssignFixture, AnOlderChordModeFlagSwitchesTheChordOnOnlyWithOlderChordNotes)
{
    zpm::VoiceAssignmentSettings message;
    message.mutable_chord_mode_on()->set_value (true);
    settings.readFromMessage (message);
    EXPECT_EQ (settings.getChordProcessor().getEnable().getStoredInt(), 0);

    // The flag is still set in the message, so the added note is the only difference from the
    // first read. That one stored note makes two active notes.
    message.mutable_chord_processor()->add_note()->mutable_note_offset()->set_value (4);
    settings.readFromMessage (message);
    EXPECT_EQ (settings.getChordProcessor().getEnable().getStoredInt(), 1);
    EXPECT_EQ (settings.getChordProcessor().countActiveNotes(), 2);
}
} // namespace CorvaneTest
