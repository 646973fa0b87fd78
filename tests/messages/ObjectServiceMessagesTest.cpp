/*
 * Fixes the contract of the object service: the fields of its messages, the order of messages in
 * the .proto file, the order of the methods and the bytes of some messages. Expected fields are
 * literal FieldSpec tables, put together from a few shared constants and two small builders, and
 * are compared with the descriptors compiled into the program. The later tests fill or parse real
 * messages, which also shows what a field table doesn't, such as default values being left out.
 * The tests share constants only and don't depend on each other's order.
 */
#include "SchemaCheck.h"
#include "WireBytes.h"

#include "API/Message/ObjectMessages.pb.h"
#include "API/Message/ObjectPath.pb.h"
#include "API/Message/QueryResult.pb.h"

#include <google/protobuf/descriptor.pb.h>
#include <gtest/gtest.h>

#include <algorithm>

using CorvaneTest::FieldSpec;
using CorvaneTest::wireHex;
using T = google::protobuf::FieldDescriptor;

namespace
{
const std::string pkg = "ZubiProtocolMessage";
const std::string queryResult = "ZubiProtocolMessage.QueryResult";
const std::string changeType = "ZubiProtocolMessage.ObjectChangeType";
const std::string value = "ZubiProtocolMessage.Value";
const std::string objectInfo = "ZubiProtocolMessage.ObjectInfo";
const std::string digest = "ZubiProtocolMessage.GetDigestResponse";
// Field 1 of the requests that address a single object. Requests with a string path, several paths
// or a pool id spell out their own field 1.
const FieldSpec path { 1, "object_path", T::TYPE_MESSAGE, "ZubiProtocolMessage.ObjectPath" };
// Field 1 of the usual response. It copies queryResult, which must therefore stay above it, as
// variables of one source file are initialised from top to bottom. GetValueResponse can't use it,
// because its result is number 2.
const FieldSpec result { 1, "result", T::TYPE_ENUM, queryResult };

// Builds a singular field. Scalars leave typeName empty; messages and enums need the full name
// with the package. The members of FieldSpec after the type name keep their defaults.
FieldSpec field (int number, const std::string& name, T::Type type, const std::string& typeName = {})
{
    return { number, name, type, typeName };
}

// Builds a repeated field by setting the fifth member as well. The two float lists of
// GetModulatedValuesAndSourcesResponse also set a seventh member and are therefore written as
// plain braces in the table.
FieldSpec repeated (int number, const std::string& name, T::Type type, const std::string& typeName = {})
{
    return { number, name, type, typeName, true };
}

// Looks the file up among the descriptors generated into this program. The result is null if no
// file is registered under that name, so the callers assert on it before use. The pool owns the
// descriptor.
const google::protobuf::FileDescriptor* objectMessagesFile()
{
    return google::protobuf::DescriptorPool::generated_pool()->FindFileByName ("API/Message/ObjectMessages.proto");
}
} // namespace

