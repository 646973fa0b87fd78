#pragma once

#include "Container/SparseSet.h"
#include "Database/SoundDatabaseRecord.pb.h"
#include "Utility/Uuid.h"

#include <cstdint>
#include <map>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane
{
/** The sound library as its users see it: records of the sound database read by row id or by
    UUID, and the listeners told of every change. Implemented on the instrument over the sound
    database and in the editor over the instrument connection.

    Stand-in: holds only the record reads and the listeners; the sound-library issue completes
    it (views, import, export, collections). */
class SoundLibraryBase
{
public:
    /** A set of row ids. */
    using RowIdSet = SparseSet<std::int64_t>;

    /** Hears the changes of a library. Every callback does nothing by default; none is called
        with the library's listener lock held, so a callback may add or remove listeners. */
    class Listener
    {
    public:
        /** Destroys the listener; it must have left the libraries it listens to. */
        virtual ~Listener() = default;
        /** Sample collections were registered. */
        virtual void sampleCollectionAdded (SoundLibraryBase& library, const std::map<Uuid, std::string>& collections);
        /** Sample collections were deleted. */
        virtual void sampleCollectionRemoved (SoundLibraryBase& library, const std::map<Uuid, std::string>& collections);
        /** A collection's preload flag changed. */
        virtual void sampleCollectionPreloadChanged (SoundLibraryBase& library, const Uuid& collection, bool preload);
        /** Records were added. */
        virtual void soundsAdded (SoundLibraryBase& library, const RowIdSet& rowIds);
        /** Records were deleted. */
        virtual void soundsRemoved (SoundLibraryBase& library, const RowIdSet& rowIds);
        /** Records or their stored files changed. */
        virtual void soundsChanged (SoundLibraryBase& library, const RowIdSet& rowIds);
        /** The library is being destroyed; the last callback from it. */
        virtual void soundLibraryDeleted (SoundLibraryBase& library);
        /** The stored file of one record was replaced, or only its object information (metadataOnly). */
        virtual void storedObjectChanged (SoundLibraryBase& library, std::int64_t rowId, bool metadataOnly);
    };

    SoundLibraryBase() = default;
    /** Tells every listener `soundLibraryDeleted`. */
    virtual ~SoundLibraryBase();

    SoundLibraryBase (const SoundLibraryBase&) = delete;
    SoundLibraryBase& operator= (const SoundLibraryBase&) = delete;

    /** Reads the record of a row; false when there is no such row or the read fails. */
    virtual bool readRecord (std::int64_t rowId, ZubiProtocolMessage::SoundDatabase::Record& record) = 0;

    /** Reads the record of the sound with this UUID; false when there is none. */
    virtual bool readRecordByUuid (const Uuid& uuid, ZubiProtocolMessage::SoundDatabase::Record& record) = 0;

    /** The UUID kept in the object information of a row's record; false when the read fails. */
    bool getUuidForRowId (std::int64_t rowId, Uuid& uuid);

    /** Appends a listener; nothing when it is listed already. */
    void addListener (Listener* listener);
    /** Takes a listener out; while a notification runs its entry is emptied and dropped when
        the outermost notification ends. Unknown listeners are ignored. */
    void removeListener (Listener* listener);

protected:
    /** Calls `call` on every listener present when the notification starts and still present
        when its turn comes, in order of registration, with the listener lock released. */
    template <typename Call>
    void callListeners (Call&& call)
    {
        std::unique_lock lock (listenerMutex);
        ++listenerDepth;
        const auto count = listeners.size();
        for (std::size_t i = 0; i < count; ++i)
        {
            auto* listener = listeners[i];
            if (listener == nullptr)
                continue;
            lock.unlock();
            call (*listener);
            lock.lock();
        }
        if (--listenerDepth == 0 && listenersNeedCompaction)
            compactListeners();
    }

private:
    std::mutex listenerMutex;
    std::vector<Listener*> listeners;
    std::int32_t listenerDepth = 0;
    bool listenersNeedCompaction = false;

    void compactListeners();
};
} // namespace Corvane
