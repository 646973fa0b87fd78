#include "ServiceTestTree.h"

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;

std::vector<std::int32_t> intsOf (const google::protobuf::RepeatedPtrField<ZubiProtocolMessage::Value>& values)
{
    std::vector<std::int32_t> ints;

    for (const auto& value : values)
        ints.push_back (value.int_value());

    return ints;
}
} // namespace

class ParameterDescriptorServiceTest : public ServiceTestFixture
{
protected:
    ParameterDescriptorService_Stub descriptorService() const { return ParameterDescriptorService_Stub (channel(), false); }

    GetParameterDescriptorDigestResponse digestOf (std::int64_t id) const
    {
        GetParameterDescriptorDigestRequest request;
        request.set_value_descriptor_id (id);
        GetParameterDescriptorDigestResponse response;
        descriptorService().GetDigest (request, &response, callDeadlineMs);
        return response;
    }

    ConvertTextToValueResponse convert (const std::string& text) const
    {
        ConvertTextToValueRequest request;
        request.set_value_descriptor_id (gainDescriptor->getId());
        request.set_text (text);
        ConvertTextToValueResponse response;
        descriptorService().ConvertTextToValue (request, &response, callDeadlineMs);
        return response;
    }
};

TEST_F (ParameterDescriptorServiceTest, AStringListDigestCarriesEveryTextAndOnlyTheValidValues)
{
    const auto digest = digestOf (choiceDescriptor->getId());

    EXPECT_EQ (digest.result(), RESULT_OK);
    EXPECT_EQ (digest.value_descriptor().name(), "Choices");
    EXPECT_EQ (digest.value_descriptor().max_value().int_value(), 3);
    EXPECT_EQ (std::vector<std::string> (digest.string_list_value().begin(), digest.string_list_value().end()),
               (std::vector<std::string> { "Choice 0", "Choice 1", "Choice 2", "Choice 3" }));
    EXPECT_EQ (intsOf (digest.valid_value()), (std::vector<std::int32_t> { 0, 1, 3 }));
    EXPECT_EQ (digest.value_group_size(), 0);

    const auto numeric = digestOf (gainDescriptor->getId());
    EXPECT_EQ (numeric.result(), RESULT_OK);
    EXPECT_EQ (numeric.value_descriptor().unit_text(), "dB");
    EXPECT_EQ (numeric.string_list_value_size(), 0);
    EXPECT_EQ (numeric.valid_value_size(), 0);
    EXPECT_EQ (numeric.value_group_size(), 0);
}

TEST_F (ParameterDescriptorServiceTest, IdsThatNameNoDescriptorAnswerNoObject)
{
    std::int64_t goneId = 0;
    {
        GainDescriptor gone;
        goneId = gone.getId();
    }
    GainDescriptor later;
    EXPECT_NE (later.getId(), goneId);

    for (const std::int64_t id : { std::int64_t { 0 }, std::int64_t { 1 }, goneId, std::int64_t { 999999999 } })
    {
        const auto digest = digestOf (id);
        EXPECT_EQ (digest.result(), RESULT_NO_OBJECT) << id;
        EXPECT_FALSE (digest.has_value_descriptor()) << id;
    }

    GetParameterDescriptorMultipleDigestsRequest request;
    request.add_value_descriptor_id (choiceDescriptor->getId());
    request.add_value_descriptor_id (999999999);
    request.add_value_descriptor_id (choiceDescriptor->getId());
    GetParameterDescriptorMultipleDigestsResponse response;
    descriptorService().GetMultipleDigests (request, &response, callDeadlineMs);
    EXPECT_EQ (response.result(), RESULT_OK);
    ASSERT_EQ (response.digest_size(), 3);
    EXPECT_EQ (response.digest (0).string_list_value_size(), 4);
    EXPECT_EQ (response.digest (1).result(), RESULT_NO_OBJECT);
    EXPECT_EQ (response.digest (2).string_list_value_size(), 4);

    descriptorService().GetMultipleDigests ({}, &response, callDeadlineMs);
    EXPECT_EQ (response.result(), RESULT_OK);
    EXPECT_EQ (response.digest_size(), 0);
}

