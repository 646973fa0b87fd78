#include "Library/SoundLibraryBase.h"

#include <algorithm>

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
    callListeners ([this] (Listener& listener) { listener.soundLibraryDeleted (*this); });
}

bool SoundLibraryBase::getUuidForRowId (std::int64_t rowId, Uuid& uuid)
{
    ZubiProtocolMessage::SoundDatabase::Record record;

    if (! readRecord (rowId, record))
        return false;

    const auto& bytes = record.info().uuid();
    uuid = Uuid::fromBytes (bytes.data(), bytes.size());
    return true;
}

void SoundLibraryBase::addListener (Listener* listener)
{
    std::lock_guard lock (listenerMutex);
    if (std::find (listeners.begin(), listeners.end(), listener) == listeners.end())
        listeners.push_back (listener);
}

void SoundLibraryBase::removeListener (Listener* listener)
{
    std::lock_guard lock (listenerMutex);
    const auto found = std::find (listeners.begin(), listeners.end(), listener);
    if (found == listeners.end() || listener == nullptr)
        return;
    if (listenerDepth == 0)
        listeners.erase (found);
    else
    {
        *found = nullptr;
        listenersNeedCompaction = true;
    }
}

void SoundLibraryBase::compactListeners()
{
    listeners.erase (std::remove (listeners.begin(), listeners.end(), nullptr), listeners.end());
    listenersNeedCompaction = false;
}
} // namespace Corvane
