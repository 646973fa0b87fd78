/*
 * Pins the product service's messages, nested types, scope enum and methods, then the exact bytes
 * of a few messages. The Schema test builds its tables with small lambdas over the ApiSchema
 * helpers and covers each message in the file's list once: without fields, with only a result
 * code, or with a table of its own. The WireForms test works on generated classes and concentrates
 * on what a schema table can't show, such as zeros that vanish, negative numbers that take ten
 * bytes, and empty messages that are still present.
 */
#include "ApiSchema.h"

#include "Products/Common/MainLib/CommonProductMessages.pb.h"

#include <gtest/gtest.h>

using namespace ApiSchema;
using CorvaneTest::wireHex;
namespace CP = ZubiProtocolMessage::CommonProduct;

namespace
{
const std::string file = "Products/Common/MainLib/CommonProductMessages.proto";
// Covers only types of this package. Types from the parent package, such as the modulated-values
// messages, are written out in full where they are used.
const std::string pfx = "ZubiProtocolMessage.CommonProduct.";
} // namespace

TEST (CommonProductMessages, Schema)
{
    CorvaneTest::expectFile (file, "ZubiProtocolMessage.CommonProduct", { "API/Message/QueryResult.proto", "API/Message/ObjectMessages.proto" });
    CorvaneTest::expectArenasOnly (file);
    // Holds top-level messages only; nested ones such as Band or LaneStatus are checked separately
    // under their parent. A new message needs an entry here as well as a field table below.
    CorvaneTest::expectFileMessages (
        file, { "ShowPopupMessageRequest", "ShowPopupMessageResponse", "PreventActivityRequest", "PreventActivityResponse", "RebootRequest",
                "RebootResponse", "GetMasterEQCoeffsRequest", "GetMasterEQCoeffsResponse", "GetUserSampleBankMemoryRequest",
                "GetUserSampleBankMemoryResponse", "GetOrreryPhysicsPositionRequest", "GetOrreryPhysicsPositionResponse",
                "SetOrreryPhysicsPositionRequest", "SetOrreryPhysicsPositionResponse", "GetPatchSequencerLaneStatusRequest",
                "GetPatchSequencerLaneStatusResponse", "GetAnimationValuesRequest", "GetAnimationValuesResponse", "SelectLayerRequest",
                "SelectLayerResponse", "GetSelectedLayerRequest", "GetSelectedLayerResponse", "RandomizeRequest", "RandomizeResponse",
                "ResetUserSampleBankRequest", "ResetUserSampleBankResponse", "InstallUserSampleBankRequest",
                "InstallUserSampleBankResponse" });

    // These three only shorten the tables. They need no capture, since they use nothing but their
    // arguments and namespace-level names.
    const auto f32 = [] (int n, const char* name) { return scalar (n, name, Type::TYPE_FLOAT); };
    const auto i32 = [] (int n, const char* name) { return scalar (n, name, Type::TYPE_INT32); };
    const auto flag = [] (int n, const char* name) { return scalar (n, name, Type::TYPE_BOOL); };

    for (const char* empty : { "RebootRequest", "GetMasterEQCoeffsRequest", "GetUserSampleBankMemoryRequest",
                               "GetOrreryPhysicsPositionRequest", "GetSelectedLayerRequest" })
        CorvaneTest::expectMessage (pfx + empty, {});
    // Success is the zero result and is left off the wire, so a successful reply of these types is
    // empty.
    for (const char* resultOnly : { "ShowPopupMessageResponse", "PreventActivityResponse", "RebootResponse",
                                    "SetOrreryPhysicsPositionResponse", "SelectLayerResponse", "RandomizeResponse",
                                    "ResetUserSampleBankResponse", "InstallUserSampleBankResponse" })
        CorvaneTest::expectMessage (pfx + resultOnly, { result() });

    CorvaneTest::expectMessage (pfx + "ShowPopupMessageRequest", { scalar (1, "text", Type::TYPE_STRING), i32 (2, "time_ms") });
    CorvaneTest::expectMessage (pfx + "PreventActivityRequest", { flag (1, "prevent"), flag (2, "also_steal_voices") });
    // A nested type takes three steps: its short name under the parent, its own fields under the
    // dotted full name, and the parent's field that refers to it.
    CorvaneTest::expectNestedMessages (pfx + "GetMasterEQCoeffsResponse", { "Band" });
    CorvaneTest::expectMessage (pfx + "GetMasterEQCoeffsResponse.Band", { f32 (1, "b0"), f32 (2, "b1"), f32 (3, "b2"), f32 (4, "a1"), f32 (5, "a2") });
    CorvaneTest::expectMessage (pfx + "GetMasterEQCoeffsResponse", { result(), message (2, "band", pfx + "GetMasterEQCoeffsResponse.Band", true) });
    CorvaneTest::expectMessage (pfx + "GetUserSampleBankMemoryResponse", { result(), i32 (2, "memory_bytes") });
    CorvaneTest::expectMessage (pfx + "GetOrreryPhysicsPositionResponse",
                                { result(), f32 (2, "position_x"), f32 (3, "position_y"), f32 (4, "gravity_point_position_x"),
                                  f32 (5, "gravity_point_position_y"), f32 (6, "inverse_gravity_point_strength"), flag (7, "physics_enabled") });
    CorvaneTest::expectMessage (pfx + "SetOrreryPhysicsPositionRequest", { flag (1, "pad_pressed"), f32 (2, "position_x"), f32 (3, "position_y"),
                                                                           f32 (4, "velocity_x"), f32 (5, "velocity_y") });
    CorvaneTest::expectMessage (pfx + "GetPatchSequencerLaneStatusRequest", { i32 (1, "layer_index"), flag (2, "find_newest") });
    // The full name is kept in a variable because it serves both as the message to check and as
    // the type of three fields in the response.
    const std::string lane = pfx + "GetPatchSequencerLaneStatusResponse.LaneStatus";
    CorvaneTest::expectNestedMessages (pfx + "GetPatchSequencerLaneStatusResponse", { "LaneStatus" });
    CorvaneTest::expectMessage (lane, { i32 (1, "num_steps"), i32 (2, "current_step"), i32 (3, "start_step"), i32 (4, "end_step"),
                                        i32 (5, "loop_start_step"), i32 (6, "loop_end_step"), i32 (7, "current_seq_control_step") });
    // Only the value lanes repeat; the master and timing lanes are single messages of the same
    // type. A change to LaneStatus therefore affects all three fields.
    CorvaneTest::expectMessage (pfx + "GetPatchSequencerLaneStatusResponse",
                                { result(), message (2, "value_lane_status", lane, true), message (3, "master_lane_status", lane),
                                  message (4, "timing_lane_status", lane), f32 (5, "master_duration_percent_complete") });

    // Number 2 is not used, and the nested request stays at 3. Renumbering it would make existing
    // readers miss the field, as they look it up by number.
    CorvaneTest::expectMessage (pfx + "GetAnimationValuesRequest",
                                { list (1, "layer_index", Type::TYPE_INT32),
                                  message (3, "modulated_values_and_sources_request", "ZubiProtocolMessage.GetModulatedValuesAndSourcesRequest") });
    const std::string anim = pfx + "GetAnimationValuesResponse";
    CorvaneTest::expectNestedMessages (anim, { "PeakValues", "EffectPeakValues", "LayerValues" });
    CorvaneTest::expectMessage (anim + ".PeakValues", { f32 (1, "left"), f32 (2, "right") });
    // Input, output and gain reduction are each a left and right pair, so PeakValues is reused
    // instead of six separate floats.
    CorvaneTest::expectMessage (anim + ".EffectPeakValues", { message (1, "input", anim + ".PeakValues"), message (2, "output", anim + ".PeakValues"),
                                                              message (3, "gain_reduction", anim + ".PeakValues") });
    // The sequence status is the complete response of the lane status call, with its own result
    // code. Changing that response also changes what each layer of the animation reply carries.
    CorvaneTest::expectMessage (anim + ".LayerValues", { message (1, "channel_peak_values", anim + ".PeakValues"),
                                                         message (2, "effect_peak_values", anim + ".EffectPeakValues", true),
                                                         message (5, "sequence_status", pfx + "GetPatchSequencerLaneStatusResponse") });
    // Numbers jump from 4 to 7 and must stay as they are. The physics field embeds another call's
    // full response, so this reply can hold result codes at more than one level.
    CorvaneTest::expectMessage (anim, { result(), message (2, "layer_values", anim + ".LayerValues", true),
                                        message (3, "modulated_values_and_sources", "ZubiProtocolMessage.GetModulatedValuesAndSourcesResponse"),
                                        message (4, "orrery_physics", pfx + "GetOrreryPhysicsPositionResponse"),
                                        message (7, "reverb_peak_values", anim + ".EffectPeakValues"),
                                        message (8, "performance_peak_values", anim + ".PeakValues") });

    CorvaneTest::expectMessage (pfx + "SelectLayerRequest", { i32 (1, "layer_index") });
    CorvaneTest::expectMessage (pfx + "GetSelectedLayerResponse", { result(), i32 (2, "layer_index") });
    // The numbers are what travels, so a new scope needs a number of its own and the existing ones
    // can't shift. SCOPE_PERFORMANCE is 0, the value a request without a scope reads as.
    CorvaneTest::expectEnum (pfx + "RandomizeRequest.Scope",
                             { { "SCOPE_PERFORMANCE", 0 }, { "SCOPE_PROGRAM_SELECT", 1 }, { "SCOPE_PROGRAM_SELECT_AND_EFFECTS", 2 },
                               { "SCOPE_ARPEGGIATOR", 3 }, { "SCOPE_ALL_EFFECTS", 4 }, { "SCOPE_EFFECT", 5 }, { "SCOPE_FILTER", 6 },
                               { "SCOPE_PITCH", 7 }, { "SCOPE_AMP", 8 }, { "SCOPE_LAYER", 9 }, { "SCOPE_PERFORMANCE_MOD_KNOBS", 10 },
                               { "SCOPE_PROGRAM_MOD_KNOBS", 11 }, { "SCOPE_ORRERY_PHYSICS", 12 }, { "SCOPE_SEQUENCE", 13 },
                               { "SCOPE_SEQUENCE_LANE", 14 }, { "SCOPE_OSCILLATOR", 15 } });
    // The four-byte floats at 4, 5 and 7 surround the flag at 6, so the wire form alternates
    // between fixed-width and varint fields.
    CorvaneTest::expectMessage (pfx + "RandomizeRequest",
                                { enumField (1, "scope", pfx + "RandomizeRequest.Scope"), i32 (2, "scope_index"), i32 (3, "layer_index"),
                                  f32 (4, "fx_mod_knob_values_scale_percent"), f32 (5, "modulation_intensities_scale_percent"),
                                  flag (6, "randomize_fx_enables"), f32 (7, "speed_scale_percent") });

    // Derives both type names from the method name: m ("Reboot") gives RebootRequest and
    // RebootResponse, each behind the prefix. Starting the sum with pfx, a std::string, is what
    // lets the plain character pointers be appended. A method whose types don't follow this
    // pattern needs its MethodSpec written out.
    const auto m = [] (const char* name) { return CorvaneTest::MethodSpec { name, pfx + name + "Request", pfx + name + "Response" }; };
    CorvaneTest::expectService (pfx + "ProductService",
                                { m ("ShowPopupMessage"), m ("PreventActivity"), m ("Reboot"), m ("GetMasterEQCoeffs"), m ("GetUserSampleBankMemory"),
                                  m ("GetPatchSequencerLaneStatus"), m ("GetOrreryPhysicsPosition"), m ("SetOrreryPhysicsPosition"),
                                  m ("SelectLayer"), m ("GetSelectedLayer"), m ("GetAnimationValues"), m ("Randomize"),
                                  // The restore's two calls on the user sample bank come after the others.
                                  m ("ResetUserSampleBank"), m ("InstallUserSampleBank") });
    // The uuid is bytes, not a string, so it may hold raw values that aren't valid UTF-8. Both
    // requests have the same layout; for one bank their bytes are identical and only the method
    // called tells them apart.
    for (const char* bank : { "ResetUserSampleBankRequest", "InstallUserSampleBankRequest" })
        CorvaneTest::expectMessage (pfx + bank, { scalar (1, "bank_uuid", Type::TYPE_BYTES) });
}

