/*
 * Runs the test instrument as a child process on its own data folder, ends it with a signal, and
 * reads back the log of product service calls from that folder.
 */
#include "TestInstrumentFixture.h"

#include <csignal>
#include <fstream>

namespace CorvaneTest
{
using namespace std::chrono_literals;

TestInstrumentFixture::TestInstrumentFixture (Library library)
{
    // A null process means that the start failed, which `getOutput` and `stop` check for.
    process = InstrumentProcess::startOnFreePort (InstrumentProcess::testInstrumentPath(), data.path().string(), port,
                                                  library == Library::empty ? std::vector<std::string> { InstrumentProcess::noFactoryContent }
                                                                            : std::vector<std::string> {});
}

TestInstrumentFixture::~TestInstrumentFixture()
{
    stop();
}

std::string TestInstrumentFixture::getOutput()
{
    return process != nullptr ? process->getOutput() : std::string ("the test instrument did not start");
}

std::optional<int> TestInstrumentFixture::stop()
{
    if (process == nullptr)
        return std::nullopt;
    // The signal is sent once, but each call waits again, so the destructor may follow an explicit
    // `stop`.
    if (! stopped)
    {
        process->signal (SIGTERM);
        stopped = true;
    }
    return process->waitForExit (60s);
}

std::vector<TestInstrumentFixture::Call> TestInstrumentFixture::readProductServiceCalls() const
{
    // The file name is the service's `callLogName`.
    std::vector<Call> calls;
    std::ifstream log (data / "ProductServiceCalls.log");
    for (std::string line; std::getline (log, line);)
        if (const auto colon = line.find (": "); colon != std::string::npos)
            calls.push_back ({ line.substr (0, colon), line.substr (colon + 2) });
    return calls;
}
} // namespace CorvaneTest
