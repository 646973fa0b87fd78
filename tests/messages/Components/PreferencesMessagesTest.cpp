/*
 * Pins the schemas of the system, debug and sound library preferences, then checks selected byte
 * strings against them. The schema tests compare descriptors with literal tables, so a renumbered
 * or retyped field shows up even when no code sets it. The wire tests feed hand-made hex to empty
 * messages, to prove that fields survive a parse and that text fields refuse bytes which are not
 * UTF-8. The last test goes the other way and fixes the exact bytes of a message built through its
 * setters.
 */
#include "ComponentSchema.h"
#include "Database/SoundLibraryPreferences.pb.h"
#include "Engine/DebugSettings.pb.h"
#include "Engine/SystemPreferences.pb.h"

using namespace ComponentSchema;
using CorvaneTest::fromHex;
using CorvaneTest::wireHex;
namespace zpm = ZubiProtocolMessage;

TEST (PreferencesMessages, SystemPreferencesSchema)
{
    expectFile ("Engine/SystemPreferences.proto",
                { "Bank/ScaleAndKey.proto", "Engine/DebugSettings.proto", "Parameter/ParameterValue.proto" });

    const std::string sp = "ZubiProtocolMessage.SystemPreferences";
    // The numbers have gaps at 11 and 12 and between 27 and 101, and a new field must not be
    // assumed to fit there. Field 20 is the one entry spelled out member by member; the others go
    // through message, scalar or repeated. None of the fields has an enum type, so the tables of
    // enum numbers below have to be checked separately from the fields.
    CorvaneTest::expectMessage (sp,
                                { message (1, "debug_settings", "DebugSettings"),
                                  message (2, "midi_clock_source", "IntParameter"),
                                  message (3, "hvt_hold_time_seconds", "FloatParameter"),
                                  message (4, "last_selected_performance_uuid", "UuidParameter"),
                                  scalar (5, "server_name", Type::TYPE_STRING),
                                  message (6, "master_tune_cents", "FloatParameter"),
                                  message (7, "global_midi_channel", "IntParameter"),
                                  message (8, "local_control", "BoolParameter"),
                                  message (9, "auto_power_off_minutes", "IntParameter"),
                                  message (10, "enable_whirlex_controller", "BoolParameter"),
                                  message (13, "use_scale_selector", "BoolParameter"),
                                  repeated (14, "scale_and_key", "ScaleAndKey"),
                                  message (15, "scale_selection", "IntParameter"),
                                  message (16, "transpose_semitones", "IntParameter"),
                                  message (17, "midi_convert_position", "IntParameter"),
                                  message (18, "patch_prog_perf_scale_transpose", "IntParameter"),
                                  message (19, "velocity_curve_index", "IntParameter"),
                                  { 20, "preload_collection_uuid", Type::TYPE_BYTES, "", true },
                                  scalar (21, "adhoc_ssid", Type::TYPE_STRING),
                                  message (22, "network_node", "IntParameter"),
                                  message (23, "aftertouch_curve", "IntParameter"),
                                  message (24, "usb_gadget_mode", "IntParameter"),
                                  message (25, "octave_shift", "IntParameter"),
                                  message (26, "aftertouch_source", "IntParameter"),
                                  message (27, "orrery_physics_midi_protocol", "IntParameter"),
                                  message (101, "step_jump_quantize", "IntParameter"),
                                  message (102, "record_quantize", "IntParameter"),
                                  message (103, "metronome_enable", "IntParameter"),
                                  message (104, "metronome_volume", "IntParameter"),
                                  message (105, "metronome_high_click", "IntParameter"),
                                  message (106, "metronome_subdivision", "IntParameter"),
                                  message (107, "key_trigger_velocity", "IntParameter") });

    // Names are relative to SystemPreferences, in which the enums are nested. A digit in a name is
    // not its number: VELOCITY_CURVE_5 is 4 and AFTERTOUCH_CURVE_4 is 3, because those lists count
    // from zero. A stored setting depends on the number, so entries may not be renumbered to match
    // their names.
    const std::vector<std::pair<std::string, EnumValues>> enums = {
        { "MidiClockSource", { { "MIDI_CLOCK_OFF", 0 }, { "MIDI_CLOCK_INTERNAL", 1 }, { "MIDI_CLOCK_EXTERNAL", 2 }, { "MIDI_CLOCK_AUTO", 3 } } },
        { "MidiConvertPosition", { { "MIDI_CONVERT_POSITION_PRE", 0 }, { "MIDI_CONVERT_POSITION_POST", 1 } } },
        { "PatchProgPerfScaleTranspose",
          { { "PATCHPROGPERF_SCALE_TRANSPOSE_WORKS_WITHIN_SCALE", 0 }, { "PATCHPROGPERF_SCALE_TRANSPOSE_TRANSPOSES_SCALE", 1 } } },
        { "VelocityCurve",
          { { "VELOCITY_CURVE_HEAVY", 0 },
            { "VELOCITY_CURVE_2", 1 },
            { "VELOCITY_CURVE_3", 2 },
            { "VELOCITY_CURVE_NORMAL", 3 },
            { "VELOCITY_CURVE_5", 4 },
            { "VELOCITY_CURVE_6", 5 },
            { "VELOCITY_CURVE_7", 6 },
            { "VELOCITY_CURVE_LIGHT", 7 },
            { "VELOCITY_CURVE_WIDE", 8 } } },
        { "AftertouchCurve",
          { { "AFTERTOUCH_CURVE_HEAVY", 0 },
            { "AFTERTOUCH_CURVE_2", 1 },
            { "AFTERTOUCH_CURVE_NORMAL", 2 },
            { "AFTERTOUCH_CURVE_4", 3 },
            { "AFTERTOUCH_CURVE_LIGHT", 4 },
            { "AFTERTOUCH_CURVE_24_STEP", 5 },
            { "AFTERTOUCH_CURVE_12_STEP", 6 },
            { "AFTERTOUCH_CURVE_RANDOM", 7 } } },
        { "AftertouchSource",
          { { "AFTERTOUCH_SOURCE_OFF", 0 },
            { "AFTERTOUCH_SOURCE_CHANNEL", 1 },
            { "AFTERTOUCH_SOURCE_POLY", 2 },
            { "AFTERTOUCH_SOURCE_CHANNEL_AND_POLY", 3 } } },
        { "USBGadgetMode", { { "USB_GADGET_MODE_RNDIS", 0 }, { "USB_GADGET_MODE_NCM", 1 } } },
        { "OrreryPhysicsMidiProtocol",
          { { "ORRERY_PHYSICS_MIDI_PROTOCOL_NONE", 0 },
            { "ORRERY_PHYSICS_MIDI_PROTOCOL1", 1 },
            { "ORRERY_PHYSICS_MIDI_PROTOCOL2A", 2 },
            { "ORRERY_PHYSICS_MIDI_PROTOCOL2B", 3 },
            { "ORRERY_PHYSICS_MIDI_PROTOCOL2C", 4 },
            { "ORRERY_PHYSICS_MIDI_PROTOCOL2D", 5 } } },
    };
    for (const auto& [name, values] : enums)
        CorvaneTest::expectEnum (sp + "." + name, values);
    // The loop proves only that the listed enums are right. Comparing the count also catches an
    // enum that was added to the message but not to the table.
    EXPECT_EQ (CorvaneTest::findMessage (sp)->enum_type_count(), static_cast<int> (enums.size()));
}

