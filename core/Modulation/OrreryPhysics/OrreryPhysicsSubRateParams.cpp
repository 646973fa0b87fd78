/*
 * Puts a pad's simulation state into a known condition: a full restart, a recentring that spares
 * everything but the ball, or a duplicate of another block. The constructor runs the full restart,
 * so a new block starts with the ball at rest.
 */
#include "Modulation/OrreryPhysics/OrreryPhysicsSubRateParams.h"

namespace Corvane
{
void OrreryPhysicsSubRateParams::reset() noexcept
{
    constexpr Pair middle { 50.0f, 50.0f };
    // Start, end and output agree, so interpolating between frames yields 50 rather than a sweep
    // from the old place.
    previousPosition = position = outputPosition = middle;
    previousGravityPoint = gravityPoint = outputGravityPoint = middle;
    previousVelocity = velocity = Pair {};
    physicsEnabled = holdPosition = padPressed = wasPressed = wallLatch = false;
    gravityStrength = 0.0f;
    // The due time is measured on frameClock, so both return to zero together.
    captureTicks = frameIndex = nextFrame = 0;
    frameClock = 0.0f;
    // Not pressed; x and y 8192 (high byte 64), velocities 0.
    midiPad = { 0, 0, 64, 0, 64, 0, 0, 0, 0 };
    lagState = {};
}

// Gravity point, pad input, frame clock and lagState keep their values.
void OrreryPhysicsSubRateParams::centre() noexcept
{
    constexpr Pair middle { 50.0f, 50.0f };
    previousPosition = position = outputPosition = middle;
    previousVelocity = velocity = Pair {};
    captureTicks = 0;
}

void OrreryPhysicsSubRateParams::copyLane (std::int32_t destinationLane, std::int32_t sourceLane, const ModulatorBaseSubRateParams& source) noexcept
{
    ModulatorWithTriggerBaseSubRateParams::copyLane (destinationLane, sourceLane, source);
    // The cast is unchecked: source must be an OrreryPhysicsSubRateParams. The lane numbers matter
    // only to the base call, as the fields below exist once per block.
    const auto& other = static_cast<const OrreryPhysicsSubRateParams&> (source);
    previousPosition = other.previousPosition;
    previousGravityPoint = other.previousGravityPoint;
    previousVelocity = other.previousVelocity;
    position = other.position;
    gravityPoint = other.gravityPoint;
    velocity = other.velocity;
    physicsEnabled = other.physicsEnabled;
    holdPosition = other.holdPosition;
    gravityStrength = other.gravityStrength;
    padPressed = other.padPressed;
    wasPressed = other.wasPressed;
    captureTicks = other.captureTicks;
    frameIndex = other.frameIndex;
    nextFrame = other.nextFrame;
    frameClock = other.frameClock;
    outputPosition = other.outputPosition;
    outputGravityPoint = other.outputGravityPoint;
    wallLatch = other.wallLatch;
    midiPad = other.midiPad;
    lagState = other.lagState;
}
} // namespace Corvane
