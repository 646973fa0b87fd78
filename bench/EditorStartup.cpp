// What a new user waits for, measured on the real programs under the display of the environment
// (run it under Xvfb: xvfb-run -a -s "-screen 0 1920x1200x24" build/bench/bench_EditorStartup):
//  - StartToWindow: the editor program started with a fresh home folder, until its window is
//    painted (goal below 1 s);
//  - ReadyToBoundPage: the editor waiting, the instrument program started, from its "ready" line
//    until the editor has painted its bound EDITOR page (goal below 500 ms);
//  - ReadmeOrder: the order of scripts/run, the instrument first and the editor started on its
//    "ready" line, until the bound EDITOR page is painted.
// Each step's share comes from the marks the editor writes with ZUBI_STARTUP_PROBE set; the
// counters are the mean milliseconds of each step ("cpu_ms" and "pages_cpu_ms" are the message
// thread's CPU time to the window and for the pages).
// The instrument announces itself through the machine's DNS-SD daemon, which the connection runs
// start on the loopback interface as the test command does when none runs (scripts/avahi-loopback:
// root or sudo), and stop again at the end; they stop at once, saying why, when none can run. A run
// where another instrument is announced too is waited out (the editor then waits for a choice).
// Each editor runs with a home folder of its own, so another user's editor does not stop it.
#include "FreePort.h"
#include "InstrumentProcess.h"

#include <juce_core/juce_core.h>

#include <benchmark/benchmark.h>

#include <sys/stat.h>
#include <sys/wait.h>

#include <array>
#include <chrono>
#include <condition_variable>
#include <csignal>
#include <cstdlib>
#include <cstdio>
#include <ctime>
#include <filesystem>
#include <map>
#include <mutex>
#include <optional>
#include <sstream>
#include <string>
#include <thread>
#include <vector>

namespace
{
using namespace std::chrono_literals;

long long wallClockMicroseconds()
{
    timespec now {};
    ::clock_gettime (CLOCK_REALTIME, &now);
    return static_cast<long long> (now.tv_sec) * 1000000LL + now.tv_nsec / 1000;
}

/** One mark of the editor: the step that ended, when (wall clock) and the thread's CPU time. */
struct Mark
{
    std::string step;
    long long wallUs = 0;
    long long cpuUs = 0;
};

/** The editor program with a home folder of its own, its marks read as they come. */
class EditorRun
{
public:
    EditorRun (const std::filesystem::path& home, int instrumentPort)
    {
        const auto program = std::filesystem::path (CorvaneTest::InstrumentProcess::programPath()).parent_path().parent_path()
                             / "editor" / "zubi-editor";
        // The child takes these from this process's environment.
        ::setenv ("HOME", home.c_str(), 1);
        ::setenv ("ZUBI_STARTUP_PROBE", "1", 1);
        ::setenv ("ZUBI_INSTRUMENT_PORT", std::to_string (instrumentPort).c_str(), 1);
        startedUs = wallClockMicroseconds();
        started = process.start (juce::StringArray { juce::String (program.string()) }, juce::ChildProcess::wantStdErr);
        if (started)
            reader = std::thread ([this] { readMarks(); });
        else
            ended = true;
    }

    ~EditorRun()
    {
        process.kill();
        // JUCE only reaps a child that is asked whether it runs: without the wait each run left a zombie.
        process.waitForProcessToFinish (10000);
        if (reader.joinable())
            reader.join();
    }

    /** True once the editor's standard error has ended: it quit (or closed it). */
    bool hasEnded()
    {
        const std::lock_guard lock (mutex);
        return ended;
    }

    /** The first mark of step after the mark at index `after`, waiting up to timeout. */
    std::optional<std::pair<size_t, Mark>> waitFor (const std::string& step, size_t after, std::chrono::milliseconds timeout)
    {
        std::unique_lock lock (mutex);
        std::optional<std::pair<size_t, Mark>> found;
        const auto search = [&]
        {
            for (size_t i = after; i < marks.size(); ++i)
                if (marks[i].step == step)
                    return found.emplace (i, marks[i]), true;
            return ended;
        };
        changed.wait_for (lock, timeout, search);
        return found;
    }

