/*
 * Checks FileSystemMessages.proto from two sides: the descriptors linked into the test, and the
 * bytes that the generated classes write and read. The first test compares imports, messages,
 * fields and the service with hand-written specs, so a renumbered or retyped field fails even
 * where callers still compile. The second encodes or parses a few messages with an edge to them:
 * nesting, a large offset, invalid UTF-8. The tests pass no state to each other, so they can run
 * in any order.
 */
#include "ApiSchema.h"

#include "API/Message/FileSystemMessages.pb.h"

#include <gtest/gtest.h>

using namespace ApiSchema;
using CorvaneTest::wireHex;

namespace
{
const std::string file = "API/Message/FileSystemMessages.proto";
const std::string pfx = "ZubiProtocolMessage.";
} // namespace

TEST (FileSystemMessages, Schema)
{
    CorvaneTest::expectFile (file, "ZubiProtocolMessage", { "API/Message/QueryResult.proto" });
    CorvaneTest::expectArenasOnly (file);
    CorvaneTest::expectFileMessages (
        file, { "GetRootPathRequest", "GetRootPathResponse", "GetFileListRequest", "GetFileListResponse", "SynchronizeRequest",
                "SynchronizeResponse", "WriteGlobalSettingsRequest", "WriteGlobalSettingsResponse", "WriteFileRequest", "WriteFileResponse",
                "ReadFileRequest", "ReadFileResponse", "DeleteFileRequest", "DeleteFileResponse", "StartSystemUpdateRequest",
                "StartSystemUpdateResponse", "GetCalibrationDataRequest", "GetCalibrationDataResponse", "SetCalibrationDataRequest",
                "SetCalibrationDataResponse", "GetAvailableUserStorageSpaceRequest", "GetAvailableUserStorageSpaceResponse",
                "GetFolderSizeRequest", "GetFolderSizeResponse", "GetFileSizeRequest", "GetFileSizeResponse" });
    CorvaneTest::expectNestedMessages (pfx + "GetFileListResponse", { "FileNode" });

    for (const char* empty : { "GetRootPathRequest", "SynchronizeRequest", "WriteGlobalSettingsRequest", "GetCalibrationDataRequest" })
        CorvaneTest::expectMessage (pfx + empty, {});
    // These answers carry nothing beyond the shared result field; the other responses number their
    // own fields from 2.
    for (const char* resultOnly : { "SynchronizeResponse", "WriteGlobalSettingsResponse", "WriteFileResponse", "DeleteFileResponse",
                                    "SetCalibrationDataResponse" })
        CorvaneTest::expectMessage (pfx + resultOnly, { result() });

    const auto str = [] (int n, const char* name) { return scalar (n, name, Type::TYPE_STRING); };
    const auto u64 = [] (int n, const char* name) { return scalar (n, name, Type::TYPE_UINT64); };
    CorvaneTest::expectMessage (pfx + "GetRootPathResponse", { result(), str (2, "root_path") });
    CorvaneTest::expectMessage (pfx + "GetFileListRequest", { str (1, "folder_path"), scalar (2, "recurse_directories", Type::TYPE_BOOL) });
    CorvaneTest::expectMessage (pfx + "GetFileListResponse", { result(), message (2, "file_node", pfx + "GetFileListResponse.FileNode", true) });
    // FileNode refers to itself through child_node, and the final true makes that field repeated,
    // so one response can hold a whole tree of folders. The specs follow the declaration, 1, 2, 4,
    // 3, not the number order.
    CorvaneTest::expectMessage (pfx + "GetFileListResponse.FileNode",
                                { str (1, "name"), scalar (2, "is_folder", Type::TYPE_BOOL), scalar (4, "size_bytes", Type::TYPE_INT64),
                                  message (3, "child_node", pfx + "GetFileListResponse.FileNode", true) });
    // override_path_safety_checks is text, not a bool, both here and in DeleteFileRequest, but its
    // number differs: 4 here, 3 there.
    CorvaneTest::expectMessage (pfx + "WriteFileRequest", { str (1, "file_path"), u64 (2, "file_offset_bytes"),
                                                            scalar (3, "buffer", Type::TYPE_BYTES), str (4, "override_path_safety_checks") });
    CorvaneTest::expectMessage (pfx + "ReadFileRequest", { str (1, "file_path"), u64 (2, "file_offset_bytes"), u64 (3, "read_bytes") });
    CorvaneTest::expectMessage (pfx + "ReadFileResponse", { result(), scalar (2, "buffer", Type::TYPE_BYTES) });
    CorvaneTest::expectMessage (pfx + "DeleteFileRequest",
                                { str (1, "file_path"), scalar (2, "recursive", Type::TYPE_BOOL), str (3, "override_path_safety_checks") });
    CorvaneTest::expectMessage (pfx + "StartSystemUpdateRequest", { str (1, "updater_path") });
    CorvaneTest::expectMessage (pfx + "StartSystemUpdateResponse", { result(), str (2, "result_string") });
    CorvaneTest::expectMessage (pfx + "GetCalibrationDataResponse", { result(), scalar (2, "calibration_data", Type::TYPE_BYTES) });
    CorvaneTest::expectMessage (pfx + "SetCalibrationDataRequest", { scalar (1, "calibration_data", Type::TYPE_BYTES) });
    CorvaneTest::expectMessage (pfx + "GetAvailableUserStorageSpaceRequest", { scalar (1, "device_index", Type::TYPE_INT32) });
    CorvaneTest::expectMessage (pfx + "GetAvailableUserStorageSpaceResponse", { result(), u64 (2, "available_space_bytes") });
    CorvaneTest::expectMessage (pfx + "GetFolderSizeRequest", { str (1, "folder_path"), scalar (2, "recurse", Type::TYPE_BOOL) });
    CorvaneTest::expectMessage (pfx + "GetFolderSizeResponse", { result(), u64 (2, "used_bytes") });
    CorvaneTest::expectMessage (pfx + "GetFileSizeRequest", { str (1, "file_path") });
    CorvaneTest::expectMessage (pfx + "GetFileSizeResponse", { result(), u64 (2, "used_bytes") });

    // Builds both type names from one stem, since a method need not be named after its messages.
    // pfx has static storage, so no capture is needed.
    const auto m = [] (const char* name, const char* stem) { return CorvaneTest::MethodSpec { name, pfx + stem + "Request", pfx + stem + "Response" }; };
    // GetExternalRootPath and GetRootPath share one request and response pair, which is why 14
    // methods need only 13 pairs, the 26 messages listed above. A field added to that pair reaches
    // both calls.
    CorvaneTest::expectService (pfx + "FileSystemService",
                                { m ("GetExternalRootPath", "GetRootPath"), m ("GetRootPath", "GetRootPath"), m ("GetFileList", "GetFileList"),
                                  m ("Synchronize", "Synchronize"), m ("WriteGlobalSettings", "WriteGlobalSettings"),
                                  m ("WriteFile", "WriteFile"), m ("ReadFile", "ReadFile"), m ("DeleteFile", "DeleteFile"),
                                  m ("StartSystemUpdate", "StartSystemUpdate"), m ("GetCalibrationData", "GetCalibrationData"),
                                  m ("SetCalibrationData", "SetCalibrationData"), m ("GetAvailableUserStorageSpace", "GetAvailableUserStorageSpace"),
                                  m ("GetFolderSize", "GetFolderSize"), m ("GetFileSize", "GetFileSize") });
}

