/*
 * Pins the whole schema of the step generator file against literal tables: the declaration order,
 * enum numbers, field numbers and types, and the deprecated option. The tests go from the file as
 * a whole to its enums, then to the steps, the lanes that hold them and the messages that hold the
 * lanes. Nothing is serialized here; the tables are compared with descriptors through shared
 * helpers. Message names are built from one package prefix, while field types are written without
 * it. To change the schema, the matching table must change as well.
 */
#include "ComponentSchema.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

using namespace ComponentSchema;

namespace
{
// The path is the name under which the file's descriptor is looked up, so it has to match the path
// given to the protobuf compiler and is not a location on disk.
const std::string rsgFile = "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.proto";
// The trailing dot belongs to the prefix: ns + "TimingLane" gives ZubiProtocolMessage.TimingLane.
// Nested types add a second dot in their own part, as in StepSeqStep.ValueMode.
const std::string ns = "ZubiProtocolMessage.";
} // namespace

TEST (RhythmicStepGeneratorSchema, FileAndOrderOfDeclarations)
{
    expectFile (rsgFile,
                { "Bank/PCM/SampleReference.proto", "Parameter/ParameterValue.proto", "SubRate/Components/Modulator/Trigger.proto" });
    // With true the helper returns the top-level enums and with false the messages. Enums nested
    // in a message, such as LoopType, are therefore not in this list.
    EXPECT_EQ (topLevelNames (rsgFile, true),
               (std::vector<std::string> { "GeneratorMasterMode", "SequenceMode", "StepType", "FixedPitchSelect", "XFadeType",
                                           "StepTransitionType", "LaneLevelStepTransitionType", "Shape", "SpeedRatio", "ScaleType" }));
    // The comparison is exact in order and length, so a new, moved or removed message fails here
    // first. The steps stand before the lanes that repeat them, and the generator itself comes
    // last. The later loops take their names from the file again, so they also reach a message
    // that is missing from this list.
    EXPECT_EQ (topLevelNames (rsgFile, false),
               (std::vector<std::string> { "SequenceControlParams", "TimingStep", "PulseWidthStep", "StepSeqStep", "VectorEGStep",
                                           "ZebrikStep", "TQ9Step", "VeskStep", "PitchStep", "ShapeStep", "VolumeStep", "TimingLane",
                                           "ZebrikLane", "TQ9Lane", "FixedModPitchLane", "FixedModStepSeqLane", "VeskLane", "PitchLane",
                                           "PulseWidthLane", "ShapeLane", "StepSeqLane", "VectorEGLane", "VolumeLane",
                                           "RhythmicStepGeneratorLane", "RhythmicStepGeneratorMasterControl", "RhythmicStepGenerator" }));

    // The only field option of the file.
    for (const auto& name : topLevelNames (rsgFile, false))
        CorvaneTest::expectDeprecatedFields (ns + name,
                                             name == "VectorEGLane" ? std::vector<std::string> { "equal_power_enable" }
                                                                    : std::vector<std::string> {});
}

