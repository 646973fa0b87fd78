#include "SchemaCheck.h"
#include "WireBytes.h"

#include "API/Message/ParameterDescriptorMessages.pb.h"

#include <gtest/gtest.h>

using CorvaneTest::FieldSpec;
using CorvaneTest::wireHex;
using T = google::protobuf::FieldDescriptor;

namespace
{
const std::string pkg = "ZubiProtocolMessage";
const std::string queryResult = "ZubiProtocolMessage.QueryResult";
const std::string value = "ZubiProtocolMessage.Value";
const FieldSpec id { 1, "value_descriptor_id", T::TYPE_INT64 };
const FieldSpec result { 1, "result", T::TYPE_ENUM, queryResult };
const FieldSpec valueArg { 2, "value", T::TYPE_MESSAGE, value };
} // namespace

TEST (ParameterDescriptorServiceMessages, Digests)
{
    CorvaneTest::expectFile ("API/Message/ParameterDescriptorMessages.proto", pkg,
                             { "API/Message/QueryResult.proto", "Parameter/Value.proto", "Parameter/ParameterDescriptor.proto" });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.GetParameterDescriptorDigestRequest", { id });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.GetParameterDescriptorDigestResponse",
                                { result,
                                  { 2, "value_descriptor", T::TYPE_MESSAGE, "ZubiProtocolMessage.ParameterDescriptor" },
                                  { 3, "string_list_value", T::TYPE_STRING, "", true },
                                  { 4, "value_group", T::TYPE_INT32, "", true, "", true },
                                  { 5, "valid_value", T::TYPE_MESSAGE, value, true },
                                  { 6, "associated_database_type", T::TYPE_INT32, "", true, "", true },
                                  { 7, "associated_root_object_id", T::TYPE_INT64 } });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.GetParameterDescriptorMultipleDigestsRequest",
                                { { 1, "value_descriptor_id", T::TYPE_INT64, "", true, "", true } });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.GetParameterDescriptorMultipleDigestsResponse",
                                { result,
                                  { 2, "digest", T::TYPE_MESSAGE, "ZubiProtocolMessage.GetParameterDescriptorDigestResponse", true } });
}

TEST (ParameterDescriptorServiceMessages, Questions)
{
    // Request and response fields of every question, as {message, fields}.
    const std::vector<std::pair<std::string, std::vector<FieldSpec>>> table {
        { "IsValidValueRequest", { id, valueArg } },
        { "IsValidValueResponse", { result, { 2, "is_valid", T::TYPE_BOOL } } },
        { "GetValidValuesRequest", { id } },
        { "GetValidValuesResponse", { result, { 5, "valid_value", T::TYPE_MESSAGE, value, true } } },
        { "GetValueGroupRequest", { id, valueArg } },
        { "GetValueGroupResponse", { result, { 2, "value_group", T::TYPE_INT32 } } },
        { "ClipValueRequest", { id, valueArg } },
        { "ClipValueResponse", { result, valueArg } },
        { "ConvertValueToTextRequest", { id, valueArg } },
        { "ConvertValueToTextResponse", { result, { 2, "text", T::TYPE_STRING } } },
        { "ConvertTextToValueRequest", { id, { 2, "text", T::TYPE_STRING } } },
        { "ConvertTextToValueResponse", { result, valueArg } },
        { "GetMaxTextLengthRequest", { id } },
        { "GetMaxTextLengthResponse", { result, { 2, "max_length", T::TYPE_INT32 } } },
        { "GetUnitTextRequest", { id } },
        { "GetUnitTextResponse", { result, { 2, "unit_text", T::TYPE_STRING } } },
        { "IsAssociatedLeafObjectRequest", { id, { 2, "object_id", T::TYPE_INT64 } } },
        { "IsAssociatedLeafObjectResponse", { result, { 2, "is_leaf", T::TYPE_BOOL } } },
        { "GetModulationSourceObjectRequest", { id, { 2, "source_id", T::TYPE_INT32 } } },
        { "GetModulationSourceObjectResponse", { result, { 2, "object_id", T::TYPE_INT64 } } },
        { "ConvertValueToStorageRequest", { id, valueArg } },
        { "ConvertValueToStorageResponse", { result, valueArg } },
        { "ConvertValueFromStorageRequest", { id, valueArg } },
        { "ConvertValueFromStorageResponse", { result, valueArg } },
    };
    for (const auto& [name, fields] : table)
        CorvaneTest::expectMessage (pkg + "." + name, fields);

    const auto* file = google::protobuf::DescriptorPool::generated_pool()->FindFileByName ("API/Message/ParameterDescriptorMessages.proto");
    ASSERT_NE (file, nullptr);
    EXPECT_EQ (file->message_type_count(), 28);
}

