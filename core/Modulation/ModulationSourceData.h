#pragma once

#include <array>
#include <cstdint>

namespace Corvane
{
class ChannelValues;
class Performance;

/** The per-lane data that modulation sources read, four voice lanes at a time.

    Stand-in: the operations that channel values answer; the modulation subsystem adds the
    voice-vector ones. */
class ModulationSourceData
{
public:
    /** Four int32 lanes. */
    using IntLanes = std::array<std::int32_t, 4>;
    /** Four float lanes. */
    using FloatLanes = std::array<float, 4>;

    virtual ~ModulationSourceData() = default;

    /** The channel values behind the data; null in the base. */
    virtual const ChannelValues* getChannelValues() const { return nullptr; }
    /** The owning performance. */
    virtual Performance* getPerformance() const = 0;
    /** Note numbers; 0 in the base. */
    virtual IntLanes getNoteNumbers() const { return {}; }
    /** Note-on velocities; 0 in the base. */
    virtual IntLanes getNoteOnVelocities() const { return {}; }
    /** Release velocities; 0 in the base. */
    virtual IntLanes getReleaseVelocities() const { return {}; }
    /** Note numbers as floats; 0 in the base. */
    virtual FloatLanes getFloatNoteNumbers() const { return {}; }
    /** Polyphonic aftertouch; 0 in the base. */
    virtual FloatLanes getPolyAftertouch() const { return {}; }
    /** Whether the data is a latched copy of the previous period; false in the base. */
    virtual bool isSecondary() const { return false; }
};

} // namespace Corvane
