/*
 * Checks SoundLibraryMessages.proto, a large request and response schema around a sound database.
 * The first test fixes the message list and its size, the next three compare the fields group by
 * group, and another derives the service's message names from its method names. The last one
 * encodes and parses messages where presence, field order, packing or unknown enum values matter.
 * Small builders in the unnamed namespace turn a number and a name into a field spec, and the
 * tables are made of these. The tests only read the shared constants, so their order is free.
 */
#include "ApiSchema.h"

#include "API/Message/SoundLibraryMessages.pb.h"

#include <gtest/gtest.h>

using namespace ApiSchema;
using CorvaneTest::fromHex;
using CorvaneTest::wireHex;

namespace
{
const std::string file = "API/Message/SoundLibraryMessages.proto";
const std::string pfx = "ZubiProtocolMessage.";
// Prefix of the column, data type, record and condition types, which come from the imported
// Database protos and so are missing from this file's message list.
const std::string sd = "ZubiProtocolMessage.SoundDatabase.";

// The unnamed namespace gives these builders internal linkage, so names as common as str or ids
// cannot clash with another test file linked into the same program.
FieldSpec str (int n, const char* name) { return scalar (n, name, Type::TYPE_STRING); }
FieldSpec i32 (int n, const char* name) { return scalar (n, name, Type::TYPE_INT32); }
FieldSpec i64 (int n, const char* name) { return scalar (n, name, Type::TYPE_INT64); }
FieldSpec u64 (int n, const char* name) { return scalar (n, name, Type::TYPE_UINT64); }
FieldSpec flag (int n, const char* name) { return scalar (n, name, Type::TYPE_BOOL); }
// Used for uuids, which as bytes may hold any value; a str field has to be valid UTF-8 or the
// parse fails.
FieldSpec raw (int n, const char* name) { return scalar (n, name, Type::TYPE_BYTES); }
// Repeated int64 serves row ids, id ranges and sparse sets alike. The schema does not tell them
// apart, so the field name is the only hint at how to read the numbers.
FieldSpec ids (int n, const char* name) { return list (n, name, Type::TYPE_INT64); }
// The true makes the field repeated. A single column or data type is written with enumField
// directly, as in GetUniqueStringValuesRequest.
FieldSpec columns (int n, const char* name) { return enumField (n, name, sd + "Column", true); }
FieldSpec dataTypes (int n, const char* name) { return enumField (n, name, sd + "DataType", true); }
FieldSpec records (int n, const char* name) { return message (n, name, sd + "Record", true); }
} // namespace

