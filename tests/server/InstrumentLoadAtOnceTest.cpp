// A performance that a request needs at once while the background loader has it in hand, over
// 127.0.0.1 against the test instrument, which waits before every background load. A save to a new
// row leaves the old row to the pool, whose load the loader takes and then waits on; meanwhile
// another client asks the pool for that row (the request holds the tree while it loads) and a third
// moves a knob. The request loads the row itself at once, answers with its content, and nobody
// waits for the loader.

#include "DelayedLoadsInstrument.h"

#include <chrono>
#include <future>
#include <iostream>
#include <string>
#include <thread>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using Clock = std::chrono::steady_clock;

const std::string currentPerformance = "|Current Performance|Object";
const std::string knob = "|Current Performance|Object|Audio Outputs|Main|Volume";

/** Far longer than the loader's old wait for a load in hand (800 ms). */
constexpr int loadDelayMicros = 3000000;

double millisecondsSince (Clock::time_point start)
{
    return std::chrono::duration<double, std::milli> (Clock::now() - start).count();
}

class InstrumentLoadAtOnce : public DelayedLoadsInstrument
{
protected:
    InstrumentLoadAtOnce() : DelayedLoadsInstrument (loadDelayMicros) {}

    static QueryResult rename (InstrumentConnection& client, const char* name)
    {
        Value value;
        value.set_string_value (name);
        return client.setValue (currentPerformance + "|Name", value);
    }

    /** The name of the performance of an object id, as its "Name" child holds it. */
    static std::string nameOf (InstrumentConnection& client, std::int64_t objectId)
    {
        const auto digestOf = [&client] (std::int64_t id) {
            GetDigestRequest request;
            request.mutable_object_path()->set_id (id);
            GetDigestResponse response;
            client.objects().GetDigest (request, &response, InstrumentConnection::deadlineMs);
            return response;
        };
        const auto performance = digestOf (objectId);
        for (const auto child : performance.child_id())
            if (const auto digest = digestOf (child); digest.name() == "Name")
                return digest.value().string_value();
        return "(no name)";
    }
};
} // namespace

TEST_F (InstrumentLoadAtOnce, ARowTheLoaderHasInHandIsLoadedAtOnceByTheRequestThatNeedsItAndHoldsNoKnobOff)
{
    auto saver = connect ("Saver");
    auto asker = connect ("Asker");
    auto player = connect ("Player");
    ASSERT_NE (instrument->getOutput().find (Corvane::TestInstrument::loadDelayNotice), std::string::npos);

    ASSERT_EQ (rename (*saver, "First"), RESULT_OK);
    const auto first = saver->writeToDatabase (currentPerformance);
    ASSERT_EQ (first.result(), RESULT_OK);
    ASSERT_EQ (rename (*saver, "Second"), RESULT_OK);
    // The performance moves to a new row; the pool loads the first row again, and the loader waits.
    ASSERT_EQ (saver->writeToDatabase (currentPerformance).result(), RESULT_OK);
    const auto saved = Clock::now();
    // The loader takes the load from its queue at once, and then waits.
    std::this_thread::sleep_for (std::chrono::milliseconds (200));

    auto knobMove = std::async (std::launch::async, [&] {
        std::this_thread::sleep_for (std::chrono::milliseconds (50));
        const auto start = Clock::now();
        Value value;
        value.set_int_value (90);
        const auto result = player->setValue (knob, value);
        return std::make_pair (result, millisecondsSince (start));
    });

    const auto asked = Clock::now();
    GetPerformanceFromPoolRequest request;
    request.set_pool_id (first.database_row_id());
    GetPerformanceFromPoolResponse response;
    asker->objects().GetPerformanceFromPool (request, &response, InstrumentConnection::deadlineMs);
    const auto askTook = millisecondsSince (asked);
    ASSERT_EQ (response.result(), RESULT_OK);
    // Still within the loader's wait: what the answer names was loaded by the request itself.
    const auto name = nameOf (*asker, response.object_id());
    const auto readBy = millisecondsSince (saved);

    const auto [moved, moveTook] = knobMove.get();
    EXPECT_EQ (moved, RESULT_OK);
    EXPECT_LT (readBy, loadDelayMicros / 1000.0 - 500) << "the check ran after the loader's own load";
    EXPECT_EQ (name, "First");
    EXPECT_LT (askTook, 400.0);
    EXPECT_LT (moveTook, 400.0);
    std::cout << "pool request " << askTook << " ms, knob move " << moveTook << " ms" << std::endl;

    // Once the loader's wait is over its load finds the row loaded, and the row's object stays.
    std::this_thread::sleep_for (std::chrono::microseconds (loadDelayMicros) + std::chrono::milliseconds (500));
    GetPerformanceFromPoolResponse again;
    asker->objects().GetPerformanceFromPool (request, &again, InstrumentConnection::deadlineMs);
    EXPECT_EQ (again.result(), RESULT_OK);
    EXPECT_EQ (again.object_id(), response.object_id());
    EXPECT_EQ (nameOf (*asker, again.object_id()), "First");
    EXPECT_TRUE (asker->identifies());
}
} // namespace CorvaneServerTest
