/*
 * Exercises the conversion of older chord data into absolute notes with velocities, and the older
 * chord mode switch. Most chords are built through legacyChord, and the results are compared as
 * complete note lists; a bare entry is added by hand where missing wrappers are the point. The
 * velocity rule also has its own table, since the note lists depend on it.
 */
#include "Bank/LegacyChordConversion.h"

#include <gtest/gtest.h>

#include <cmath>
#include <limits>

// Older programs are built here through the deprecated fields on purpose.
#pragma GCC diagnostic ignored "-Wdeprecated-declarations"

using Corvane::ChordNote;
using ZubiProtocolMessage::ProgramChordProcessor;
using ZubiProtocolMessage::VoiceAssignmentSettings;

namespace
{
struct LegacyEntry
{
    // Added to note 60: 4 becomes 64 and -12 becomes 48.
    int offset;
    float scale;
};

ProgramChordProcessor legacyChord (std::initializer_list<LegacyEntry> entries)
{
    ProgramChordProcessor chord;
    for (const auto& e : entries)
    {
        auto* note = chord.add_note();
        note->mutable_note_offset()->set_value (e.offset);
        note->mutable_velocity_scale()->set_value (e.scale);
    }
    return chord;
}
} // namespace

TEST (LegacyChordConversion, NotesBecomeAbsoluteWithThePlayedNote)
{
    struct Case
    {
        const char* what;
        ProgramChordProcessor chord;
        std::vector<ChordNote> expected;
    };
    // Expected velocities are scale × 1.27 cut to an integer and capped at 127: 50 gives 63.5 and
    // so 63, 10 gives 12.7 and so 12, 120 gives 127.
    const Case cases[] = {
        { "no entry on the played note: 60/127 goes first", legacyChord ({ { 4, 100.0f }, { 7, 50.0f } }), { { 60, 127 }, { 64, 127 }, { 67, 63 } } },
        { "an entry on the played note: nothing inserted, entry order kept",
          legacyChord ({ { 4, 100.0f }, { 7, 50.0f }, { 0, 120.0f } }),
          { { 64, 127 }, { 67, 63 }, { 60, 127 } } },
        { "negative offsets", legacyChord ({ { -12, 10.0f } }), { { 60, 127 }, { 48, 12 } } },
        { "current form only: no older notes", ProgramChordProcessor(), {} },
    };
    for (const auto& c : cases)
        EXPECT_EQ (Corvane::convertLegacyChordNotes (c.chord), c.expected) << c.what;
}

TEST (LegacyChordConversion, AbsentWrappersCountAsZero)
{
    ProgramChordProcessor chord;
    chord.add_note(); // neither offset nor scale: the played note at velocity 0
    EXPECT_TRUE (Corvane::hasLegacyChordNotes (chord));
    // The absent offset reads as 0, which is the played note, so no 60/127 is put in front.
    EXPECT_EQ (Corvane::convertLegacyChordNotes (chord), (std::vector<ChordNote> { { 60, 0 } }));
}

// Fractions are cut toward zero and negative results are kept: -50 gives -63. NaN has its own case
// because converting it directly to int is undefined in C++.
TEST (LegacyChordConversion, VelocityFromScale)
{
    // Single precision matters: 100 × 1.27f rounds to 127 in float but to 126.99… in double.
    const std::pair<float, int> cases[] = {
        { 100.0f, 127 }, { 120.0f, 127 }, { 50.0f, 63 }, { 0.0f, 0 }, { 1.0f, 1 }, { 0.7f, 0 },
        { -50.0f, -63 }, { std::numeric_limits<float>::quiet_NaN(), 0 },
    };
    for (const auto& [scale, velocity] : cases)
        EXPECT_EQ (Corvane::legacyChordVelocity (scale), velocity) << "scale " << scale;
}

TEST (LegacyChordConversion, ChordModeSwitchOfOlderVoiceAssignments)
{
    VoiceAssignmentSettings settings;
    EXPECT_EQ (Corvane::legacyChordModeEnable (settings), std::nullopt);

    settings.mutable_chord_mode_on()->set_value (true);
    settings.mutable_chord_processor()->mutable_enable()->set_value (false);
    EXPECT_EQ (Corvane::legacyChordModeEnable (settings), std::nullopt) << "no older notes: the processor keeps its own switch";

    *settings.mutable_chord_processor() = legacyChord ({ { 4, 100.0f } });
    // The assignment replaced the whole processor, its own enable included, and the older switch
    // now counts because older notes exist.
    EXPECT_EQ (Corvane::legacyChordModeEnable (settings), true);

    settings.mutable_chord_mode_on()->set_value (false);
    // An optional holding false differs from nullopt: a stored false switches the mode off, an
    // absent switch decides nothing.
    EXPECT_EQ (Corvane::legacyChordModeEnable (settings), false);

    settings.clear_chord_mode_on();
    EXPECT_EQ (Corvane::legacyChordModeEnable (settings), std::nullopt);
}
