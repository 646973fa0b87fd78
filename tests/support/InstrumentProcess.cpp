/*
 * Runs a program as a child with its output and error on one pipe, and measures it from outside
 * through /proc. Output is read only while waitForText runs, directly or through getOutput, and
 * gathers in one string that is never cleared. The exit status is collected once by waitForExit
 * and kept; from then on it tells the destructor that there is nothing left to kill. A start that
 * fails before there is a child leaves a message and status 127 instead, so the other methods need
 * no separate error path.
 */
#include "InstrumentProcess.h"

#include "FreePort.h"
#include "WaitFor.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/prctl.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
#include <fstream>
#include <sstream>

namespace CorvaneTest
{
using namespace std::chrono_literals;

namespace
{
// The program at `relative` below the first folder above this test that holds it.
std::string findBeside (const char* variable, const std::filesystem::path& relative)
{
    // The variable's value is taken as given, with no look at whether the file exists.
    if (const char* given = std::getenv (variable))
        return given;

    // The walk starts at the running binary and not at the working directory, so it does not
    // matter where a test is started from. For /b/tests/unit/t it tries /b/tests/unit, /b/tests
    // and /b, but not the root itself.
    for (auto folder = std::filesystem::read_symlink ("/proc/self/exe").parent_path(); ! folder.empty() && folder != folder.root_path();
         folder = folder.parent_path())
        if (const auto candidate = folder / relative; std::filesystem::exists (candidate))
            return candidate.string();
    return {};
}
} // namespace

std::string InstrumentProcess::programPath()
{
    return findBeside ("ZUBI_INSTRUMENT", std::filesystem::path ("instrument") / "zubi-instrument");
}

std::string InstrumentProcess::testInstrumentPath()
{
    return findBeside ("ZUBI_TEST_INSTRUMENT", std::filesystem::path ("tests") / "support" / "TestInstrument" / "zubi-test-instrument");
}

std::string InstrumentProcess::editorPath()
{
    return findBeside ("ZUBI_EDITOR", std::filesystem::path ("editor") / "zubi-editor");
}

InstrumentProcess::InstrumentProcess (const std::vector<std::string>& arguments, bool readOutput)
    : InstrumentProcess (programPath(), arguments, readOutput)
{
}

InstrumentProcess::InstrumentProcess (const std::string& path, const std::vector<std::string>& arguments, bool readOutput)
    : InstrumentProcess (path, arguments, {}, readOutput)
{
}

InstrumentProcess::InstrumentProcess (const std::string& path, const std::vector<std::string>& arguments,
                                      const std::vector<std::string>& environment, bool readOutput)
{
    // Everything the child needs is made before the fork: it may only exec.
    std::vector<char*> argv;
    // execve wants pointers to non-const characters though it does not write to them. They point
    // into the caller's strings, which outlive this constructor.
    argv.push_back (const_cast<char*> (path.c_str()));
    for (const auto& argument : arguments)
        argv.push_back (const_cast<char*> (argument.c_str()));
    argv.push_back (nullptr);

    std::vector<char*> envp;
    const auto isSetHere = [&environment] (const char* entry)
    {
        // The comparison includes the equals sign: a setting "PATH=/x" compares five characters,
        // so it replaces PATH but leaves PATHS alone. A setting without an equals sign replaces
        // nothing.
        for (const auto& setting : environment)
            if (const auto equals = setting.find ('='); equals != std::string::npos && std::strncmp (entry, setting.c_str(), equals + 1) == 0)
                return true;
        return false;
    };
    for (char** entry = environ; *entry != nullptr; ++entry)
        if (! isSetHere (*entry))
            envp.push_back (*entry);
    for (const auto& setting : environment)
        envp.push_back (const_cast<char*> (setting.c_str()));
    envp.push_back (nullptr);

    int out[2];
    // O_CLOEXEC keeps both ends out of other programs this process starts; one that held the write
    // end would keep the output from ever ending. The copies dup2 makes in the child do not carry
    // the flag, so they survive the exec.
    if (::pipe2 (out, O_CLOEXEC) != 0)
    {
        failToStart (path, errno);
        return;
    }

    const auto parent = ::getpid();
    pid = ::fork();
    if (pid < 0)
    {
        // Saved first, since the close calls may overwrite errno.
        const int error = errno;
        ::close (out[0]);
        ::close (out[1]);
        failToStart (path, error);
        return;
    }
    if (pid == 0)
    {
        // A test process that dies without its destructors must not leave an instrument behind
        // that keeps announcing itself to the tests after it.
        ::prctl (PR_SET_PDEATHSIG, SIGKILL);
        // When the parent died before the prctl call, its death signal never comes; the changed
        // parent id is the only sign of it.
        if (::getppid() != parent)
            ::_exit (127);
        ::dup2 (out[1], STDOUT_FILENO);
        ::dup2 (out[1], STDERR_FILENO);
        ::close (out[0]);
        ::close (out[1]);
        ::execve (path.c_str(), argv.data(), envp.data());
        ::_exit (127);
    }

    ::close (out[1]);
    output = out[0];
    // With the pipe cut to 4096 bytes, a talkative program soon fills it and blocks in its next
    // write. Calling waitForText or getOutput would drain it again.
    if (! readOutput)
        ::fcntl (output, F_SETPIPE_SZ, 4096);
}

void InstrumentProcess::failToStart (const std::string& path, int error)
{
    // No child: nothing may wait for one (waitpid of -1 would reap somebody else's).
    pid = -1;
    captured = "cannot start " + path + ": " + std::strerror (error) + "\n";
    // The same status as a child whose exec failed, so callers see 127 in both cases. Being set,
    // it also makes waitForExit return at once.
    status = 127;
}

std::int64_t InstrumentProcess::residentBytes() const
{
    std::ifstream status ("/proc/" + std::to_string (pid) + "/status");
    // The kernel gives the figure in kB: "VmRSS: 2048 kB" yields 2048 * 1024 = 2097152 bytes.
    // atoll skips the blanks and stops at the unit.
    for (std::string line; std::getline (status, line);)
        if (line.rfind ("VmRSS:", 0) == 0)
            return std::atoll (line.c_str() + 6) * 1024;
    return 0;
}

double InstrumentProcess::cpuSeconds() const
{
    std::ifstream stat ("/proc/" + std::to_string (pid) + "/stat");
    std::string line;
    if (! std::getline (stat, line))
        return -1.0;
    // The command name in parentheses may hold blanks; the fields counted from after it.
    const auto close = line.rfind (')');
    if (close == std::string::npos)
        return -1.0;
    std::istringstream fields (line.substr (close + 1));
    std::string field;
    double ticks = 0.0;
    // The process id and the name are fields 1 and 2, so the first one read here is 3. Fields 14
    // and 15 are user and system time in clock ticks: 150 and 50 at 100 ticks per second make 2.0
    // s.
    for (int index = 3; index <= 15 && fields >> field; ++index)
        if (index >= 14)
            ticks += std::atof (field.c_str());
    const auto perSecond = ::sysconf (_SC_CLK_TCK);
    return perSecond > 0 ? ticks / static_cast<double> (perSecond) : -1.0;
}

std::int64_t InstrumentProcess::wakeUps (const std::string& threadName) const
{
    std::int64_t total = 0;
    std::error_code error;
    // With the error code, a process whose folder cannot be opened gives an empty loop and a sum
    // of 0 instead of an exception.
    for (const auto& task : std::filesystem::directory_iterator ("/proc/" + std::to_string (pid) + "/task", error))
    {
        std::string name;
        std::getline (std::ifstream (task.path() / "comm"), name);
        // The wanted name is cut like the kernel's own, or a longer one could never match. An
        // empty name is a prefix of every thread's.
        if (name.rfind (threadName.substr (0, 15), 0) != 0)
            continue;
        std::ifstream status (task.path() / "status");
        for (std::string line; std::getline (status, line);)
            if (line.rfind ("voluntary_ctxt_switches:", 0) == 0)
                total += std::atoll (line.c_str() + line.find (':') + 1);
    }
    return total;
}

std::int64_t InstrumentProcess::sanitizerQuarantineBytes()
{
#if defined(__SANITIZE_ADDRESS__)
    std::int64_t mebibytes = 256;
    const std::string key = "quarantine_size_mb=";
    if (const char* options = std::getenv ("ASAN_OPTIONS"))
        if (const auto at = std::string (options).find (key); at != std::string::npos)
            mebibytes = std::atoll (options + at + key.size());
    return mebibytes << 20;
#else
    return 0;
#endif
}

std::int64_t InstrumentProcess::residentBound (std::int64_t releaseBytes)
{
#if defined(__SANITIZE_ADDRESS__)
    // With the default quarantine, a release bound of 10 MiB becomes 80 + 256 = 336 MiB.
    return releaseBytes * 8 + sanitizerQuarantineBytes();
#else
    return releaseBytes;
#endif
}

int InstrumentProcess::sanitizerSlowdown()
{
#if defined(__SANITIZE_THREAD__)
    return 10;
#elif defined(__SANITIZE_ADDRESS__)
    return 3;
#else
    return 1;
#endif
}

InstrumentProcess::~InstrumentProcess()
{
    // A process already reaped is left alone, because its id may belong to another one by now.
    // After the kill, the wait reaps the child so that no zombie stays behind.
    if (pid > 0 && ! status)
    {
        ::kill (pid, SIGKILL);
        waitForExit (5s);
    }
    if (output >= 0)
        ::close (output);
}

std::unique_ptr<InstrumentProcess> InstrumentProcess::startOnFreePort (const std::string& dataFolder, int& port)
{
    return startOnFreePort (programPath(), dataFolder, port);
}

std::unique_ptr<InstrumentProcess> InstrumentProcess::startOnFreePort (const std::string& program, const std::string& dataFolder, int& port,
                                                                     const std::vector<std::string>& extraArguments)
{
    // Both programs print their own name before "ready".
    const auto ready = std::filesystem::path (program).filename().string() + " ready";
    // The ports may be taken by someone else before the program binds them: try a few.
    for (int attempt = 0; attempt < 8; ++attempt)
    {
        port = freeLoopbackPortPair();
        std::vector<std::string> arguments { "--port", std::to_string (port), "--data-dir", dataFolder, "--legacy-port", "0" };
        arguments.insert (arguments.end(), extraArguments.begin(), extraArguments.end());
        auto instrument = std::make_unique<InstrumentProcess> (program, arguments);
        if (instrument->waitForText (ready, std::chrono::milliseconds (eventDeadlineMs)))
            return instrument;
        // What a program that did not get ready said is all there is to tell why.
        const auto& output = instrument->getOutput();
        // A program still running here is killed when `instrument` goes out of scope, before the
        // next attempt starts.
        const auto status = instrument->waitForExit (std::chrono::seconds (1));
        const auto state = status ? "exit status " + std::to_string (*status) : std::string ("still running");
        std::fprintf (stderr, "%s did not get ready (attempt %d, %s):\n%s\n", program.c_str(), attempt + 1, state.c_str(), output.c_str());
    }
    return nullptr;
}

bool InstrumentProcess::waitForText (const std::string& text, std::chrono::milliseconds timeout)
{
    if (output < 0)
        return captured.find (text) != std::string::npos;
    // The end is fixed once, so interrupted polls and small reads do not extend the wait.
    const auto end = std::chrono::steady_clock::now() + timeout;
    // Everything captured is searched again after each read, so a text split between two reads is
    // found, and so is one that arrived before this call.
    while (captured.find (text) == std::string::npos)
    {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds> (end - std::chrono::steady_clock::now());
        if (left <= 0ms)
            return false;
        pollfd item { output, POLLIN, 0 };
        const auto polled = ::poll (&item, 1, static_cast<int> (left.count()));
        if (polled < 0 && errno == EINTR)
            continue;
        if (polled <= 0)
            return false;
        char buffer[512];
        const auto n = ::read (output, buffer, sizeof (buffer));
        if (n <= 0)
            return captured.find (text) != std::string::npos;
        captured.append (buffer, static_cast<std::size_t> (n));
    }
    return true;
}

std::optional<int> InstrumentProcess::waitForExit (std::chrono::milliseconds timeout)
{
    const auto end = std::chrono::steady_clock::now() + timeout;
    // A child can be reaped only once, so a known status ends the loop before another waitpid. The
    // pipe is not read here: a program blocked on a full one does not exit during this wait.
    while (! status && pid > 0 && std::chrono::steady_clock::now() < end)
    {
        int raw = 0;
        // A death by signal is reported as shells do it: SIGKILL, number 9, becomes 137.
        if (::waitpid (pid, &raw, WNOHANG) == pid)
            status = WIFEXITED (raw) ? WEXITSTATUS (raw) : 128 + WTERMSIG (raw);
        else
            ::usleep (20000);
    }
    return status;
}

void InstrumentProcess::signal (int number)
{
    // kill (-1) would reach every process we may signal.
    if (pid > 0)
        ::kill (pid, number);
}

const std::string& InstrumentProcess::getOutput()
{
    // Waiting for a byte that ordinary text does not hold keeps the reading going until the output
    // ends or the 200 ms are up.
    waitForText ("\x01", 200ms); // collects what is there
    return captured;
}
} // namespace CorvaneTest