TEST (RhythmicStepGeneratorSchema, Enums)
{
    // The first ten entries are the file's top-level enums and the last two are nested, hence
    // their dotted names. Positions cannot be trusted as numbers: StepType skips 2, and in Shape
    // ATTACK_RELEASE_PUNCHY (16) stands before ATTACK_RELEASE_FAST (14), while OFF jumps from 55
    // to 99. LaneLevelStepTransitionType repeats the numbers 0 to 3 of StepTransitionType and adds
    // 4 for USE_STEPS. In SpeedRatio, 0 is one fourth and the ratio one is 5, so a zero does not
    // mean normal speed.
    const std::vector<std::pair<std::string, EnumValues>> enums = {
        { "GeneratorMasterMode",
          { { "DEPRECATED_GENERATOR_MODE_INDEPENDENT", 0 },
            { "GENERATOR_MODE_MASTER_SEQUENCE_CONTROL", 1 },
            { "GENERATOR_MODE_MASTER_LOOP_DURATION", 2 },
            { "GENERATOR_MODE_SLAVE_TO_MASTER", 3 } } },
        { "SequenceMode", { { "SEQUENCE_MODE_TIME", 0 }, { "SEQUENCE_MODE_TEMPO", 1 } } },
        { "StepType", { { "STEP_TYPE_NOTE", 0 }, { "STEP_TYPE_REST", 1 }, { "STEP_TYPE_GATE", 3 } } },
        { "FixedPitchSelect",
          { { "FIXED_PITCH_ORIGINAL", 0 }, { "FIXED_PITCH_OFF", 1 }, { "FIXED_PITCH_ON", 2 }, { "FIXED_PITCH_ON_PLUS_PITCH_LANE", 3 } } },
        { "XFadeType", { { "XFADE_TYPE_OFF", 0 }, { "XFADE_TYPE_TIME", 1 }, { "XFADE_TYPE_TEMPO", 2 } } },
        { "StepTransitionType",
          { { "STEP_TRANSITION_TYPE_STEP", 0 },
            { "STEP_TRANSITION_TYPE_RAMP", 1 },
            { "STEP_TRANSITION_TYPE_EXP", 2 },
            { "STEP_TRANSITION_TYPE_LOG", 3 } } },
        { "LaneLevelStepTransitionType",
          { { "LANELEVEL_STEP_TRANSITION_TYPE_STEP", 0 },
            { "LANELEVEL_STEP_TRANSITION_TYPE_RAMP", 1 },
            { "LANELEVEL_STEP_TRANSITION_TYPE_EXP", 2 },
            { "LANELEVEL_STEP_TRANSITION_TYPE_LOG", 3 },
            { "LANELEVEL_STEP_TRANSITION_TYPE_USE_STEPS", 4 } } },
        { "Shape",
          { { "TRIANGLE", 0 },
            { "SINE", 1 },
            { "SAW_UP", 2 },
            { "SAW_DOWN", 3 },
            { "SQUARE", 4 },
            { "PULSE_LONG_ONE_FOURTH", 5 },
            { "PULSE_SHORT_ONE_FOURTH", 6 },
            { "PULSE_LONG_ONE_HALF", 7 },
            { "PULSE_MID_ONE_HALF", 8 },
            { "PULSE_SHORT_ONE_HALF", 9 },
            { "PULSE_LOG_THREE_FOURTHS", 10 },
            { "ADSR_FAST", 11 },
            { "ADSR_MID", 12 },
            { "ADSR_SLOW", 13 },
            { "ATTACK_RELEASE_PUNCHY", 16 },
            { "ATTACK_RELEASE_FAST", 14 },
            { "ATTACK_RELEASE_MID", 15 },
            { "ATTACK_RELEASE_SLOW", 17 },
            { "DUCKED_LONG", 18 },
            { "DUCKED_SHORT", 19 },
            { "EXP_DOWN", 20 },
            { "EXP_UP", 21 },
            { "LOG_DOWN", 22 },
            { "LOG_UP", 23 },
            { "SFORZANDO", 24 },
            { "SWELL_SINE", 25 },
            { "UNUSED_SHAPE", 26 },
            { "TWO_X_ONEHALF_EXP", 27 },
            { "TWO_X_AR_CHUG", 28 },
            { "TWO_X_AR_FULL", 29 },
            { "TWO_X_AR_TIGHT", 30 },
            { "TWO_X_EXP_EVEN", 31 },
            { "TWO_X_EXP_PUNCHY", 32 },
            { "TWO_X_EXP_SOFT", 33 },
            { "TWO_X_EXP_UP", 34 },
            { "TWO_X_LOG", 35 },
            { "TWO_X_LOG_EXP_FULL", 36 },
            { "TWO_X_LOG_EXP_PUNCHY", 37 },
            { "TWO_X_SOFT", 38 },
            { "TWO_X_TRI", 39 },
            { "THREE_X_ACCENT_A", 40 },
            { "THREE_X_ACCENT_B", 41 },
            { "THREE_X_ACCENT_C", 42 },
            { "THREE_X_CHUG_SHARP", 43 },
            { "THREE_X_CHUG_SMOOTH", 44 },
            { "THREE_X_EVEN_SHARP", 45 },
            { "THREE_X_EVEN_SMOOTH", 46 },
            { "THREE_X_EVEN_TIGHT", 47 },
            { "THREE_X_TRI", 48 },
            { "FOUR_X_CHUG_A", 49 },
            { "FOUR_X_CHUG_B", 50 },
            { "FOUR_X_DUGADUG_FULL", 51 },
            { "FOUR_X_DUGADUG_PUNCHY", 52 },
            { "FOUR_X_EVEN", 53 },
            { "FOUR_X_LOG_EXP", 54 },
            { "FOUR_X_TRI", 55 },
            { "OFF", 99 } } },
        { "SpeedRatio",
          { { "SPEED_RATIO_ONE_FOURTH", 0 },
            { "SPEED_RATIO_ONE_THIRD", 1 },
            { "SPEED_RATIO_ONE_HALF", 2 },
            { "SPEED_RATIO_TWO_THIRDS", 3 },
            { "SPEED_RATIO_THREE_FOURTHS", 4 },
            { "SPEED_RATIO_ONE", 5 },
            { "SPEED_RATIO_FOUR_THIRDS", 6 },
            { "SPEED_RATIO_THREE_HALVES", 7 },
            { "SPEED_RATIO_TWO", 8 },
            { "SPEED_RATIO_THREE", 9 },
            { "SPEED_RATIO_FOUR", 10 } } },
        { "ScaleType",
          { { "SCALE_TYPE_MAJOR", 0 },          { "SCALE_TYPE_MINOR", 1 },           { "SCALE_TYPE_HARMONIC_MINOR", 2 },
            { "SCALE_TYPE_MELODIC_MINOR", 3 },  { "SCALE_TYPE_DORIAN", 4 },          { "SCALE_TYPE_PHRYGIAN", 5 },
            { "SCALE_TYPE_LYDIAN", 6 },         { "SCALE_TYPE_MIXOLYDIAN", 7 },      { "SCALE_TYPE_LOCRIAN", 8 },
            { "SCALE_TYPE_MAJORPENTATONIC", 9 }, { "SCALE_TYPE_MINORPENTATONIC", 10 }, { "SCALE_TYPE_DIMINISHED", 11 },
            { "SCALE_TYPE_AUGMENTED", 12 },     { "SCALE_TYPE_ACOUSTIC", 13 },       { "SCALE_TYPE_BEBOPDOMINANT", 14 },
            { "SCALE_TYPE_BLUESSCALE", 15 },    { "SCALE_TYPE_ENIGMATIC", 16 },      { "SCALE_TYPE_FLAMENCO", 17 },
            { "SCALE_TYPE_ROMANI", 18 },        { "SCALE_TYPE_HALFDIMINISHED", 19 }, { "SCALE_TYPE_HARMONICMAJOR", 20 },
            { "SCALE_TYPE_HARMONICS", 21 },     { "SCALE_TYPE_HUNGARIANMINOR", 22 }, { "SCALE_TYPE_PERSIAN", 23 },
            { "SCALE_TYPE_TRITONE", 24 },       { "SCALE_TYPE_WHOLETONE", 25 } } },
        { "SequenceControlParams.LoopType",
          { { "LOOP_TYPE_FORWARD", 0 }, { "LOOP_TYPE_BACKWARD_FORWARD", 1 }, { "LOOP_TYPE_BACKWARD", 2 } } },
        { "StepSeqStep.ValueMode",
          { { "VALUE_MODE_VALUE", 0 }, { "VALUE_MODE_RANDOM", 1 }, { "VALUE_MODE_SAMPLE_HOLD", 2 }, { "VALUE_MODE_RANDOM_UNIPOLAR", 3 } } },
    };
    // Appending the name to the package prefix works for both kinds of entry, because a nested
    // enum's full name is its message's name followed by a dot and its own.
    for (const auto& [name, values] : enums)
        CorvaneTest::expectEnum (ns + name, values);

    // These four messages have a nested enum that is not in the table above. Together with
    // LoopType and ValueMode they account for the six messages that the next loop expects to nest
    // an enum.
    for (const char* owner : { "TimingLane", "RhythmicStepGeneratorLane", "RhythmicStepGeneratorMasterControl", "RhythmicStepGenerator" })
        expectCurrentVersionOnly (ns + owner);

    // Each nested enum is the first declaration of its message, and no other message nests one.
    for (const auto& name : topLevelNames (rsgFile, false))
    {
        // The descriptor is fetched by its full name, so this also proves that each listed message
        // can be found in the pool under the package.
        const auto* type = CorvaneTest::findMessage (ns + name);
        // The assertion ends the test on a failed lookup, because the pointer is dereferenced
        // further down.
        ASSERT_NE (type, nullptr);
        // Calling rfind with position 0 can match only at the start of the string, so the last
        // condition is a prefix test. It holds for RhythmicStepGenerator,
        // RhythmicStepGeneratorLane and RhythmicStepGeneratorMasterControl. A new message with
        // that prefix would also be expected to nest an enum.
        const bool nests = name == "SequenceControlParams" || name == "StepSeqStep" || name == "TimingLane"
                           || name.rfind ("RhythmicStepGenerator", 0) == 0;
        // The count is exact, so a second nested enum in one of the six fails as well as a first
        // one elsewhere. The name is added to the output because the loop runs over many messages.
        EXPECT_EQ (type->enum_type_count(), nests ? 1 : 0) << name;
        // No message of the file is declared inside another one, so the top-level list is the
        // complete list of messages. A nested message would otherwise escape the checks by name.
        EXPECT_EQ (type->nested_type_count(), 0) << name;
    }
}

