#pragma once

#include "Thread/LockRank.h"

#include <condition_variable>
#include <cstdint>
#include <deque>
#include <memory>
#include <mutex>
#include <string>
#include <thread>

namespace Corvane
{
class Context;
class GlobalProgressItem;

/** Progress items for threads that may not take the object-tree lock (those in the sound
    library's write, which comes after it in the lock order). Such a thread only notes what
    changed, under a short lock of the relay's own; the relay's thread "Progress" then brings the
    root's "Progress" folder up to date under the tree lock, in the order the items were made.
    Every item made shows in the folder, also one that was removed before the relay came to it
    (while at most `maxWaiting` such wait); its percentage shows the latest count. */
class ProgressRelay
{
public:
    /** Items removed before they showed that may wait; more are dropped unseen. */
    static constexpr std::size_t maxWaiting = 256;

    /** One item, as its maker holds it: it leaves the folder once it is destroyed. */
    class Item
    {
    public:
        /** Notes the item as removed. */
        ~Item();
        Item (const Item&) = delete;
        Item& operator= (const Item&) = delete;

        /** Adds steps to the done count. */
        void advance (std::int64_t steps);
        /** Sets the done count. */
        void setDone (std::int64_t steps);

    private:
        friend class ProgressRelay;
        struct Shared;
        struct Entry;
        Item (std::shared_ptr<Shared> shared, std::shared_ptr<Entry> entry);

        std::shared_ptr<Shared> shared;
        std::shared_ptr<Entry> entry;
    };

    /** A relay for the root's "Progress" folder; its thread starts with the first item. */
    explicit ProgressRelay (Context& context);
    /** Stops the thread and takes the items left out of the folder, under the tree lock. Items
        still held change nothing from then on. */
    ~ProgressRelay();

    ProgressRelay (const ProgressRelay&) = delete;
    ProgressRelay& operator= (const ProgressRelay&) = delete;

    /** A new item named `name` with `total` steps; takes no lock but the relay's own. */
    std::unique_ptr<Item> makeItem (const std::string& name, std::int64_t total);

private:
    void run();
    void bringFolderUpToDate();

    Context& context;
    std::shared_ptr<Item::Shared> shared;
    std::thread thread;
};
} // namespace Corvane
