/*
 * Pins the imports and field layout of ProgramMacroModifiers, a set of float parameters plus a
 * repeated list of assignable modifiers.
 */
#include "Bank/ProgramMacroModifiers.pb.h"
#include "BankSchema.h"

using namespace BankSchema;

TEST (ProgramMacroModifiersMessage, Schema)
{
    expectFile ("Bank/ProgramMacroModifiers.proto", { "Parameter/ParameterValue.proto", "Bank/AssignableMacroModifier.proto" });
    // The numbers come in blocks: filter from 1, envelope from 10, pitch LFO from 20 and the
    // assignable list at 30. The gaps leave room to extend a block without renumbering, which
    // would break stored data. Tags from field 16 on take two bytes, so the last three fields cost
    // one byte more.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ProgramMacroModifiers",
                                { message (1, "filter_frequency_signed_percent", "FloatParameter"),
                                  message (2, "filter_resonance_signed_percent", "FloatParameter"),
                                  message (3, "filter_eg_intensity_signed_percent", "FloatParameter"),
                                  message (10, "eg_attack_time_signed_percent", "FloatParameter"),
                                  message (11, "eg_decay_time_signed_percent", "FloatParameter"),
                                  message (12, "eg_sustain_level_signed_percent", "FloatParameter"),
                                  message (13, "eg_release_time_signed_percent", "FloatParameter"),
                                  message (20, "pitch_lfo_intensity_signed_percent", "FloatParameter"),
                                  message (21, "pitch_lfo_frequency_signed_percent", "FloatParameter"),
                                  repeated (30, "assignable", "AssignableMacroModifier") });
}