    /** The last mark of step before index `before`. */
    std::optional<Mark> lastBefore (const std::string& step, size_t before)
    {
        const std::lock_guard lock (mutex);
        for (size_t i = std::min (before, marks.size()); i-- > 0;)
            if (marks[i].step == step)
                return marks[i];
        return std::nullopt;
    }

    bool started = false;
    long long startedUs = 0;

private:
    void readMarks()
    {
        std::string pending;
        char byte = 0;

        // One byte at a time: a longer read waits until that many bytes have come.
        for (;;)
        {
            if (process.readProcessOutput (&byte, 1) <= 0)
                break;
            pending.push_back (byte);

            for (auto end = pending.find ('\n'); end != std::string::npos; end = pending.find ('\n'))
            {
                std::istringstream line (pending.substr (0, end));
                pending.erase (0, end + 1);
                std::string tag;
                Mark mark;
                if (line >> tag >> mark.step >> mark.wallUs >> mark.cpuUs && tag == "startup-probe")
                {
                    const std::lock_guard lock (mutex);
                    marks.push_back (mark);
                    changed.notify_all();
                }
            }
        }

        const std::lock_guard lock (mutex);
        ended = true;
        changed.notify_all();
    }

    juce::ChildProcess process;
    std::thread reader;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Mark> marks;
    bool ended = false;
};

/** What a shell command wrote to its standard output, and whether it exited with status 0. */
std::pair<std::string, bool> runCommand (const std::string& command)
{
    std::string output;
    auto* pipe = ::popen (command.c_str(), "r");
    if (pipe == nullptr)
        return { output, false };

    std::array<char, 256> buffer {};
    for (size_t n; (n = std::fread (buffer.data(), 1, buffer.size(), pipe)) > 0;)
        output.append (buffer.data(), n);

    const auto status = ::pclose (pipe);
    return { output, status != -1 && WIFEXITED (status) && WEXITSTATUS (status) == 0 };
}

/** The machine's DNS-SD daemon for the whole run: started by scripts/avahi-loopback on the loopback
    interface when none runs, as the test command does, and the daemons started here stopped at exit. */
class LoopbackDnsSd
{
public:
    /** Empty once a daemon answers, else why none does. */
    static const std::string& whyUnavailable()
    {
        static const LoopbackDnsSd daemon;
        return daemon.failure;
    }

private:
    LoopbackDnsSd()
    {
        const auto [pids, started] = runCommand ("'" + script + "' start");
        startedPids = pids;
        if (! started)
            failure = "no DNS-SD daemon runs and scripts/avahi-loopback could not start one (it needs root or sudo; "
                      "its message is above)";
        else if (! runCommand ("'" + script + "' check").second)
            failure = "the DNS-SD daemon does not resolve this machine's .local name (scripts/avahi-loopback check "
                      "says why above)";
    }

    ~LoopbackDnsSd()
    {
        if (startedPids.find_first_not_of (" \n") != std::string::npos)
            runCommand ("'" + script + "' stop " + startedPids);
    }

    const std::string script = CORVANE_SOURCE_DIR "/scripts/avahi-loopback";
    std::string startedPids;
    std::string failure;
};

/** A fresh home folder, and a data folder for the instrument in it; with `editorPage` the
    editor's settings open the EDITOR page once connected. */
struct Home
{
    explicit Home (bool editorPage)
    {
        char pattern[] = "/tmp/editor-startup-XXXXXX";
        path = ::mkdtemp (pattern);
        data = path / "instrument";
        std::filesystem::create_directories (data);
        if (editorPage)
        {
            const auto folder = path / ".config" / "ZUBI" / "sonavex";
            std::filesystem::create_directories (folder);
            juce::File (folder.string()).getChildFile ("sonavex Editor Librarian.preferences")
                .replaceWithText ("<?xml version=\"1.0\" encoding=\"UTF-8\"?>\n<PROPERTIES>\n"
                                  "  <VALUE name=\"MainWindowMode\" val=\"1\"/>\n</PROPERTIES>\n");
        }
    }

    ~Home() { std::filesystem::remove_all (path); }

    std::filesystem::path path;
    std::filesystem::path data;
};

/** Sums of step durations over the iterations, reported as means. */
class Shares
{
public:
    void add (const std::string& step, double milliseconds) { sums[step] += milliseconds; }

