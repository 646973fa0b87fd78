/*
 * Fixes the contract of the undo service at four levels: message fields, order of the messages in
 * the schema file, order of the service's methods, and the bytes of a filled and an empty
 * UndoStatus. Requests and responses that share a shape are checked through two small table
 * builders, and the rest are spelled out. The two order tests are separate because messages and
 * methods are declared in different orders.
 */
#include "SchemaCheck.h"
#include "WireBytes.h"

#include "API/Message/UndoMessages.pb.h"
#include "API/Message/UndoStatus.pb.h"

#include <gtest/gtest.h>

using CorvaneTest::FieldSpec;
using CorvaneTest::wireHex;
using T = google::protobuf::FieldDescriptor;

namespace
{
const std::string pkg = "ZubiProtocolMessage";
const std::string queryResult = "ZubiProtocolMessage.QueryResult";

std::vector<FieldSpec> managerOnly() { return { { 1, "undo_manager_id", T::TYPE_INT64 } }; }
// An enum field has to name its type as well, hence the full name of QueryResult.
std::vector<FieldSpec> resultOnly() { return { { 1, "result", T::TYPE_ENUM, queryResult } }; }
} // namespace

TEST (UndoServiceMessages, UndoStatusSchema)
{
    CorvaneTest::expectFile ("API/Message/UndoStatus.proto", pkg, {});
    CorvaneTest::expectMessage ("ZubiProtocolMessage.UndoStatus",
                                { { 1, "can_undo", T::TYPE_BOOL },
                                  { 2, "can_redo", T::TYPE_BOOL },
                                  { 3, "undo_description", T::TYPE_STRING },
                                  { 4, "redo_description", T::TYPE_STRING },
                                  { 5, "is_dirty", T::TYPE_BOOL } });
}

TEST (UndoServiceMessages, RequestsAndResponses)
{
    CorvaneTest::expectFile ("API/Message/UndoMessages.proto", pkg,
                             { "API/Message/QueryResult.proto", "API/Message/UndoStatus.proto" });

    // These four operations share one shape. SetDirty belongs here because its request holds no
    // flag, just the manager's id.
    for (const char* name : { "ClearUndoHistory", "Redo", "SetDirty", "ClearFutureTransactions" })
    {
        CorvaneTest::expectMessage (pkg + "." + name + "Request", managerOnly());
        CorvaneTest::expectMessage (pkg + "." + name + "Response", resultOnly());
    }
    CorvaneTest::expectMessage ("ZubiProtocolMessage.GetStatusRequest", managerOnly());
    CorvaneTest::expectMessage ("ZubiProtocolMessage.GetStatusResponse",
                                { { 1, "result", T::TYPE_ENUM, queryResult },
                                  { 2, "status", T::TYPE_MESSAGE, "ZubiProtocolMessage.UndoStatus" } });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.BeginNewTransactionRequest",
                                { { 1, "undo_manager_id", T::TYPE_INT64 }, { 2, "action_name", T::TYPE_STRING } });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.BeginNewTransactionResponse", resultOnly());
    // Undo has a switch that Redo lacks: RedoRequest is in the manager-only group above.
    CorvaneTest::expectMessage ("ZubiProtocolMessage.UndoRequest",
                                { { 1, "undo_manager_id", T::TYPE_INT64 }, { 2, "current_transaction_only", T::TYPE_BOOL } });
    CorvaneTest::expectMessage ("ZubiProtocolMessage.UndoResponse", resultOnly());
}

TEST (UndoServiceMessages, MessagePairsAreDeclaredInTheirOwnOrder)
{
    // The file declares SetDirty's pair before ClearFutureTransactions', the service the other way round.
    const auto* file = google::protobuf::DescriptorPool::generated_pool()->FindFileByName ("API/Message/UndoMessages.proto");
    ASSERT_NE (file, nullptr);
    const std::vector<std::string> expected { "ClearUndoHistoryRequest", "ClearUndoHistoryResponse", "GetStatusRequest",
                                              "GetStatusResponse", "BeginNewTransactionRequest", "BeginNewTransactionResponse",
                                              "UndoRequest", "UndoResponse", "RedoRequest", "RedoResponse",
                                              "SetDirtyRequest", "SetDirtyResponse", "ClearFutureTransactionsRequest",
                                              "ClearFutureTransactionsResponse" };
    // Filled by position in the schema file, so moving a pair fails the comparison even though the
    // wire format would stay the same.
    std::vector<std::string> actual;
    for (int i = 0; i < file->message_type_count(); ++i)
        actual.push_back (file->message_type (i)->name());
    EXPECT_EQ (actual, expected);
}

TEST (UndoServiceMessages, ServiceMethodOrderIsTheDispatchIndex)
{
    // Takes the method name and the message stem separately, so a method could use messages named
    // differently; here the two agree in each row.
    auto m = [] (const std::string& method, const std::string& messages)
    { return CorvaneTest::MethodSpec { method, pkg + "." + messages + "Request", pkg + "." + messages + "Response" }; };
    // A method's index is its position in this list: ClearFutureTransactions is 5 and SetDirty 6.
    // Swapping them would send calls dispatched by index to the wrong method, although names and
    // messages still match.
    CorvaneTest::expectService ("ZubiProtocolMessage.UndoService",
                                { m ("ClearUndoHistory", "ClearUndoHistory"),
                                  m ("GetStatus", "GetStatus"),
                                  m ("BeginNewTransaction", "BeginNewTransaction"),
                                  m ("Undo", "Undo"),
                                  m ("Redo", "Redo"),
                                  m ("ClearFutureTransactions", "ClearFutureTransactions"),
                                  m ("SetDirty", "SetDirty") });
}

TEST (UndoServiceMessages, UndoStatusBytes)
{
    ZubiProtocolMessage::UndoStatus status;
    status.set_can_undo (true);
    status.set_undo_description ("Value Change: Cutoff");
    status.set_is_dirty (true);
    // 1a is field 3 (3 × 8 + 2) and 14 its length, 20 characters. The unset can_redo and
    // redo_description leave no bytes, so 28 01, which is field 5, follows the text directly.
    EXPECT_EQ (wireHex (status), "08 01 1a 14 56 61 6c 75 65 20 43 68 61 6e 67 65 3a 20 43 75 74 6f 66 66 28 01");

    // A cleared history is all defaults: nothing on the wire.
    EXPECT_EQ (wireHex (ZubiProtocolMessage::UndoStatus()), "");
}
