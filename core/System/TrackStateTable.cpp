/*
 * Sizes the record table at construction: 16 performance tracks give 32 records.
 */
#include "System/TrackStateTable.h"

namespace Corvane
{
TrackStateTable::TrackStateTable (std::int32_t maxPerformanceTracks)
    : records (maxPerformanceTracks > 0 ? static_cast<std::size_t> (maxPerformanceTracks) * 2 : 0)
{
}
} // namespace Corvane
