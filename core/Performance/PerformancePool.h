#pragma once

#include "Library/SoundLibraryBase.h"
#include "Pool/DynamicObjectPoolBase.h"
#include "SampleBank/SampleBankManager.h"

#include <atomic>
#include <cstdint>
#include <functional>

namespace Corvane
{
class Performance;
class Program;

/** "Performances": the performances of the sound database, keyed by their row id. A performance
    asked for again while the pool keeps it is handed out without reading the database again; it
    loads in the background (or at once when asked), stays when its last user lets go, until a
    full pool needs room, least recently used first, and never keeps unsaved edits past that.
    A performance the pool gives up (another object took its row, an eviction, the pool's end)
    is destroyed by the background loader once no queued job or running load of it is left. */
class PerformancePool : public DynamicObjectPoolBase, public SoundLibraryBase::Listener, public SampleBankManager::Listener
{
public:
    /** An empty pool of the product context, loading with `loader`, listing idle performances
        with `manager`; listens to the sound library and keeps at most the product's
        `getPerformancePoolLimit()` performances (0: no limit). */
    PerformancePool (ProductContext& context, BackgroundLoader& loader, DynamicObjectPoolManager& manager);
    /** Leaves the sound library's listeners. */
    ~PerformancePool() override;

    /** A new "Pool Object" performance of the pool's context. */
    PoolObject* createObject() override;
    /** The generic release; a performance kept in the pool drops its unsaved edits unless the
        system is shutting down. */
    bool release (PoolObject* object, bool unload) override;

    /** The performance of a row with one use for the caller (null when none can be made). */
    Performance* acquirePerformance (std::int64_t rowId, std::int32_t mode);

    /** The stored file (or only the record information, `metadataOnly`) of a pooled row
        changed: the performance refreshes its information, or loads again. */
    void storedObjectChanged (SoundLibraryBase& library, std::int64_t rowId, bool metadataOnly) override;

    /** A bank is about to go: the programs of the pooled performances that do not sound let go
        of their multisamples, so that none of their zones starts later from the bank's memory
        (the engine does this for the sounding ones). The system root registers the pool. */
    void sampleBankWillBeRemoved (SampleBankManager& manager, const Uuid& bankUuid) override;
    /** The bank went: the same programs look their multisamples up again, without it. */
    void sampleBankRemoved (SampleBankManager& manager, const Uuid& bankUuid) override;
    /** The programs of the pooled performances that do not sound look their multisamples up
        again, so that a bank registered in place of one that went is found (the bank's notices
        come before its successor is registered). */
    void refreshQuietSampleData();

    /** Released performances keep their edits from now on; the system root calls it as it goes. */
    void setShuttingDown() noexcept { shuttingDown.store (true); }

    /** Sets the most performances kept (0: no limit). */
    void setCapacity (std::int32_t capacity) noexcept { setMaxObjects (capacity); }

private:
    void forEachQuietProgram (const std::function<void (Program&)>& function);

    std::atomic<bool> shuttingDown { false };
};
} // namespace Corvane
