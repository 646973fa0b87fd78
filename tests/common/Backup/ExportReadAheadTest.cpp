#include "common/Backup/ExportReadAhead.h"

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
using Corvane::Common::ExportReadAhead;
using namespace std::chrono_literals;

/** Exports "sound N" for row N once its gate opens, counting the calls under way; a group holding
    the failing id fails. */
class GatedLibrary : public CorvaneTest::SoundLibraryStub
{
public:
    using SoundLibraryStub::exportToBuffer;

    bool exportToBuffer (const std::vector<std::int64_t>& rowIds, std::vector<std::string>& buffers, bool excludeRating) override
    {
        std::unique_lock lock (mutex);
        started.insert (rowIds.front());
        peak = std::max (peak, ++running);
        ratingsExcluded = ratingsExcluded || excludeRating;
        gate.wait (lock, [&] { return open; });
        --running;
        buffers.clear();
        for (const auto id : rowIds)
            buffers.push_back ("sound " + std::to_string (id));
        return std::find (rowIds.begin(), rowIds.end(), failingId) == rowIds.end();
    }

    void openGate()
    {
        {
            const std::lock_guard lock (mutex);
            open = true;
        }
        gate.notify_all();
    }

    std::set<std::int64_t> startedGroups()
    {
        const std::lock_guard lock (mutex);
        return started;
    }

    std::mutex mutex;
    std::condition_variable gate;
    bool open = false;
    std::set<std::int64_t> started; // by the first id of each group
    int running = 0, peak = 0;
    bool ratingsExcluded = false;
    std::int64_t failingId = -1;
};

/** The library as the read-ahead holds it, without taking it over. */
std::shared_ptr<Corvane::SoundLibraryBase> held (Corvane::SoundLibraryBase& library)
{
    return std::shared_ptr<Corvane::SoundLibraryBase> (std::shared_ptr<Corvane::SoundLibraryBase>(), &library);
}

/** count groups of ten ids, the first starting at 1. */
std::vector<ExportReadAhead::Group> groupsOfTen (int count)
{
    std::vector<ExportReadAhead::Group> groups (static_cast<std::size_t> (count));
    for (int g = 0; g < count; ++g)
        for (int i = 1; i <= 10; ++i)
            groups[static_cast<std::size_t> (g)].push_back (g * 10 + i);
    return groups;
}

TEST (ExportReadAheadTest, KeepsTheNextGroupsAtTheLibraryAndHandsThemOutInOrder)
{
    GatedLibrary library;
    const auto groups = groupsOfTen (6);
    ExportReadAhead exports (held (library), groups, 2);

    // Two exports under way at once, and no third before a group is taken.
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return library.startedGroups().size() == 2; }));
    std::this_thread::sleep_for (50ms);
    EXPECT_EQ (library.startedGroups(), (std::set<std::int64_t> { 1, 11 }));
    library.openGate();

    for (std::size_t g = 0; g < groups.size(); ++g)
    {
        std::vector<std::string> buffers;
        ASSERT_TRUE (exports.next (buffers)) << g;
        ASSERT_EQ (buffers.size(), 10u);
        for (std::size_t i = 0; i < 10; ++i)
            EXPECT_EQ (buffers[i], "sound " + std::to_string (groups[g][i]));
        EXPECT_LE (library.startedGroups().size(), g + 3);
    }

    std::vector<std::string> none;
    EXPECT_FALSE (exports.next (none));
    EXPECT_EQ (library.peak, 2);
    EXPECT_FALSE (library.ratingsExcluded);
}

TEST (ExportReadAheadTest, AFailedGroupEndsTheGroupsAndNothingFarBeyondItIsAsked)
{
    GatedLibrary library;
    library.failingId = 25;
    library.openGate();
    std::vector<std::string> buffers;
    {
        ExportReadAhead exports (held (library), groupsOfTen (6), 2);
        EXPECT_TRUE (exports.next (buffers));
        EXPECT_TRUE (exports.next (buffers));
        EXPECT_FALSE (exports.next (buffers));
        // Whatever was fetched after the failure is not handed out.
        EXPECT_FALSE (exports.next (buffers));
    }
    // The failed group's thread stopped; the other one went at most one group beyond it.
    const auto started = library.startedGroups();
    EXPECT_TRUE (started.count (21));
    EXPECT_LE (*started.rbegin(), 31);

    // Without a library every group fails; without groups there is nothing to take.
    ExportReadAhead unconnected (nullptr, groupsOfTen (2));
    EXPECT_FALSE (unconnected.next (buffers));
    ExportReadAhead empty (held (library), {});
    EXPECT_FALSE (empty.next (buffers));
}

TEST (ExportReadAheadTest, EndingWithExportsUnderWayWaitsForThemAndAsksNoMore)
{
    GatedLibrary library;
    auto exports = std::make_unique<ExportReadAhead> (held (library), groupsOfTen (8), 2);
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return library.startedGroups().size() == 2; }));

    std::atomic<bool> ended { false };
    std::thread ender ([&] {
        exports.reset();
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
