#include "Performance/PerformancePool.h"

#include "Library/SoundLibrary.h"
#include "Mixer/InstrumentTrack.h"
#include "Object/ProductContext.h"
#include "Object/RecursiveSharedMutex.h"
#include "Performance/DynamicProgramPatch.h"
#include "Performance/Performance.h"
#include "Performance/ProductBase.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Performance/TrackList.h"
#include "Pool/BackgroundLoader.h"

namespace Corvane
{
PerformancePool::PerformancePool (ProductContext& context, BackgroundLoader& loader, DynamicObjectPoolManager& manager)
    : DynamicObjectPoolBase ("Performances", context, loader, manager)
{
    SoundLibrary::getInstance()->addListener (this);
    if (auto* product = ProductBase::getInstance())
        setMaxObjects (product->getPerformancePoolLimit());
}

PerformancePool::~PerformancePool()
{
    if (auto* library = SoundLibrary::getInstanceIfCreated())
        library->removeListener (this);
}

PoolObject* PerformancePool::createObject() { return new Performance ("Pool Object", getContext()); }

bool PerformancePool::release (PoolObject* object, bool unload)
{
    // Not under the pool's own lock: a performance that leaves is destroyed, and one that stays
    // may reload; both wait for the engine. The tree lock keeps a kept one alive.
    const RecursiveSharedMutex::ScopedWriteLock treeLock (getContext().getObjectTreeLock());
    if (DynamicObjectPoolBase::release (object, unload))
        return true;
    if (auto* performance = dynamic_cast<Performance*> (object); performance != nullptr && ! shuttingDown.load())
        performance->revertIfChanged();
    return false;
}

Performance* PerformancePool::acquirePerformance (std::int64_t rowId, std::int32_t mode)
{
    // The object-tree lock comes before the pool's own everywhere.
    const RecursiveSharedMutex::ScopedWriteLock lock (getContext().getObjectTreeLock());
    return dynamic_cast<Performance*> (acquire (rowId, mode, nullptr));
}

void PerformancePool::storedObjectChanged (SoundLibraryBase&, std::int64_t rowId, bool metadataOnly)
{
    // Counted also for a row the pool does not hold yet: a load of it under way may read older rows.
    noteChangeTold();
    auto* pooled = find (rowId);
    if (pooled == nullptr)
        return;
    // Nothing is loaded under the tree lock that the change does not need: new content is loaded
    // in the background, and new information goes into the record whether the content is loaded
    // or not (a later load reads the rewritten file). Only a load under way is finished first.
    const bool loadNow = metadataOnly && pooled->getLoadStatus() == PoolObject::loading;
    auto* performance = acquirePerformance (rowId, loadNow ? BackgroundLoader::loadNow : BackgroundLoader::neverLoad);
    if (performance == nullptr)
        return;
    performance->setDatabaseId (rowId);
    if (metadataOnly)
    {
        performance->refreshInfoFromDatabase (rowId);
        performance->notifyInfoChanged();
    }
    else
    {
        performance->setLoadStatus (PoolObject::notLoaded);
        getLoader().requestLoad (performance, BackgroundLoader::background);
    }
    performance->releaseUse();
}

namespace
{
// A patch still active or fading belongs to the engine, which detaches and re-attaches it.
bool hasActivePatch (Program& program)
{
    auto& patches = program.getPatches();
    for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        if (auto* slot = patches.getSlot (i); slot != nullptr && slot->getPatch() != nullptr && slot->getPatch()->isActiveOrDeactivating())
            return true;
    return false;
}
} // namespace

void PerformancePool::sampleBankWillBeRemoved (SampleBankManager&, const Uuid&)
{
    forEachQuietProgram ([] (Program& program) { program.detachSampleData(); });
}

void PerformancePool::sampleBankRemoved (SampleBankManager&, const Uuid&)
{
    forEachQuietProgram ([] (Program& program) { program.reattachSampleData(); });
}

void PerformancePool::refreshQuietSampleData()
{
    forEachQuietProgram ([] (Program& program) {
        program.detachSampleData();
        program.reattachSampleData();
    });
}

void PerformancePool::forEachQuietProgram (const std::function<void (Program&)>& function)
{
    // The tree lock keeps the pooled performances alive and a loaded one loaded; the pool's
    // mutex is let go before the programs look banks up, which takes the bank manager's and the
    // library's locks. The loader builds other performances without the tree lock: not touched.
    const RecursiveSharedMutex::ScopedWriteLock treeLock (getContext().getObjectTreeLock());
    for (auto* object : getObjects())
    {
        auto* performance = dynamic_cast<Performance*> (object);
        if (performance == nullptr || object->getLoadStatus() != PoolObject::loaded || performance->isLive())
            continue;
        for (std::int32_t i = 0; i < performance->getTracks().getNumChildren(); ++i)
            if (auto* track = dynamic_cast<InstrumentTrack*> (performance->getTrackAt (i)))
                if (auto& program = track->getProgramContainer().getProgram(); ! hasActivePatch (program))
                    function (program);
    }
}
} // namespace Corvane