TEST_F (ParameterDescriptorServiceTest, TextIsTrimmedAndCutBeforeTheUnitWhateverItsCase)
{
    const std::pair<const char*, const char*> cases[] = {
        { "  12 dB", "12 " },
        { "12 DB extra", "12 " },
        { "-3db", "-3" },
        { "12", "12" },
        { "\t7\n", "7" },
        { "", "" },
    };

    for (const auto& [text, parsed] : cases)
    {
        gainDescriptor->parsedTexts.clear();
        const auto response = convert (text);
        EXPECT_EQ (response.result(), RESULT_OK) << text;
        ASSERT_EQ (gainDescriptor->parsedTexts.size(), 1u) << text;
        EXPECT_EQ (gainDescriptor->parsedTexts.front(), parsed) << text;
    }

    EXPECT_EQ (convert ("-3db").value().int_value(), -3);

    // The descriptor's own parse failure is a failure of the call, not of the server.
    EXPECT_EQ (convert ("!loud").result(), RESULT_GENERIC_FAILURE);
    EXPECT_EQ (convert ("5").value().int_value(), 5);
}

TEST_F (ParameterDescriptorServiceTest, ValuesAreValidatedClippedAndConverted)
{
    auto service = descriptorService();
    const auto gain = gainDescriptor->getId();

    ClipValueRequest clip;
    clip.set_value_descriptor_id (gain);
    clip.mutable_value()->set_int_value (40);
    ClipValueResponse clipped;
    service.ClipValue (clip, &clipped, callDeadlineMs);
    EXPECT_EQ (clipped.value().int_value(), 12);

    IsValidValueRequest valid;
    valid.set_value_descriptor_id (choiceDescriptor->getId());
    IsValidValueResponse validity;
    for (const auto& [value, expected] : { std::pair { 1, true }, std::pair { 2, false } })
    {
        valid.mutable_value()->set_int_value (value);
        service.IsValidValue (valid, &validity, callDeadlineMs);
        EXPECT_EQ (validity.is_valid(), expected) << value;
    }

    GetValidValuesRequest values;
    values.set_value_descriptor_id (choiceDescriptor->getId());
    GetValidValuesResponse validValues;
    service.GetValidValues (values, &validValues, callDeadlineMs);
    EXPECT_EQ (intsOf (validValues.valid_value()), (std::vector<std::int32_t> { 0, 1, 3 }));

    ConvertValueToTextRequest toText;
    toText.set_value_descriptor_id (choiceDescriptor->getId());
    toText.mutable_value()->set_int_value (3);
    ConvertValueToTextResponse text;
    service.ConvertValueToText (toText, &text, callDeadlineMs);
    EXPECT_EQ (text.text(), "Choice 3");

    ConvertValueToStorageRequest toStorage;
    toStorage.set_value_descriptor_id (gain);
    toStorage.mutable_value()->set_int_value (-6);
    ConvertValueToStorageResponse stored;
    service.ConvertValueToStorage (toStorage, &stored, callDeadlineMs);
    EXPECT_EQ (stored.value().int_value(), 90);

    ConvertValueFromStorageRequest fromStorage;
    fromStorage.set_value_descriptor_id (gain);
    fromStorage.mutable_value()->set_int_value (90);
    ConvertValueFromStorageResponse restored;
    service.ConvertValueFromStorage (fromStorage, &restored, callDeadlineMs);
    EXPECT_EQ (restored.value().int_value(), -6);

    GetValueGroupRequest group;
    group.set_value_descriptor_id (gain);
    GetValueGroupResponse groupResponse;
    service.GetValueGroup (group, &groupResponse, callDeadlineMs);
    EXPECT_EQ (groupResponse.result(), RESULT_OK);
    EXPECT_EQ (groupResponse.value_group(), 0);
}

TEST_F (ParameterDescriptorServiceTest, AssociatedObjectsAndModulationSources)
{
    auto service = descriptorService();

    GetModulationSourceObjectRequest source;
    source.set_value_descriptor_id (gainDescriptor->getId());
    source.set_source_id (312);
    GetModulationSourceObjectResponse sourceResponse;
    service.GetModulationSourceObject (source, &sourceResponse, callDeadlineMs);
    EXPECT_EQ (sourceResponse.result(), RESULT_OK);
    EXPECT_EQ (sourceResponse.object_id(), 0);

    IsAssociatedLeafObjectRequest leaf;
    leaf.set_value_descriptor_id (gainDescriptor->getId());
    IsAssociatedLeafObjectResponse leafResponse;

    leaf.set_object_id (999999999);
    service.IsAssociatedLeafObject (leaf, &leafResponse, callDeadlineMs);
    EXPECT_EQ (leafResponse.result(), RESULT_NO_OBJECT);

    leaf.set_object_id (cutoff->getId());
    service.IsAssociatedLeafObject (leaf, &leafResponse, callDeadlineMs);
    EXPECT_EQ (leafResponse.result(), RESULT_OK);
    EXPECT_FALSE (leafResponse.is_leaf());
    EXPECT_TRUE (cutoff->isPublished()) << "an object named by id is published";
}
} // namespace CorvaneServerTest
