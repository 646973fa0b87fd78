/*
 * Pins the layout of Performance, the message that gathers tracks, modulators, buses, scales and
 * panel data, and then its behaviour on the wire. The schema test covers numbers, names and types.
 * The later tests build messages through the generated accessors or from hex and compare bytes,
 * covering tags, unknown fields and UTF-8 checks. Each test makes its own messages, so none
 * depends on another having run.
 */
#include "Bank/Performance.pb.h"
#include "BankSchema.h"

using namespace BankSchema;
using CorvaneTest::fromHex;
using CorvaneTest::wireHex;
using ZubiProtocolMessage::Performance;

TEST (PerformanceMessage, Schema)
{
    expectFile ("Bank/Performance.proto",
                { "Bank/Arpeggiator.proto", "Bank/AssignableMacroModifier.proto", "Bank/AudioInputChannel.proto",
                  "Bank/AudioOutputChannel.proto", "Bank/KeyVelocityMap.proto", "Bank/LayerRotate.proto", "Bank/ScaleAndKey.proto",
                  "Bank/Track.proto", "MIDI/ChordProcessor.proto", "Parameter/ParameterValue.proto",
                  "SubRate/Components/CommonFxLfo/CommonFxLfo.proto", "SubRate/Components/Modulator/OrreryPhysics/OrreryPhysics.proto",
                  "SubRate/Components/Modulator/Modulator.proto", "SubRate/Components/Modulator/VectorEG/ClassicVectorEG.proto" });
    // The binary format knows a field by its number, not its name. A changed number here would
    // make existing data land in unknown fields, while a new field can take a number that has not
    // been used. The gaps, such as 6 and 14, are therefore part of the layout too.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Performance",
                                { scalar (1, "name", Type::TYPE_STRING),
                                  repeated (2, "track", "Track"),
                                  message (3, "default_key_velocity_map_index", "IntParameter"),
                                  repeated (4, "key_velocity_map", "KeyVelocityMap"),
                                  repeated (5, "modulator", "Modulator"),
                                  repeated (7, "common_fx_lfo", "CommonFxLfo"),
                                  repeated (8, "bus", "Performance.Bus"),
                                  repeated (9, "audio_Input_channel", "AudioInputChannel"),
                                  repeated (10, "audio_output_channel", "AudioOutputChannel"),
                                  message (11, "tempo", "FloatParameter"),
                                  message (12, "octave_shift", "IntParameter"),
                                  message (13, "transpose", "IntParameter"),
                                  message (15, "use_scale_selector", "BoolParameter"),
                                  repeated (16, "scale_and_key", "ScaleAndKey"),
                                  message (17, "scale_selection", "IntParameter"),
                                  message (18, "random_pitch_range", "FloatParameter"),
                                  message (19, "vector_eg", "ClassicVectorEG"),
                                  repeated (20, "assignable_macro_modifier", "AssignableMacroModifier"),
                                  message (21, "orrery_physics", "OrreryPhysics"),
                                  message (22, "hold_notes", "BoolParameter"),
                                  message (23, "chord_processor", "ChordProcessor"),
                                  message (24, "layer_rotate", "LayerRotate"),
                                  message (25, "arpeggiator", "DynamicArpeggiator"),
                                  message (30, "panel_state", "Performance.PanelState"),
                                  message (40, "product_specific_params", "Performance.ProductSpecificParams") });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Performance.Bus", { message (1, "name", "StringParameter") });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Performance.PanelState",
                                { scalar (1, "product_id", Type::TYPE_STRING), scalar (2, "state_data", Type::TYPE_BYTES) });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Performance.ProductSpecificParams",
                                { scalar (1, "product_id", Type::TYPE_STRING), scalar (2, "data", Type::TYPE_BYTES) });
    // Version is not the type of a field in the list above, so the number does not travel inside
    // the message. The values jump from 0 to 2, and the next check keeps 1 invalid.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.Performance.Version", { { "INITIAL_VERSION", 0 }, { "CURRENT_VERSION", 2 } });
    EXPECT_FALSE (Performance::Version_IsValid (1));
}

