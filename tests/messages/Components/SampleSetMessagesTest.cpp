/*
 * Pins the protobuf messages behind sample sets, wave sequencers and the multisample remapping
 * table, both as schemas and as bytes. The schema tests hand expected imports, field numbers and
 * types to the ComponentSchema and CorvaneTest helpers, while the others fill or parse the
 * generated classes and check oneof cases, parse results and exact wire bytes. Each test builds
 * its own messages, so none depends on another having run. Field numbers matter most here, because
 * they are what identifies a field in serialized data.
 */
#include "Bank/PCM/MultiSampleSet.pb.h"
#include "Bank/PCM/VarnothSupport/VarnothMultiSampleRemapping.pb.h"
#include "ComponentSchema.h"
#include "SubRate/Components/WaveSequencer/WaveSequencer.pb.h"

using namespace ComponentSchema;
using CorvaneTest::fromHex;
using CorvaneTest::wireHex;
namespace zpm = ZubiProtocolMessage;

TEST (SampleSetMessages, WaveSequencerAndMultiSampleSetSchemas)
{
    expectFile ("SubRate/Components/WaveSequencer/WaveSequencer.proto",
                { "Parameter/ParameterValue.proto", "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.proto" });
    expectCurrentVersionOnly ("ZubiProtocolMessage.WaveSequencer");
    CorvaneTest::expectMessage ("ZubiProtocolMessage.WaveSequencer",
                                { scalar (1, "name", Type::TYPE_STRING),
                                  message (2, "sync_all_notes", "BoolParameter"),
                                  message (3, "rhythmic_step_generator", "RhythmicStepGenerator"),
                                  scalar (4, "copied_from_uuid", Type::TYPE_BYTES) });

    const std::string file = "Bank/PCM/MultiSampleSet.proto";
    expectFile (file,
                { "Storage/ObjectInfo.proto", "Bank/PCM/SampleReference.proto", "Parameter/SlopedDiscreteRange.proto",
                  "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.proto",
                  "SubRate/Components/WaveSequencer/WaveSequencer.proto" });
    // Two vectors are compared, so the order of the names counts as well as their spelling.
    EXPECT_EQ (topLevelNames (file, false), (std::vector<std::string> { "MultiSampleSet", "MultiSampleSetCollection" }));
    CorvaneTest::expectEnum ("ZubiProtocolMessage.MultiSampleSet.Version", { { "INITIAL_VERSION", 0 }, { "CURRENT_VERSION", 1 } });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.MultiSampleSet",
                                { scalar (1, "name", Type::TYPE_STRING),
                                  repeated (2, "velocity_zone", "MultiSampleSet.VelocityZone"),
                                  scalar (3, "copied_from_uuid", Type::TYPE_BYTES) });
    // The last two names mark the ends of a span, and the codes between 10 and 100 have no name of
    // their own.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.MultiSampleSet.VelocityZone.StartOffset",
                             { { "START_OFFSET_NORMAL", 0 },
                               { "START_OFFSET_LEGATO", 1 },
                               { "START_OFFSET_LOOP_ONLY", 2 },
                               { "START_OFFSET_FIRST_ADDITIONAL", 10 },
                               { "START_OFFSET_LAST_ADDITIONAL", 100 } });
    // The extra argument names the oneof that fields 1 and 12 share, so a zone holds a sample
    // reference or a wave sequencer, not both. The two start offsets are plain int32 rather than
    // the enum type. The list does not run in number order, and 2, 7, 10 and 11 do not occur in
    // it.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.MultiSampleSet.VelocityZone",
                                { message (1, "multisample_reference", "SampleReference", "zone_multisample_type"),
                                  message (12, "wave_sequencer", "WaveSequencer", "zone_multisample_type"),
                                  scalar (3, "sample_start_offset", Type::TYPE_INT32),
                                  scalar (8, "alternate_sample_start_offset", Type::TYPE_INT32),
                                  scalar (4, "level_percent", Type::TYPE_FLOAT),
                                  scalar (5, "reverse_one_shot", Type::TYPE_BOOL),
                                  scalar (6, "detune_cents", Type::TYPE_FLOAT),
                                  message (9, "velocity_zone", "SlopedDiscreteRange") });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.MultiSampleSetCollection", { repeated (1, "multisample_set", "MultiSampleSet") });
}

TEST (SampleSetMessages, VarnothRemappingSchema)
{
    expectFile ("Bank/PCM/VarnothSupport/VarnothMultiSampleRemapping.proto", { "Bank/PCM/SampleReference.proto" });
    const std::string remapping = "ZubiProtocolMessage.VarnothMultiSampleRemapping";
    CorvaneTest::expectMessage (remapping, { repeated (1, "remap", "VarnothMultiSampleRemapping.Remap") });
    // An old multisample is identified by a uuid plus an index, whereas its replacement in Remap
    // is an ordinary SampleReference.
    CorvaneTest::expectMessage (remapping + ".VarnothSampleReference",
                                { scalar (1, "uuid", Type::TYPE_BYTES), scalar (2, "index", Type::TYPE_INT32) });
    CorvaneTest::expectMessage (remapping + ".Remap",
                                { message (1, "old_multisample", "VarnothMultiSampleRemapping.VarnothSampleReference"),
                                  message (2, "new_multisample", "SampleReference") });
}

