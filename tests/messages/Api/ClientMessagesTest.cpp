/*
 * Pins the messages of the client service in two independent ways. The Schema test writes out the
 * expected messages, fields and methods as tables and hands them to the CorvaneTest checks, while
 * the WireForms test fills generated classes and compares their serialized bytes with fixed hex. A
 * message is named in the file's list, again in its own field table and, for a call, in the
 * service table, so a changed .proto usually means editing several places here. Nothing is shared
 * between the tests except the path and name prefix.
 */
#include "ApiSchema.h"

#include "API/Message/ClientMessages.pb.h"

#include <gtest/gtest.h>

using namespace ApiSchema;
using CorvaneTest::wireHex;

namespace
{
const std::string file = "API/Message/ClientMessages.proto";
// Ends in a dot so that a bare message name can be appended to give the full protobuf name.
const std::string pfx = "ZubiProtocolMessage.";
} // namespace

TEST (ClientMessages, Schema)
{
    CorvaneTest::expectFile (file, "ZubiProtocolMessage", { "API/Message/QueryResult.proto" });
    CorvaneTest::expectArenasOnly (file);
    CorvaneTest::expectFileMessages (file, { "ClientIdentifyServerRequest", "ClientIdentifyServerResponse", "ClientAddRequest",
                                             "ClientAddResponse", "ClientRemoveRequest", "ClientRemoveResponse", "ClientPingRequest",
                                             "ClientPingResponse", "ServerQuitRequest", "ServerQuitResponse", "CheckpointRequest",
                                             "CheckpointResponse", "SetDateTimeRequest", "SetDateTimeResponse" });

    // ClientPingResponse belongs here and not in the next loop: unlike the other six responses it
    // has no result code, so a ping reply serializes to no bytes.
    for (const char* empty : { "ClientIdentifyServerRequest", "ClientPingResponse", "ServerQuitRequest", "CheckpointRequest" })
        CorvaneTest::expectMessage (pfx + empty, {});
    for (const char* resultOnly : { "ClientRemoveResponse", "ServerQuitResponse", "SetDateTimeResponse" })
        CorvaneTest::expectMessage (pfx + resultOnly, { result() });

    // The number identifies a field on the wire, not its row: product_name_code is listed after 4
    // and 5 but, as number 3, is written before api_version.
    CorvaneTest::expectMessage (pfx + "ClientIdentifyServerResponse",
                                { result(), scalar (2, "api_name", Type::TYPE_STRING), scalar (4, "api_version", Type::TYPE_INT32),
                                  scalar (5, "api_version_minor", Type::TYPE_INT32), scalar (3, "product_name_code", Type::TYPE_STRING),
                                  scalar (6, "product_name", Type::TYPE_STRING), scalar (7, "product_version", Type::TYPE_STRING),
                                  scalar (8, "unique_system_id", Type::TYPE_STRING), scalar (9, "system_architecture", Type::TYPE_STRING) });
    // The deprecated field keeps its row and number 5 in the table above, so both entries have to
    // change together.
    CorvaneTest::expectDeprecatedFields (pfx + "ClientIdentifyServerResponse", { "api_version_minor" });
    CorvaneTest::expectMessage (pfx + "ClientAddRequest",
                                { scalar (1, "client_name", Type::TYPE_STRING), scalar (2, "client_version", Type::TYPE_STRING) });
    // An id of 0 and an unset id give the same bytes, because client_id is a plain int32 without
    // presence.
    CorvaneTest::expectMessage (pfx + "ClientAddResponse", { result(), scalar (2, "client_id", Type::TYPE_INT32),
                                                             scalar (4, "rejection_reason", Type::TYPE_STRING),
                                                             scalar (3, "synth_is_unavailable", Type::TYPE_BOOL) });
    CorvaneTest::expectMessage (pfx + "ClientRemoveRequest", { scalar (1, "client_id", Type::TYPE_INT32) });
    CorvaneTest::expectMessage (pfx + "ClientPingRequest", { scalar (1, "client_id", Type::TYPE_INT32) });
    CorvaneTest::expectMessage (pfx + "CheckpointResponse", { result(), scalar (2, "checkpoint_id", Type::TYPE_UINT32) });
    CorvaneTest::expectMessage (pfx + "SetDateTimeRequest",
                                { scalar (1, "year", Type::TYPE_UINT32), scalar (2, "month", Type::TYPE_UINT32), scalar (3, "day", Type::TYPE_UINT32),
                                  scalar (4, "hour", Type::TYPE_UINT32), scalar (5, "minute", Type::TYPE_UINT32),
                                  scalar (6, "second", Type::TYPE_UINT32) });

    // Type names are spelled out because they don't follow from the method names: Add uses
    // ClientAdd, Quit uses ServerQuit and Checkpoint has no prefix.
    CorvaneTest::expectService (pfx + "ClientService",
                                { { "IdentifyServer", pfx + "ClientIdentifyServerRequest", pfx + "ClientIdentifyServerResponse" },
                                  { "Add", pfx + "ClientAddRequest", pfx + "ClientAddResponse" },
                                  { "Remove", pfx + "ClientRemoveRequest", pfx + "ClientRemoveResponse" },
                                  { "SetDateTime", pfx + "SetDateTimeRequest", pfx + "SetDateTimeResponse" },
                                  { "Ping", pfx + "ClientPingRequest", pfx + "ClientPingResponse" },
                                  { "Quit", pfx + "ServerQuitRequest", pfx + "ServerQuitResponse" },
                                  { "Checkpoint", pfx + "CheckpointRequest", pfx + "CheckpointResponse" } });
}

TEST (ClientMessages, WireForms)
{
    // The server's identification: numbers 3 and 4 come out in number order, and field 5 never appears.
    ZubiProtocolMessage::ClientIdentifyServerResponse identify;
    identify.set_api_name ("Corvane Development");
    identify.set_api_version (1);
    identify.set_product_name_code ("X");
    identify.set_product_version ("1.2.3");
    // Each tag is the number times 8 plus the wire type: 12 is field 2 with a length, 13 says 19
    // bytes follow, and 20 is field 4 as a varint.
    EXPECT_EQ (wireHex (identify), "12 13 43 6f 72 76 61 6e 65 20 44 65 76 65 6c 6f 70 6d 65 6e 74 1a 01 58 20 01 3a 05 31 2e 32 2e 33");

    // A refused client: result RESULT_OK (absent), id 0 (absent), the reason after the synth flag.
    ZubiProtocolMessage::ClientAddResponse refused;
    refused.set_rejection_reason ("full");
    refused.set_synth_is_unavailable (true);
    EXPECT_EQ (wireHex (refused), "18 01 22 04 66 75 6c 6c");

    // 1 January 2026: the month counts from 0, so it is absent.
    ZubiProtocolMessage::SetDateTimeRequest newYear;
    newYear.set_year (2026);
    newYear.set_month (0);
    newYear.set_day (1);
    // 2026 is 15 * 128 + 106, low group first: 106 with the continuation bit is ea, then 0f. The
    // next tag, 18, is field 3, so field 2 left no trace.
    EXPECT_EQ (wireHex (newYear), "08 ea 0f 18 01");

    ZubiProtocolMessage::CheckpointResponse checkpoint;
    // The largest uint32 needs five varint bytes, the last holding the top four bits. As an int32
    // the same bits would be -1 and take ten, so this also pins the unsigned type.
    checkpoint.set_checkpoint_id (4294967295u);
    EXPECT_EQ (wireHex (checkpoint), "10 ff ff ff ff 0f");
}