    void merge (const Shares& other)
    {
        for (const auto& [step, sum] : other.sums)
            sums[step] += sum;
    }

    void report (benchmark::State& state) const
    {
        for (const auto& [step, sum] : sums)
            state.counters[step] = benchmark::Counter (sum / static_cast<double> (state.iterations()));
    }

private:
    std::map<std::string, double> sums;
};

double millisecondsBetween (long long fromUs, long long toUs)
{
    return static_cast<double> (toUs - fromUs) / 1000.0;
}

/** The steps from the editor's start to its first painted window. */
const char* const startSteps[] = { "program-loaded", "context-built", "model-built", "context-initialised",
                                   "windows-created", "discovery-started", "window-painted" };

bool hasDisplay (benchmark::State& state)
{
    if (std::getenv ("DISPLAY") != nullptr)
        return true;
    state.SkipWithError ("no display: run under xvfb-run");
    return false;
}

/** The editor's first painted window, or nothing with the run's error set. */
std::optional<std::pair<size_t, Mark>> waitForWindow (benchmark::State& state, EditorRun& editor)
{
    auto painted = editor.waitFor ("window-painted", 0, 60s);
    if (! painted)
        state.SkipWithError (editor.hasEnded() ? "the editor quit before painting its window (is another editor of this user running?)"
                                               : "the editor painted no window within 60 s");
    return painted;
}

void StartToWindow (benchmark::State& state)
{
    if (! hasDisplay (state))
        return;
    Shares shares;

    for (auto _ : state)
    {
        const Home home (false);
        EditorRun editor (home.path, CorvaneTest::freeLoopbackPort());
        const auto painted = waitForWindow (state, editor);
        if (! painted)
            return;

        auto previous = editor.startedUs;
        for (const auto* step : startSteps)
            if (const auto mark = editor.lastBefore (step, painted->first + 1))
            {
                shares.add (step, millisecondsBetween (previous, mark->wallUs));
                previous = mark->wallUs;
            }
        shares.add ("cpu_ms", static_cast<double> (painted->second.cpuUs) / 1000.0);
        state.SetIterationTime (millisecondsBetween (editor.startedUs, painted->second.wallUs) / 1000.0);
    }

    shares.report (state);
}

/** How a connection run ended. */
enum class Outcome
{
    measured,
    anotherInstrument, // announced on the machine's daemon too: the editor waits for a choice
    failed
};

/** The connection's steps, one after another from `fromUs` on (a step that ended before it has
    no share), and the iteration's time from the instrument's "ready" to the painted page. */
Outcome measureConnection (benchmark::State& state, EditorRun& editor, size_t from, long long fromUs, long long readyUs, Shares& shares)
{
    // The editor connects by itself only to the one instrument announced.
    const auto connecting = editor.waitFor ("connect-start", from, 10s);
    if (! connecting || connecting->second.wallUs < readyUs)
        return Outcome::anotherInstrument;
    const auto pages = editor.waitFor ("pages-built", connecting->first, 30s);
    const auto painted = pages ? editor.waitFor ("editor-page-painted", pages->first, 30s) : std::nullopt;
    if (! painted)
    {
        state.SkipWithError ("the editor did not paint its bound page within 30 s");
        return Outcome::failed;
    }

    // The discovery's share ends with its report that starts the connection.
    const auto resolved = editor.lastBefore ("service-resolved", connecting->first);
    const auto reported = editor.lastBefore ("devices-reported", connecting->first + 1);
    auto previous = fromUs;
    const auto share = [&] (const char* name, const std::optional<Mark>& mark)
    {
        if (! mark || mark->wallUs < previous)
            return;
        shares.add (name, millisecondsBetween (previous, mark->wallUs));
        previous = mark->wallUs;
    };
    share ("dns_sd_resolved", resolved);
    share ("discovery_report", reported);
    const auto at = [&] (const char* step) { return editor.lastBefore (step, painted->first); };
    share ("connect", at ("connected"));
    share ("model_and_version_check", at ("accepted"));
    share ("root_fetch", at ("root-fetched"));
    share ("date_time_and_popup", at ("instrument-prepared"));
    share ("checkpoint", at ("checkpoint-done"));
    share ("bulk_lookup", at ("lookup-done"));
    share ("binding", at ("bound"));
    share ("pages", pages->second);
    share ("first_page_paint", painted->second);
    // The message thread's own time for the pages, which a loaded machine stretches less than the wall clock.
    if (const auto bound = at ("bound"))
        shares.add ("pages_cpu_ms", static_cast<double> (pages->second.cpuUs - bound->cpuUs) / 1000.0);
    state.SetIterationTime (millisecondsBetween (readyUs, painted->second.wallUs) / 1000.0);
    return Outcome::measured;
}

/** Runs one connection until it is measured, waiting out other instruments announced on the
    machine (other programs' tests) for up to five minutes; false when it failed. */
template <typename Run>
bool measureWhenAlone (benchmark::State& state, Run&& run)
{
    const auto end = std::chrono::steady_clock::now() + 5min;
    for (;;)
    {
        const auto outcome = run();
        if (outcome == Outcome::measured)
            return true;
        if (outcome == Outcome::failed)
            return false;
        if (std::chrono::steady_clock::now() > end)
        {
            state.SkipWithError ("another instrument stayed announced on this machine's DNS-SD daemon");
            return false;
        }
        std::this_thread::sleep_for (5s);
    }
}

/** The frame of a connection benchmark: each iteration runs `run (shares)` until it is measured
    (see `measureWhenAlone`), then the shares of all iterations are reported. */
template <typename Run>
void measureConnections (benchmark::State& state, Run&& run)
{
    if (! hasDisplay (state))
        return;
    if (const auto& why = LoopbackDnsSd::whyUnavailable(); ! why.empty())
    {
        state.SkipWithError (why.c_str());
        return;
    }
    Shares shares;

    for (auto _ : state)
        if (! measureWhenAlone (state, [&] { return run (shares); }))
            return;

    shares.report (state);
}

void ReadyToBoundPage (benchmark::State& state)
{
    measureConnections (state, [&] (Shares& shares)
    {
        const Home home (true);
        const auto port = CorvaneTest::freeLoopbackPortPair();
        EditorRun editor (home.path, port);
        const auto window = waitForWindow (state, editor);
        if (! window)
            return Outcome::failed;

        // The legacy transfer's fixed port may belong to another instrument on this machine.
        CorvaneTest::InstrumentProcess instrument ({ "--port", std::to_string (port), "--data-dir", home.data.string(), "--legacy-port", "0" });
        if (! instrument.waitForText ("zubi-instrument ready", 60s))
        {
            state.SkipWithError (("the instrument program did not get ready: " + instrument.getOutput()).c_str());
            return Outcome::failed;
        }
        const auto readyUs = wallClockMicroseconds();
        const auto outcome = measureConnection (state, editor, window->first, readyUs, readyUs, shares);
        instrument.signal (SIGTERM);
        instrument.waitForExit (20s);
        return outcome;
    });
}

void ReadmeOrder (benchmark::State& state)
{
    measureConnections (state, [&] (Shares& shares)
    {
        const Home home (true);
        int port = 0;
        auto instrument = CorvaneTest::InstrumentProcess::startOnFreePort (home.data.string(), port);
        if (instrument == nullptr)
        {
            state.SkipWithError ("the instrument program did not get ready");
            return Outcome::failed;
        }
        const auto readyUs = wallClockMicroseconds();
        EditorRun editor (home.path, port);
        const auto window = waitForWindow (state, editor);
        auto outcome = Outcome::failed;
        if (window)
        {
            Shares run;
            outcome = measureConnection (state, editor, 0, window->second.wallUs, readyUs, run);
            if (outcome == Outcome::measured)
            {
                shares.add ("editor_start_to_window", millisecondsBetween (readyUs, window->second.wallUs));
                shares.merge (run);
            }
        }
        instrument->signal (SIGTERM);
        instrument->waitForExit (20s);
        return outcome;
    });
}
} // namespace

BENCHMARK (StartToWindow)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (5);
BENCHMARK (ReadyToBoundPage)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (3);
BENCHMARK (ReadmeOrder)->UseManualTime()->Unit (benchmark::kMillisecond)->Iterations (3);