TEST (ObjectServiceMessages, CommonTypes)
{
    CorvaneTest::expectFile ("API/Message/ObjectPath.proto", pkg, {});
    // An object is named by id or by path, not by both: the two share a oneof, so setting one
    // clears the other. The empty string and false only fill the places of the type name and the
    // repeated flag.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ObjectPath",
                                { { 1, "id", T::TYPE_INT64, "", false, "object_path_type" },
                                  { 2, "path", T::TYPE_STRING, "", false, "object_path_type" } });

    CorvaneTest::expectFile ("API/Message/QueryResult.proto", pkg, {});
    // RESULT_OK is 0, the default of the result field, so a successful response carries no bytes
    // for its result.
    CorvaneTest::expectEnum (queryResult,
                             { { "RESULT_OK", 0 },
                               { "RESULT_NO_OBJECT", 1 },
                               { "RESULT_NOT_IMPLEMENTED", 2 },
                               { "RESULT_FILE_IO_ERROR", 3 },
                               { "RESULT_FILE_VERSION_ERROR", 4 },
                               { "RESULT_FILE_CONTENT_ERROR", 5 },
                               { "RESULT_MEMORY_ERROR", 6 },
                               { "RESULT_GENERIC_FAILURE", 7 },
                               { "RESULT_WRONG_PARAMETER", 8 } });

    CorvaneTest::expectFile ("API/Message/ObjectMessages.proto", pkg,
                             { "API/Message/ObjectPath.proto", "API/Message/QueryResult.proto", "Parameter/Value.proto",
                               "Storage/ObjectInfo.proto", "SubRate/Modulation/ModulationSource.proto" });
    // The zero member is what a reader sees when a request doesn't set its change_type, so leaving
    // it out means a user action.
    CorvaneTest::expectEnum (changeType, { { "OBJECT_CHANGED_BY_USER_ACTION", 0 }, { "OBJECT_CHANGED_INTERNALLY", 1 } });
}

TEST (ObjectServiceMessages, Digest)
{
    // value_as_text is declared right after value but has number 22, so it is written last, after
    // full_path. The numbers 1 to 22 are all taken.
    CorvaneTest::expectMessage (digest,
                                { result,
                                  field (2, "object_id", T::TYPE_INT64),
                                  field (3, "name", T::TYPE_STRING),
                                  field (4, "value", T::TYPE_MESSAGE, value),
                                  field (22, "value_as_text", T::TYPE_STRING),
                                  field (5, "value_editable", T::TYPE_BOOL),
                                  field (6, "value_descriptor_id", T::TYPE_INT64),
                                  field (7, "enabled", T::TYPE_BOOL),
                                  field (8, "deprecated", T::TYPE_BOOL),
                                  repeated (9, "child_id", T::TYPE_INT64),
                                  field (10, "undo_manager_id", T::TYPE_INT64),
                                  field (11, "is_storable", T::TYPE_BOOL),
                                  field (12, "storage_type_name", T::TYPE_STRING),
                                  field (13, "storage_version", T::TYPE_INT32),
                                  field (14, "child_storage_type_name", T::TYPE_STRING),
                                  repeated (15, "database_type", T::TYPE_INT32),
                                  field (16, "database_row_id", T::TYPE_INT64),
                                  field (17, "object_info", T::TYPE_MESSAGE, objectInfo),
                                  repeated (18, "parent_id", T::TYPE_INT64),
                                  field (19, "copied_from_database_uuid", T::TYPE_BYTES),
                                  field (20, "copied_from_database_row_id", T::TYPE_INT64),
                                  field (21, "full_path", T::TYPE_STRING) });

    // Only these three fields of the file bear options of their own.
    const auto* message = CorvaneTest::findMessage (digest);
    // ASSERT, because the loop below would otherwise follow a null pointer.
    ASSERT_NE (message, nullptr);
    for (int i = 0; i < message->field_count(); ++i)
    {
        const auto* f = message->field (i);
        // Checks both directions at once: the field called "deprecated" must bear the deprecated
        // option, and a field of another name must not.
        EXPECT_EQ (f->options().deprecated(), f->name() == "deprecated") << f->name();
        // has_packed asks whether the option is spelled out in the .proto, not whether the list is
        // packed: database_type is repeated too, yet must not bear the option.
        EXPECT_EQ (f->options().has_packed(), f->name() == "child_id" || f->name() == "parent_id") << f->name();
    }
}