TEST (ParameterDescriptorServiceMessages, ServiceMethodOrderIsTheDispatchIndex)
{
    auto m = [] (const std::string& method, const std::string& messages)
    { return CorvaneTest::MethodSpec { method, pkg + "." + messages + "Request", pkg + "." + messages + "Response" }; };
    CorvaneTest::expectService ("ZubiProtocolMessage.ParameterDescriptorService",
                                { m ("GetDigest", "GetParameterDescriptorDigest"),
                                  m ("GetMultipleDigests", "GetParameterDescriptorMultipleDigests"),
                                  m ("IsValidValue", "IsValidValue"),
                                  m ("GetValidValues", "GetValidValues"),
                                  m ("ClipValue", "ClipValue"),
                                  m ("ConvertValueToText", "ConvertValueToText"),
                                  m ("ConvertTextToValue", "ConvertTextToValue"),
                                  m ("IsAssociatedLeafObject", "IsAssociatedLeafObject"),
                                  m ("GetModulationSourceObject", "GetModulationSourceObject"),
                                  m ("GetValueGroup", "GetValueGroup"),
                                  m ("ConvertValueToStorage", "ConvertValueToStorage"),
                                  m ("ConvertValueFromStorage", "ConvertValueFromStorage") });
}

TEST (ParameterDescriptorServiceMessages, ListDigestBytes)
{
    // A two-entry list descriptor from 3: texts, groups (packed) and valid values in parallel.
    ZubiProtocolMessage::GetParameterDescriptorDigestResponse digest;
    digest.mutable_value_descriptor()->set_name ("Mode");
    digest.mutable_value_descriptor()->set_type (ZubiProtocolMessage::ParameterDescriptor::STRING_LIST);
    digest.mutable_value_descriptor()->mutable_min_value()->set_int_value (3);
    digest.mutable_value_descriptor()->mutable_max_value()->set_int_value (4);
    digest.add_string_list_value ("A");
    digest.add_string_list_value ("B");
    digest.add_value_group (0);
    digest.add_value_group (1);
    digest.add_valid_value()->set_int_value (4);
    EXPECT_EQ (wireHex (digest),
               "12 10 0a 04 4d 6f 64 65 10 03 22 02 10 06 2a 02 10 08 "
               "1a 01 41 1a 01 42 "
               "22 02 00 01 "
               "2a 02 10 08");

    // An unregistered id in a bulk answer: the digest carries only its result.
    ZubiProtocolMessage::GetParameterDescriptorMultipleDigestsResponse bulk;
    bulk.add_digest();
    bulk.add_digest()->set_result (ZubiProtocolMessage::RESULT_NO_OBJECT);
    EXPECT_EQ (wireHex (bulk), "12 00 12 02 08 01");
}

TEST (ParameterDescriptorServiceMessages, ValidValuesAreFieldFiveNotTwo)
{
    ZubiProtocolMessage::GetValidValuesResponse response;
    response.add_valid_value()->set_int_value (1);
    EXPECT_EQ (wireHex (response), "2a 02 10 02");

    // A list written as field 2 by a mistaken peer is not read as the list.
    ZubiProtocolMessage::GetValidValuesResponse misread;
    ASSERT_TRUE (misread.ParseFromString (CorvaneTest::fromHex ("12 02 10 02")));
    EXPECT_EQ (misread.valid_value_size(), 0);
}
