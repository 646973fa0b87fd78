#include "Performance/ScaleAndKeyList.h"

#include "Parameter/IntParameter.h"
#include "Performance/ScaleAndKey.h"

namespace Corvane
{
ScaleAndKeyList::ScaleAndKeyList (bool save, const char* name) : DynamicSizeObjectGroupBase (name), saveFlag (save) {}

ServerObject* ScaleAndKeyList::createChild (std::int32_t index)
{
    return new ScaleAndKey (getChildNameForIndex (index), saveFlag);
}

// The voice threads read the entries without a lock, so the child list changes only while the
// engine is kept away from the tree.
std::int32_t ScaleAndKeyList::createChildrenInternal (std::int32_t index, std::int32_t count)
{
    std::int32_t created = 0;
    runWithEngineSafety ([&] { created = DynamicSizeObjectGroupBase::createChildrenInternal (index, count); });
    return created;
}

void ScaleAndKeyList::removeChildrenInternal (std::int32_t index, std::int32_t count, bool destroy)
{
    runWithEngineSafety ([&] { DynamicSizeObjectGroupBase::removeChildrenInternal (index, count, destroy); });
}

void ScaleAndKeyList::rearrangeChildren (const std::vector<std::int32_t>& newOrder)
{
    runWithEngineSafety ([&] { DynamicSizeObjectGroupBase::rearrangeChildren (newOrder); });
}

ScaleAndKey* ScaleAndKeyList::getEntry (std::int32_t index) const
{
    return dynamic_cast<ScaleAndKey*> (getChild (index));
}

float ScaleAndKeyList::getScaleOffset (const IntParameter& selector, std::int32_t note) const
{
    return getOffsetAt (selector.getStoredInt(), note);
}

float ScaleAndKeyList::getModulatedScaleOffset (const IntParameter& selector, const SoundingVoiceVector* voices, std::int32_t note) const
{
    return getOffsetAt (selector.getModulatedIntValues (voices)[0], note);
}

float ScaleAndKeyList::getOffsetAt (std::int32_t index, std::int32_t note) const
{
    // Runs on voice threads: every child is an entry made by createChild, so no dynamic cast.
    const auto* entry = static_cast<const ScaleAndKey*> (getChild (index));
    return entry != nullptr ? entry->getPitchOffset (note) : 0.0f;
}
} // namespace Corvane
