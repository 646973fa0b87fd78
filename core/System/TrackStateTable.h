#pragma once

#include <array>
#include <cstdint>
#include <vector>

namespace Corvane
{
/** The engine's per-track state records: two table-wide ids and one record per mixer track of
    the two performances that may sound. Built once by the system root, never resized. Only their
    number and initial values are fixed here; a track's sounding state lives in its sounding data
    and mixer slot, so nothing in the engine writes these records. */
class TrackStateTable
{
public:
    /** One cleared sub-record of a track. */
    struct SubRecord
    {
        /** Cleared state word. */
        std::uint32_t state = 0;
        /** Cleared value. */
        float value = 0.0f;
    };

    /** One track's record: ids -1, flags clear, gains 1.0, four cleared sub-records. */
    struct alignas (64) Record
    {
        /** First id, -1 when unused. */
        std::int32_t firstId = -1;
        /** Second id, -1 when unused. */
        std::int32_t secondId = -1;
        /** Flags, clear. */
        std::uint32_t flags = 0;
        /** Gains, at unity. */
        std::array<float, 2> gains { 1.0f, 1.0f };
        /** The four sub-records. */
        std::array<SubRecord, 4> subRecords {};
    };

    /** Twice `maxPerformanceTracks` records (none for a count below 1). */
    explicit TrackStateTable (std::int32_t maxPerformanceTracks);

    /** First table-wide id, -1 when unused. */
    std::int32_t firstId = -1;
    /** Second table-wide id, -1 when unused. */
    std::int32_t secondId = -1;

    /** The records. */
    std::vector<Record> records;
};
} // namespace Corvane
