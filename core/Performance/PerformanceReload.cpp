// The performance's reload of its programs from the sound database and its reset of sample
// selectors: a part of `Performance` kept apart from Performance.cpp.
#include "Performance/Performance.h"

#include "Mixer/InstrumentTrack.h"
#include "Object/RecursiveSharedMutex.h"
#include "Performance/ProductBase.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"

#include <cstdio>
#include <cstring>

namespace Corvane
{
namespace
{
template <typename Visit>
void walkDepthFirst (Object& node, Visit&& visit)
{
    visit (node);
    for (std::int32_t i = 0; i < node.getNumChildren(); ++i)
        if (auto* child = node.getChild (i))
            walkDepthFirst (*child, visit);
}

bool hasDescriptorNamed (const Object& object, const char* name)
{
    if (! object.hasParameterDescriptor())
        return false;
    const auto* descriptor = object.getParameterDescriptor();
    return descriptor != nullptr && descriptor->getName() != nullptr && std::strcmp (descriptor->getName(), name) == 0;
}
} // namespace

void Performance::reloadProgramsFromDatabase (std::vector<std::string>* namesBefore, std::vector<std::string>* namesAfter)
{
    // The tracks must not change under the walk. As in a pool load, each copy runs under this
    // lock with engine safety.
    const RecursiveSharedMutex::ScopedWriteLock lock (product.getObjectTreeLock());
    auto* productBase = ProductBase::getInstance();

    for (std::int32_t i = 0; i < tracks.getNumChildren(); ++i)
    {
        auto* track = getInstrumentTrackAt (i);
        if (track == nullptr || ! track->hasProgramContainer())
            continue;

        // Held for the whole step: a program change finishing meanwhile cannot free it.
        const auto program = track->getProgramContainer().getSharedProgram();
        const auto ownRow = program->getDatabaseId();
        const auto recordId = ownRow != 0 ? ownRow : program->getLoadedRowId();

        if (namesBefore != nullptr)
            namesBefore->push_back (program->getNameParameter().getStoredValue());

        if (recordId == 0)
        {
            // Without an own row, the UUID it was loaded with (kept when this database lacks its row).
            if (namesAfter != nullptr)
                namesAfter->push_back ("(!!! missing in database !!! UUID: " + program->getLoadedUuid().toString() + ")");
            continue;
        }

        if (productBase != nullptr)
            productBase->programAboutToReload (*this, i, *program);
        // In place, so that the track plays the stored program before the next one is copied.
        if (! program->copyFromDatabase (recordId, true))
            std::fprintf (stderr, "The program of track %d could not be copied again from row %lld\n", static_cast<int> (i),
                          static_cast<long long> (recordId));
        if (productBase != nullptr)
            productBase->programReloaded (*this, i, *program);

        if (namesAfter != nullptr)
            namesAfter->push_back (program->getNameParameter().getStoredValue());
    }
}

void Performance::resetSampleSelectors (Object& subtree, const Uuid& sampleUuid)
{
    walkDepthFirst (subtree, [&sampleUuid] (Object& object) {
        if (hasDescriptorNamed (object, "MultiSampleSelectorParameterDescriptor"))
            object.setValue (Value::makeUuid (sampleUuid), ChangeType::direct);
    });
    walkDepthFirst (subtree, [] (Object& object) {
        if (hasDescriptorNamed (object, "StereoChannelSelectParameterDescriptor"))
            object.setValue (Value::makeInt (0), ChangeType::direct);
    });
}
} // namespace Corvane
