#pragma once

#include <array>
#include <cstdint>

namespace Corvane
{
/** The engine's velocity curves (9) and pressure curves (8): 128 bytes each, indexed by the
    incoming value, every curve mapping 127 to 127. Stored in one block, the pressure curves first. */
class MidiCurves
{
public:
    /** Number of velocity curves. */
    static constexpr std::int32_t numVelocityCurves = 9;
    /** Number of pressure curves. */
    static constexpr std::int32_t numPressureCurves = 8;
    /** The velocity curve used until the preferences are read: the identity (0 gives 1). */
    static constexpr std::int32_t defaultVelocityCurve = 3;
    /** The pressure curve used until the preferences are read: the identity. */
    static constexpr std::int32_t defaultPressureCurve = 2;

    /** The value of velocity curve `curve` (clamped to 0..8) at `velocity` (clamped to 0..127); at least 1. */
    static std::uint8_t velocity (std::int32_t curve, std::int32_t velocity) noexcept;
    /** The value of pressure curve `curve` (clamped to 0..7) at `pressure` (clamped to 0..127). */
    static std::uint8_t pressure (std::int32_t curve, std::int32_t pressure) noexcept;

private:
    using Table = std::array<std::array<std::uint8_t, 128>, numPressureCurves + numVelocityCurves>;
    static const Table& table();
};
} // namespace Corvane
