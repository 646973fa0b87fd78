/*
 * Pins the stored form of the file header, object and extended file records from two sides. Schema
 * tests hand tables of field number, name and type to the shared check helpers, while the byte
 * tests fill messages through the generated setters and compare the serialised result with hex
 * strings. The tables guard the numbers and types that stored data depends on; the hex strings
 * show their effect, such as omitted zeros and fixed-width times. A last test parses bytes
 * instead.
 */
#include "SchemaCheck.h"
#include "WireBytes.h"

#include "Storage/ExtendedFileInfo.pb.h"
#include "Storage/FileInfo.pb.h"
#include "Storage/ObjectInfo.pb.h"

#include <gtest/gtest.h>

using CorvaneTest::FieldSpec;
using CorvaneTest::wireHex;
using T = google::protobuf::FieldDescriptor;

namespace
{
const std::string pkg = "ZubiProtocolMessage";
}

TEST (StorageRecordsMessages, FileInfoSchema)
{
    CorvaneTest::expectFile ("Storage/FileInfo.proto", pkg, {});
    CorvaneTest::expectMessage ("ZubiProtocolMessage.PayloadInfo",
                                { { 1, "type", T::TYPE_STRING },
                                  { 2, "version", T::TYPE_INT32 },
                                  { 3, "num_items", T::TYPE_INT32 } });
    // zubi_file_version is a plain int32; the nested enum only names its values.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.FileInfo",
                                { { 1, "zubi_file_version", T::TYPE_INT32 },
                                  { 2, "payload_info", T::TYPE_MESSAGE, "ZubiProtocolMessage.PayloadInfo", true } });
    // Zero is the initial version, and a zero int32 is left off the wire, so a header without the
    // field reads back as the initial version.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.FileInfo.Version",
                             { { "ZUBI_FILE_FORMAT_INITIAL_VERSION", 0 }, { "ZUBI_FILE_FORMAT_CURRENT_VERSION", 1 } });
}

TEST (StorageRecordsMessages, ObjectInfoSchema)
{
    CorvaneTest::expectFile ("Storage/ObjectInfo.proto", pkg, {});
    // The fourth entry is a type name, empty for scalars, and the true after it marks a repeated
    // field. Stored data identifies a field by its number, so renumbering one would make existing
    // records lose or misread it.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ObjectInfo",
                                { { 1, "uuid", T::TYPE_BYTES },
                                  { 2, "name", T::TYPE_STRING },
                                  { 3, "original_file_path", T::TYPE_STRING },
                                  { 4, "genre", T::TYPE_STRING, "", true },
                                  { 5, "instrument_main_category", T::TYPE_STRING, "", true },
                                  { 6, "instrument_sub_category", T::TYPE_STRING, "", true },
                                  { 7, "author", T::TYPE_STRING },
                                  { 8, "song_title", T::TYPE_STRING, "", true },
                                  { 9, "song_artist", T::TYPE_STRING, "", true },
                                  { 10, "created_unix_time", T::TYPE_FIXED64 },
                                  { 11, "last_modified_unix_time", T::TYPE_FIXED64 },
                                  { 12, "last_accessed_unix_time", T::TYPE_FIXED64 },
                                  { 13, "total_play_second", T::TYPE_UINT32 },
                                  { 14, "tag", T::TYPE_STRING, "", true },
                                  { 15, "rating", T::TYPE_UINT32 },
                                  { 16, "collection_name", T::TYPE_STRING },
                                  { 17, "index_in_collection", T::TYPE_UINT32 },
                                  { 18, "pcm_memory_size", T::TYPE_UINT32 },
                                  { 19, "system_memory_size", T::TYPE_UINT32 },
                                  { 20, "color_ahsv", T::TYPE_UINT32 },
                                  { 21, "note", T::TYPE_STRING },
                                  { 22, "reference_uuid", T::TYPE_BYTES, "", true },
                                  { 23, "is_in_program_bank", T::TYPE_BOOL },
                                  { 24, "bank_and_program", T::TYPE_UINT32 },
                                  { 25, "product", T::TYPE_STRING },
                                  { 26, "additional_type", T::TYPE_STRING, "", true },
                                  { 27, "write_protected", T::TYPE_BOOL },
                                  { 28, "product_version_major", T::TYPE_UINT32 },
                                  { 29, "product_version_minor", T::TYPE_UINT32 },
                                  { 30, "product_version_patch", T::TYPE_UINT32 } });
    // Being 0, this version takes no bytes when stored in PayloadInfo.version.
    CorvaneTest::expectEnum ("ZubiProtocolMessage.ObjectInfo.Version", { { "CURRENT_VERSION", 0 } });
}

