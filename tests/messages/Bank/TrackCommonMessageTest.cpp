/*
 * Pins the schemas of three messages that the track types share: common track settings, the effect
 * rack and the MIDI control switches. It works on descriptors alone, without building or parsing a
 * message. For each proto file the imports are checked first, then the messages and enums declared
 * in it.
 */
#include "Bank/MixerMidiControl.pb.h"
#include "Bank/TrackCommon.pb.h"
#include "Bank/TrackEffectRack.pb.h"
#include "BankSchema.h"

using namespace BankSchema;

TEST (TrackCommonMessages, Schema)
{
    expectFile ("Bank/TrackCommon.proto",
                { "Parameter/ParameterValue.proto", "Parameter/DiscreteRange.proto", "Parameter/SlopedDiscreteRange.proto",
                  "Parameter/Descriptors/Gain.proto", "SubRate/Mixer/MixerSignalIdentifier.proto" });
    // Declared out of numeric order; the descriptor keeps the declaration order.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.TrackCommon",
                                { message (1, "mute", "BoolParameter"),
                                  message (2, "solo", "BoolParameter"),
                                  message (3, "enable_input_monitor", "BoolParameter"),
                                  message (4, "enable_recording", "BoolParameter"),
                                  message (5, "output", "TrackCommon.OutputPath"),
                                  repeated (6, "send", "TrackCommon.OutputPath"),
                                  message (7, "use_global_midi_channel", "BoolParameter"),
                                  message (9, "midi_input_channel", "IntParameter"),
                                  message (10, "enable_track", "BoolParameter"),
                                  message (11, "enable_midi_damper", "BoolParameter"),
                                  message (12, "enable_midi_other_controllers", "BoolParameter"),
                                  scalar (20, "deprecated", Type::TYPE_BOOL),
                                  message (8, "key_zone_deprecated", "DiscreteRange"),
                                  message (13, "key_zone", "SlopedDiscreteRange"),
                                  message (14, "velocity_zone", "SlopedDiscreteRange") });
    // Both fields stay in the schema with their deprecated mark so that their numbers, 20 and 8,
    // are not given to something else. key_zone took the new number 13 because its type differs:
    // reading old DiscreteRange bytes as a SlopedDiscreteRange under number 8 would mix two
    // layouts.
    CorvaneTest::expectDeprecatedFields ("ZubiProtocolMessage.TrackCommon", { "deprecated", "key_zone_deprecated" });
    // One type serves both the single output and the repeated send, so a change here affects both.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.TrackCommon.OutputPath",
                                { message (1, "volume_db", "FloatParameter"),
                                  message (2, "pan", "FloatParameter"),
                                  message (3, "target_signal", "MixerSignalIdentifier"),
                                  message (4, "routing", "IntParameter") });
    // routing is an IntParameter, not a field of this enum type, so the parser does not tie it to
    // these two numbers. A pre-fader path carries 1 inside the parameter, zigzag coded as 2, which
    // gives 22 02 08 02 within the OutputPath.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.TrackCommon.OutputPath.Routing",
                             { { "ROUTING_POST_FADER", 0 }, { "ROUTING_PRE_FADER", 1 } });

    expectFile ("Bank/TrackEffectRack.proto", { "SubRate/Fx/Effect.proto", "SubRate/Components/EQ/ThreeBandEQ.proto" });
    // Effects are a repeated field, so their order in the rack is kept on the wire, while there is
    // at most one eq.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.TrackEffectRack",
                                { repeated (1, "effect", "Effect"), message (2, "eq", "ThreeBandEQ") });
    // With only value 0 there is nothing to tell apart yet; a second version would have to be
    // added here as well.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.TrackEffectRack.Version", { { "CURRENT_VERSION", 0 } });

    expectFile ("Bank/MixerMidiControl.proto", { "Parameter/ParameterValue.proto" });
    // The three switches are separate messages, so each can be absent, which differs from being
    // present and false.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.MixerMidiControl",
                                { message (1, "enable_cc7", "BoolParameter"),
                                  message (2, "enable_cc10", "BoolParameter"),
                                  message (3, "enable_cc11", "BoolParameter") });
}