TEST (ObjectServiceMessages, RequestsAndResponses)
{
    // Each row is a message name without the package and its fields in declaration order, with
    // path and result standing for the usual field 1. GetValueResponse is written out because it
    // declares result first but numbers it 2, after value. The row with a dot in its name is a
    // message nested in GetModulatedValuesAndSourcesRequest.
    const std::vector<std::pair<std::string, std::vector<FieldSpec>>> table {
        // identity and navigation
        { "GetIDRequest", { field (1, "object_path", T::TYPE_STRING) } },
        { "GetIDResponse", { result, field (2, "object_id", T::TYPE_INT64) } },
        { "GetNameRequest", { path } },
        { "GetNameResponse", { result, field (2, "name", T::TYPE_STRING) } },
        { "GetFullPathRequest", { path } },
        { "GetFullPathResponse", { result, field (2, "full_path", T::TYPE_STRING) } },
        { "GetDigestRequest", { path } },
        { "GetMultipleDigestsRequest", { repeated (1, "object_path", T::TYPE_MESSAGE, "ZubiProtocolMessage.ObjectPath") } },
        { "GetMultipleDigestsResponse", { result, repeated (2, "digest", T::TYPE_MESSAGE, digest) } },
        { "GetDeepDigestRequest", { path } },
        { "GetDeepDigestResponse", { result, repeated (2, "digest", T::TYPE_MESSAGE, digest) } },
        { "GetNumChildrenRequest", { path } },
        { "GetNumChildrenResponse", { result, field (2, "num_children", T::TYPE_INT32) } },
        { "GetChildRequest", { path, field (2, "child_index", T::TYPE_INT32) } },
        { "GetChildResponse", { result, field (2, "object_id", T::TYPE_INT64) } },
        // storage and default settings
        { "WriteToFileRequest", { path, field (2, "file_path", T::TYPE_STRING) } },
        { "WriteToFileResponse", { result } },
        { "ReadFromFileRequest", { path, field (2, "file_path", T::TYPE_STRING) } },
        { "ReadFromFileResponse", { result } },
        { "WriteToBufferRequest", { path } },
        { "WriteToBufferResponse", { result, field (2, "buffer", T::TYPE_BYTES) } },
        { "HasDefaultSettingsRequest", { path } },
        { "HasDefaultSettingsResponse", { result, field (2, "has_default_settings", T::TYPE_BOOL) } },
        { "WriteAsDefaultsRequest", { path } },
        { "WriteAsDefaultsResponse", { result } },
        { "RecallDefaultSettingsRequest", { path, field (2, "should_be_undoable", T::TYPE_BOOL) } },
        { "RecallDefaultSettingsResponse", { result, field (2, "had_default_settings", T::TYPE_BOOL) } },
        { "ReadFromBufferRequest", { path, field (2, "buffer", T::TYPE_BYTES), field (3, "should_be_undoable", T::TYPE_BOOL) } },
        { "ReadFromBufferResponse", { result } },
        { "WriteToDatabaseRequest", { path, field (2, "database_row_id", T::TYPE_INT64), field (3, "new_uuid", T::TYPE_BYTES) } },
        { "WriteToDatabaseResponse", { result, field (2, "database_row_id", T::TYPE_INT64) } },
        { "CopyFromDatabaseRequest",
          { path, field (2, "database_row_id", T::TYPE_INT64), field (3, "change_type", T::TYPE_ENUM, changeType) } },
        { "CopyFromDatabaseResponse", { result, field (2, "object_info", T::TYPE_MESSAGE, objectInfo) } },
        // children
        { "HasDynamicChildrenRequest", { path } },
        { "HasDynamicChildrenResponse", { result, field (2, "has_dynamic_children", T::TYPE_BOOL) } },
        { "CanCreateChildRequest", { path } },
        { "CanCreateChildResponse", { result, field (2, "can_create_child", T::TYPE_BOOL) } },
        { "CanCreateTypeRequest", { path, field (2, "storage_type_name", T::TYPE_STRING) } },
        { "CanCreateTypeResponse", { result, field (2, "can_create_type", T::TYPE_BOOL) } },
        { "CreateChildRequest",
          { path, field (2, "change_type", T::TYPE_ENUM, changeType), field (3, "start_index", T::TYPE_INT32),
            field (4, "num_objects", T::TYPE_INT32) } },
        { "CreateChildResponse",
          { result, field (2, "start_index", T::TYPE_INT32), repeated (3, "child_object_id", T::TYPE_INT64) } },
        { "DeleteChildRequest",
          { path, field (2, "start_index", T::TYPE_INT32), field (3, "num_objects", T::TYPE_INT32),
            field (4, "change_type", T::TYPE_ENUM, changeType) } },
        { "DeleteChildResponse", { result } },
        { "RearrangeChildRequest",
          { path, repeated (2, "index", T::TYPE_INT32), field (3, "change_type", T::TYPE_ENUM, changeType) } },
        { "RearrangeChildResponse", { result } },
        // values, enablement and object information
        { "IsEnabledRequest", { path } },
        { "IsEnabledResponse", { result, field (2, "enabled", T::TYPE_BOOL) } },
        { "HasValueRequest", { path } },
        { "HasValueResponse", { result, field (2, "has_value", T::TYPE_BOOL) } },
        { "GetParameterDescriptorRequest", { path } },
        { "GetParameterDescriptorResponse", { result, field (2, "value_descriptor_id", T::TYPE_INT64) } },
        { "GetValueRequest", { path } },
        { "GetValueResponse", { field (2, "result", T::TYPE_ENUM, queryResult), field (1, "value", T::TYPE_MESSAGE, value) } },
        { "SetValueRequest",
          { path, field (2, "value", T::TYPE_MESSAGE, value), field (3, "change_type", T::TYPE_ENUM, changeType) } },
        { "SetValueResponse", { result } },
        { "SuggestValueRequest", { path, field (2, "value", T::TYPE_MESSAGE, value) } },
        { "SuggestValueResponse", { result } },
        { "SetValueByRelativeStepsRequest",
          { path, field (2, "step", T::TYPE_INT32), field (3, "coarse_change", T::TYPE_BOOL),
            field (4, "change_type", T::TYPE_ENUM, changeType) } },
        { "SetValueByRelativeStepsResponse", { result } },
        { "SetObjectInfoRequest", { path, field (2, "object_info", T::TYPE_MESSAGE, objectInfo) } },
        { "SetObjectInfoResponse", { result } },
        // diagnostics, pools and modulated values
        { "DebugStringRequest", { path } },
        { "DebugStringResponse", { result, field (2, "debug_string", T::TYPE_STRING) } },
        { "CollectModulationTargetsRequest", { path } },
        { "CollectModulationTargetsResponse", { result, repeated (2, "digest", T::TYPE_MESSAGE, digest) } },
        { "GetProgramFromPoolRequest", { field (1, "pool_id", T::TYPE_INT64) } },
        { "GetProgramFromPoolResponse", { result, field (2, "object_id", T::TYPE_INT64) } },
        { "GetPerformanceFromPoolRequest", { field (1, "pool_id", T::TYPE_INT64) } },
        { "GetPerformanceFromPoolResponse", { result, field (2, "object_id", T::TYPE_INT64) } },
        { "GetModulatedValuesAndSourcesRequest",
          { repeated (1, "object_path", T::TYPE_MESSAGE, "ZubiProtocolMessage.ObjectPath"),
            repeated (2, "mod_source_specifier", T::TYPE_MESSAGE,
                      "ZubiProtocolMessage.GetModulatedValuesAndSourcesRequest.ModulationSourceSpecifier") } },
        { "GetModulatedValuesAndSourcesRequest.ModulationSourceSpecifier",
          { field (1, "reference_path", T::TYPE_MESSAGE, "ZubiProtocolMessage.ObjectPath"),
            field (2, "mod_source", T::TYPE_INT32) } },
        { "GetModulatedValuesAndSourcesResponse",
          { result, { 2, "object_value", T::TYPE_FLOAT, "", true, "", true },
            { 3, "mod_source_value", T::TYPE_FLOAT, "", true, "", true } } },
    };
    // The full name of a nested message is the outer name, a dot and its own name, so the same
    // joining works for ModulationSourceSpecifier.
    for (const auto& [name, fields] : table)
        CorvaneTest::expectMessage (pkg + "." + name, fields);

    // The table holds every top-level message but the digest (checked above), plus the nested specifier.
    const auto* file = objectMessagesFile();
    ASSERT_NE (file, nullptr);
    // 71 of the rows are top-level messages. The digest brings the file to 72 and the nested
    // specifier brings the table to 72, so the two counts agree although they don't count the same
    // things. A new top-level message raises both.
    EXPECT_EQ (file->message_type_count(), 72);
    EXPECT_EQ (table.size(), 72u);
}

