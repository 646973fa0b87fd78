#include "Performance/ScaleLibrary.h"

namespace Corvane
{
Scale* ScaleLibrary::getScaleByUuid (const Uuid& uuid)
{
    std::lock_guard lock (mutex);
    const auto found = scales.find (uuid);
    return found != scales.end() ? found->second.get() : &emptyScale;
}

Scale& ScaleLibrary::addScale (const Uuid& uuid)
{
    std::lock_guard lock (mutex);
    auto& scale = scales[uuid];
    if (scale == nullptr)
        scale = std::make_unique<Scale>();
    return *scale;
}
} // namespace Corvane