TEST (PreferencesMessages, DebugAndSoundLibrarySchemas)
{
    expectFile ("Engine/DebugSettings.proto", { "Parameter/ParameterValue.proto" });
    // Unlike the settings in SystemPreferences, keyboard_type below is a real enum field, so its
    // number travels as a plain varint: 18 02 is field 3 with KEYBOARD_TYPE_LS_RC_61.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.DebugSettings.KeyboardType",
                             { { "KEYBOARD_TYPE_DEFAULT", 0 },
                               { "KEYBOARD_TYPE_BA_PLENN_61", 1 },
                               { "KEYBOARD_TYPE_LS_RC_61", 2 },
                               { "KEYBOARD_TYPE_LS_RC_73_88", 3 } });
    // Numbers 1, 2 and 7 are not in use. The scalars here have no wrapper message, so a false or
    // empty value is simply left off the wire.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.DebugSettings",
                                { enumField (3, "keyboard_type", "DebugSettings.KeyboardType"),
                                  scalar (4, "enable_progress", Type::TYPE_BOOL),
                                  scalar (5, "adjust_settings_for_product", Type::TYPE_BOOL),
                                  scalar (6, "product_type", Type::TYPE_STRING),
                                  scalar (8, "always_load_original_program", Type::TYPE_BOOL) });

    expectFile ("Database/SoundLibraryPreferences.proto", {});
    CorvaneTest::expectMessage ("ZubiProtocolMessage.SoundLibraryPreferences",
                                { repeated (1, "preload_collection", "SoundLibraryPreferences.PreloadCollection") });
    // The uuid is declared as bytes and not as a string, which decides whether arbitrary byte
    // values are accepted when parsing.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.SoundLibraryPreferences.PreloadCollection",
                                { scalar (1, "uuid", Type::TYPE_BYTES), scalar (2, "preload", Type::TYPE_BOOL) });
}

