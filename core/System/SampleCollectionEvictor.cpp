#include "System/SampleCollectionEvictor.h"

#include "Library/SoundLibrary.h"
#include "Pool/DynamicObjectPoolManager.h"

namespace Corvane
{
SampleCollectionEvictor::SampleCollectionEvictor (DynamicObjectPoolManager& poolManager) : manager (poolManager)
{
    // A root without a library (no data folder) has no collections that could go.
    if (auto* library = SoundLibrary::getInstanceIfCreated())
        library->addListener (this);
}

SampleCollectionEvictor::~SampleCollectionEvictor()
{
    if (auto* library = SoundLibrary::getInstanceIfCreated())
        library->removeListener (this);
}

void SampleCollectionEvictor::sampleCollectionRemoved (SoundLibraryBase&, const std::map<Uuid, std::string>&)
{
    manager.evictAll();
}
} // namespace Corvane