TEST (SoundLibraryMessages, FileAndDeclarationOrder)
{
    CorvaneTest::expectFile (file, "ZubiProtocolMessage",
                             { "API/Message/QueryResult.proto", "Database/SoundDatabase.proto", "Database/SoundDatabaseRecord.proto",
                               "Database/SoundDatabaseSearchCondition.proto", "Database/SoundDatabaseSortCondition.proto",
                               "Storage/ObjectInfo.proto" });
    CorvaneTest::expectArenasOnly (file);
    // Names run in declaration order and the group remarks only help the reader, so a pair can be
    // split between groups, as UpdateObjectInfoRequest and UpdateObjectInfoResponse are.
    CorvaneTest::expectFileMessages (
        file,
        { // views
          "CreateViewRequest", "CreateViewResponse", "DeleteViewRequest", "DeleteViewResponse", "SetReadColumnsRequest",
          "SetReadColumnsResponse", "SetSortConditionRequest", "SetSortConditionResponse", "SetSearchConditionRequest",
          "SetSearchConditionResponse", "CountResultsRequest", "CountResultsResponse", "ReadRecordsRequest", "ReadRecordsResponse",
          // row lookups and imports
          "GetStorageSizeRequest", "GetStorageSizeResponse", "GetIndexOfRowIDRequest", "GetIndexOfRowIDResponse", "GetRowIDOfIndexRequest",
          "GetRowIDOfIndexResponse", "GetRowIDVectorOfIndexRequest", "GetRowIDVectorOfIndexResponse", "GetRowIdsForUuidsRequest",
          "GetRowIdsForUuidsResponse", "ImportedRecord", "ImportFileRequest", "ImportFileResponse", "ImportFromBufferRequest",
          "ImportFromBufferResponse", "UpdateObjectInfoRequest",
          // folder import, exports
          "UpdateObjectInfoResponse", "ImportFolderRequest", "ImportFolderResponse", "ExportAllRequest", "ExportAllResponse",
          "ExportLibraryRequest", "ExportLibraryResponse", "ExportSoundListRequest", "ExportSoundListResponse",
          "ExportSoundListBundleRequest", "ExportSoundListBundleResponse", "ExportToBufferRequest", "ExportToBufferResponse",
          // records, metadata, tags
          "RebuildDatabaseRequest", "RebuildDatabaseResponse", "ReadRecordRequest", "ReadRecordResponse", "ReadMultipleRecordsRequest",
          "ReadMultipleRecordsResponse", "GetExampleRecordRequest", "GetExampleRecordResponse", "UpdateMetadataRequest",
          "UpdateMetadataResponse", "AddTagRequest", "AddTagResponse", "RemoveTagRequest", "RemoveTagResponse",
          // deletion, duplication, lookups
          "DeleteSoundRequest", "DeleteSoundResponse", "DeleteAllSoundsForTypeRequest", "DeleteAllSoundsForTypeResponse",
          "DuplicateSoundRequest", "DuplicateSoundResponse", "GetIdsMatchingDataTypesRequest", "GetIdsMatchingDataTypesResponse",
          "GetUniqueStringValuesRequest", "GetUniqueStringValuesResponse",
          // multisample remapping
          "UuidName", "RemapUuid", "GetCollectionMultiSampleListRequest", "GetCollectionMultiSampleListResponse",
          "GetMultiSampleRemapTableRequest", "GetMultiSampleRemapTableResponse", "RemapMultiSampleReferencesRequest",
          "RemapMultiSampleReferencesResponse",
          // sample collections
          "GetSampleCollectionUuidRequest", "GetSampleCollectionUuidResponse", "GetAllSampleCollectionInfoRequest",
          "GetAllSampleCollectionInfoResponse", "GetTotalWaveMotionDataSizeRequest", "GetTotalWaveMotionDataSizeResponse",
          "SetSampleCollectionPreloadRequest", "SetSampleCollectionPreloadResponse", "GetCollectionNamesRequest",
          "GetCollectionNamesResponse",
          // instruments, program update, conversion, reports
          "GetInstrumentsRequest", "GetInstrumentsResponse", "UpdateProgramInPerformanceRequest", "UpdateProgramInPerformanceResponse",
          "PerformSoundConversionTasksRequest", "PerformSoundConversionTasksResponse", "GenerateReportRequest", "GenerateReportResponse" });

    const auto* descriptor = google::protobuf::DescriptorPool::generated_pool()->FindFileByName (file);
    ASSERT_NE (descriptor, nullptr);
    // Starts from the 93 top-level messages and adds one level of nesting, CollectionInfo and
    // Record, which makes 95. The 93 are 45 request and response pairs plus ImportedRecord,
    // UuidName and RemapUuid. A type nested two levels down would not be counted.
    int messages = descriptor->message_type_count();
    for (int i = 0; i < descriptor->message_type_count(); ++i)
        messages += descriptor->message_type (i)->nested_type_count();
    EXPECT_EQ (messages, 95) << "messages, nested ones included";
    CorvaneTest::expectNestedMessages (pfx + "GetAllSampleCollectionInfoResponse", { "CollectionInfo" });
    CorvaneTest::expectNestedMessages (pfx + "UpdateProgramInPerformanceResponse", { "Record" });
}

