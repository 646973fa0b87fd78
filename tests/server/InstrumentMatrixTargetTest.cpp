// Every row of every modulation matrix of the current performance, in the instrument program and
// in the test instrument, gets its "Modulation Target" set to another row's target over 127.0.0.1.
// The program answers every request; a row whose target may not change (a built-in routing's or a
// process input's, whose selector is disabled) refuses with RESULT_WRONG_PARAMETER and stays as it
// was, and a user routing that moves can be moved back by an undo.

#include "RunningInstrument.h"

#include "rpcz/rpc_error.h"

#include <map>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;

// Runs one parameterised test per program: it adds user routings, collects the matrix paths and
// the target ids in use, then tries one target change per row and compares child counts and
// serialized state around each request. The fixture's helpers wrap single requests and go through
// the shared client, which the test body has to connect before it calls them. Counters gathered
// along the walk are checked against each other at the end.
const std::string performance = "|Current Performance|Object";

struct Program
{
    // Becomes the suffix of the test's name, so it may hold only letters, digits and underscores.
    const char* name;
    bool testInstrument;
};

class InstrumentMatrixTargetTest : public RunningInstrument, public testing::WithParamInterface<Program>
{
protected:
    std::string program() const override
    {
        return GetParam().testInstrument ? CorvaneTest::InstrumentProcess::testInstrumentPath()
                                         : CorvaneTest::InstrumentProcess::programPath();
    }

    // A failed request is recorded as a non-fatal failure, and the caller still gets whatever
    // digests the response holds.
    std::vector<GetDigestResponse> below (const std::string& path)
    {
        GetDeepDigestRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo (path);
        GetDeepDigestResponse response;
        client->objects().GetDeepDigest (request, &response, deadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK) << path;
        return { response.digest().begin(), response.digest().end() };
    }

    // Looks the object up by id, because a selector's value is the id of its target and carries no
    // path. The result code is left to the caller.
    GetDigestResponse digestOf (std::int64_t id)
    {
        GetDigestRequest request;
        request.mutable_object_path()->set_id (id);
        GetDigestResponse response;
        client->objects().GetDigest (request, &response, deadlineMs);
        return response;
    }

    /** Every value below the path with its object's path, enablement and children. */
    std::string stateBelow (const std::string& path)
    {
        // An enabled object with two children adds its path, "=", the serialized value and "+2;",
        // a disabled one "-2;". Comparing two such strings therefore shows a change of value,
        // enablement or child count anywhere below the path.
        std::string state;
        for (const auto& digest : below (path))
            state += digest.full_path() + "=" + digest.value().SerializeAsString() + (digest.enabled() ? "+" : "-")
                   + std::to_string (digest.child_id_size()) + ";";
        return state;
    }

    // A query that fails counts as a no, so such an object is passed over.
    bool canCreateChild (const std::string& path)
    {
        CanCreateChildRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo (path);
        CanCreateChildResponse response;
        client->objects().CanCreateChildObject (request, &response, deadlineMs);
        return response.result() == RESULT_OK && response.can_create_child();
    }

    /** Begins an undo transaction, as an editor does for each user action. */
    void beginTransaction (std::int64_t manager)
    {
        BeginNewTransactionRequest request;
        request.set_undo_manager_id (manager);
        request.set_action_name ("Target");
        BeginNewTransactionResponse response;
        client->undo().BeginNewTransaction (request, &response, deadlineMs);
        ASSERT_EQ (response.result(), RESULT_OK);
    }

    // Hands the result back because ASSERT macros work only in functions returning void; the test
    // body asserts on it.
    QueryResult undo (std::int64_t manager)
    {
        UndoRequest request;
        request.set_undo_manager_id (manager);
        UndoResponse response;
        client->undo().Undo (request, &response, deadlineMs);
        return response.result();
    }

    static constexpr std::int32_t deadlineMs = 20000;
    // Empty until the test body connects it; every helper above that sends a request dereferences
    // it.
    std::unique_ptr<InstrumentConnection> client;
};

const Program programs[] = { { "InstrumentProgram", false }, { "TestInstrument", true } };
} // namespace