TEST (ObjectServiceMessages, StorageMessagesStandInTheirOwnOrder)
{
    // After GetChildResponse and before HasDynamicChildrenRequest, unlike the method order.
    const auto* file = objectMessagesFile();
    ASSERT_NE (file, nullptr);
    std::vector<std::string> names;
    for (int i = 0; i < file->message_type_count(); ++i)
        names.push_back (file->message_type (i)->name());
    const auto first = std::find (names.begin(), names.end(), "GetChildResponse");
    // If the name were missing, first would be the end iterator and first + 1 below would be
    // invalid, so the test has to stop here.
    ASSERT_NE (first, names.end());
    // ReadFromBuffer comes after RecallDefaultSettings here, whereas in the service it directly
    // follows WriteToBuffer. The last name is no storage message; it marks where the group ends.
    const std::vector<std::string> expected { "WriteToFileRequest", "WriteToFileResponse", "ReadFromFileRequest",
                                              "ReadFromFileResponse", "WriteToBufferRequest", "WriteToBufferResponse",
                                              "HasDefaultSettingsRequest", "HasDefaultSettingsResponse",
                                              "WriteAsDefaultsRequest", "WriteAsDefaultsResponse",
                                              "RecallDefaultSettingsRequest", "RecallDefaultSettingsResponse",
                                              "ReadFromBufferRequest", "ReadFromBufferResponse", "WriteToDatabaseRequest",
                                              "WriteToDatabaseResponse", "CopyFromDatabaseRequest",
                                              "CopyFromDatabaseResponse", "HasDynamicChildrenRequest" };
    // The slice below needs the 19 expected names to exist after first. The distance to the end
    // counts GetChildResponse itself too, hence the + 1, so it must be at least 20. The cast keeps
    // the comparison between signed numbers.
    ASSERT_GE (names.end() - first, static_cast<long> (expected.size()) + 1);
    EXPECT_EQ (std::vector<std::string> (first + 1, first + 1 + static_cast<long> (expected.size())), expected);
}

