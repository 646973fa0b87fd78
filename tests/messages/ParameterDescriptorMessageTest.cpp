/*
 * Guards the schema and encoding of parameter descriptors, the control tapers they refer to, and
 * the messages that remap one descriptor to another. Each schema test checks the file's imports,
 * then its arena option, then fields and enums against literal tables. The two golden-byte tests
 * fill a message through the generated accessors and compare its serialised form, which catches
 * encoding changes such as packing or zig-zag that field names alone would not reveal.
 */
#include "API/Client/ParameterDescriptorRemapping.pb.h"
#include "Parameter/ControlTaper.pb.h"
#include "Parameter/ParameterDescriptor.pb.h"
#include "SchemaCheck.h"
#include "WireBytes.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

using CorvaneTest::FieldSpec;
using CorvaneTest::wireHex;
using T = google::protobuf::FieldDescriptor;

namespace
{
// The name is the path under which the generated code registered the file, not a path on disk.
// ASSERT_NE returns from this helper alone, which prevents the null dereference on the next line;
// the calling test carries on with its remaining checks.
void expectArenasEnabled (const char* registeredName)
{
    const auto* file = google::protobuf::DescriptorPool::generated_pool()->FindFileByName (registeredName);
    ASSERT_NE (file, nullptr) << registeredName;
    EXPECT_TRUE (file->options().cc_enable_arenas()) << registeredName;
}
} // namespace

TEST (ControlTaperMessage, Schema)
{
    CorvaneTest::expectFile ("Parameter/ControlTaper.proto", "ZubiProtocolMessage", { "Parameter/Value.proto" });
    expectArenasEnabled ("Parameter/ControlTaper.proto");
    // Field 11 is a repeated int32, and its last flag goes with the packed form that the golden
    // bytes below show. A change of packing would keep the name and number but alter the bytes.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ControlTaper",
                                { { 1, "piecewise_linear", T::TYPE_MESSAGE, "ZubiProtocolMessage.PiecewiseLinearControlTaper", false, "taper_type" },
                                  { 11, "quantization", T::TYPE_INT32, "", true, "", true } });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.PiecewiseLinearControlTaper",
                                { { 1, "break_point", T::TYPE_MESSAGE, "ZubiProtocolMessage.PiecewiseLinearControlTaper.BreakPoint", true } });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.PiecewiseLinearControlTaper.BreakPoint",
                                { { 1, "control_position", T::TYPE_FLOAT },
                                  { 2, "value", T::TYPE_MESSAGE, "ZubiProtocolMessage.Value" },
                                  { 3, "detent", T::TYPE_FLOAT } });
}

TEST (ControlTaperMessage, GoldenBytes)
{
    // From the outside in: 0a 0b is the piecewise taper with 11 bytes, 0a 09 one break point with
    // 9, and 0d 00 00 80 3f the float 1.0 in little-endian order. The detent is never set and so
    // leaves no bytes.
    ZubiProtocolMessage::ControlTaper taper;
    auto* point = taper.mutable_piecewise_linear()->add_break_point();
    point->set_control_position (1.0f);
    // An int_value of 0 is still written, as 10 00, because setting it selects which kind of value
    // is held. A plain zero field such as IntParameter's value would vanish.
    point->mutable_value()->set_int_value (0);
    // Plain int32 varints, not zig-zag: 1 and 10 become 01 and 0a. Tag 5a is 11 * 8 + 2, followed
    // by the length 02.
    taper.add_quantization (1);
    taper.add_quantization (10);
    // quantization is packed: one length-delimited field 11.
    EXPECT_EQ (wireHex (taper), "0a 0b 0a 09 0d 00 00 80 3f 12 02 10 00 5a 02 01 0a");
}

