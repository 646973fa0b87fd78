#include "Parameter/Value.pb.h"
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
    v.set_null_value (0);
    EXPECT_EQ (wireHex (v), "08 00");
}

TEST (ValueMessage, IntegersAreZigZag)
{
    ZubiProtocolMessage::Value v;
    v.set_int_value (-1);
    EXPECT_EQ (wireHex (v), "10 01");
    v.set_int_64_value (1);
    EXPECT_EQ (wireHex (v), "18 02");
}
