#pragma once

#include "InstrumentProcess.h"
#include "TemporaryFolder.h"

#include <memory>
#include <optional>
#include <string>
#include <vector>

namespace CorvaneTest
{
/** The test instrument (zubi-test-instrument) as every editor end-to-end test starts it: on a
    free loopback port, with a temporary data folder of its own, waited for until it prints
    "ready", and stopped with SIGTERM when the fixture goes. */
class TestInstrumentFixture
{
public:
    /** One call the test instrument's product service received. */
    struct Call
    {
        std::string method;  ///< the method's name
        std::string request; ///< the request in protobuf's one-line text form
    };

    /** What the new data folder's library holds at the first start. */
    enum class Library
    {
        empty,         ///< nothing: the tests store what they count
        factoryContent ///< the factory content, as a user's first start has it
    };

    /** Starts the test instrument; `isRunning` tells whether it got ready. */
    explicit TestInstrumentFixture (Library library = Library::empty);
    /** Stops it (SIGTERM) when it still runs. */
    ~TestInstrumentFixture();

    TestInstrumentFixture (const TestInstrumentFixture&) = delete;
    TestInstrumentFixture& operator= (const TestInstrumentFixture&) = delete;

    /** True once it printed "ready" and until `stop`. */
    bool isRunning() const noexcept { return process != nullptr && ! stopped; }
    /** Its request port (notifications come from the next). */
    int getPort() const noexcept { return port; }
    /** Its data folder. */
    const TemporaryFolder& getDataFolder() const noexcept { return data; }
    /** What it printed so far. */
    std::string getOutput();

    /** Sends SIGTERM and waits up to a minute for the exit: its status, or nothing. */
    std::optional<int> stop();

    /** The calls of its product service so far, oldest first (the service's call list in the
        data folder). */
    std::vector<Call> readProductServiceCalls() const;

private:
    TemporaryFolder data;
    int port = 0;
    std::unique_ptr<InstrumentProcess> process;
    bool stopped = false;
};
} // namespace CorvaneTest