TEST (SoundLibraryMessages, ViewsLookupsAndImports)
{
    // Taking a vector lets every call pass a plain braced list, and adding pfx here lets callers
    // give the bare message name.
    const auto m = [] (const char* name, std::vector<FieldSpec> fields) { CorvaneTest::expectMessage (pfx + name, fields); };

    // One call can set up a view with columns, sorting and search together. The three Set requests
    // below replace one part each and need a view_id in front, which moves that part to number 2.
    // sound_list_object_id has no such request.
    m ("CreateViewRequest", { columns (1, "read_column"), message (2, "sort_condition", sd + "SortCondition"),
                              message (3, "search_condition", sd + "SearchCondition"), i64 (4, "sound_list_object_id") });
    m ("CreateViewResponse", { result(), i64 (2, "view_id") });
    m ("DeleteViewRequest", { i64 (1, "view_id") });
    m ("SetReadColumnsRequest", { i64 (1, "view_id"), columns (2, "read_column") });
    m ("SetSortConditionRequest", { i64 (1, "view_id"), message (2, "sort_condition", sd + "SortCondition") });
    m ("SetSearchConditionRequest", { i64 (1, "view_id"), message (2, "search_condition", sd + "SearchCondition") });
    m ("CountResultsRequest", { i64 (1, "view_id") });
    m ("CountResultsResponse", { result(), i64 (2, "count") });
    // offset and limit are plain numbers without presence, so a limit that was left out arrives as
    // 0 and looks the same as a limit set to 0.
    m ("ReadRecordsRequest", { i64 (1, "view_id"), i64 (2, "offset"), i64 (3, "limit") });
    m ("ReadRecordsResponse", { result(), records (2, "record") });
    for (const char* resultOnly : { "DeleteViewResponse", "SetReadColumnsResponse", "SetSortConditionResponse", "SetSearchConditionResponse" })
        m (resultOnly, { result() });

    m ("GetStorageSizeRequest", { ids (1, "row_id") });
    m ("GetStorageSizeResponse", { result(), u64 (2, "total_size_bytes") });
    m ("GetIndexOfRowIDRequest", { i64 (1, "view_id"), ids (2, "row_id") });
    // Positions are int32 while row ids are int64. Both directions of the lookup are repeated, so
    // one call can ask for many rows.
    m ("GetIndexOfRowIDResponse", { result(), list (2, "index", Type::TYPE_INT32) });
    m ("GetRowIDOfIndexRequest", { i64 (1, "view_id"), list (2, "index", Type::TYPE_INT32) });
    m ("GetRowIDOfIndexResponse", { result(), ids (2, "row_id") });
    m ("GetRowIDVectorOfIndexRequest", { i64 (1, "view_id"), list (2, "index", Type::TYPE_INT32) });
    m ("GetRowIDVectorOfIndexResponse", { result(), ids (2, "row_id") });
    m ("GetRowIdsForUuidsRequest", { list (1, "uuid", Type::TYPE_BYTES) });
    m ("GetRowIdsForUuidsResponse", { result(), ids (2, "row_id") });
    m ("ImportedRecord", { raw (1, "uuid"), i64 (2, "row_id"), list (3, "file", Type::TYPE_STRING), list (4, "file_difference", Type::TYPE_BOOL),
                           flag (5, "has_variation"), flag (6, "is_updated"), flag (7, "already_existed"), str (8, "name") });
    m ("ImportFileRequest", { str (1, "path"), flag (2, "make_unique"), str (3, "sound_list_name_to_create"), flag (4, "dry_run"),
                              flag (5, "ignore_rating") });
    // Listed as declared: 9 and 10 stand before 8, and 6 and 7 belong to no field. WireForms below
    // shows that the bytes go by number instead.
    m ("ImportFileResponse", { result(), i32 (2, "num_records_imported"), i32 (3, "num_records_updated"), i32 (4, "num_sound_lists_imported"),
                               i32 (5, "num_sound_lists_updated"), i32 (9, "num_object_infos_updated"), i32 (10, "num_pcm_bank_files_imported"),
                               message (8, "imported_record", pfx + "ImportedRecord", true) });
    m ("ImportFromBufferRequest", { list (1, "buffer", Type::TYPE_BYTES), flag (2, "make_unique"), flag (3, "dry_run"), flag (4, "ignore_rating") });
    m ("ImportFromBufferResponse", { result(), i32 (2, "num_records_imported"), i32 (3, "num_records_updated"),
                                     message (4, "imported_record", pfx + "ImportedRecord", true) });
    // The matching response opens the next test, because the three field tests split the messages
    // where the declaration order happened to fall.
    m ("UpdateObjectInfoRequest", { message (1, "object_info", pfx + "ObjectInfo", true) });
}