TEST (CommonProductMessages, WireForms)
{
    // The animation poll with no animated parameters still carries the (empty) request.
    CP::GetAnimationValuesRequest poll;
    // The numbers are packed under one tag: 0a, length 04, then one byte per layer. Layer 0 is
    // kept as 00, because zeros are dropped only for single fields, not for list elements.
    for (int layer : { 0, 1, 2, 3 })
        poll.add_layer_index (layer);
    // Calling the mutable accessor is enough to make the submessage present, which gives 1a 00:
    // field 3 with length 0. Without this call those two bytes would be missing.
    poll.mutable_modulated_values_and_sources_request();
    EXPECT_EQ (wireHex (poll), "0a 04 00 01 02 03 1a 00");

    // "Pre FX" on "Layer C" with the dialog's initial amounts; amounts travel as fractions.
    CP::RandomizeRequest randomize;
    randomize.set_scope (CP::RandomizeRequest::SCOPE_EFFECT);
    // Same bytes as leaving the index out: the expected hex goes from field 1 (08) straight to
    // field 3 (18), so a reader sees 0 either way.
    randomize.set_scope_index (0);
    randomize.set_layer_index (2);
    randomize.set_fx_mod_knob_values_scale_percent (0.25f);
    randomize.set_modulation_intensities_scale_percent (0.25f);
    randomize.set_randomize_fx_enables (true);
    randomize.set_speed_scale_percent (0.1f);
    // Floats are little-endian: 0.25 is 3e800000 and appears as 00 00 80 3e after tags 25 and 2d.
    // 0.1 has no exact binary form and rounds to 3dcccccd. The first 3d is the tag of field 7, the
    // last one the top byte of its value.
    EXPECT_EQ (wireHex (randomize), "08 05 18 02 25 00 00 80 3e 2d 00 00 80 3e 30 01 3d cd cc cc 3d");

    // No step playing is -1, ten bytes on the wire; a left-out step reads as 0.
    CP::GetPatchSequencerLaneStatusResponse::LaneStatus lane;
    lane.set_current_step (-1);
    // A negative int32 is extended to 64 bits before it is split into groups of seven, hence nine
    // ff and a final 01. A sint32 field would send -1 as the single byte 01, so the bytes also pin
    // the field type.
    EXPECT_EQ (wireHex (lane), "10 ff ff ff ff ff ff ff ff ff 01");
    // Leaving the step out can't stand for "nothing playing", since it reads the same as step 0; a
    // sender has to set -1 explicitly.
    EXPECT_EQ (CP::GetPatchSequencerLaneStatusResponse::LaneStatus().current_step(), 0);

    CP::GetMasterEQCoeffsResponse eq;
    // add_band appends an element and returns a pointer to it. The other four coefficients stay 0
    // and are left out, so the band is five bytes: tag 0d and the float 1.0.
    eq.add_band()->set_b0 (1.0f);
    EXPECT_EQ (wireHex (eq), "12 05 0d 00 00 80 3f");

    CP::ShowPopupMessageRequest popup;
    popup.set_text ("Restoring");
    popup.set_time_ms (-1);
    // The text is nine bytes long, hence 09 after its tag. The time is a signed int32, so -1 takes
    // the same ten-byte form as the lane step above.
    EXPECT_EQ (wireHex (popup), "0a 09 52 65 73 74 6f 72 69 6e 67 10 ff ff ff ff ff ff ff ff ff 01");
}