TEST (PerformanceMessage, Encoding)
{
    Performance performance;
    // Unset fields write nothing, so a default performance is zero bytes long. The reverse must
    // hold too: empty input is a valid message, since no field is required.
    EXPECT_EQ (wireHex (performance), "");
    ASSERT_TRUE (performance.ParseFromString (""));

    // Fields from 16 on have two-byte tags.
    performance.add_scale_and_key()->mutable_base_key()->set_value (1);
    // Field 16 with wire type 2 gives 16 * 8 + 2 = 130, which needs two varint bytes, 82 01. Then
    // 04 is the length of the ScaleAndKey, 12 02 opens base_key, and 08 02 is its value. The value
    // is zigzag coded, so 1 is written as 2.
    EXPECT_EQ (wireHex (performance), "82 01 04 12 02 08 02");

    Performance product;
    product.mutable_product_specific_params()->set_product_id ("X");
    // Field 40 gives 40 * 8 + 2 = 322, written as c2 02. The body is three bytes: 0a 01 58, which
    // is product_id "X".
    EXPECT_EQ (wireHex (product), "c2 02 03 0a 01 58");

    // The generated accessors are lower case; the stored name keeps its capital letter.
    Performance channels;
    channels.add_audio_input_channel()->set_midi_channel (1);
    // Field 9 still fits a one-byte tag, 9 * 8 + 2 = 74 or 4a. The inner 10 01 is field 2 as a
    // plain varint, so channel 1 stays 1 here, unlike the zigzag value in base_key.
    EXPECT_EQ (wireHex (channels), "4a 02 10 01");
}

TEST (PerformanceMessage, FieldsTheModelIgnoresSurvive)
{
    // Two key-velocity maps, a default map index and a field 41 from a newer writer.
    Performance stored;
    stored.mutable_default_key_velocity_map_index()->set_value (1);
    for (const char* name : { "Split", "Layer" })
    {
        auto* map = stored.add_key_velocity_map();
        map->mutable_name()->set_value (name);
        map->add_zone()->mutable_octave_offset()->set_value (-1);
    }
    // ca 02 is field 41 with wire type 2 (41 * 8 + 2 = 330) and 00 is an empty body. It goes at
    // the end because unknown fields are written after the known ones; placed elsewhere, the byte
    // comparison below would fail although nothing was lost.
    const std::string bytes = stored.SerializeAsString() + fromHex ("ca 02 00");

    Performance parsed;
    ASSERT_TRUE (parsed.ParseFromString (bytes));
    EXPECT_EQ (parsed.SerializeAsString(), bytes);

    // Copying must carry the unknown field set along with the known fields, or field 41 would
    // vanish as soon as a performance is duplicated.
    Performance copy (parsed);
    EXPECT_EQ (copy.SerializeAsString(), bytes);

    Performance merged;
    merged.set_name ("Target");
    // Merging appends repeated fields. The target starts without maps, so it ends with exactly the
    // two from the source, in their order.
    merged.MergeFrom (parsed);
    // Must stop the test on failure, because the indexed reads below need two maps.
    ASSERT_EQ (merged.key_velocity_map_size(), 2);
    EXPECT_EQ (merged.key_velocity_map (0).name().value(), "Split");
    EXPECT_EQ (merged.key_velocity_map (1).name().value(), "Layer");
    EXPECT_EQ (merged.default_key_velocity_map_index().value(), 1);
}

TEST (PerformanceMessage, TextMustBeUtf8BytesNeedNot)
{
    const Performance prototype;
    // c3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte, so the pair is invalid
    // text. In the nested cases the outer length 04 covers 0a 02 c3 28 for a string in field 1, or
    // 12 02 c3 28 for bytes in field 2. The same two bytes thus fail or pass by field type alone.
    const std::pair<std::string, bool> cases[] = {
        { "0a 02 c3 28", false },                // name
        { "f2 01 04 0a 02 c3 28", false },       // panel_state.product_id
        { "c2 02 04 0a 02 c3 28", false },       // product_specific_params.product_id
        { "a2 01 04 0a 02 c3 28", false },       // an assignable macro's name fails the whole performance
        { "f2 01 04 12 02 c3 28", true },        // panel_state.state_data
        { "c2 02 04 12 02 c3 28", true },        // product_specific_params.data
    };
    // The hex is printed on failure, since the loop would otherwise not tell which case broke.
    for (const auto& [hex, ok] : cases)
        EXPECT_EQ (parses (prototype, hex), ok) << hex;
}