TEST (SoundLibraryMessages, ExportsRecordsAndEdits)
{
    const auto m = [] (const char* name, std::vector<FieldSpec> fields) { CorvaneTest::expectMessage (pfx + name, fields); };

    m ("UpdateObjectInfoResponse", { result(), ids (2, "updated_row_id_sparse_set") });
    m ("ImportFolderRequest", { str (1, "path"), flag (2, "make_unique"), str (3, "sound_list_name_to_create"), flag (4, "dry_run"),
                                flag (5, "ignore_rating") });
    // The numbers do not line up with ImportFileResponse: 2 counts files here but records there.
    // Handling both answers by number would mix them up.
    m ("ImportFolderResponse", { result(), i32 (2, "num_files_imported"), i32 (3, "num_records_imported"), i32 (4, "num_records_updated"),
                                 i32 (5, "num_sound_lists_imported"), i32 (6, "num_sound_lists_updated"), list (7, "skipped_file", Type::TYPE_STRING),
                                 i32 (12, "num_object_infos_updated"), i32 (13, "num_pcm_bank_files_imported"),
                                 message (11, "imported_record", pfx + "ImportedRecord", true) });
    m ("ExportAllRequest", { str (1, "folder_path") });
    m ("ExportLibraryRequest", { ids (1, "row_id_sparse_set"), str (2, "folder_path"), flag (3, "write_object_info_only") });
    m ("ExportSoundListRequest", { ids (1, "sound_list_object_id"), str (2, "folder_path") });
    m ("ExportSoundListBundleRequest", { i64 (1, "sound_list_object_id"), str (2, "file_path") });
    // These exports take a path and answer with a file count. ExportToBufferRequest has no path,
    // and its response returns the data itself.
    for (const char* exported : { "ExportAllResponse", "ExportLibraryResponse", "ExportSoundListResponse", "ExportSoundListBundleResponse" })
        m (exported, { result(), i32 (2, "num_files_exported") });
    m ("ExportToBufferRequest", { ids (1, "row_id"), flag (2, "exclude_rating") });
    m ("ExportToBufferResponse", { result(), list (2, "buffer", Type::TYPE_BYTES) });

    m ("RebuildDatabaseRequest", {});
    m ("RebuildDatabaseResponse", { result(), i32 (2, "num_files_imported"), i32 (3, "num_records_imported"), i32 (4, "num_sound_lists_imported") });
    // Both ids belong to the oneof id_type, so a request holds at most one of them and setting one
    // clears the other.
    m ("ReadRecordRequest", { scalar (1, "row_id", Type::TYPE_INT64, "id_type"), scalar (2, "uuid", Type::TYPE_BYTES, "id_type") });
    m ("ReadRecordResponse", { result(), message (2, "record", sd + "Record") });
    m ("ReadMultipleRecordsRequest", { ids (1, "row_id") });
    m ("ReadMultipleRecordsResponse", { result(), records (2, "record") });
    m ("GetExampleRecordRequest", { ids (1, "id_range"), columns (2, "column") });
    m ("GetExampleRecordResponse", { result(), columns (2, "column"), message (3, "record", sd + "Record") });
    m ("UpdateMetadataRequest", { ids (1, "id_range"), columns (2, "column_to_update"), message (3, "example_record", sd + "Record") });
    m ("AddTagRequest", { ids (1, "id_range"), list (2, "tag", Type::TYPE_STRING) });
    m ("RemoveTagRequest", { ids (1, "id_range"), list (2, "tag", Type::TYPE_STRING) });
    // The last name belongs to a request that is checked in the next test; it stands here because
    // its response has the same single field.
    for (const char* resultOnly : { "UpdateMetadataResponse", "AddTagResponse", "RemoveTagResponse", "DeleteSoundResponse",
                                    "DeleteAllSoundsForTypeResponse", "SetSampleCollectionPreloadResponse" })
        m (resultOnly, { result() });

    m ("DeleteSoundRequest", { ids (1, "id_range") });
    m ("DeleteAllSoundsForTypeRequest", { dataTypes (1, "data_type") });
    m ("DuplicateSoundRequest", { ids (1, "source_id"), flag (2, "should_rename"), flag (3, "should_clear_write_protect") });
    // result_id and failed_id are separate lists, so one answer can report successes and failures
    // side by side.
    m ("DuplicateSoundResponse", { result(), ids (2, "result_id"), ids (3, "failed_id"), list (4, "result_uuid", Type::TYPE_BYTES) });
    m ("GetIdsMatchingDataTypesRequest", { dataTypes (1, "data_type") });
    m ("GetIdsMatchingDataTypesResponse", { result(), ids (2, "row_id_sparse_set") });
    m ("GetUniqueStringValuesRequest", { enumField (1, "column", sd + "Column"), enumField (2, "data_type", sd + "DataType") });
    m ("GetUniqueStringValuesResponse", { result(), list (2, "value", Type::TYPE_STRING) });
}