TEST (PreferencesMessages, FieldsNobodyWritesSurviveAParse)
{
    // Debug settings: adjust_settings_for_product and product_type; system preferences: field 10,
    // 20 and 101 .. 107 (here 107), and a number the schema does not define (30).
    expectRoundTrip (zpm::DebugSettings(), "18 02 20 01 28 01 32 02 58 31 40 01");
    // The tags decode as number * 8 + 2: 52 is field 10, a2 01 is 162 for field 20, da 06 is 858
    // for field 107 and f2 01 is 242 for field 30. The undefined field stands last because unknown
    // fields are written after the known ones; placed earlier, it would come back in another
    // position.
    expectRoundTrip (zpm::SystemPreferences(), "52 02 08 01 a2 01 02 01 02 da 06 02 08 02 f2 01 00");
    // A lone ff byte is never valid UTF-8, so a string field makes the whole parse fail. The tag
    // 32 is product_type, field 6.
    EXPECT_FALSE (parses (zpm::DebugSettings(), "32 01 ff"));
    // The same check for server_name, field 5.
    EXPECT_FALSE (parses (zpm::SystemPreferences(), "2a 01 ff"));
    // The same check for adhoc_ssid, field 21, whose tag needs two bytes: 21 * 8 + 2 = 170 is aa
    // 01.
    EXPECT_FALSE (parses (zpm::SystemPreferences(), "aa 01 01 ff"));
    // Here ff sits in the uuid of a nested entry. A bytes field has no encoding rule, so the parse
    // succeeds.
    EXPECT_TRUE (parses (zpm::SoundLibraryPreferences(), "0a 03 0a 01 ff"));
}

TEST (PreferencesMessages, SoundLibraryPreferencesWire)
{
    zpm::SoundLibraryPreferences none;
    // With no entries there is nothing to write, so a default message is zero bytes long.
    EXPECT_EQ (wireHex (none), "");

    zpm::SoundLibraryPreferences prefs;
    auto* entry = prefs.add_preload_collection();
    // The 32 hex digits become 16 raw bytes, the length that appears as 10 in the expected output.
    entry->set_uuid (fromHex ("00112233445566778899aabbccddeeff"));
    entry->set_preload (true);
    // The entry takes 2 + 16 bytes for the uuid and 2 for the flag, 20 in all, hence the length 14
    // in hex after the outer tag 0a.
    EXPECT_EQ (wireHex (prefs), "0a 14 0a 10 00 11 22 33 44 55 66 77 88 99 aa bb cc dd ee ff 10 01");
}