TEST_P (InstrumentMatrixTargetTest, EveryRowsTargetSetToAnotherRowsIsMovedAndUndoneOrRefusedUnchanged)
{
    client = connect ("Matrix Walk", deadlineMs);
    // Two user routings in the scope of each matrix, so that both programs have rows whose target can change.
    int routed = 0;
    // A snapshot taken before any routing is added, so the loops below don't meet the children
    // they create themselves.
    const auto objects = below (performance);
    for (const auto& matrix : objects)
    {
        if (matrix.name() != "Modulation Matrix")
            continue;
        // Cuts off the name but keeps the separator before it: "|A|Modulation Matrix" gives "|A|",
        // which matches "|A|B" but not "|AB|C".
        const auto root = matrix.full_path().substr (0, matrix.full_path().size() - matrix.name().size());
        int here = 0;
        // The local checks come first, so that a request goes out only for a childless, editable
        // candidate. Only a successful creation counts towards the two.
        for (const auto& digest : objects)
            if (here < 2 && digest.full_path().starts_with (root) && digest.child_storage_type_name() == "Modulation"
                && digest.value_editable() && digest.child_id_size() == 0 && canCreateChild (digest.full_path())
                && client->createChildren (digest.full_path(), 0, 1).result() == RESULT_OK)
                ++here;
        routed += here;
    }
    ASSERT_GT (routed, 1) << "no user routings to move";

    // The matrices and, for the targets offered, every row's target in walk order.
    std::vector<std::string> matrices;
    // One entry per row, duplicates kept, so its size is also the number of rows the walk has to
    // try.
    std::vector<std::int64_t> targets;
    int disabled = 0;
    for (const auto& digest : below (performance))
    {
        if (digest.name() == "Modulation Matrix")
            matrices.push_back (digest.full_path());
        else if (digest.name() == "Modulation Target")
        {
            targets.push_back (digest.value().int_64_value());
            disabled += digest.enabled() ? 0 : 1;
        }
    }
    ASSERT_FALSE (matrices.empty());
    ASSERT_GT (targets.size(), 1u);

    int tried = 0, refused = 0, moved = 0, refusedEnabled = 0;
    // Runs on across rows and matrices, so that the changes are spread over the collected targets
    // instead of all aiming at the first.
    std::size_t nextTarget = 0;
    try
    {
        for (const auto& matrix : matrices)
        {
            // Read once, as the number of tries for this matrix. The index advances only on a
            // refusal: with rows A, B, C where only B refuses, A moves and returns last (B, C, A),
            // B refuses at 0, and C is tried at 1.
            const auto numRows = client->digest (matrix).child_id_size();
            // A moved and undone routing's row comes back last: the row at the same index is the next one.
            for (std::int32_t remaining = numRows, index = 0; remaining > 0; --remaining)
            {
                SCOPED_TRACE (matrix + "|" + std::to_string (index));
                const auto rowPath = matrix + "|" + std::to_string (index);
                const auto selector = client->digest (rowPath + "|Modulation Target");
                ASSERT_EQ (selector.result(), RESULT_OK);
                const auto oldTarget = selector.value().int_64_value();
                // Setting a row to its present target would prove nothing, so equal entries are
                // skipped. This relies on the list holding at least one other value.
                while (targets[nextTarget % targets.size()] == oldTarget)
                    ++nextTarget;
                // With targets 5, 5, 9 and a row aimed at 5, the search stops at position 2 and
                // takes 9; the next row starts at 3, which wraps to the first entry.
                const auto newTarget = targets[nextTarget++ % targets.size()];

                // A target's routings are its children, so these two counts show a routing leaving
                // one target and reaching the other. They must be read before the request.
                const auto oldRoutings = digestOf (oldTarget).child_id_size();
                const auto newRoutings = digestOf (newTarget).child_id_size();
                const auto rowsBefore = client->digest (matrix).child_id_size();
                const auto before = stateBelow (rowPath);

                // Opened before the change, so that the undo below takes back this one move and
                // nothing earlier.
                beginTransaction (selector.undo_manager_id());
                Value value;
                value.set_int_64_value (newTarget);
                const auto result = client->setValue (rowPath + "|Modulation Target", value);
                ++tried;

                if (result != RESULT_OK)
                {
                    ASSERT_EQ (result, RESULT_WRONG_PARAMETER);
                    ++refused;
                    // Enabled rows may refuse too; they are counted apart so that the closing
                    // check can compare disabled rows alone.
                    refusedEnabled += selector.enabled() ? 1 : 0;
                    EXPECT_EQ (stateBelow (rowPath), before) << "a refused row changed";
                    EXPECT_EQ (client->digest (matrix).child_id_size(), rowsBefore);
                    EXPECT_EQ (digestOf (oldTarget).child_id_size(), oldRoutings);
                    EXPECT_EQ (digestOf (newTarget).child_id_size(), newRoutings);
                    ++index;
                    continue;
                }

                EXPECT_TRUE (selector.enabled()) << "a disabled target selector took a change";
                ++moved;
                EXPECT_EQ (digestOf (oldTarget).child_id_size(), oldRoutings - 1) << "the routing left its target";
                EXPECT_EQ (digestOf (newTarget).child_id_size(), newRoutings + 1) << "the routing reached its new target";
                // Fatal on failure, since the following rows count on the matrix being back to its
                // full set of routings.
                ASSERT_EQ (undo (selector.undo_manager_id()), RESULT_OK);
                EXPECT_EQ (digestOf (oldTarget).child_id_size(), oldRoutings) << "the undo brought the routing back";
                EXPECT_EQ (digestOf (newTarget).child_id_size(), newRoutings);
                EXPECT_EQ (client->digest (matrix).child_id_size(), rowsBefore);
                // With five rows before the move, this reads row 4, where the restored routing is
                // expected.
                const auto last = client->digest (matrix + "|" + std::to_string (rowsBefore - 1) + "|Modulation Target");
                EXPECT_EQ (last.value().int_64_value(), oldTarget) << "the undone row aims at its old target";
            }
        }
    }
    catch (const rpcz::rpc_error& error)
    {
        // The count goes up only after a change request has been answered, so a request that
        // throws is not included in it.
        FAIL() << "no answer after " << tried << " rows tried (" << error.what() << "):\n" << instrument->getOutput();
    }

    std::cout << GetParam().name << ": " << tried << " rows tried, " << refused << " refused unchanged (" << refusedEnabled
              << " of them enabled), " << moved << " moved and undone\n";
    // Holds only if the walk met each collected row once, neither skipping nor repeating one after
    // the reordering.
    EXPECT_EQ (tried, static_cast<int> (targets.size()));
    EXPECT_GT (moved, 0);
    // With 10 refusals, 3 of them from enabled rows, the remaining 7 must equal the disabled
    // selectors counted before the walk.
    EXPECT_EQ (refused - refusedEnabled, disabled) << "every disabled row refuses";
    if (GetParam().testInstrument)
    {
        EXPECT_GT (disabled, 0) << "the voice components' built-in routings have rows";
    }
    EXPECT_TRUE (client->identifies());
}

INSTANTIATE_TEST_SUITE_P (Programs, InstrumentMatrixTargetTest, testing::ValuesIn (programs),
                          [] (const testing::TestParamInfo<Program>& info) { return std::string (info.param.name); });
} // namespace CorvaneServerTest