TEST (SoundLibraryMessages, CollectionsAndTheRest)
{
    const auto m = [] (const char* name, std::vector<FieldSpec> fields) { CorvaneTest::expectMessage (pfx + name, fields); };

    m ("UuidName", { raw (1, "uuid"), str (2, "name") });
    m ("RemapUuid", { raw (1, "from_uuid"), raw (2, "to_uuid") });
    m ("GetCollectionMultiSampleListRequest", { list (1, "from_bank_name", Type::TYPE_STRING) });
    m ("GetCollectionMultiSampleListResponse", { result(), message (2, "uuid_name", pfx + "UuidName", true) });
    // Both requests have the same fields, so the input of a table lookup can be reused for the
    // remapping itself. They are still two types and have to be edited together to keep that true.
    for (const char* remap : { "GetMultiSampleRemapTableRequest", "RemapMultiSampleReferencesRequest" })
        m (remap, { message (1, "source_uuid_name", pfx + "UuidName", true), list (2, "target_bank_name", Type::TYPE_STRING) });
    m ("GetMultiSampleRemapTableResponse", { result(), str (2, "result_log"), message (3, "remap_uuid", pfx + "RemapUuid", true) });
    m ("RemapMultiSampleReferencesResponse", { result(), str (2, "result_log"), i32 (3, "num_multi_sample_references_changed") });

    m ("GetSampleCollectionUuidRequest", { str (1, "name") });
    m ("GetSampleCollectionUuidResponse", { result(), raw (2, "uuid") });
    m ("GetAllSampleCollectionInfoRequest", {});
    m ("GetAllSampleCollectionInfoResponse.CollectionInfo",
       { str (1, "name"), raw (2, "uuid"), flag (3, "preload"), u64 (4, "storage_size_bytes"), u64 (5, "ram_size_bytes") });
    m ("GetAllSampleCollectionInfoResponse", { result(), message (2, "collection_info", pfx + "GetAllSampleCollectionInfoResponse.CollectionInfo", true) });
    m ("GetTotalWaveMotionDataSizeRequest", {});
    m ("GetTotalWaveMotionDataSizeResponse", { result(), u64 (2, "size_bytes") });
    m ("SetSampleCollectionPreloadRequest", { raw (1, "collection_uuid"), flag (2, "preload") });
    m ("GetCollectionNamesRequest", { dataTypes (1, "data_type") });
    m ("GetCollectionNamesResponse", { result(), list (2, "collection_name", Type::TYPE_STRING) });

    m ("GetInstrumentsRequest", { enumField (1, "data_type", sd + "DataType") });
    m ("GetInstrumentsResponse", { result(), list (2, "main_category", Type::TYPE_STRING), list (3, "sub_category", Type::TYPE_STRING),
                                   i32 (4, "num_presets") });
    m ("UpdateProgramInPerformanceRequest", { ids (1, "id_range"), flag (2, "make_backup") });
    // The old and new names are two separate lists and nothing in the schema ties their lengths,
    // so compare the sizes before pairing entries by index.
    m ("UpdateProgramInPerformanceResponse.Record", { i64 (1, "performance_row_id"), i64 (2, "backup_row_id"),
                                                      list (3, "old_program_name", Type::TYPE_STRING), list (4, "new_program_name", Type::TYPE_STRING) });
    m ("UpdateProgramInPerformanceResponse", { result(), message (2, "record", pfx + "UpdateProgramInPerformanceResponse.Record", true) });
    // Type is nested in the request, so its full name runs through the message. Value 0 is also
    // the default: a request with no type set reads as GENERAL_CONVERSION.
    CorvaneTest::expectEnum (pfx + "PerformSoundConversionTasksRequest.Type",
                             { { "GENERAL_CONVERSION", 0 }, { "CREATE_DERIVED_OBJECTS", 1 }, { "UPDATE_DERIVED_OBJECTS", 2 } });
    m ("PerformSoundConversionTasksRequest", { enumField (1, "type", pfx + "PerformSoundConversionTasksRequest.Type") });
    m ("PerformSoundConversionTasksResponse", { result(), ids (2, "id_range") });
    // An int32 rather than an enum, so the schema neither names nor limits the report types.
    m ("GenerateReportRequest", { i32 (1, "report_type") });
    m ("GenerateReportResponse", { result(), str (2, "generated_report") });
}

