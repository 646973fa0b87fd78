#pragma once

#include "Performance/Scale.h"
#include "Utility/Uuid.h"

#include <cstdint>
#include <map>
#include <memory>
#include <mutex>

namespace Corvane
{
class ProductContext;

/** The scales of the sound library, one object per database row, handed to the scale-and-key
    entries of performances, programs and the system preferences. The system root owns it.
    A UUID that names no scale gets the scale of row 0, which has no implementation. */
class ScaleLibrary
{
public:
    /** Loads every scale row of the open sound library (none without one) for the product. */
    explicit ScaleLibrary (ProductContext* product = nullptr);

    /** The cached scale of a row, made (and loaded from the row) when it is new; never null. */
    Scale* getScale (std::int64_t rowId);
    /** The scale of the UUID's row; the row-0 scale when no row has the UUID; never null. */
    Scale* getScaleByUuid (const Uuid& uuid);

private:
    /** The scale of a row, made and loaded when new; call with the mutex held. */
    Scale* getScaleLocked (std::int64_t rowId);

    ProductContext* product;
    std::mutex mutex;
    std::map<std::int64_t, std::unique_ptr<Scale>> scalesByRow;
};
} // namespace Corvane
