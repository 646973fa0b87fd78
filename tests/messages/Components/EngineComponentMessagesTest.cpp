/*
 * Covers the messages used by engine components: MIDI sync, the common effect LFO, the equaliser,
 * effects, voice model patches and mixer signals. The first test pins the schemas through
 * descriptors. The others write and read small messages and compare bytes, covering default
 * values, merging, field order, opaque data and unknown enum numbers. Effects and patches share
 * one pattern: a text name, a type UUID and a data block that is passed through without being
 * interpreted.
 */
#include "ComponentSchema.h"
#include "SubRate/Components/CommonFxLfo/CommonFxLfo.pb.h"
#include "SubRate/Components/EQ/ThreeBandEQ.pb.h"
#include "SubRate/Components/MidiSync/MidiSync.pb.h"
#include "SubRate/Fx/Effect.pb.h"
#include "SubRate/Mixer/MixerSignalIdentifier.pb.h"
#include "SubRate/VoiceModels/VoiceModelPatch.pb.h"

using namespace ComponentSchema;
using CorvaneTest::fromHex;
using CorvaneTest::wireHex;
namespace zpm = ZubiProtocolMessage;

TEST (EngineComponentMessages, Schemas)
{
    expectFile ("SubRate/Components/MidiSync/MidiSync.proto", { "Parameter/ParameterValue.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.MidiSync",
                                { message (1, "midi_sync_on", "BoolParameter"),
                                  message (2, "duration", "IntParameter"),
                                  message (3, "times", "IntParameter") });

    expectFile ("SubRate/Components/CommonFxLfo/CommonFxLfo.proto",
                { "Parameter/Descriptors/BPMParameter/BPMParameterDescriptors.proto", "Parameter/ParameterValue.proto",
                  "SubRate/Modulation/ModulationSource.proto" });
    // Both a speed in Hz and a tempo group of bpm, base note and times are present side by side.
    // They are not in a oneof, so a message may hold them all at once, and lfo_sync is a separate
    // field.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.CommonFxLfo",
                                { message (1, "lfo_speed_hz", "FloatParameter"),
                                  message (2, "lfo_sync", "IntParameter"),
                                  message (3, "lfo_bpm", "FloatParameter"),
                                  message (4, "lfo_base_note", "IntParameter"),
                                  message (5, "lfo_times", "FloatParameter"),
                                  message (6, "reset_threshold_unsigned_percent", "FloatParameter"),
                                  message (7, "reset_trigger_source", "ModulationSource") });

    expectFile ("SubRate/Components/EQ/ThreeBandEQ.proto", { "Parameter/ParameterValue.proto" });
    EXPECT_EQ (topLevelNames ("SubRate/Components/EQ/ThreeBandEQ.proto", true).size(), 0u);
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ThreeBandEQ",
                                { message (1, "enable", "BoolParameter"),
                                  message (2, "trim_db", "FloatParameter"),
                                  message (3, "low_gain_db", "FloatParameter"),
                                  message (4, "mid_frequency_hz", "FloatParameter"),
                                  message (5, "mid_gain_db", "FloatParameter"),
                                  message (6, "high_gain_db", "FloatParameter"),
                                  scalar (7, "deprecated", Type::TYPE_BOOL) });
    // The field is named "deprecated" and also carries the deprecated option; this checks the
    // option, which the field list above does not express.
    CorvaneTest::expectDeprecatedFields ("ZubiProtocolMessage.ThreeBandEQ", { "deprecated" });

    expectFile ("SubRate/Fx/Effect.proto", {});
    expectCurrentVersionOnly ("ZubiProtocolMessage.Effect");
    // copied_from_uuid sits between name and type_uuid, so the type has number 3 here but number 2
    // in VoiceModelPatch. The two layouts look alike, yet bytes of one can't be read as the other.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Effect",
                                { scalar (1, "name", Type::TYPE_STRING),
                                  scalar (2, "copied_from_uuid", Type::TYPE_BYTES),
                                  scalar (3, "type_uuid", Type::TYPE_BYTES),
                                  scalar (4, "data", Type::TYPE_BYTES) });

    expectFile ("SubRate/VoiceModels/VoiceModelPatch.proto", {});
    CorvaneTest::expectMessage ("ZubiProtocolMessage.VoiceModelPatch",
                                { scalar (1, "name", Type::TYPE_STRING),
                                  scalar (2, "type_uuid", Type::TYPE_BYTES),
                                  scalar (3, "data", Type::TYPE_BYTES) });
    // Effect has a version enum, but a patch declares no nested enum at all. The pointer from
    // findMessage is used directly, which relies on the message being found by the check above.
    EXPECT_EQ (CorvaneTest::findMessage ("ZubiProtocolMessage.VoiceModelPatch")->enum_type_count(), 0);

    expectFile ("SubRate/Mixer/MixerSignalIdentifier.proto", {});
    // Number 3 is skipped on purpose in this list: the values go from 2 to 4, so they can't be
    // used as a dense index into a table of five entries.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.MixerSignalIdentifier.SignalType",
                             { { "SIGNAL_TYPE_OFF", 0 },
                               { "SIGNAL_TYPE_INPUT", 1 },
                               { "SIGNAL_TYPE_AUX_TRACK", 2 },
                               { "SIGNAL_TYPE_BUS", 4 },
                               { "SIGNAL_TYPE_OUTPUT", 5 } });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.MixerSignalIdentifier",
                                { enumField (1, "type", "MixerSignalIdentifier.SignalType"),
                                  scalar (2, "index", Type::TYPE_INT32),
                                  scalar (3, "name", Type::TYPE_STRING) });
}

