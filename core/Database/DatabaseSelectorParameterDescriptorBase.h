#pragma once

#include "Library/SoundLibraryBase.h"
#include "Parameter/ServerParameterDescriptor.h"
#include "Thread/DeletedAtShutdown.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <map>
#include <memory>
#include <mutex>
#include <utility>
#include <vector>

namespace Corvane
{
/** Base of the descriptors whose values name one sound of the sound database, by row id or by
    UUID: it keeps the data type it selects and whether changes are undoable, and as a listener of
    the sound library it tells its own listeners that its texts changed whenever sounds are added,
    removed or changed. It joins the library's listener list when built and leaves it when
    destroyed. */
class DatabaseSelectorParameterDescriptorBase : public ServerParameterDescriptor, public SoundLibraryBase::Listener
{
public:
    /** The number of data types that have shared selectors (0 to 19). */
    static constexpr std::int32_t numDataTypes = 20;

    /** The name and undo flag of the shared selectors of one data type. */
    struct TableRow
    {
        const char* name; ///< the descriptor name
        bool allowsUndo;  ///< whether value changes are undoable
    };

    /** The row of a data type; null outside 0 to 19. */
    static const TableRow* findTableRow (std::int32_t dataType) noexcept;

    /** A selector of sounds of this data type; the name text must outlive it. */
    DatabaseSelectorParameterDescriptorBase (const char* name, std::int32_t dataType, bool allowsUndo);
    /** Leaves the library's listener list. */
    ~DatabaseSelectorParameterDescriptorBase() override;

    /** The flag given at construction. */
    bool allowsUndo() const override { return undoable; }
    /** The data type given at construction. */
    std::vector<std::int32_t> getAssociatedDatabaseTypes() const override { return { dataType }; }

    /** Joins the sound library's listeners unless it listens already (the library may be a new
        one after a shutdown of the process-wide objects). */
    void startListening();
    /** Leaves the sound library's listeners. */
    void stopListening();

    /** Tells the descriptor's listeners that its texts may have changed. */
    void soundsAdded (SoundLibraryBase& library, const SoundLibraryBase::RowIdSet& rowIds) override;
    /** Tells the descriptor's listeners that its texts may have changed. */
    void soundsRemoved (SoundLibraryBase& library, const SoundLibraryBase::RowIdSet& rowIds) override;
    /** Tells the descriptor's listeners that its texts may have changed. */
    void soundsChanged (SoundLibraryBase& library, const SoundLibraryBase::RowIdSet& rowIds) override;

protected:
    /** The shared descriptor of kind D for a data type, built from the table on first use; null
        outside 0 to 19. */
    template <typename D>
    static D* getShared (std::int32_t dataType)
    {
        const auto* row = findTableRow (dataType);
        if (row == nullptr)
            return nullptr;
        auto& shared = getSharedMap<D>();
        const std::lock_guard lock (shared.mutex);
        if (shared.watch == nullptr)
            shared.watch = new ShutdownWatch (
                [&shared]
                {
                    const std::lock_guard inner (shared.mutex);
                    shared.watch = nullptr;
                    for (auto& entry : shared.descriptors)
                        entry.second->stopListening();
                });
        auto& entry = shared.descriptors[dataType];
        if (entry == nullptr)
            entry = std::make_unique<D> (row->name, dataType, row->allowsUndo);
        else
            entry->startListening();
        return entry.get();
    }

    /** Builds the shared descriptors of kind D of every data type that has none yet. */
    template <typename D>
    static void createAllShared()
    {
        for (std::int32_t dataType = 0; dataType < numDataTypes; ++dataType)
            getShared<D> (dataType);
    }

private:
    // The shared descriptors outlive the process-wide objects, the library among them: when those
    // go, this lets the descriptors go from the library, and the next lookup joins the new one.
    class ShutdownWatch : public DeletedAtShutdown
    {
    public:
        explicit ShutdownWatch (std::function<void()> onShutdown) : callback (std::move (onShutdown)) {}
        ~ShutdownWatch() override { callback(); }

    private:
        std::function<void()> callback;
    };

    // Lookups may come from several threads in tests and tools, so the map has a lock.
    template <typename D>
    struct SharedMap
    {
        std::mutex mutex;
        std::map<std::int32_t, std::unique_ptr<D>> descriptors;
        ShutdownWatch* watch = nullptr;
    };

    template <typename D>
    static SharedMap<D>& getSharedMap()
    {
        static SharedMap<D> shared;
        return shared;
    }

    const std::int32_t dataType;
    const bool undoable;
    std::atomic<bool> listening { false };

    void announceChange();
};
} // namespace Corvane
