/*
 * Checks the input and output channel messages against literal field tables, then against encoded
 * bytes. Both share fields 1 and 2, so the same hex serves for either name check.
 */
#include "Bank/AudioInputChannel.pb.h"
#include "Bank/AudioOutputChannel.pb.h"
#include "BankSchema.h"

using namespace BankSchema;
using CorvaneTest::wireHex;
using ZubiProtocolMessage::AudioInputChannel;
using ZubiProtocolMessage::AudioOutputChannel;

TEST (AudioChannelMessages, Schema)
{
    expectFile ("Bank/AudioInputChannel.proto", { "Parameter/ParameterValue.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.AudioInputChannel",
                                { scalar (1, "target_port_name", Type::TYPE_STRING),
                                  scalar (2, "midi_channel", Type::TYPE_INT32) });

    expectFile ("Bank/AudioOutputChannel.proto",
                { "Bank/MixerMidiControl.proto", "Bank/TrackEffectRack.proto", "Parameter/ParameterValue.proto" });
    // The two effect racks have the same type and differ only by number, so swapping 4 and 5 would
    // still parse but exchange their contents.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.AudioOutputChannel",
                                { scalar (1, "target_port_name", Type::TYPE_STRING),
                                  scalar (2, "midi_channel", Type::TYPE_INT32),
                                  message (3, "volume_db", "FloatParameter"),
                                  message (4, "pre_fader_effect_rack", "TrackEffectRack"),
                                  message (5, "post_fader_effect_rack", "TrackEffectRack"),
                                  message (6, "mixer_midi_control", "MixerMidiControl"),
                                  message (7, "use_global_midi_channel", "BoolParameter") });
}

TEST (AudioChannelMessages, Encoding)
{
    AudioInputChannel input;
    EXPECT_EQ (wireHex (input), "");

    // int32, not sint32: a negative channel takes ten bytes.
    input.set_midi_channel (-1);
    // The value is sign-extended to 64 bits and split into groups of seven: nine ff bytes carry 63
    // bits and the final 01 the last one. A sint32 would need the single byte 01.
    EXPECT_EQ (wireHex (input), "10 ff ff ff ff ff ff ff ff ff 01");
    AudioInputChannel parsed;
    ASSERT_TRUE (parsed.ParseFromString (input.SerializeAsString()));
    EXPECT_EQ (parsed.midi_channel(), -1);

    AudioOutputChannel output;
    output.set_target_port_name ("Out");
    EXPECT_EQ (wireHex (output), "0a 03 4f 75 74");
    EXPECT_FALSE (output.has_use_global_midi_channel());
}

TEST (AudioChannelMessages, NewerFieldsSurviveAndNamesMustBeUtf8)
{
    // Field 8 lies beyond both tables. Here it comes as a varint (40), in the next line as an
    // empty length-delimited field (42), so two wire types are covered.
    expectRoundTrip (AudioInputChannel(), "0a 02 49 6e 40 01");
    expectRoundTrip (AudioOutputChannel(), "0a 02 4f 31 42 00");
    // 28 cannot continue the sequence that c3 starts, so parsing fails.
    EXPECT_FALSE (parses (AudioInputChannel(), "0a 02 c3 28"));
    EXPECT_FALSE (parses (AudioOutputChannel(), "0a 02 c3 28"));
}