TEST (StorageRecordsMessages, ExtendedFileInfoSchema)
{
    CorvaneTest::expectFile ("Storage/ExtendedFileInfo.proto", pkg, {});
    CorvaneTest::expectMessage ("ZubiProtocolMessage.ExtendedFileInfo",
                                { { 1, "file_type", T::TYPE_STRING },
                                  { 2, "product_name", T::TYPE_STRING },
                                  { 3, "product_version", T::TYPE_STRING },
                                  { 4, "creation_unix_time", T::TYPE_FIXED64 },
                                  { 5, "user_notes", T::TYPE_STRING } });
}

TEST (StorageRecordsMessages, StoredObjectHeaderBytes)
{
    // A stored performance of version 2 with its trailing ObjectInfo entry.
    ZubiProtocolMessage::FileInfo header;
    header.set_zubi_file_version (ZubiProtocolMessage::FileInfo::ZUBI_FILE_FORMAT_CURRENT_VERSION);
    auto* main = header.add_payload_info();
    main->set_type ("Performance");
    main->set_version (2);
    main->set_num_items (1);
    auto* info = header.add_payload_info();
    info->set_type ("ObjectInfo");
    // Setting 0 on a field without presence equals leaving it unset, so this entry has no version
    // pair (10 and a value) in the bytes below.
    info->set_version (ZubiProtocolMessage::ObjectInfo::CURRENT_VERSION);
    info->set_num_items (1);
    // 08 01 is field 1 with version 1. A payload_info entry starts with 12 and its length: 0x11 =
    // 17 bytes are 2 + 11 for the type, 2 for the version and 2 for num_items; 0x0e = 14 bytes are
    // 2 + 10 and 2, the version being absent.
    EXPECT_EQ (wireHex (header),
               "08 01 "
               "12 11 0a 0b 50 65 72 66 6f 72 6d 61 6e 63 65 10 02 18 01 "
               "12 0e 0a 0a 4f 62 6a 65 63 74 49 6e 66 6f 18 01");
}

TEST (StorageRecordsMessages, TimesAreFixedWidthLittleEndian)
{
    ZubiProtocolMessage::ObjectInfo info;
    info.set_created_unix_time (1);
    info.set_color_ahsv (0xffffffffu);
    // Tag 51 is field 10 as fixed64 (10 × 8 + 1 = 81), then eight bytes, lowest first. Field 20
    // needs the two-byte tag a0 01, and 32 set bits in groups of seven take five varint bytes, the
    // last holding the remaining four bits as 0f.
    EXPECT_EQ (wireHex (info), "51 01 00 00 00 00 00 00 00 a0 01 ff ff ff ff 0f");

    ZubiProtocolMessage::ExtendedFileInfo file;
    file.set_product_name ("sonavex");
    file.set_creation_unix_time (0x0102030405060708ull);
    EXPECT_EQ (wireHex (file), "12 07 73 6f 6e 61 76 65 78 21 08 07 06 05 04 03 02 01");
}

TEST (StorageRecordsMessages, UuidBytesTravelUncheckedButStringsMustBeUtf8)
{
    // uuid is bytes: any length parses (readers then treat a wrong length as the null UUID).
    // A name that is not UTF-8 makes the whole record fail to parse.
    ZubiProtocolMessage::ObjectInfo info;
    // 0f announces 15 bytes, one short of a 16-byte UUID; the parser needs the announced bytes to
    // be there but does not judge the length.
    EXPECT_TRUE (info.ParseFromString (CorvaneTest::fromHex ("0a 0f 00 01 02 03 04 05 06 07 08 09 0a 0b 0c 0d ff")));
    EXPECT_EQ (info.uuid().size(), 15u);
    // c3 opens a two-byte UTF-8 sequence, but 28 is no continuation byte (80 to bf).
    // ParseFromString clears the message first, so the uuid read above plays no part in the
    // failure.
    EXPECT_FALSE (info.ParseFromString (CorvaneTest::fromHex ("12 02 c3 28")));
}
