#include "common/Backup/ImportPipeline.h"

#include "SoundLibraryStub.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <atomic>
#include <condition_variable>
#include <memory>
#include <mutex>
#include <set>
#include <thread>

namespace
{
using Corvane::Common::ImportPipeline;
using namespace std::chrono_literals;

/** Imports groups of buffers "N" once its gate opens, counting the calls under way; the group
    holding the failing buffer fails, and one holding the short buffer imports a record too few. */
class GatedLibrary : public CorvaneTest::SoundLibraryStub
{
public:
    using SoundLibraryStub::importFromBuffer;

    bool importFromBuffer (const std::vector<std::string>& buffers, const ImportOptions& options, ImportResult& result) override
    {
        std::unique_lock lock (mutex);
        started.insert (std::stoi (buffers.front()));
        peak = std::max (peak, ++running);
        optionsChanged = optionsChanged || options.makeUnique || options.dryRun || options.ignoreRating;
        gate.wait (lock, [&] { return open; });
        --running;
        result.numRecordsImported = static_cast<std::int32_t> (buffers.size());
        if (std::find (buffers.begin(), buffers.end(), shortBuffer) != buffers.end())
            --result.numRecordsImported;
        return std::find (buffers.begin(), buffers.end(), failingBuffer) == buffers.end();
    }

    void openGate()
    {
        {
            const std::lock_guard lock (mutex);
            open = true;
        }
        gate.notify_all();
    }

    std::set<int> startedGroups()
    {
        const std::lock_guard lock (mutex);
        return started;
    }

    std::mutex mutex;
    std::condition_variable gate;
    bool open = false;
    std::set<int> started; // by the first buffer of each group
    int running = 0, peak = 0;
    bool optionsChanged = false;
    std::string failingBuffer = "none", shortBuffer = "none";
};

std::shared_ptr<Corvane::SoundLibraryBase> held (Corvane::SoundLibraryBase& library)
{
    return std::shared_ptr<Corvane::SoundLibraryBase> (std::shared_ptr<Corvane::SoundLibraryBase>(), &library);
}

/** Group g: buffers "10g+1" to "10g+10". */
std::vector<std::string> group (int g)
{
    std::vector<std::string> buffers;
    for (int i = 1; i <= 10; ++i)
        buffers.push_back (std::to_string (g * 10 + i));
    return buffers;
}

TEST (ImportPipelineTest, KeepsUpToItsGroupsAtTheLibraryAndReportsThemInOrder)
{
    GatedLibrary library;
    std::vector<std::int64_t> reported;
    ImportPipeline imports (held (library), 3, [&] (std::int64_t bytes) { reported.push_back (bytes); });

    for (int g = 0; g < 3; ++g)
        ASSERT_TRUE (imports.add (group (g), 100 + g));
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return library.startedGroups().size() == 3; }));

    // A fourth waits for the oldest: the adder stays in `add` until the gate opens.
    std::atomic<bool> added { false };
    std::thread adder ([&] { added = imports.add (group (3), 103); });
    std::this_thread::sleep_for (50ms);
    EXPECT_FALSE (added.load());
    EXPECT_EQ (library.startedGroups().size(), 3u);
    library.openGate();
    adder.join();
    EXPECT_TRUE (added.load());

    for (int g = 4; g < 9; ++g)
        ASSERT_TRUE (imports.add (group (g), 100 + g));
    ASSERT_TRUE (imports.finish());
    EXPECT_EQ (reported, (std::vector<std::int64_t> { 100, 101, 102, 103, 104, 105, 106, 107, 108 }));
    EXPECT_EQ (library.startedGroups().size(), 9u);
    EXPECT_EQ (library.peak, 3);
    EXPECT_FALSE (library.optionsChanged);
}

TEST (ImportPipelineTest, TheFirstFailedGroupEndsItAndNothingFarBeyondItIsSent)
{
    // A refused request and one that imported fewer records than it sent both fail the group.
    for (const auto& [failing, shortOne] : { std::pair<std::string, std::string> { "25", "none" }, { "none", "25" } })
    {
        GatedLibrary library;
        library.failingBuffer = failing;
        library.shortBuffer = shortOne;
        library.openGate();
        std::vector<std::int64_t> reported;
        {
            ImportPipeline imports (held (library), 2, [&] (std::int64_t bytes) { reported.push_back (bytes); });
            bool accepted = true;
            for (int g = 0; g < 8 && accepted; ++g)
                accepted = imports.add (group (g), g);
            EXPECT_FALSE (accepted && imports.finish()) << failing << shortOne;
            EXPECT_FALSE (imports.finish()) << "stays failed";
            EXPECT_FALSE (imports.add (group (9), 9));
        }
        // Only groups before the failed one are reported; at most the one in flight beside it went on.
        EXPECT_EQ (reported, (std::vector<std::int64_t> { 0, 1 }));
        EXPECT_LE (*library.startedGroups().rbegin(), 31);
    }

    // Without a library every group fails.
    ImportPipeline unconnected (nullptr, 2, {});
    EXPECT_TRUE (unconnected.add (group (0), 0));
    EXPECT_FALSE (unconnected.finish());
}

TEST (ImportPipelineTest, EndingWithImportsUnderWayWaitsForThemAndSendsNoMore)
{
    GatedLibrary library;
    auto imports = std::make_unique<ImportPipeline> (held (library), 2, nullptr);
    for (int g = 0; g < 2; ++g)
        ASSERT_TRUE (imports->add (group (g), g));
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return library.startedGroups().size() == 2; }));

    std::atomic<bool> ended { false };
    std::thread ender ([&] {
        imports.reset();
        ended = true;
    });
    std::this_thread::sleep_for (50ms);
    EXPECT_FALSE (ended.load());
    library.openGate();
    ender.join();

    EXPECT_EQ (library.running, 0);
    EXPECT_EQ (library.startedGroups().size(), 2u);
}
} // namespace