TEST (RhythmicStepGeneratorSchema, SequenceControlAndTimingStep)
{
    // The step positions and counts are wrapped integers and can thus be absent, which differs
    // from being 0. The field loop_type is an IntParameter and not an enum field; the descriptor
    // does not link it to LoopType, and its value is zigzag encoded.
    CorvaneTest::expectMessage (ns + "SequenceControlParams",
                                { message (1, "number_of_steps", "IntParameter"),
                                  message (2, "start_step", "IntParameter"),
                                  message (3, "end_step", "IntParameter"),
                                  message (4, "loop_start_step", "IntParameter"),
                                  message (5, "loop_end_step", "IntParameter"),
                                  message (6, "loop_repeat_count", "IntParameter"),
                                  message (7, "loop_type", "IntParameter"),
                                  message (8, "note_on_advance", "BoolParameter"),
                                  message (9, "randomization", "BoolParameter") });
    // The entries follow the declaration order, not the numbers: 13 and 11 come after 4, and 5 and
    // 9 come last. Two durations exist twice under different numbers and types. The crossfade time
    // is 5 as an integer and 13 as a float in seconds, and the step time is 9 and 12 in the same
    // way. They are independent fields, so setting one leaves the other untouched.
    CorvaneTest::expectMessage (ns + "TimingStep",
                                { enumField (1, "step_type", "StepType"),
                                  message (2, "step_tempo_duration", "IntParameter"),
                                  message (3, "step_duration_multiplier", "IntParameter"),
                                  message (4, "pulse_width_unsigned_percent", "FloatParameter"),
                                  message (13, "crossfade_time_duration_seconds", "FloatParameter"),
                                  message (11, "crossfade_duration_multiplier", "IntParameter"),
                                  message (6, "fade_in_shape", "IntParameter"),
                                  message (7, "fade_out_shape", "IntParameter"),
                                  message (8, "probability_unsigned_percent", "FloatParameter"),
                                  message (10, "crossfade_tempo_duration", "IntParameter"),
                                  message (12, "step_time_duration_seconds", "FloatParameter"),
                                  message (5, "crossfade_time_duration", "IntParameter"),
                                  message (9, "step_time_duration", "IntParameter") });
}

