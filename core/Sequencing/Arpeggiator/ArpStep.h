#pragma once

#include <array>
#include <cstdint>

namespace Corvane
{
/** The step clock of an arpeggiator: the position in ticks, the step count and the time of the
    next step boundary, with swing on the odd steps. */
class ArpStep
{
public:
    /** What `advance` found. */
    enum Result : std::int32_t
    {
        boundaryReached = 0,
        withinStep = 1,
        stopped = 2
    };

    virtual ~ArpStep() = default;

    /** Moves the position by `ticks`; `stopped` when not running. */
    virtual std::int32_t advance (std::int32_t ticks, bool running) noexcept;

    /** The time of step n's boundary: n x L, plus the swing share on odd steps. */
    std::int32_t boundaryOf (std::uint32_t n, std::int32_t swing) const noexcept;
    /** The next step: the count grows and the boundary follows. */
    void nextStep (std::int32_t swing) noexcept;
    /** The boundary after the current one, without changing anything. */
    std::int32_t peek (std::int32_t swing) const noexcept { return boundaryOf (stepCount + 1, swing); }
    /** A new step length, keeping the position's place in the step. */
    void setLength (std::int32_t newLength) noexcept;
    /** The arpeggio's cycle starts again: the position folds into `period` ticks, the count is 0. */
    void cycleRestart (std::int32_t period) noexcept;
    /** Back to before the first step; with `restart` the next advance reaches a boundary at once. */
    void reset (bool restart) noexcept;

    std::uint32_t stepCount = 0;        ///< s
    std::int32_t length = 120;          ///< L, ticks
    std::int32_t previousPosition = 0;  ///< ticks
    std::int32_t position = 0;          ///< ticks
    std::int32_t boundary = 120;        ///< ticks
    std::array<std::int32_t, 13> patternTable {}; ///< stored patterns only
};
} // namespace Corvane