TEST (ObjectServiceMessages, ServiceMethodOrderIsTheDispatchIndex)
{
    // Takes the method name and the message name separately, since five child methods have
    // "Object" in their name where their messages don't: DeleteChildObject takes
    // DeleteChildRequest and gives DeleteChildResponse.
    auto m = [] (const std::string& method, const std::string& messages)
    { return CorvaneTest::MethodSpec { method, pkg + "." + messages + "Request", pkg + "." + messages + "Response" }; };
    // The position in this list is the method's index in the service descriptor, counted from 0:
    // GetID is 0, IsEnabled 2 and GetModulatedValuesAndSources 35. Inserting or moving a method
    // shifts the ones behind it, and a peer that calls by index would then reach the wrong method,
    // so a new one belongs at the end. The 36 methods account for the 72 top-level messages, a
    // request and a response each.
    CorvaneTest::expectService ("ZubiProtocolMessage.ObjectService",
                                { m ("GetID", "GetID"),
                                  m ("GetName", "GetName"),
                                  m ("IsEnabled", "IsEnabled"),
                                  m ("GetFullPath", "GetFullPath"),
                                  m ("GetDigest", "GetDigest"),
                                  m ("GetMultipleDigests", "GetMultipleDigests"),
                                  m ("GetDeepDigest", "GetDeepDigest"),
                                  m ("GetNumChildren", "GetNumChildren"),
                                  m ("GetChildObject", "GetChild"),
                                  m ("HasDynamicChildren", "HasDynamicChildren"),
                                  m ("DeleteChildObject", "DeleteChild"),
                                  m ("RearrangeChildObject", "RearrangeChild"),
                                  m ("CreateChildObject", "CreateChild"),
                                  m ("CanCreateChildObject", "CanCreateChild"),
                                  m ("CanCreateType", "CanCreateType"),
                                  m ("HasValue", "HasValue"),
                                  m ("GetParameterDescriptor", "GetParameterDescriptor"),
                                  m ("GetValue", "GetValue"),
                                  m ("SetValue", "SetValue"),
                                  m ("SetValueByRelativeSteps", "SetValueByRelativeSteps"),
                                  m ("SuggestValue", "SuggestValue"),
                                  m ("SetObjectInfo", "SetObjectInfo"),
                                  m ("WriteToFile", "WriteToFile"),
                                  m ("ReadFromFile", "ReadFromFile"),
                                  m ("WriteToBuffer", "WriteToBuffer"),
                                  m ("ReadFromBuffer", "ReadFromBuffer"),
                                  m ("WriteToDatabase", "WriteToDatabase"),
                                  m ("CopyFromDatabase", "CopyFromDatabase"),
                                  m ("HasDefaultSettings", "HasDefaultSettings"),
                                  m ("WriteAsDefaults", "WriteAsDefaults"),
                                  m ("RecallDefaultSettings", "RecallDefaultSettings"),
                                  m ("GetProgramFromPool", "GetProgramFromPool"),
                                  m ("GetPerformanceFromPool", "GetPerformanceFromPool"),
                                  m ("DebugString", "DebugString"),
                                  m ("CollectModulationTargets", "CollectModulationTargets"),
                                  m ("GetModulatedValuesAndSources", "GetModulatedValuesAndSources") });
}

