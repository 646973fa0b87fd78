/*
 * Covers Track and the four bodies it can hold: instrument, external instrument, audio and aux.
 * The schema test walks through the five proto files one after another. The others check what
 * follows from the bodies sharing a oneof: parsing or merging a second kind replaces the first.
 * The last test goes through the text format, where the spelling of a field name matters, which
 * the binary tests can't show.
 */
#include "Bank/AudioTrack.pb.h"
#include "Bank/AuxTrack.pb.h"
#include "Bank/ExternalInstrumentTrack.pb.h"
#include "Bank/InstrumentTrack.pb.h"
#include "Bank/Track.pb.h"
#include "BankSchema.h"

#include <google/protobuf/text_format.h>

using namespace BankSchema;
using CorvaneTest::fromHex;
using CorvaneTest::wireHex;
using ZubiProtocolMessage::Track;

TEST (TrackMessages, Schema)
{
    expectFile ("Bank/Track.proto",
                { "Bank/InstrumentTrack.proto", "Bank/ExternalInstrumentTrack.proto", "Bank/AudioTrack.proto", "Bank/AuxTrack.proto" });
    // The fourth argument names the oneof a field belongs to. name lies outside track_type, so it
    // is kept when the body changes kind. The body numbers start at 10, and up to 15 a tag still
    // fits in one byte.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Track",
                                { scalar (1, "name", Type::TYPE_STRING),
                                  message (10, "instrument_track", "InstrumentTrack", "track_type"),
                                  message (11, "external_instrument_track", "ExternalInstrumentTrack", "track_type"),
                                  message (12, "audio_track", "AudioTrack", "track_type"),
                                  message (13, "aux_track", "AuxTrack", "track_type") });
    CorvaneTest::expectEnum ("ZubiProtocolMessage.Track.Version", { { "CURRENT_VERSION", 0 } });

    expectFile ("Bank/InstrumentTrack.proto",
                { "Bank/TrackCommon.proto", "Bank/Program.proto", "Bank/Arpeggiator.proto", "Parameter/ParameterValue.proto" });
    // Field 2 is spelled with a capital letter, the same as its type. The binary format doesn't
    // care, but text output and lookup by name do, as the last test shows. Number 3 is skipped.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.InstrumentTrack",
                                { message (1, "common", "TrackCommon"),
                                  message (2, "Program", "Program"),
                                  message (4, "arpeggiator", "DynamicArpeggiator"),
                                  message (5, "octave_shift", "IntParameter"),
                                  message (6, "tune_cents", "FloatParameter"),
                                  message (7, "vector_eg_volume_control_output_select", "IntParameter") });
    // The enum is not used as a field type: vector_eg_volume_control_output_select is an
    // IntParameter that carries the number. Reordering these values would change the meaning of
    // stored tracks without a parse error.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.InstrumentTrack.VectorEGOutputSelectType",
                             { { "VECTOR_EG_VOLUME_CONTROL_OFF", 0 }, { "VECTOR_EG_VOLUME_CONTROL_X_PLUS", 1 }, { "VECTOR_EG_VOLUME_CONTROL_X_MINUS", 2 },
                               { "VECTOR_EG_VOLUME_CONTROL_Y_PLUS", 3 }, { "VECTOR_EG_VOLUME_CONTROL_Y_MINUS", 4 } });

    expectFile ("Bank/ExternalInstrumentTrack.proto",
                { "Bank/TrackCommon.proto", "SubRate/Components/Modulator/Modulator.proto", "Bank/TrackEffectRack.proto" });
    // Unlike the audio and aux tracks, this body has no mixer_midi_control field.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ExternalInstrumentTrack",
                                { message (1, "common", "TrackCommon"), repeated (2, "modulator", "Modulator"),
                                  message (3, "effect_rack", "TrackEffectRack") });

    expectFile ("Bank/AudioTrack.proto",
                { "Bank/TrackCommon.proto", "Bank/MixerMidiControl.proto", "Bank/TrackEffectRack.proto", "Parameter/ParameterValue.proto",
                  "SubRate/Components/Modulator/Modulator.proto", "SubRate/Mixer/MixerSignalIdentifier.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.AudioTrack",
                                { message (1, "common", "TrackCommon"),
                                  repeated (2, "modulator", "Modulator"),
                                  message (3, "effect_rack", "TrackEffectRack"),
                                  message (4, "mixer_midi_control", "MixerMidiControl"),
                                  message (11, "audio_input_source", "MixerSignalIdentifier"),
                                  message (12, "audio_input_channel_select", "IntParameter"),
                                  message (13, "monitor_audio_input", "BoolParameter") });
    // The same three choices, with the same numbers, as the channel enum in SampleReference. Here
    // they travel in an IntParameter instead of an enum field.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.AudioTrack.AudioInputChannelSelect",
                             { { "AUDIO_INPUT_CHANNEL_SELECT_ORIGINAL", 0 }, { "AUDIO_INPUT_CHANNEL_SELECT_LEFT", 1 },
                               { "AUDIO_INPUT_CHANNEL_SELECT_RIGHT", 2 } });

    // The object-information import is unused but part of the file's descriptor.
    expectFile ("Bank/AuxTrack.proto",
                { "Bank/TrackCommon.proto", "Bank/MixerMidiControl.proto", "Bank/TrackEffectRack.proto", "Storage/ObjectInfo.proto",
                  "SubRate/Components/Modulator/Modulator.proto" });
    // Fields 1 to 4 have the same numbers, names and types as the first four of AudioTrack. They
    // are still different messages, and the field number in Track alone decides which one is read.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.AuxTrack",
                                { message (1, "common", "TrackCommon"), repeated (2, "modulator", "Modulator"),
                                  message (3, "effect_rack", "TrackEffectRack"), message (4, "mixer_midi_control", "MixerMidiControl") });
}

