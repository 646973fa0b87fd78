#include "Performance/ScaleLibrary.h"

namespace Corvane
{
Scale* ScaleLibrary::getScale (std::int64_t rowId)
{
    std::lock_guard lock (mutex);
    auto& scale = scalesByRow[rowId];
    if (scale == nullptr)
        scale = std::make_unique<Scale>(); // no database yet: the row loads nothing
    return scale.get();
}

Scale* ScaleLibrary::getScaleByUuid (const Uuid& uuid)
{
    {
        std::lock_guard lock (mutex);
        if (const auto found = scalesByUuid.find (uuid); found != scalesByUuid.end())
            return found->second.get();
    }
    return getScale (0);
}

Scale& ScaleLibrary::addScale (const Uuid& uuid)
{
    std::lock_guard lock (mutex);
    auto& scale = scalesByUuid[uuid];
    if (scale == nullptr)
        scale = std::make_unique<Scale>();
    return *scale;
}
} // namespace Corvane
