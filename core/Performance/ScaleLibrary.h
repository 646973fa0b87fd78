#pragma once

#include "Performance/Scale.h"
#include "Utility/Uuid.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace Corvane
{
/** The scales of the sound library, one object per database row, handed to the scale-and-key
    entries of performances, programs and the system preferences. The system root owns it.
    A UUID that names no scale gets the scale of row 0, which has no implementation.

    Stand-in in part: until the sound database exists no row is loaded, and scales are added by
    UUID (`addScale`) where a database row would hold them. */
class ScaleLibrary
{
public:
    /** A library of the scales of the sound database (none without one). */
    ScaleLibrary() = default;

    /** The cached scale of a row, made (and loaded from the row) when it is new; never null. */
    Scale* getScale (std::int64_t rowId);
    /** The scale of the UUID's row; the row-0 scale when no row has the UUID; never null. */
    Scale* getScaleByUuid (const Uuid& uuid);

    /** The scale with this UUID, made (without implementation) when it is new. */
    Scale& addScale (const Uuid& uuid);

private:
    std::mutex mutex;
    std::map<std::int64_t, std::unique_ptr<Scale>> scalesByRow;
    std::map<Uuid, std::unique_ptr<Scale>> scalesByUuid;
};
} // namespace Corvane