TEST (SoundLibraryMessages, ServiceMethodsInIndexOrder)
{
    // The order here is the method index within the service, and it differs from the order of the
    // messages. GetCollectionMultiSampleList has index 10, although its messages are declared
    // after those of GetUniqueStringValues. Moving an entry changes the index of the methods
    // behind it, which matters to a caller that picks methods by index.
    const char* methods[] = { "CreateView", "DeleteView", "SetReadColumns", "SetSortCondition", "SetSearchCondition", "CountResults",
                              "ReadRecords", "GetIndexOfRowID", "GetRowIDOfIndex", "GetRowIDVectorOfIndex", "GetCollectionMultiSampleList",
                              "GetRowIdsForUuids", "GetStorageSize", "GetMultiSampleRemapTable", "RemapMultiSampleReferences", "ImportFile",
                              "ImportFolder", "ImportFromBuffer", "UpdateObjectInfo", "ExportAll", "ExportLibrary", "ExportSoundList",
                              "ExportSoundListBundle", "ExportToBuffer", "RebuildDatabase", "ReadRecord", "ReadMultipleRecords",
                              "GetExampleRecord", "UpdateMetadata", "AddTag", "RemoveTag", "DeleteSound", "DeleteAllSoundsForType",
                              "DuplicateSound", "GetUniqueStringValues", "GetIdsMatchingDataTypes", "GetSampleCollectionUuid",
                              "GetCollectionNames", "GetAllSampleCollectionInfo", "GetInstruments", "GetTotalWaveMotionDataSize",
                              "SetSampleCollectionPreload", "UpdateProgramInPerformance", "PerformSoundConversionTasks", "GenerateReport" };
    std::vector<CorvaneTest::MethodSpec> expected;
    // This works because each method has a request and a response named after it; a method that
    // borrowed another one's messages would need its own entry. pfx must come first, since a
    // std::string on the left is what makes the additions concatenate.
    for (const char* name : methods)
        expected.push_back ({ name, pfx + name + "Request", pfx + name + "Response" });
    // Guards the table itself: a name dropped by mistake is reported here, before the service is
    // compared. Adding a method means raising the count.
    ASSERT_EQ (expected.size(), 45u);
    CorvaneTest::expectService (pfx + "SoundLibraryService", expected);
}

