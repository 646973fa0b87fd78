#pragma once

#include <array>
#include <cstdint>

namespace Corvane
{

/** Per controller number 0..127: the initial value and the unipolar and bipolar defaults that
    modulation sources read for a controller nothing was received for, and that the channel state
    starts from. The system root creates it before the engine runs. */
class ControlChangeDescriptorTable
{
public:
    /** One controller's defaults. */
    struct Entry
    {
        /** The 7-bit value a controller starts at. */
        std::uint8_t initialValue = 0;
        /** Read by unipolar sources before anything was received. */
        float unipolarDefault = 0.0f;
        /** Read by bipolar sources before anything was received. */
        float bipolarDefault = 0.0f;
    };

    /** The table, built on first use (safe against concurrent first calls). */
    static const ControlChangeDescriptorTable& getInstance();

    /** The entry of a controller number; all zero above 127. */
    Entry getEntry (std::int32_t controller) const noexcept;

private:
    ControlChangeDescriptorTable();

    std::array<Entry, 128> entries {};
};

} // namespace Corvane