TEST (RhythmicStepGeneratorSchema, ValueLaneSteps)
{
    // Each step message in this test has a probability_unsigned_percent, but its number differs: 2
    // here, 5 in StepSeqStep and 9 in ZebrikStep. Code that handles several step types must go by
    // the field's name or accessor, not by a common number.
    CorvaneTest::expectMessage (ns + "PulseWidthStep",
                                { message (1, "value_unsigned_percent", "FloatParameter"),
                                  message (2, "probability_unsigned_percent", "FloatParameter") });
    // Numbers 1 and 3 are unused, so bytes that carry them are kept as unknown fields. The two
    // selectors are stored differently: value_mode is a plain enum, while step_transition_type is
    // a wrapped integer.
    CorvaneTest::expectMessage (ns + "StepSeqStep",
                                { message (2, "value_signed_percent", "FloatParameter"),
                                  enumField (4, "value_mode", "StepSeqStep.ValueMode"),
                                  message (5, "probability_unsigned_percent", "FloatParameter"),
                                  message (6, "step_transition_type", "IntParameter") });
    // The positions are integers and the probability is a float, so the wrapper types cannot be
    // swapped although all three are sub-messages.
    CorvaneTest::expectMessage (ns + "VectorEGStep",
                                { message (1, "x_position", "IntParameter"),
                                  message (2, "y_position", "IntParameter"),
                                  message (3, "probability_unsigned_percent", "FloatParameter") });
    // The numbering is not grouped evenly by oscillator: both waveforms come first, then octave
    // and tuning for each, then both levels. A number for osc2 cannot be found by adding a fixed
    // offset to the one for osc1: the waveforms are 1 and 2, but the octaves are 3 and 5.
    CorvaneTest::expectMessage (ns + "ZebrikStep",
                                { message (1, "osc1_waveform", "IntParameter"),
                                  message (2, "osc2_waveform", "IntParameter"),
                                  message (3, "osc1_octave", "IntParameter"),
                                  message (4, "osc1_tune_cents", "FloatParameter"),
                                  message (5, "osc2_octave", "IntParameter"),
                                  message (6, "osc2_tune_cents", "FloatParameter"),
                                  message (7, "osc1_level_unsigned_percent", "FloatParameter"),
                                  message (8, "osc2_level_unsigned_percent", "FloatParameter"),
                                  message (9, "probability_unsigned_percent", "FloatParameter") });
    // Both drawbar fields are plain integer wrappers, so the descriptor sets no range for them.
    CorvaneTest::expectMessage (ns + "TQ9Step",
                                { message (1, "upper_drawbar_set", "IntParameter"),
                                  message (2, "lower_drawbar_set", "IntParameter"),
                                  message (3, "probability_unsigned_percent", "FloatParameter") });
    // The multisample is a SampleReference, which is why the file imports
    // Bank/PCM/SampleReference.proto. The field fixed_pitch_select is the one unwrapped field
    // here: as a proto3 enum without a wrapper, an unset value cannot be told from
    // FIXED_PITCH_ORIGINAL (0).
    CorvaneTest::expectMessage (ns + "VeskStep",
                                { message (1, "multisample", "SampleReference"),
                                  message (2, "channel_select", "IntParameter"),
                                  message (3, "start_offset", "IntParameter"),
                                  message (4, "reverse", "BoolParameter"),
                                  message (5, "octave", "IntParameter"),
                                  message (6, "trim_db", "FloatParameter"),
                                  message (7, "probability_unsigned_percent", "FloatParameter"),
                                  message (8, "transpose_semitones", "IntParameter"),
                                  message (9, "tune_cents", "FloatParameter"),
                                  enumField (10, "fixed_pitch_select", "FixedPitchSelect") });
    // Two lanes repeat this message, PitchLane and FixedModPitchLane, so a change to it affects
    // both.
    CorvaneTest::expectMessage (ns + "PitchStep",
                                { message (1, "transpose", "IntParameter"),
                                  message (2, "tune_cents", "FloatParameter"),
                                  message (3, "probability_unsigned_percent", "FloatParameter"),
                                  message (4, "step_transition_type", "IntParameter") });
    // The shape is a wrapped integer, so the field itself accepts numbers that Shape does not
    // declare. Whether a number is declared has to be tested with Shape_IsValid.
    CorvaneTest::expectMessage (ns + "ShapeStep",
                                { message (1, "shape", "IntParameter"),
                                  message (2, "offset", "FloatParameter"),
                                  message (3, "level", "FloatParameter"),
                                  message (4, "start_phase_degrees", "FloatParameter"),
                                  message (5, "probability_unsigned_percent", "FloatParameter"),
                                  message (6, "scale_by_gate", "BoolParameter") });
    // The level is in decibels here, while ShapeStep and PulseWidthStep use other quantities for
    // their main value, so step values are not interchangeable between lanes.
    CorvaneTest::expectMessage (ns + "VolumeStep",
                                { message (1, "volume_db", "FloatParameter"), message (2, "probability_unsigned_percent", "FloatParameter") });
}

