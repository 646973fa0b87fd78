#pragma once

#include <cstdint>

namespace Corvane
{
class ModulationSource;

/** Where modulation source ids are resolved: a performance, a program or a track.

    Stand-in: the lookup that selectors and the performance use; the modulation core completes it
    with the matrix and the global sources. */
class ModulationContext
{
public:
    virtual ~ModulationContext() = default;

    /** The highest source id of the context. */
    virtual std::int32_t getLastSourceId() const { return 0; }
    /** The source of an id and its output index; null when the context has none. */
    virtual ModulationSource* findSource (std::int32_t sourceId, std::int32_t& outputIndex) const
    {
        (void) sourceId;
        outputIndex = 0;
        return nullptr;
    }
};
} // namespace Corvane