TEST (ObjectServiceMessages, DigestBytes)
{
    // A parameter with children [3, 4] below the root: packed ids, text at field 22 after the path.
    ZubiProtocolMessage::GetDigestResponse d;
    // The result is left at RESULT_OK and so isn't written; the bytes begin with field 2.
    d.set_object_id (5);
    d.set_name ("A");
    // int_value is zigzag encoded: -1 becomes 1 and is written as 10 01, just as the 5 in
    // WireQuirks becomes 10 and is written as 10 0a.
    d.mutable_value()->set_int_value (-1);
    d.set_value_as_text ("-1");
    d.set_value_editable (true);
    d.set_value_descriptor_id (7);
    d.set_enabled (true);
    d.add_child_id (3);
    d.add_child_id (4);
    d.add_parent_id (2);
    d.set_storage_type_name ("Unknown");
    d.set_full_path ("|A");
    // Packed ids share one tag, so 4a 02 03 04 holds both children. From field 16 on a tag takes
    // two bytes: 92 01 is parent_id (18), aa 01 full_path (21) and b2 01 value_as_text (22), which
    // comes last although it was set early.
    EXPECT_EQ (wireHex (d),
               "10 05 1a 01 41 22 02 10 01 28 01 30 07 38 01 4a 02 03 04 "
               "62 07 55 6e 6b 6e 6f 77 6e 92 01 01 02 aa 01 02 7c 41 b2 01 02 2d 31");

    // A null value is still present on the wire, distinct from no value at all.
    ZubiProtocolMessage::GetDigestResponse nullValue;
    // The 0 is written as 08 00 because null_value has presence of its own; 22 02 is the Value
    // message around it.
    nullValue.mutable_value()->set_null_value (0);
    EXPECT_EQ (wireHex (nullValue), "22 02 08 00");
    // An entry that resolved to nothing carries its result and nothing else.
    ZubiProtocolMessage::GetDigestResponse missing;
    missing.set_result (ZubiProtocolMessage::RESULT_NO_OBJECT);
    EXPECT_EQ (wireHex (missing), "08 01");
}

