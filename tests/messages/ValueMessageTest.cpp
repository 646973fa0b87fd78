/*
 * Checks the Value message, whose six fields are alternatives of the oneof value_type, by its
 * registration, its bytes and its field table.
 */
#include "Parameter/Value.pb.h"
#include "SchemaCheck.h"
#include "WireBytes.h"

#include <google/protobuf/descriptor.h>
#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

using CorvaneTest::wireHex;

TEST (ValueMessage, RegisteredUnderItsSchemaName)
{
    const auto* file = google::protobuf::DescriptorPool::generated_pool()->FindFileByName ("Parameter/Value.proto");
    ASSERT_NE (file, nullptr);
    EXPECT_EQ (file->package(), "ZubiProtocolMessage");
    EXPECT_TRUE (file->options().cc_enable_arenas());
    ASSERT_NE (file->FindMessageTypeByName ("Value"), nullptr);
}

TEST (ValueMessage, NullIsTwoBytesNotEmpty)
{
    ZubiProtocolMessage::Value v;
    // A member of a oneof has presence, so even 0 is written: tag 08, then 00. That keeps a null
    // value distinct from a Value with nothing set, which serialises to no bytes.
    v.set_null_value (0);
    EXPECT_EQ (wireHex (v), "08 00");
}

TEST (ValueMessage, IntegersAreZigZag)
{
    ZubiProtocolMessage::Value v;
    // ZigZag maps -1 to 1, a single byte; a plain int32 would take ten.
    v.set_int_value (-1);
    EXPECT_EQ (wireHex (v), "10 01");
    // Setting another member clears int_value, so the reused message serialises without the
    // earlier 10 01.
    v.set_int_64_value (1);
    EXPECT_EQ (wireHex (v), "18 02");
}

TEST (ValueMessage, Schema)
{
    using CorvaneTest::FieldSpec;
    using T = google::protobuf::FieldDescriptor;
    CorvaneTest::expectFile ("Parameter/Value.proto", "ZubiProtocolMessage", {});
    CorvaneTest::expectMessage ("ZubiProtocolMessage.Value",
                                { { 1, "null_value", T::TYPE_INT32, "", false, "value_type" },
                                  { 2, "int_value", T::TYPE_SINT32, "", false, "value_type" },
                                  { 3, "int_64_value", T::TYPE_SINT64, "", false, "value_type" },
                                  { 4, "float_value", T::TYPE_FLOAT, "", false, "value_type" },
                                  { 5, "string_value", T::TYPE_STRING, "", false, "value_type" },
                                  { 6, "uuid_value", T::TYPE_BYTES, "", false, "value_type" } });
}
