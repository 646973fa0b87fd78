/*
 * Checks the range messages, the field-less messages that scope constants, and the note-length
 * enums. The schema tests compare registered descriptors with literal expectations, so renaming or
 * renumbering an entry fails here. The last two tests use the generated classes instead: one fixes
 * the bytes of filled ranges, the other parses hand-written bytes and looks at which submessages
 * are present. Presence matters throughout because range ends are wrapped in parameter messages.
 */
#include "../Modulation/ModulationSchema.h"
#include "Parameter/Descriptors/BPMParameter/BPMParameterDescriptors.pb.h"
#include "Parameter/Descriptors/Gain.pb.h"
#include "Parameter/DiscreteRange.pb.h"
#include "Parameter/SlopedDiscreteRange.pb.h"
#include "Storage/NoteLength.pb.h"

using namespace ModulationSchema;
using CorvaneTest::fromHex;
using CorvaneTest::wireHex;
namespace zpm = ZubiProtocolMessage;

TEST (RangeAndConstantMessages, RangeSchemas)
{
    expectFile ("Parameter/DiscreteRange.proto", { "Parameter/ParameterValue.proto" });
    // Both ends are wrapper messages, not plain integers, so a missing end can be told from an end
    // of 0.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.DiscreteRange",
                                { message (1, "min", "IntParameter"), message (2, "max", "IntParameter") });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.FloatDiscreteRange",
                                { message (1, "min", "FloatParameter"), message (2, "max", "FloatParameter") });

    expectFile ("Parameter/SlopedDiscreteRange.proto", { "Parameter/DiscreteRange.proto", "Parameter/ParameterValue.proto" });
    // The curve types are IntParameter fields too. The Curve enum supplies numbers for them, but
    // the schema does not tie the fields to it, so other integers also fit.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.SlopedDiscreteRange",
                                { message (1, "range", "DiscreteRange"),
                                  message (2, "min_slope", "IntParameter"),
                                  message (3, "max_slope", "IntParameter"),
                                  message (4, "min_curve_type", "IntParameter"),
                                  message (5, "max_curve_type", "IntParameter"),
                                  message (6, "min_slope_start", "IntParameter"),
                                  message (7, "max_slope_start", "IntParameter") });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.SlopedDiscreteRange.Curve",
                             { { "CURVE_LINEAR", 0 }, { "CURVE_EXPONENTIAL", 1 } });
}

TEST (RangeAndConstantMessages, ConstantHolderSchemas)
{
    expectFile ("Parameter/Descriptors/Gain.proto", {});
    // The empty list is the expectation itself: Gain has no fields and acts as a scope for its
    // enum.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Gain", {});
    // Enum numbers are signed 32-bit, so -1000 is legal. GAIN_UNUSED meets the proto3 rule that
    // the first value be 0.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.Gain.GainConstants",
                             { { "GAIN_UNUSED", 0 }, { "MINUS_INFINITY_THRESHOLD_DB", -1000 } });

    // Both imports are unused, and still part of the file.
    expectFile ("Parameter/Descriptors/BPMParameter/BPMParameterDescriptors.proto",
                { "Parameter/ParameterValue.proto", "Storage/NoteLength.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.BPMParameter", {});
    CorvaneTest::expectEnum ("ZubiProtocolMessage.BPMParameter.SyncSwitch",
                             { { "SYNC_SWITCH_OFF", 0 }, { "SYNC_SWITCH_MIDI", 1 }, { "SYNC_SWITCH_BPM", 2 } });
}