TEST (ObjectServiceMessages, WireQuirks)
{
    struct Case
    {
        const char* what;
        std::string actual;
        const char* expected;
    };

    ZubiProtocolMessage::GetValueResponse getValue;
    getValue.mutable_value()->set_int_value (5);
    getValue.set_result (ZubiProtocolMessage::RESULT_NO_OBJECT);

    ZubiProtocolMessage::CreateChildRequest create;
    create.mutable_object_path()->set_id (9);
    create.set_change_type (ZubiProtocolMessage::OBJECT_CHANGED_INTERNALLY);
    create.set_start_index (-1);
    create.set_num_objects (2);

    ZubiProtocolMessage::DeleteChildRequest remove;
    // This path uses the other member of the oneof, so it is 12 01 7c inside, where the id 9 of
    // the create request is 08 09.
    remove.mutable_object_path()->set_path ("|");
    remove.set_start_index (1);
    remove.set_num_objects (2);
    remove.set_change_type (ZubiProtocolMessage::OBJECT_CHANGED_INTERNALLY);

    ZubiProtocolMessage::GetModulatedValuesAndSourcesResponse modulated;
    modulated.add_object_value (0.5f);
    // A zero in a packed list is kept, as dropping it would shift the entries behind it; only a
    // singular zero is left out. 0.5 is 3f000000, written with the low byte first.
    modulated.add_object_value (0.0f);

    // Create has change_type, start_index and num_objects as fields 2, 3 and 4, while delete has
    // start_index, num_objects and change_type. All of them are varints, so bytes written for one
    // request would parse as the other without an error, only with the numbers mixed up.
    const Case cases[] {
        { "GetValueResponse has value as 1, result as 2", wireHex (getValue), "0a 02 10 0a 10 01" },
        // int32 -1 is ten bytes on the wire, as plain int32 always is.
        { "CreateChildRequest has change_type ahead of the range", wireHex (create),
          "0a 02 08 09 10 01 18 ff ff ff ff ff ff ff ff ff 01 20 02" },
        { "DeleteChildRequest has change_type after the range", wireHex (remove), "0a 03 12 01 7c 10 01 18 02 20 01" },
        { "modulated values are packed floats", wireHex (modulated), "12 08 00 00 00 3f 00 00 00 00" },
    };
    // EXPECT lets the remaining cases run after a mismatch. One side is a std::string, so the
    // texts are compared and not the pointers.
    for (const auto& c : cases)
        EXPECT_EQ (c.actual, c.expected) << c.what;
}

TEST (ObjectServiceMessages, RepeatedIdsAreReadPackedOrNot)
{
    // Readers accept the unpacked form of packed lists.
    ZubiProtocolMessage::RearrangeChildRequest rearrange;
    // Tag 10 is field 2 as a single varint, given once for each entry; the packed form would be 12
    // 03 02 00 01. The 0 in the middle counts as an entry too, hence the size of 3.
    ASSERT_TRUE (rearrange.ParseFromString (CorvaneTest::fromHex ("10 02 10 00 10 01")));
    ASSERT_EQ (rearrange.index_size(), 3);
    EXPECT_EQ (rearrange.index (0), 2);
    EXPECT_EQ (rearrange.index (2), 1);

    ZubiProtocolMessage::GetDigestResponse d;
    // 48 is field 9 in unpacked form, where DigestBytes has the packed 4a. Either way the entries
    // land in the same list, in order.
    ASSERT_TRUE (d.ParseFromString (CorvaneTest::fromHex ("48 03 48 04")));
    ASSERT_EQ (d.child_id_size(), 2);
    EXPECT_EQ (d.child_id (1), 4);
}