TEST (SampleSetMessages, StartOffsetCodesBetweenTheNamedOnesAreValidFieldValues)
{
    // The loop runs one step past the named codes at both ends. IsValid accepts named values only,
    // so 10 passes and 11 fails; it cannot serve as a range check for the int32 offset fields. In
    // the bytes further down, 18 is the tag of field 3 and 40 the tag of field 8, both varints.
    for (int code = -1; code <= 101; ++code)
        EXPECT_EQ (zpm::MultiSampleSet_VelocityZone::StartOffset_IsValid (code),
                   code == 0 || code == 1 || code == 2 || code == 10 || code == 100)
            << code;

    // The third additional offset (12) in sample_start_offset, 15 in the alternate one.
    expectRoundTrip (zpm::MultiSampleSet_VelocityZone(), "18 0c 40 0f");
}

TEST (SampleSetMessages, ZoneTypeIsTheOneofCase)
{
    zpm::MultiSampleSet_VelocityZone zone;
    // An unset oneof reports 0; otherwise the case equals the field number of the member that is
    // set.
    EXPECT_EQ (static_cast<int> (zone.zone_multisample_type_case()), 0);

    // A multisample zone with no multisample chosen: 16 zero bytes as its uuid.
    zone.mutable_multisample_reference()->set_uuid (std::string (16, '\0'));
    EXPECT_EQ (static_cast<int> (zone.zone_multisample_type_case()), 1);
    // 0a 12 opens field 1 with 18 bytes, and 0a 10 opens the uuid with 16. An empty bytes value
    // would be left out, but sixteen zero bytes are not empty and are written in full.
    EXPECT_EQ (wireHex (zone), "0a 12 0a 10 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00 00");

    // Asking for the mutable wave sequencer clears the reference set above, since both belong to
    // one oneof. Tag 62 is 12 * 8 + 2: field 12, length-delimited.
    zone.mutable_wave_sequencer()->set_name ("W");
    EXPECT_EQ (static_cast<int> (zone.zone_multisample_type_case()), 12);
    EXPECT_FALSE (zone.has_multisample_reference());
    EXPECT_EQ (wireHex (zone), "62 03 0a 01 57");
}

TEST (SampleSetMessages, SetsNestWaveSequencesAndNamesMustBeUtf8)
{
    zpm::MultiSampleSet set;
    set.set_name ("Set");
    auto* zone = set.add_velocity_zone();
    // Each mutable call creates its submessage on the way down. The added step has no content, yet
    // it is still written as a tag with length 0, so the count of 1 survives the round trip.
    zone->mutable_wave_sequencer()->mutable_rhythmic_step_generator()->mutable_timing_lane()->add_steps();
    zone->set_level_percent (100.0f);

    zpm::MultiSampleSet back;
    ASSERT_TRUE (back.ParseFromString (set.SerializeAsString()));
    // This has to stop the test on failure, because the next check reads zone 0.
    ASSERT_EQ (back.velocity_zone_size(), 1);
    EXPECT_EQ (back.velocity_zone (0).wave_sequencer().rhythmic_step_generator().timing_lane().steps_size(), 1);

    // The byte ff can never occur in UTF-8, so a string field holding it makes the parse fail.
    // Fields 3 and 4 in the next checks are of type bytes and accept the same value.
    EXPECT_FALSE (parses (zpm::MultiSampleSet(), "0a 01 ff"));
    EXPECT_FALSE (parses (zpm::WaveSequencer(), "0a 01 ff"));
    EXPECT_TRUE (parses (zpm::MultiSampleSet(), "1a 01 ff"));
    EXPECT_TRUE (parses (zpm::WaveSequencer(), "22 01 ff"));
    // A wave sequence's name deep inside a set fails the whole set.
    EXPECT_FALSE (parses (zpm::MultiSampleSet(), "12 05 62 03 0a 01 ff"));
}

TEST (SampleSetMessages, RemapEntryWire)
{
    zpm::VarnothMultiSampleRemapping table;
    EXPECT_EQ (wireHex (table), "");

    auto* remap = table.add_remap();
    remap->mutable_old_multisample()->set_uuid (fromHex ("5a 55 42 49 00 00 00 00 00 00 00 00 4d 53 00 09"));
    remap->mutable_old_multisample()->set_index (7);
    remap->mutable_new_multisample()->set_uuid (std::string (16, '\x11'));
    remap->mutable_new_multisample()->set_channel_select (zpm::SampleReference::CHANNEL_SELECT_RIGHT);
    // The entry is 2c, or 44 bytes: two references of 22 each. Each of those is a tag and length,
    // then 14 (20) bytes made of an 18-byte uuid field and a 2-byte number, index 7 or channel
    // select 2.
    EXPECT_EQ (wireHex (table),
               "0a 2c"
               " 0a 14 0a 10 5a 55 42 49 00 00 00 00 00 00 00 00 4d 53 00 09 10 07"
               " 12 14 0a 10 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 11 10 02");
}
