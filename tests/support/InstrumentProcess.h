#pragma once

#include <chrono>
#include <cstdint>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include <sys/types.h>

namespace CorvaneTest
{
/** One run of the instrument program built beside the tests, with its standard output and error
    captured. A run still going at the end is killed. */
class InstrumentProcess
{
public:
    /** The program built beside this test (<build>/instrument/zubi-instrument), or the one that
        ZUBI_INSTRUMENT names; empty when there is none. */
    static std::string programPath();

    /** The test instrument built beside this test
        (<build>/tests/support/TestInstrument/zubi-test-instrument), or the one that
        ZUBI_TEST_INSTRUMENT names; empty when there is none. */
    static std::string testInstrumentPath();

    /** The editor program built beside this test (<build>/editor/zubi-editor), or the one that
        ZUBI_EDITOR names; empty when there is none. */
    static std::string editorPath();

    /** Starts the program with these arguments; with `readOutput` false its output goes to a small
        pipe that nobody reads. */
    explicit InstrumentProcess (const std::vector<std::string>& arguments, bool readOutput = true);

    /** Starts the program at `program` (either path above) with these arguments. */
    InstrumentProcess (const std::string& program, const std::vector<std::string>& arguments, bool readOutput = true);

    /** The same with environment ("NAME=value" each) set on top of this process's own. */
    InstrumentProcess (const std::string& program, const std::vector<std::string>& arguments,
                       const std::vector<std::string>& environment, bool readOutput = true);

    /** Kills a run still going. */
    ~InstrumentProcess();

    InstrumentProcess (const InstrumentProcess&) = delete;
    InstrumentProcess& operator= (const InstrumentProcess&) = delete;

    /** Starts the program on a free port with this data folder and waits until it is ready; null
        when no attempt succeeded. `port` receives the port. */
    static std::unique_ptr<InstrumentProcess> startOnFreePort (const std::string& dataFolder, int& port);

    /** The same for the program at `program`, with these arguments after the port and folder. */
    static std::unique_ptr<InstrumentProcess> startOnFreePort (const std::string& program, const std::string& dataFolder, int& port,
                                                               const std::vector<std::string>& extraArguments = {});

    /** The test instrument's option that leaves a new data folder's library empty, without the
        factory content a first start imports: for tests that count or number what they store. */
    static constexpr const char* noFactoryContent = "--no-factory-content";

    /** Reads output until a line holds the text, or the output ends, or the time is up. */
    bool waitForText (const std::string& text, std::chrono::milliseconds timeout);

    /** The exit status, or nothing while the process still runs after the timeout. */
    std::optional<int> waitForExit (std::chrono::milliseconds timeout);

    /** The process id; -1 when it did not start. */
    pid_t getPid() const noexcept { return pid; }

    /** Sends a signal to the process. */
    void signal (int number);

    /** The resident memory of the process in bytes, 0 when unknown. */
    std::int64_t residentBytes() const;

    /** The processor time the process used so far (user and system), in seconds; a negative
        number when unknown. */
    double cpuSeconds() const;

    /** How often the threads of the process went to sleep so far (their voluntary context
        switches: one per wake-up), summed over the threads that run now whose name begins with
        `threadName` (all when empty). A busy machine's preemptions are left out. Thread names are
        cut to 15 characters. */
    std::int64_t wakeUps (const std::string& threadName = {}) const;

    /** What the address sanitizer of a sanitizer build adds to a bound on the program's resident
        memory: its quarantine, which holds freed blocks up to its size before they are reused (256
        MiB unless ASAN_OPTIONS sets quarantine_size_mb). 0 in the other builds. */
    static std::int64_t sanitizerQuarantineBytes();

    /** A bound on the program's resident memory (or its growth) that holds `releaseBytes` in a
        release build: the address sanitizer's build puts a header and red zones around every
        block (several times a small block's size) and adds its quarantine. */
    static std::int64_t residentBound (std::int64_t releaseBytes);

    /** How many times slower a sanitizer build runs the program, for a bound on how long it takes
        (its shutdown, with the leak check at exit): 1 in the other builds. */
    static int sanitizerSlowdown();

    /** Everything the process wrote so far. */
    const std::string& getOutput();

private:
    void failToStart (const std::string& path, int error);

    pid_t pid = -1;
    int output = -1;
    std::string captured;
    std::optional<int> status;
};
} // namespace CorvaneTest