TEST (RhythmicStepGeneratorSchema, Lanes)
{
    // This lane is not part of the lane oneof below. It has its own name and uuid fields, and its
    // steps are field 2, because field 1 is the sequence control. Besides the integer speed_ratio
    // there is a separate float speed_multiplier, and both can be present at once.
    CorvaneTest::expectMessage (ns + "TimingLane",
                                { message (1, "sequence_control", "SequenceControlParams"),
                                  repeated (2, "steps", "TimingStep"),
                                  message (3, "mode", "IntParameter"),
                                  message (4, "swing_signed_percent", "FloatParameter"),
                                  message (5, "swing_resolution", "IntParameter"),
                                  message (6, "crossfade_type", "IntParameter"),
                                  scalar (7, "name", Type::TYPE_STRING),
                                  scalar (8, "copied_from_uuid", Type::TYPE_BYTES),
                                  message (9, "speed_multiplier", "FloatParameter"),
                                  message (10, "speed_ratio", "IntParameter") });

    // Value lanes: the steps as field 1, then the lane-level switches.
    const std::vector<std::pair<std::string, std::vector<FieldSpec>>> lanes = {
        { "ZebrikLane", { repeated (1, "steps", "ZebrikStep") } },
        { "TQ9Lane", { repeated (1, "steps", "TQ9Step") } },
        { "FixedModPitchLane",
          { repeated (1, "steps", "PitchStep"),
            message (2, "use_shape", "BoolParameter"),
            message (3, "lane_level_step_transition_type", "IntParameter"),
            message (4, "use_scale", "BoolParameter"),
            message (5, "base_key", "IntParameter"),
            message (6, "scale_type", "IntParameter") } },
        { "FixedModStepSeqLane",
          { repeated (1, "steps", "StepSeqStep"),
            message (2, "use_shape", "BoolParameter"),
            message (3, "lane_level_step_transition_type", "IntParameter") } },
        { "VeskLane", { repeated (1, "steps", "VeskStep"), message (2, "use_pitch_lane_for_sample_select", "BoolParameter") } },
        { "PitchLane",
          { repeated (1, "steps", "PitchStep"),
            message (2, "use_shape", "BoolParameter"),
            message (3, "use_scale", "BoolParameter"),
            message (4, "base_key", "IntParameter"),
            message (5, "scale_type", "IntParameter") } },
        { "PulseWidthLane", { repeated (1, "steps", "PulseWidthStep") } },
        { "ShapeLane", { repeated (1, "steps", "ShapeStep") } },
        { "StepSeqLane", { repeated (1, "steps", "StepSeqStep"), message (2, "use_shape", "BoolParameter") } },
        { "VectorEGLane",
          { repeated (1, "steps", "VectorEGStep"),
            message (2, "equal_power_enable", "BoolParameter"),
            message (3, "xplus_center_value", "IntParameter"),
            message (4, "xminus_center_value", "IntParameter"),
            message (5, "yplus_center_value", "IntParameter"),
            message (6, "yminus_center_value", "IntParameter") } },
        { "VolumeLane", { repeated (1, "steps", "VolumeStep"), message (2, "use_shape", "BoolParameter") } },
    };
    // The eleven entries are the lane types that the oneof can hold. FixedModPitchLane and
    // PitchLane look alike but differ from field 3 on: use_scale is 4 in the first and 3 in the
    // second, because the first has lane_level_step_transition_type at 3. Bytes of one must not be
    // read as the other. StepSeqLane and FixedModStepSeqLane do agree in fields 1 and 2.
    for (const auto& [name, fields] : lanes)
        CorvaneTest::expectMessage (ns + name, fields);
}

