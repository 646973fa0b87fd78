/*
 * Implements the storage-independent part of a sound library: convenience overloads, the preload
 * flag of known collections and the calls to listeners. The overloads convert a single id, a list
 * or a set into the form a pure virtual operation takes and forward to it, so the implementation
 * decides the outcome. The collection map is used here under its mutex, which is released before
 * listeners run.
 */
#include "Library/SoundLibraryBase.h"

namespace Corvane
{
void SoundLibraryBase::Listener::sampleCollectionAdded (SoundLibraryBase&, const std::map<Uuid, std::string>&) {}
void SoundLibraryBase::Listener::sampleCollectionRemoved (SoundLibraryBase&, const std::map<Uuid, std::string>&) {}
void SoundLibraryBase::Listener::sampleCollectionPreloadChanged (SoundLibraryBase&, const Uuid&, bool) {}
void SoundLibraryBase::Listener::soundsAdded (SoundLibraryBase&, const RowIdSet&) {}
void SoundLibraryBase::Listener::soundsRemoved (SoundLibraryBase&, const RowIdSet&) {}
void SoundLibraryBase::Listener::soundsChanged (SoundLibraryBase&, const RowIdSet&) {}
void SoundLibraryBase::Listener::soundLibraryDeleted (SoundLibraryBase&) {}
void SoundLibraryBase::Listener::storedObjectChanged (SoundLibraryBase&, std::int64_t, bool) {}

SoundLibraryBase::~SoundLibraryBase()
{
    // The implementation's part of the object is already destroyed here, so a callback can use the
    // reference to identify the library but cannot reach the implementation's overrides.
    callListeners ([this] (Listener& listener) { listener.soundLibraryDeleted (*this); });
}

bool SoundLibraryBase::setSampleCollectionPreload (const Uuid& collection, bool preload)
{
    {
        const std::lock_guard lock (collectionMutex);
        const auto found = sampleCollections.find (collection);
        // An unknown collection and an unchanged flag both answer true without a notification, so
        // true does not prove that the collection exists.
        if (found == sampleCollections.end() || found->second.preload == preload)
            return true;
        found->second.preload = preload;
    }
    // Runs after the lock scope has closed: the mutex is not recursive, so a callback using
    // getSampleCollections must not find it held by its own thread.
    callListeners ([this, &collection, preload] (Listener& listener) { listener.sampleCollectionPreloadChanged (*this, collection, preload); });
    return true;
}

std::map<Uuid, SoundLibraryBase::SampleCollectionInfo> SoundLibraryBase::getSampleCollections() const
{
    const std::lock_guard lock (collectionMutex);
    return sampleCollections;
}

//==============================================================================
bool SoundLibraryBase::getRowIdForUuid (const Uuid& uuid, std::int64_t& rowId)
{
    std::vector<std::int64_t> rowIds;
    // On failure rowId keeps the caller's value.
    if (! getRowIdsForUuids ({ uuid }, rowIds) || rowIds.size() != 1)
        return false;
    rowId = rowIds.front();
    return true;
}

bool SoundLibraryBase::getUuidForRowId (std::int64_t rowId, Uuid& uuid)
{
    Record record;
    if (! readRecord (rowId, record))
        return false;
    const auto& bytes = record.info().uuid();
    uuid = Uuid::fromBytes (bytes.data(), bytes.size());
    return true;
}

bool SoundLibraryBase::readMultipleRecords (const std::vector<std::int64_t>& rowIds, google::protobuf::RepeatedPtrField<Record>& records)
{
    return readMultipleRecords (toRowIdSet (rowIds), records);
}

bool SoundLibraryBase::duplicateSound (const RowIdSet& sourceIds, const DuplicateOptions& options, DuplicateResult& result)
{
    std::vector<std::int64_t> ids;
    ids.reserve (static_cast<std::size_t> (sourceIds.size()));
    // Range ends are exclusive: a range from 5 to 8 yields 5, 6 and 7.
    for (std::size_t i = 0; i < sourceIds.getNumRanges(); ++i)
        for (auto id = sourceIds.getRangeStart (i); id < sourceIds.getRangeEnd (i); ++id)
            ids.push_back (id);
    return duplicateSound (ids, options, result);
}

bool SoundLibraryBase::updateMetadata (std::int64_t rowId, const std::set<std::int32_t>& columns, const Record& example)
{
    RowIdSet rows;
    rows.addValue (rowId);
    return updateMetadata (rows, columns, example);
}

SoundLibraryBase::RowIdSet SoundLibraryBase::toRowIdSet (const std::vector<std::int64_t>& rowIds)
{
    // List order and duplicates are lost: 7, 3, 3 becomes the set of 3 and 7, so results cannot be
    // matched to the list by position.
    RowIdSet set;
    for (const auto id : rowIds)
        set.addValue (id);
    return set;
}

//==============================================================================
void SoundLibraryBase::addListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.add (listener);
}

void SoundLibraryBase::removeListener (Listener* listener)
{
    if (listener != nullptr)
        listeners.remove (listener);
}
} // namespace Corvane