TEST (SoundLibraryMessages, WireForms)
{
    // A row id of 0 still travels once the oneof case is chosen.
    ZubiProtocolMessage::ReadRecordRequest byRow;
    // Setting a plain proto3 number to 0 is the same as leaving it unset. Being in a oneof gives
    // row_id presence, so 08 00 is written.
    byRow.set_row_id (0);
    EXPECT_EQ (wireHex (byRow), "08 00");
    // Without a chosen case nothing is written, which is how a receiver tells an empty request
    // from one for row 0.
    EXPECT_EQ (wireHex (ZubiProtocolMessage::ReadRecordRequest()), "");

    ZubiProtocolMessage::GetIndexOfRowIDRequest lookup;
    lookup.set_view_id (7);
    lookup.add_row_id (3);
    lookup.add_row_id (6);
    // Both ids share one tag: 12 is field 2 with wire type 2, 02 the byte count, then 03 and 06.
    EXPECT_EQ (wireHex (lookup), "08 07 12 02 03 06");

    // Declared 1 to 5, 9, 10, 8, written in number order.
    ZubiProtocolMessage::ImportFileResponse imported;
    imported.set_num_records_imported (1);
    imported.add_imported_record()->set_row_id (3);
    imported.set_num_object_infos_updated (2);
    imported.set_num_pcm_bank_files_imported (1);
    // 42 is 8 * 8 + 2, field 8, so the record lands ahead of 48, field 9, although it is declared
    // last.
    EXPECT_EQ (wireHex (imported), "10 01 42 02 10 03 48 02 50 01");

    ZubiProtocolMessage::ImportFolderResponse folder;
    folder.add_skipped_file ("x");
    // A record with nothing set still takes an entry, 5a 00, so the number of records survives the
    // trip.
    folder.add_imported_record();
    folder.set_num_object_infos_updated (1);
    folder.set_num_pcm_bank_files_imported (2);
    EXPECT_EQ (wireHex (folder), "3a 01 78 5a 00 60 01 68 02");

    // Packed and unpacked id ranges read alike; writing packs them.
    ZubiProtocolMessage::PerformSoundConversionTasksResponse packed;
    ZubiProtocolMessage::PerformSoundConversionTasksResponse unpacked;
    // 12 opens field 2 as one block of two varints, while 10 opens the same field as a single
    // varint and so has to appear twice. Accepting both lets a peer that does not pack its lists
    // talk to one that does.
    ASSERT_TRUE (packed.ParseFromString (fromHex ("12 02 05 08")));
    ASSERT_TRUE (unpacked.ParseFromString (fromHex ("10 05 10 08")));
    EXPECT_EQ (wireHex (unpacked), "12 02 05 08");
    EXPECT_EQ (wireHex (packed), wireHex (unpacked));

    // RESULT_OK and a backup row of 0 leave no trace on the wire.
    ZubiProtocolMessage::UpdateProgramInPerformanceResponse update;
    // The record is 08 04 behind 12 02. As backup_row_id has no presence, a reader cannot tell a
    // backup in row 0 from no backup.
    update.add_record()->set_performance_row_id (4);
    EXPECT_EQ (wireHex (update), "12 02 08 04");

    // Column lists are packed enums; an unknown column survives.
    ZubiProtocolMessage::CreateViewRequest view;
    ASSERT_TRUE (view.ParseFromString (fromHex ("0a 02 03 28")));
    // An ASSERT, because reading element 1 below is valid only if the list has two entries.
    ASSERT_EQ (view.read_column_size(), 2);
    // Hex 28 is 40. proto3 enums are open, so a number without a name stays in the list at its
    // place. A closed enum would move it to the unknown fields and leave one entry.
    EXPECT_EQ (view.read_column (1), 40);
    EXPECT_EQ (wireHex (view), "0a 02 03 28");
}