TEST (RhythmicStepGeneratorSchema, GeneratorLaneMasterControlAndGenerator)
{
    // The fourth argument names the oneof that a field belongs to. The first three fields have
    // none, so they stay set when the lane type changes. The oneof starts at 50 and leaves 52 to
    // 54 unused; its fields need two tag bytes, while those below 16 need one.
    CorvaneTest::expectMessage (ns + "RhythmicStepGeneratorLane",
                                { message (1, "sequence_control", "SequenceControlParams"),
                                  scalar (2, "name", Type::TYPE_STRING),
                                  scalar (3, "copied_from_uuid", Type::TYPE_BYTES),
                                  message (50, "zebrik", "ZebrikLane", "lane"),
                                  message (51, "tq9", "TQ9Lane", "lane"),
                                  message (55, "vesk", "VeskLane", "lane"),
                                  message (56, "pitch", "PitchLane", "lane"),
                                  message (57, "step_seq", "StepSeqLane", "lane"),
                                  message (58, "vector_eg", "VectorEGLane", "lane"),
                                  message (59, "volume", "VolumeLane", "lane"),
                                  message (60, "pulse_width", "PulseWidthLane", "lane"),
                                  message (61, "shape", "ShapeLane", "lane"),
                                  message (62, "fixed_mod_pitch", "FixedModPitchLane", "lane"),
                                  message (63, "fixed_mod_step_seq", "FixedModStepSeqLane", "lane") });
    // Again the order is that of the declaration, with 8 second and 3 last. The duration exists as
    // a float in seconds (7) and as integer milliseconds (3), which are separate fields. Here the
    // name is field 1 and the uuid 8, against 2 and 3 in RhythmicStepGeneratorLane.
    CorvaneTest::expectMessage (ns + "RhythmicStepGeneratorMasterControl",
                                { scalar (1, "name", Type::TYPE_STRING),
                                  scalar (8, "copied_from_uuid", Type::TYPE_BYTES),
                                  message (2, "master_mode", "IntParameter"),
                                  message (7, "master_duration_seconds", "FloatParameter"),
                                  message (4, "master_duration_base_note", "IntParameter"),
                                  message (5, "master_duration_multiplier", "IntParameter"),
                                  message (6, "master_sequence_control", "SequenceControlParams"),
                                  message (3, "master_duration_ms", "IntParameter") });
    // The timing lane is a single field, while the value lanes are repeated, so one generator
    // combines one timing lane with any number of value lanes. Several value lanes may be of the
    // same type, as nothing in the schema forbids it. The type Trigger comes from the imported
    // Modulator/Trigger.proto.
    CorvaneTest::expectMessage (ns + "RhythmicStepGenerator",
                                { message (6, "use_master", "BoolParameter"),
                                  message (7, "master_control", "RhythmicStepGeneratorMasterControl"),
                                  message (3, "trigger", "Trigger"),
                                  message (21, "timing_lane", "TimingLane"),
                                  repeated (22, "value_lanes", "RhythmicStepGeneratorLane") });
}
