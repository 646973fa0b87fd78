// The test instrument, as its own process over 127.0.0.1, starts again and again on a data folder
// that holds a legacy-transferred bank of many PCM files, and a client gives a zone the bank's
// multisamples again and again from "ready" on, while the start may still open the bank's files.
// Every change is answered and every start ends on SIGTERM in order.

#include "LegacyTransferClient.h"
#include "RunningInstrument.h"

#include "Library/SoundTypes.h"
#include "Utility/ReservedUuid.h"

#include "rpcz/rpc_error.h"

#include <chrono>
#include <csignal>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using Clock = std::chrono::steady_clock;

const std::string zonePath =
    "|Current Performance|Object|Tracks|0|Object|Program|Patches|0|Object|Voice|Oscillator|MultiSample "
    "Set|Velocity Layers|0|Object|MultiSample";

class TestInstrumentBankStart : public RunningInstrument
{
protected:
    std::string program() const override { return CorvaneTest::InstrumentProcess::testInstrumentPath(); }

    void TearDown() override
    {
        // A start that waits on itself no longer ends on SIGTERM.
        if (instrument != nullptr && hung)
        {
            instrument->signal (SIGKILL);
            instrument->waitForExit (std::chrono::seconds (10));
            instrument.reset();
        }
        RunningInstrument::TearDown();
    }

    bool hung = false;
};
} // namespace

TEST_F (TestInstrumentBankStart, ZoneChangesRightAfterReadyNeverStopAStart)
{
    {
        CorvaneTest::LegacyTransferClient librarian (
            CorvaneTest::LegacyTransferClient::portFromOutput (instrument->getOutput()));
        CorvaneTest::saveLegacyBankOverFiles (librarian, "Start Bank", 256);
    }
    const auto slowdown = CorvaneTest::InstrumentProcess::sanitizerSlowdown();
    const auto callDeadlineMs = std::int32_t (5000 * slowdown);
    for (int round = 0; round < 24 && ! hung; ++round)
    {
        stop();
        start();
        ASSERT_NE (instrument, nullptr) << "start " << round;
        // Changes for a while after "ready", so that some meet the start still opening the bank.
        int changes = 0;
        try
        {
            auto client = connect ("Zone Editor", callDeadlineMs);
            for (const auto until = Clock::now() + std::chrono::milliseconds (1500); Clock::now() < until; ++changes)
            {
                Value value;
                const auto multiSample =
                    Corvane::ReservedUuid (0, Corvane::ReservedUuid::multiSample, 0x8001, std::uint32_t (changes % 2));
                value.set_uuid_value (Corvane::uuidToBinaryString (multiSample.toUuid()));
                ASSERT_EQ (client->setValue (zonePath, value), RESULT_OK)
                    << "start " << round << ", change " << changes;
            }
            hung = ! client->identifies();
        }
        catch (const rpcz::rpc_error& error)
        {
            hung = true;
            FAIL() << "start " << round << ", change " << changes << " is not answered: " << error.what();
        }
        ASSERT_FALSE (hung) << "start " << round;
        instrument->signal (SIGTERM);
        const auto status = instrument->waitForExit (std::chrono::seconds (10 * slowdown));
        hung = ! status.has_value();
        ASSERT_FALSE (hung) << "start " << round << " did not end on SIGTERM";
        EXPECT_EQ (*status, 0) << instrument->getOutput();
        instrument.reset();
    }
}
} // namespace CorvaneServerTest
