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
