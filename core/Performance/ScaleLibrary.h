#pragma once

#include "Performance/Scale.h"
#include "Utility/Uuid.h"

#include <map>
#include <memory>
#include <mutex>

namespace Corvane
{
/** The scales of the sound library, one object per scale, handed to the scale-and-key entries
    of performances, programs and the system preferences. The system root owns it. A UUID that
    names no scale gets the one empty scale, which has no implementation.

    Stand-in: scales are added by UUID instead of being loaded from the sound database; the
    scale-library issue completes it. */
class ScaleLibrary
{
public:
    /** An empty library. */
    ScaleLibrary() = default;

    /** The scale with this UUID, or the empty scale when none has it; never null. */
    Scale* getScaleByUuid (const Uuid& uuid);

    /** The scale with this UUID, made (without implementation) when it is new. */
    Scale& addScale (const Uuid& uuid);

private:
    std::mutex mutex;
    std::map<Uuid, std::unique_ptr<Scale>> scales;
    Scale emptyScale;
};
} // namespace Corvane
