/*
 * Pins the imports, fields and enums of VoiceAssignmentSettings without building a message. The
 * expected list follows the order of declaration, so unison fields 35 and 33 appear out of numeric
 * sequence and must not be sorted.
 */
#include "Bank/VoiceAssignmentSettings.pb.h"
#include "BankSchema.h"

using namespace BankSchema;

TEST (VoiceAssignmentSettingsMessage, Schema)
{
    expectFile ("Bank/VoiceAssignmentSettings.proto",
                { "MIDI/ProgramChordProcessor.proto", "Parameter/DiscreteRange.proto", "Parameter/ParameterValue.proto" });
    // Declared out of numeric order; the descriptor keeps the declaration order.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.VoiceAssignmentSettings",
                                { message (1, "mode", "IntParameter"),
                                  message (2, "single_trigger", "BoolParameter"),
                                  message (3, "stealing_priority", "BoolParameter"),
                                  message (11, "max_num_notes", "IntParameter"),
                                  message (21, "mono_legato", "BoolParameter"),
                                  message (22, "mono_priority", "IntParameter"),
                                  message (31, "num_unison_voices", "IntParameter"),
                                  message (32, "unison_detune_cents", "FloatParameter"),
                                  message (35, "unison_thickness_percent", "FloatParameter"),
                                  message (34, "unison_stereo_spread_unsigned_percent", "FloatParameter"),
                                  message (36, "unison_randomphase_on", "BoolParameter"),
                                  message (37, "unison_sector_shaped_spread", "IntParameter"),
                                  message (33, "deprecated_field", "IntParameter"),
                                  message (41, "chord_processor", "ProgramChordProcessor"),
                                  message (42, "chord_mode_on", "BoolParameter"),
                                  message (51, "hold", "BoolParameter"),
                                  message (52, "hold_range", "DiscreteRange") });
    // Both fields keep their numbers, 33 and 42, and their types. Removing one would turn its
    // stored values into unknown fields, and giving the number to a field of another type would
    // misread old data.
    CorvaneTest::expectDeprecatedFields ("ZubiProtocolMessage.VoiceAssignmentSettings", { "deprecated_field", "chord_mode_on" });
    // mode and mono_priority are IntParameter fields, so neither enum is enforced when a message
    // is parsed. A number outside the list, such as 4 for the priority, still arrives, and the
    // reading code has to deal with it.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.VoiceAssignmentSettings.Mode", { { "MODE_POLY", 0 }, { "MODE_MONO", 1 } });
    // The numbers are what is stored, so a new priority belongs after 3; inserting one earlier
    // would shift the meaning of existing settings.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.VoiceAssignmentSettings.MonoPriority",
                             { { "MONO_PRIORITY_LOW", 0 }, { "MONO_PRIORITY_HIGH", 1 }, { "MONO_PRIORITY_LAST", 2 }, { "MONO_PRIORITY_DUO", 3 } });
}