TEST (EngineComponentMessages, ThreeBandEqDeprecatedMarker)
{
    // The marker is reached through reflection: its accessors are deprecated.
    const auto* marker = zpm::ThreeBandEQ::descriptor()->FindFieldByName ("deprecated");
    // Stops here if the field was renamed, because the reflection calls below use the pointer.
    ASSERT_NE (marker, nullptr);
    const auto* reflection = zpm::ThreeBandEQ::GetReflection();

    zpm::ThreeBandEQ eq;
    EXPECT_EQ (wireHex (eq), "");
    reflection->SetBool (&eq, marker, true);
    // 38 is field 7 as a varint (7 * 8 = 56) and 01 is true.
    EXPECT_EQ (wireHex (eq), "38 01");

    zpm::ThreeBandEQ cleared;
    reflection->SetBool (&cleared, marker, false);
    // The field has no presence, so setting it to false is the same as never setting it, and
    // nothing is written.
    EXPECT_EQ (wireHex (cleared), "");
    // For the same reason a merge can't clear the marker: false in the source counts as unset and
    // is skipped, so true remains in the target.
    eq.MergeFrom (cleared);
    EXPECT_TRUE (reflection->GetBool (eq, marker));
}

TEST (EngineComponentMessages, EnvelopeMessagesKeepFieldOrderAndOpaqueData)
{
    zpm::Effect effect;
    EXPECT_EQ (wireHex (effect), "");
    // The setters run from field 4 down to field 1, so the ascending order in the output below
    // comes from the field numbers and not from the order of the calls.
    effect.set_data ("D");
    effect.set_type_uuid ("T");
    effect.set_copied_from_uuid ("C");
    effect.set_name ("N");
    // Each field is a tag, length 1 and one letter: 4e is N, 43 is C, 54 is T and 44 is D.
    EXPECT_EQ (wireHex (effect), "0a 01 4e 12 01 43 1a 01 54 22 01 44");

    // Opaque data may be anything, a name must be UTF-8.
    zpm::VoiceModelPatch patch;
    // The data holds ff, which never occurs in UTF-8, and a zero byte in the middle, which would
    // cut the value short if it were treated as a C string.
    patch.set_data (fromHex ("ff fe 00 c3"));
    zpm::VoiceModelPatch back;
    ASSERT_TRUE (back.ParseFromString (patch.SerializeAsString()));
    EXPECT_EQ (back.data(), fromHex ("ff fe 00 c3"));

    // Each of these three cases puts the single byte ff into a name. The mixer identifier has its
    // name in field 3, so its tag is 1a instead of 0a.
    EXPECT_FALSE (parses (zpm::Effect(), "0a 01 ff"));
    EXPECT_FALSE (parses (zpm::VoiceModelPatch(), "0a 01 ff"));
    EXPECT_FALSE (parses (zpm::MixerSignalIdentifier(), "1a 01 ff"));
    // The same byte in fields 2, 3 and 4, which are bytes fields, is accepted.
    EXPECT_TRUE (parses (zpm::Effect(), "12 01 ff 1a 01 ff 22 01 ff"));
}

TEST (EngineComponentMessages, MixerSignalIdentifierWire)
{
    zpm::MixerSignalIdentifier off;
    off.set_type (zpm::MixerSignalIdentifier::SIGNAL_TYPE_OFF);
    // OFF is 0, the default, so an explicit OFF and an empty message are the same on the wire.
    EXPECT_EQ (wireHex (off), "");

    // The missing type 3 still travels; validity rejects it.
    expectRoundTrip (zpm::MixerSignalIdentifier(), "08 03");
    // Parsing keeps unknown types, so code that switches on the type needs this check or a default
    // branch. The failing values cover both ends of the range and the gap at 3.
    for (int n : { 0, 1, 2, 4, 5 })
        EXPECT_TRUE (zpm::MixerSignalIdentifier::SignalType_IsValid (n)) << n;
    for (int n : { -1, 3, 6 })
        EXPECT_FALSE (zpm::MixerSignalIdentifier::SignalType_IsValid (n)) << n;

    // index is int32, not zigzag: -1 takes ten bytes.
    zpm::MixerSignalIdentifier bus;
    bus.set_index (-1);
    // 10 is field 2 as a varint. -1 is extended to 64 bits, and at seven bits per byte that takes
    // ten bytes. Zigzag coding would need only 10 01, so changing the field type would break
    // stored negative indexes.
    EXPECT_EQ (wireHex (bus), "10 ff ff ff ff ff ff ff ff ff 01");
}

TEST (EngineComponentMessages, RepeatedSubMessagesMergeIntoOne)
{
    // "times" twice in one stream (4, then 8): one field, the later value.
    zpm::MidiSync sync;
    // 1a 02 opens field 3 with two bytes, and 08 is the tag of its value. The values are zigzag
    // coded, so 08 means 4 and hex 10, which is 16, means 8. A singular message field that occurs
    // twice is merged, and the later scalar overwrites the earlier one.
    ASSERT_TRUE (sync.ParseFromString (fromHex ("1a 02 08 08 1a 02 08 10")));
    EXPECT_EQ (sync.times().value(), 8);
    // A sub-message that never occurred stays absent, so presence can be told apart from a value
    // of 0.
    EXPECT_FALSE (sync.has_duration());
}
