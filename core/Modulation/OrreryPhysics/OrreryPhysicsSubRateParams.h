#pragma once

#include "Modulation/ModulatorWithTriggerBaseSubRateParams.h"

#include <array>
#include <cstdint>

namespace Corvane
{
/** The running state of one performance slot's physics pad: the ball's last two frames, the pad
    and MIDI pad input, the frame clock and the output smoothing. */
class OrreryPhysicsSubRateParams : public ModulatorWithTriggerBaseSubRateParams
{
public:
    /** Two floats, x and y. */
    using Pair = std::array<float, 2>;

    /** The ball at rest in the centre. */
    OrreryPhysicsSubRateParams() noexcept { reset(); }

    /** Back to the initial state (the ball in the centre, no pad input, no lag). */
    void reset() noexcept;
    /** The trigger part, then every field. */
    void copyLane (std::int32_t destinationLane, std::int32_t sourceLane, const ModulatorBaseSubRateParams& source) noexcept override;

    Pair previousPosition {};     ///< the ball at the start of the current frame
    Pair previousGravityPoint {}; ///< the gravity point at the start of the current frame
    Pair previousVelocity {};     ///< the velocity at the start of the current frame
    Pair position {};             ///< the ball at the end of the current frame
    Pair gravityPoint {};         ///< the gravity point of the current frame
    Pair velocity {};             ///< the velocity for the next frame, pad units per frame
    bool physicsEnabled = false;  ///< "Enable Physics" as read this tick
    bool holdPosition = false;    ///< "Hold Position" as read this tick
    float gravityStrength = 0.0f; ///< "Inverse Gravity Point Strength" as read by the last frame
    bool padPressed = false;      ///< the pad is touched (product pad or MIDI)
    bool wasPressed = false;      ///< the pad was seen pressed on an earlier tick
    std::int32_t captureTicks = 0; ///< frames spent inside the capture radius, 0..15000
    std::int32_t frameIndex = 0;  ///< frames computed since the last launch or release
    std::int32_t nextFrame = 0;   ///< frame clock value at which the next frame is due
    float frameClock = 0.0f;      ///< accumulated frame time
    Pair outputPosition {};       ///< interpolated ball position, 0..100
    Pair outputGravityPoint {};   ///< interpolated gravity point, 0..100
    bool wallLatch = false;       ///< a side-wall event happened in the last frame that reached the wall tests
    /** MIDI pad input: pressed, x low, x high, y low, y high, x-velocity low, high, y-velocity low, high. */
    std::array<std::uint8_t, 9> midiPad {};
    /** Smoothing states of X, Y, R and Theta. */
    std::array<double, 4> lagState {};

    /** Places the ball in the centre at rest. */
    void centre() noexcept;
};
} // namespace Corvane
