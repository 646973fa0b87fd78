#pragma once

#include "Voice/SoundingVoiceVector.h"

namespace Corvane
{
/** The modulation data a note's vector envelope runs with: the note, velocity and release
    velocity of the run in lane 0, everything else from its performance's own channel values.
    The pool keeps one and points it at a performance and a note for each run, so a tick builds
    nothing. */
class PerformanceVectorEGChannelValues : public SoundingVoiceVector
{
public:
    /** Values without a performance and without a note. */
    PerformanceVectorEGChannelValues() = default;

    /** Forwards to `channel` from now on, without a note. */
    void setChannel (const ModulationSourceData* channel) noexcept;
    /** Sets lane 0's note, velocity and release velocity. */
    void setNote (std::int32_t note, std::int32_t velocity, std::int32_t releaseVelocity) noexcept;

    /** The channel's channel values. */
    const ChannelValues* getChannelValues() const override;
    /** The channel's performance. */
    Performance* getPerformance() const override;
    /** The note in lane 0, 0 elsewhere. */
    IntLanes getNoteNumbers() const override { return notes; }
    /** The velocity in lane 0. */
    IntLanes getNoteOnVelocities() const override { return velocities; }
    /** The release velocity in lane 0. */
    IntLanes getReleaseVelocities() const override { return releaseVelocities; }
    /** The note in lane 0 as a float. */
    FloatLanes getFloatNoteNumbers() const override;
    /** The channel's tempo. */
    float getSyncTempo() const override;
    /** The channel's held-note count. */
    std::int32_t getPerformanceNoteCount() const override;
    /** The channel's aftertouch preference. */
    std::int32_t getAftertouchSource() const override;

    /** The engine slot (0 or 1) of the performance the run belongs to. */
    std::int32_t engineSlot = 0;

private:
    const ModulationSourceData* channel = nullptr;
    IntLanes notes {}, velocities {}, releaseVelocities {};
};
} // namespace Corvane