TEST (RangeAndConstantMessages, NoteLengthSchema)
{
    expectFile ("Storage/NoteLength.proto", {});
    EXPECT_EQ (topLevelTypes ("Storage/NoteLength.proto"),
               (std::vector<std::string> { "ZubiProtocolMessage.NoteLength", "ZubiProtocolMessage.TempoResolution" }));
    // 12 is unused and OFF (20) is declared last.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.NoteLength",
                             { { "NOTE_LENGTH_WHOLE", 0 },
                               { "NOTE_LENGTH_HALF", 1 },
                               { "NOTE_LENGTH_TRIPLET_HALF", 2 },
                               { "NOTE_LENGTH_QUARTER", 3 },
                               { "NOTE_LENGTH_TRIPLET_QUARTER", 4 },
                               { "NOTE_LENGTH_EIGHTH", 5 },
                               { "NOTE_LENGTH_TRIPLET_EIGHTH", 6 },
                               { "NOTE_LENGTH_SIXTEENTH", 7 },
                               { "NOTE_LENGTH_TRIPLET_SIXTEENTH", 8 },
                               { "NOTE_LENGTH_THIRTY_SECOND", 9 },
                               { "NOTE_LENGTH_DOTTED_SIXTEENTH", 10 },
                               { "NOTE_LENGTH_DOTTED_EIGHTH", 11 },
                               { "NOTE_LENGTH_DOTTED_QUARTER", 13 },
                               { "NOTE_LENGTH_DOTTED_HALF", 14 },
                               { "NOTE_LENGTH_TRIPLET_WHOLE", 15 },
                               { "NOTE_LENGTH_DOTTED_WHOLE", 16 },
                               { "NOTE_LENGTH_BREVE", 17 },
                               { "NOTE_LENGTH_DOUBLE_BREVE", 18 },
                               { "NOTE_LENGTH_TRIPLET_THIRTY_SECOND", 19 },
                               { "NOTE_LENGTH_DOTTED_THIRTY_SECOND", 21 },
                               { "NOTE_LENGTH_DOTTED_BREVE", 22 },
                               { "NOTE_LENGTH_TRIPLET_BREVE", 23 },
                               { "NOTE_LENGTH_TRIPLET_DOUBLE_BREVE", 24 },
                               { "NOTE_LENGTH_DOTTED_SIXTY_FOURTH", 25 },
                               { "NOTE_LENGTH_OFF", 20 } });
    // Numbers do not follow duration: the triplet quarter is 7, after the much shorter triplet
    // thirty-second at 6. They do not match NoteLength either, where a quarter is 3 and not 0, so
    // converting between the two needs a mapping, not a cast.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.TempoResolution",
                             { { "TEMPO_RESOLUTION_QUARTER", 0 },
                               { "TEMPO_RESOLUTION_EIGHTH", 1 },
                               { "TEMPO_RESOLUTION_TRIPLET_EIGHTH", 2 },
                               { "TEMPO_RESOLUTION_SIXTEENTH", 3 },
                               { "TEMPO_RESOLUTION_TRIPLET_SIXTEENTH", 4 },
                               { "TEMPO_RESOLUTION_THIRTY_SECOND", 5 },
                               { "TEMPO_RESOLUTION_TRIPLET_THIRTY_SECOND", 6 },
                               { "TEMPO_RESOLUTION_TRIPLET_QUARTER", 7 } });
    // Runs past both ends of each enum and over the gap: for NoteLength 12 must be refused and 20
    // accepted, while -1, 26 and 27 fail. For TempoResolution everything from 8 up must fail. The
    // streamed n names the number that broke.
    for (int n = -1; n <= 27; ++n)
    {
        EXPECT_EQ (zpm::NoteLength_IsValid (n), n >= 0 && n <= 25 && n != 12) << n;
        EXPECT_EQ (zpm::TempoResolution_IsValid (n), n >= 0 && n <= 7) << n;
    }
}

TEST (RangeAndConstantMessages, WrittenRanges)
{
    zpm::DiscreteRange keys;
    keys.mutable_min()->set_value (36);
    // The empty list adds 12 00, making the body of this end four bytes instead of two.
    keys.mutable_min()->mutable_modulation_list();
    keys.mutable_max()->set_value (60);
    keys.mutable_max()->mutable_modulation_list();
    // Zig-zag doubles non-negative values: 36 becomes 72 (48 hex) and 60 becomes 120 (78 hex).
    EXPECT_EQ (wireHex (keys), "0a 04 08 48 12 00 12 04 08 78 12 00");

    // The curve fields are 4 and 5, the fade starts 6 and 7.
    zpm::SlopedDiscreteRange zone;
    // The enum constant converts to the integer the wrapper holds: CURVE_EXPONENTIAL is 1, written
    // as 02.
    zone.mutable_min_curve_type()->set_value (zpm::SlopedDiscreteRange::CURVE_EXPONENTIAL);
    zone.mutable_min_slope_start()->set_value (40);
    // Tag 22 is field 4 and tag 32 is field 6; 40 becomes 80, or 50 hex. Wrappers that were never
    // touched leave no bytes, and with no modulation list each body is two bytes.
    EXPECT_EQ (wireHex (zone), "22 02 08 02 32 02 08 50");
}

TEST (RangeAndConstantMessages, RangeEndsKeepTheirPresence)
{
    // Readers take a missing end as the descriptor's limit, so presence must survive parsing.
    zpm::DiscreteRange onlyMin;
    ASSERT_TRUE (onlyMin.ParseFromString (fromHex ("0a 02 08 48")));
    EXPECT_TRUE (onlyMin.has_min());
    EXPECT_FALSE (onlyMin.has_max());
    EXPECT_EQ (onlyMin.min().value(), 36);

    zpm::SlopedDiscreteRange zone;
    // A zero-length range is present yet has neither end, which is a different state from no range
    // at all.
    ASSERT_TRUE (zone.ParseFromString (fromHex ("0a 00")));
    EXPECT_TRUE (zone.has_range());
    EXPECT_FALSE (zone.range().has_min());
    EXPECT_FALSE (zone.has_min_slope());
    // The getter chain gives 0 for an absent field, just as for a stored 0, so the has_ accessors
    // are the way to detect absence.
    EXPECT_EQ (zone.max_slope_start().value(), 0);
}
