#pragma once

#include <cstdint>

namespace Corvane
{
class ClassicVectorEG;
class ModulationSourceData;

/** What the vector-envelope pool reads of a performance on the engine thread: the performance's
    engine side answers from its channel state, held keys, hold list, transition state and engine
    slot. */
class VectorEGPerformance
{
public:
    virtual ~VectorEGPerformance() = default;

    /** The performance's vector envelope. */
    virtual ClassicVectorEG& getVectorEG() = 0;
    /** The performance's own channel values. */
    virtual const ModulationSourceData& getChannelData() const = 0;
    /** The engine slot the performance plays in (0 or 1). */
    virtual std::int32_t getEngineSlot() const = 0;
    /** The damper (controller 64) in the channel state, 0..127. */
    virtual std::int32_t getDamperValue() const = 0;
    /** The sostenuto (controller 66) in the channel state, 0..127. */
    virtual std::int32_t getSostenutoValue() const = 0;
    /** Whether a key is down now. */
    virtual bool isKeyDown (std::int32_t note) const = 0;
    /** The flag behind the "Gate + Damper" source: a key or the damper is down. */
    virtual bool isGateOrDamperDown() const = 0;
    /** Whether "Hold" keeps note-offs or a damper release back. */
    virtual bool hasHeldBackEvents() const = 0;
    /** The sound-transition state (1: starting to sound). */
    virtual std::int32_t getTransitionState() const = 0;
};
} // namespace Corvane