TEST (ParameterDescriptorMessage, Schema)
{
    CorvaneTest::expectFile ("Parameter/ParameterDescriptor.proto", "ZubiProtocolMessage",
                             { "Parameter/Value.proto", "Parameter/ControlTaper.proto" });
    expectArenasEnabled ("Parameter/ParameterDescriptor.proto");
    // allow_undo is numbered 10 but declared fourth.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ParameterDescriptor",
                                { { 1, "name", T::TYPE_STRING },
                                  { 2, "type", T::TYPE_ENUM, "ZubiProtocolMessage.ParameterDescriptor.Type" },
                                  { 3, "can_modulate", T::TYPE_BOOL },
                                  { 10, "allow_undo", T::TYPE_BOOL },
                                  { 4, "min_value", T::TYPE_MESSAGE, "ZubiProtocolMessage.Value" },
                                  { 5, "max_value", T::TYPE_MESSAGE, "ZubiProtocolMessage.Value" },
                                  { 6, "unit_text", T::TYPE_STRING },
                                  { 7, "max_text_length", T::TYPE_INT32 },
                                  { 8, "control_taper", T::TYPE_MESSAGE, "ZubiProtocolMessage.ControlTaper" },
                                  { 9, "value_group_name", T::TYPE_STRING, "", true } });
    // Protobuf scopes enum values beside their enum, so these short names must stay unique within
    // ParameterDescriptor. NUMERIC_INT is 0, so a descriptor with no type set reads as an integer
    // one.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.ParameterDescriptor.Type",
                             { { "NUMERIC_INT", 0 }, { "NUMERIC_FLOAT", 1 }, { "STRING", 2 }, { "STRING_LIST", 3 }, { "TOGGLE", 4 },
                               { "DATABASE_SELECTOR", 5 }, { "OBJECT_ALIAS", 6 }, { "OBJECT_SELECTOR", 7 }, { "DATABASE_UUID_SELECTOR", 8 } });
}

TEST (ParameterDescriptorRemappingMessage, Schema)
{
    CorvaneTest::expectFile ("API/Client/ParameterDescriptorRemapping.proto", "ZubiProtocolMessage",
                             { "Parameter/ParameterDescriptor.proto", "Parameter/Value.proto" });
    expectArenasEnabled ("API/Client/ParameterDescriptorRemapping.proto");
    // The source is given by name alone, while the target is a whole embedded descriptor.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ParameterDescriptorRemapping",
                                { { 1, "remap_from_descriptor_name", T::TYPE_STRING },
                                  { 2, "remap_to_descriptor", T::TYPE_MESSAGE, "ZubiProtocolMessage.ParameterDescriptor" },
                                  { 3, "transform_type", T::TYPE_ENUM, "ZubiProtocolMessage.ParameterDescriptorRemapping.TransformType" },
                                  { 4, "transform_table", T::TYPE_MESSAGE, "ZubiProtocolMessage.ParameterDescriptorRemapping.TransformValue", true } });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ParameterDescriptorRemapping.TransformValue",
                                { { 1, "from", T::TYPE_MESSAGE, "ZubiProtocolMessage.Value" },
                                  { 2, "to", T::TYPE_MESSAGE, "ZubiProtocolMessage.Value" } });
    // TRANSFORM_LINEAR is 0 and therefore what a remapping with no transform type reads as.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.ParameterDescriptorRemapping.TransformType",
                             { { "TRANSFORM_LINEAR", 0 }, { "TRANSFORM_TABLE", 1 } });
}

TEST (ParameterDescriptorRemappingMessage, GoldenBytes)
{
    ZubiProtocolMessage::ParameterDescriptorRemapping remapping;
    remapping.set_remap_from_descriptor_name ("x");
    // TRANSFORM_TABLE is 1, so it appears as 18 01; the zero-valued linear type would leave no
    // bytes.
    remapping.set_transform_type (ZubiProtocolMessage::ParameterDescriptorRemapping::TRANSFORM_TABLE);
    // The returned pointer refers to an entry owned by remapping, so filling it changes the
    // message directly and nothing is to be freed.
    auto* pair = remapping.add_transform_table();
    pair->mutable_from()->set_int_value (1);
    pair->mutable_to()->set_int_value (10);
    // The table entry is 22 08: two Value messages of four bytes each, tag and length included.
    // Zig-zag turns 1 into 02 and 10 into 20, or 14 hex. Field 2 is missing because the target
    // descriptor was never touched.
    EXPECT_EQ (wireHex (remapping), "0a 01 78 18 01 22 08 0a 02 10 02 12 02 10 14");
}
