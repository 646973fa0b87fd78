#pragma once

#include <cstdint>

namespace Corvane
{
/** The first id that belongs to a block of four outputs (a modulator, the vector envelope or
    the physics pad); ids below it have output 0. */
constexpr std::int32_t firstFourOutputSourceId = 311;

/** The output of a source id: 0 below 312, else (id + 1) AND 3. */
constexpr std::int32_t modulationSourceOutputIndex (std::int32_t id) noexcept
{
    return id < firstFourOutputSourceId + 1 ? 0 : (id + 1) & 3;
}

/** The stored type of an internal source id (only the type; the output comes from
    `modulationSourceOutputIndex`). Ids without a stored form (4, 274, negative ids) give 0. */
std::int32_t modulationSourceTypeForId (std::int32_t id) noexcept;

/** The internal id of a stored type and output; 0 (Off) for types that name no source, for
    modulator outputs past the 32nd modulator of a block and for outputs outside 0..3. */
std::int32_t modulationSourceIdForType (std::int32_t type, std::int32_t outputIndex) noexcept;

/** Whether a stored type names a source with four outputs (modulators, the vector envelope,
    the physics pad); every other source has output 0 only. */
bool isFourOutputSourceType (std::int32_t type) noexcept;

/** The id of a source as read from storage: an output outside 0..3, or other than 0 for a
    single-output type, reads as Off, so foreign data never selects a neighbouring source. */
std::int32_t modulationSourceIdForStoredSource (std::int32_t type, std::int32_t outputIndex) noexcept;
} // namespace Corvane
