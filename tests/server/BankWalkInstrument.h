#pragma once

#include "BankWalkLedger.h"
#include "BankWalkTraffic.h"
#include "LegacyTransferClient.h"
#include "RunningInstrument.h"

#include "Library/SoundTypes.h"

#include <chrono>
#include <cstdint>
#include <optional>
#include <string>
#include <thread>

namespace CorvaneServerTest
{
/** The test instrument on a data folder of its own for the bank walks, with the walk's bank sent
    over the legacy transfer once before the traffic begins. */
class BankWalkInstrument : public RunningInstrument
{
protected:
    /** The longest a call, a stop or a start may take: two seconds, longer under the sanitizers. */
    static std::chrono::milliseconds walkGoal()
    {
        return std::chrono::milliseconds (2000 * CorvaneTest::InstrumentProcess::sanitizerSlowdown());
    }

    /** The milliseconds gone since `start`. */
    static std::int64_t msSince (std::chrono::steady_clock::time_point start)
    {
        return std::chrono::duration_cast<std::chrono::milliseconds> (std::chrono::steady_clock::now() - start).count();
    }

    std::string program() const override { return CorvaneTest::InstrumentProcess::testInstrumentPath(); }

    int legacyPort() { return CorvaneTest::LegacyTransferClient::portFromOutput (instrument->getOutput()); }

    /** Sends the bank and has the zone play its first multisample. */
    void sendFirstBank (BankWalkLedger& ledger)
    {
        ASSERT_GT (legacyPort(), 0) << instrument->getOutput();
        ASSERT_TRUE (BankWalkTraffic::sendBank (legacyPort(), ledger, [] (const char*) {}, [] (bool) {}));
        auto setup = connect ("Setup");
        ZubiProtocolMessage::Value value;
        value.set_uuid_value (Corvane::uuidToBinaryString (BankWalkTraffic::multiSampleUuid (0)));
        ASSERT_EQ (setup->setValue (BankWalkTraffic::zonePath, value), ZubiProtocolMessage::RESULT_OK);
    }

    BankWalkTraffic::Connect connector()
    {
        return [this] (const std::string& name, std::int32_t deadlineMs) { return connect (name, deadlineMs); };
    }

    /** Sleeps for `span` unless the program ends first: answers its exit status then. */
    std::optional<int> sleepUnlessItEnds (std::chrono::milliseconds span)
    {
        const auto end = std::chrono::steady_clock::now() + span;
        while (std::chrono::steady_clock::now() < end)
        {
            if (const auto status = instrument->waitForExit (std::chrono::milliseconds (1)))
                return status;
            std::this_thread::sleep_for (std::min<std::chrono::steady_clock::duration> (std::chrono::milliseconds (100), end - std::chrono::steady_clock::now()));
            // Read as it comes: a program whose output waits unread drops lines, a last one too.
            instrument->getOutput();
        }
        return instrument->waitForExit (std::chrono::milliseconds (1));
    }
};
} // namespace CorvaneServerTest