TEST (FileSystemMessages, WireForms)
{
    // child_node (3) goes out before size_bytes (4), whatever the declaration order.
    ZubiProtocolMessage::GetFileListResponse::FileNode node;
    node.set_name ("a");
    node.set_is_folder (true);
    node.set_size_bytes (5);
    // The parent owns the element that add_child_node() returns. The child encodes as 0a 01 62,
    // three bytes, hence the 1a 03 in front of it.
    node.add_child_node()->set_name ("b");
    EXPECT_EQ (wireHex (node), "0a 01 61 10 01 1a 03 0a 01 62 20 05");

    // The second chunk of a 131073-byte file.
    ZubiProtocolMessage::ReadFileRequest chunk;
    chunk.set_file_path ("/f");
    // 131072 is 8 * 16384, so its varint is two empty groups of seven bits followed by 08: 80 80
    // 08.
    chunk.set_file_offset_bytes (131072);
    chunk.set_read_bytes (1);
    EXPECT_EQ (wireHex (chunk), "0a 02 2f 66 10 80 80 08 18 01");

    // File contents are bytes: anything goes; paths are strings and must be UTF-8.
    ZubiProtocolMessage::WriteFileRequest write;
    EXPECT_TRUE (write.ParseFromString (CorvaneTest::fromHex ("1a 02 ff fe")));
    // The literal holds no zero byte, so this constructor takes both characters; it would stop at
    // a zero and shorten the expected value.
    EXPECT_EQ (write.buffer(), std::string ("\xFF\xFE"));
    // ParseFromString clears the message first, so the buffer parsed above plays no part. Field 1
    // is a one-byte string holding ff, a byte that never occurs in UTF-8, and that fails the whole
    // parse.
    EXPECT_FALSE (write.ParseFromString (CorvaneTest::fromHex ("0a 01 ff")));
}
