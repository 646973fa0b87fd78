#pragma once

#include <condition_variable>
#include <cstdint>
#include <memory>
#include <mutex>
#include <string>
#include <thread>
#include <vector>

namespace Corvane
{
class SoundLibraryBase;
}

namespace Corvane::Common
{
/** Exports groups of sounds, as stored (ratings kept), ahead of the thread that writes them out.
    Threads of its own keep the requests of the next groups at the instrument, so that it reads
    them while the current group is written and each answer finds the next request already
    waiting. The groups come out in their order. Exporting only reads, so groups fetched but
    never taken change nothing. */
class ExportReadAhead
{
public:
    using Group = std::vector<std::int64_t>;

    /** Starts exporting groups from library (null: every group fails), inFlight of them at once
        beyond the one taken last; the library is held until the exports under way ended. */
    ExportReadAhead (std::shared_ptr<SoundLibraryBase> library, std::vector<Group> groups, int inFlight = 3);
    /** Asks for no more groups and waits for the exports under way. */
    ~ExportReadAhead();

    ExportReadAhead (const ExportReadAhead&) = delete;
    ExportReadAhead& operator= (const ExportReadAhead&) = delete;

    /** Waits for the next group's buffers, one per row id in order; false when the export of
        that group failed (and from then on) or no group is left. */
    bool next (std::vector<std::string>& buffers);

private:
    struct Slot
    {
        std::vector<std::string> buffers;
        bool done = false;
        bool exported = false;
    };

    void fetch (std::size_t first);

    const std::shared_ptr<SoundLibraryBase> library;
    const std::vector<Group> groups;
    const std::size_t inFlight;
    std::mutex mutex;
    std::condition_variable changed;
    std::vector<Slot> slots;
    std::size_t taken = 0;
    bool failed = false;
    bool stopping = false;
    std::vector<std::thread> threads;
};
} // namespace Corvane::Common