TEST (TrackMessages, TheLastKindOnTheWireWins)
{
    // An aux body, then an audio body.
    Track track;
    // 0a 01 54 is the name "T". 6a is field 13, the aux track, and 62 is field 12, the audio
    // track, both with length 0. An empty body is enough to select a kind.
    ASSERT_TRUE (track.ParseFromString (fromHex ("0a 01 54  6a 00  62 00")));
    EXPECT_EQ (track.track_type_case(), Track::kAudioTrack);
    // The aux body must be gone, not just hidden: 6a 00 no longer appears, and the name parsed
    // before both is untouched.
    EXPECT_EQ (wireHex (track), "0a 01 54 62 00");
}

TEST (TrackMessages, ExternalInstrumentBodySurvives)
{
    Track stored;
    stored.set_name ("Ext");
    // A value deep in the body shows that its content is carried over, not only the choice of
    // kind.
    stored.mutable_external_instrument_track()->mutable_common()->mutable_mute()->set_value (true);
    const std::string bytes = stored.SerializeAsString();

    Track parsed;
    ASSERT_TRUE (parsed.ParseFromString (bytes));
    Track merged;
    // Gives the target another kind first, so that the merge has to drop it. With an empty target,
    // the switch would not be tested.
    merged.mutable_instrument_track();
    merged.MergeFrom (parsed);
    EXPECT_EQ (merged.track_type_case(), Track::kExternalInstrumentTrack);
    EXPECT_TRUE (merged.external_instrument_track().common().mute().value());
    // The target had no name and its old body was cleared, so after the merge it holds just what
    // the source held and the bytes match.
    EXPECT_EQ (merged.SerializeAsString(), bytes);
}

TEST (TrackMessages, ProgramFieldKeepsItsCapitalLetter)
{
    ZubiProtocolMessage::InstrumentTrack track;
    // The C++ accessor is lower case although the field is declared as Program.
    track.mutable_program()->set_name ("P");
    std::string text;
    ASSERT_TRUE (google::protobuf::TextFormat::PrintToString (track, &text));
    // rfind with start position 0 can only match at the beginning, so this is a prefix test. The
    // text printer uses the declared name, and "program {" would fail.
    EXPECT_EQ (text.rfind ("Program {", 0), 0u) << text;

    ZubiProtocolMessage::InstrumentTrack parsed;
    // Reading the text back proves that the printed name is one the parser accepts, so text files
    // survive a round trip.
    ASSERT_TRUE (google::protobuf::TextFormat::ParseFromString (text, &parsed));
    EXPECT_EQ (parsed.program().name(), "P");
}
