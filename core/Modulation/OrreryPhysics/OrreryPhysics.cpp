/*
 * Simulates a ball on a pad of 0 to 100 per axis and turns its place into four modulation outputs:
 * x, y, radius and angle. A call to process checks the trigger, then lets one of four states set
 * the output position: pad held, pad just released, physics running, or idle. While physics runs,
 * stepFrame computes whole frames and process interpolates between the last two. Pad input from a
 * client or from MIDI writes the position and velocity in the same block, so a release carries on
 * from there. The simulation is shared by the four lanes, and modulated settings are read from
 * lane 0.
 */
#include "Modulation/OrreryPhysics/OrreryPhysics.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Modulation/FrameRateParameterDescriptor.h"
#include "Catalogue/Modulation/LagTimeParameterDescriptor.h"
#include "Catalogue/Modulation/ModulationChoiceLists.h"
#include "Catalogue/ModulatorDescriptors.h"
#include "Database/SoundDatabase.pb.h"
#include "Modulation/ModulatedValue/ModulatedValue.h"
#include "Parameter/Descriptors/BasicParameterDescriptor.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"

#include <algorithm>
#include <cmath>
#include <new>

namespace Corvane
{
namespace
{
using Pair = OrreryPhysicsSubRateParams::Pair;

constexpr float pi = 3.14159265358979f;

// Weights of the four gravity contours by distance index, cut to their stored decimals.
struct ContourTable
{
    ContourTable()
    {
        // Cuts toward zero instead of rounding: 1/9 at nine decimals becomes 0.111111111 before it
        // is narrowed to float.
        const auto cut = [] (double v, int decimals) { const auto scale = std::pow (10.0, decimals); return static_cast<float> (std::trunc (v * scale) / scale); };
        for (int i = 0; i < 128; ++i)
        {
            // Index 0 stands for n = 1, which keeps the divisions and the logarithm defined.
            const auto n = static_cast<double> (i + 1);
            rows[0][static_cast<std::size_t> (i)] = i == 0 ? 0.5f : cut (1.0 / (n * n), 9);
            rows[1][static_cast<std::size_t> (i)] = cut (0.1 / n, 7);
            rows[2][static_cast<std::size_t> (i)] = cut (0.01 / (3.0 + std::log (n)), 8);
            // The last contour replaces its two steepest entries: the formula would give 10 at n =
            // 1 and 1.25 at n = 2, but the table holds 0 and 0.95. The zero matters to stepFrame,
            // which has a separate branch for a repelling point without weight.
            rows[3][static_cast<std::size_t> (i)] = i == 0 ? 0.0f : i == 1 ? 0.95f : cut (10.0 / (n * n * n), 9);
        }
    }
    std::array<std::array<float, 128>, 4> rows {};
};

// Filled during this unit's static initialisation, so static initialisers in other units cannot
// count on the weights being there.
const ContourTable contourTable;

// Capture index limit, energy loss and inward damping of each contour.
struct Capture
{
    // Capture acts at distance indices below this limit; from the limit on, stepFrame resets the
    // capture count.
    std::int32_t limit;
    // The loss is the share of speed taken per frame at index 0, shrinking as the index grows. The
    // damping is a further factor for motion toward the gravity point.
    float loss, damping;
};
constexpr std::array<Capture, 4> contourCapture { Capture { 4, 0.0008f, 0.9975f }, Capture { 4, 0.0008f, 0.999f }, Capture { 4, 0.0008f, 0.9995f },
                                                  Capture { 4, 0.0016f, 0.991f } };

float clampPad (float v) noexcept { return std::clamp (v, 0.0f, 100.0f); }
float clampSpeed (float v) noexcept { return std::clamp (v, -OrreryPhysics::maxSpeed, OrreryPhysics::maxSpeed); }

// The controllers of each layout in role order: x high, y high, pad, x low, y low,
// x-velocity high, x-velocity low, y-velocity high, y-velocity low (255: none).
using Layout = std::array<std::uint8_t, 9>;
// The protocol number selects the row, so the rows must stay in the order of the protocol values.
constexpr std::array<Layout, 6> layouts { Layout { 255, 255, 255, 255, 255, 255, 255, 255, 255 }, Layout { 18, 19, 20, 105, 106, 107, 108, 109, 110 },
                                          Layout { 18, 19, 20, 114, 115, 116, 117, 118, 119 },      Layout { 102, 103, 104, 105, 106, 107, 108, 109, 110 },
                                          Layout { 111, 112, 113, 114, 115, 116, 117, 118, 119 },   Layout { 18, 19, 255, 255, 255, 255, 255, 255, 255 } };

enum Role : std::size_t
{
    // These values are the positions that a search in a layout row returns, so their order has to
    // follow the layout rows.
    xHigh,
    yHigh,
    pad,
    xLow,
    yLow,
    xVelocityHigh,
    xVelocityLow,
    yVelocityHigh,
    yVelocityLow
};

// midiPad bytes.
enum PadByte : std::size_t
{
    // The order differs from Role, where high precedes low, so a role cannot be used as an index
    // into these bytes.
    padPressedByte,
    xLowByte,
    xHighByte,
    yLowByte,
    yHighByte,
    xvLowByte,
    xvHighByte,
    yvLowByte,
    yvHighByte
};

float fourteenBitPosition (std::uint8_t high, std::uint8_t low) noexcept
{
    const auto x = static_cast<float> (high * 128 + low);
    // Two slopes make the middle and the end exact: 0 gives 0, 8192 gives 50 and 16383 gives 100.
    // A single division by 16383 would put 8192 slightly above 50.
    return x <= 8192.0f ? x * 100.0f / 16384.0f : 100.0f + (x - 16383.0f) * 100.0f / 16382.0f;
}

float fourteenBitVelocity (std::uint8_t high, std::uint8_t low) noexcept
{
    auto v = high * 128 + low;
    // Bit 6 of the high byte is the sign of a 14-bit two's complement number. High 127 with low
    // 127 is 16383 - 16384 = -1, and high 64 with low 0 is -8192, or about -6.67 after scaling.
    if ((high & 0x40) != 0)
        v -= 16384;
    return static_cast<float> (v) * 0.0008138518f;
}

void applyMidiPad (OrreryPhysicsSubRateParams& block) noexcept
{
    const auto& bytes = block.midiPad;
    const Pair p { fourteenBitPosition (bytes[xHighByte], bytes[xLowByte]), fourteenBitPosition (bytes[yHighByte], bytes[yLowByte]) };
    const Pair v { fourteenBitVelocity (bytes[xvHighByte], bytes[xvLowByte]), fourteenBitVelocity (bytes[yvHighByte], bytes[yvLowByte]) };
    // Previous, current and output position are set together, so that neither the interpolation
    // nor a later release starts from an old place.
    block.previousPosition = block.position = block.outputPosition = p;
    block.padPressed = bytes[padPressedByte] != 0;
    block.previousVelocity = block.velocity = v;
}
} // namespace

// The enable argument is used twice: it is kept in driven and gives "Enable Physics" its initial
// value. Gravity point and launch point start in the middle of the pad at 50, and the strengths
// start at 0, so a fresh object exerts no force.
OrreryPhysics::OrreryPhysics (bool enable, ModulationContext* context, std::int32_t tickCount, const char* objectName)
    : StorableServerObject (objectName, tickCount, context, false), driven (enable)
{
    auto* signedPercent = &GenericDescriptors::percentSignedModulatable();
    auto* position = &ModulatorDescriptors::physicsPosition();
    addParameter (name, "Name", &GenericDescriptors::nameString(), Value::makeText (""), 1);
    addParameter (tiltX, "X Tilt", signedPercent, Value::makeInt (0), 1);
    addParameter (tiltY, "Y Tilt", signedPercent, Value::makeInt (0), 1);
    addParameter (gravityPointX, "Gravity Point X", position, Value::makeInt (50), 1);
    addParameter (gravityPointY, "Gravity Point Y", position, Value::makeInt (50), 1);
    addParameter (inverseGravityStrength, "Inverse Gravity Point Strength", signedPercent, Value::makeInt (0), 1);
    addParameter (gravityContour, "Gravity Contour", &ModulatorDescriptors::gravityContour(), Value::makeInt (0), 1);
    addParameter (friction, "Friction", &GenericDescriptors::percentUnsignedModulatable(), Value::makeInt (0), 1);
    addParameter (reflectionTop, "Edge Reflection Top", signedPercent, Value::makeInt (0), 1);
    addParameter (reflectionBottom, "Edge Reflection Bottom", signedPercent, Value::makeInt (0), 1);
    addParameter (reflectionLeft, "Edge Reflection Left", signedPercent, Value::makeInt (0), 1);
    addParameter (reflectionRight, "Edge Reflection Right", signedPercent, Value::makeInt (0), 1);
    addParameter (removeWalls, "Remove Walls", &GenericDescriptors::boolModulatable(), Value::makeInt (0), 1);
    addParameter (time, "Time", &ModulatorDescriptors::physicsTime(), Value::makeInt (100), 1);
    addParameter (launchX, "Launch Point X", &ModulatorDescriptors::physicsNonModPosition(), Value::makeInt (50), 1);
    addParameter (launchY, "Launch Point Y", &ModulatorDescriptors::physicsNonModPosition(), Value::makeInt (50), 1);
    addParameter (launchDirection, "Launch Direction", &ModulatorDescriptors::physicsDegrees(), Value::makeInt (0), 1);
    addParameter (launchForce, "Launch Force", &GenericDescriptors::percentUnsigned(), Value::makeInt (0), 1);
    addParameter (enablePhysics, "Enable Physics", &GenericDescriptors::boolModulatable(), Value::makeInt (enable ? 1 : 0), 1);
    addParameter (holdPosition, "Hold Position", &GenericDescriptors::boolModulatable(), Value::makeInt (0), 1);
    addParameter (lagTime, "Lag Time", &ModulatorDescriptors::physicsLagTime(), Value::makeInt (0), 1);
}

ModulatorBaseSubRateParams* OrreryPhysics::createSubRateParams (void* storage) { return ModulatorBaseSubRateParams::createIn<OrreryPhysicsSubRateParams> (storage); }
const char* OrreryPhysics::getModulatorTypeName() const { return "Orrery Physics"; }
std::int32_t OrreryPhysics::getKind() const { return 2; }
const std::int32_t* OrreryPhysics::getDatabaseDataTypes() const
{
    // The caller gets a bare pointer without a count, and the list closes with a 0 entry. Static
    // storage keeps the pointer valid after the return.
    static constexpr std::array<std::int32_t, 2> types { ZubiProtocolMessage::SoundDatabase::DATA_TYPE_ORRERY_PHYSICS, 0 };
    return types.data();
}

std::int32_t OrreryPhysics::getFixedCost() const { return 1300; }

std::string OrreryPhysics::getOutputName (std::int32_t outputIndex) const
{
    static constexpr std::array<const char*, 4> names { " X", " Y", " R", " Theta" };
    return outputIndex >= 0 && outputIndex < 4 ? names[static_cast<std::size_t> (outputIndex)] : "";
}

float OrreryPhysics::contourWeight (std::int32_t contour, std::int32_t index) noexcept
{
    // Both indices are clamped, so contour 5 reads row 3 and index 200 reads entry 127.
    return contourTable.rows[static_cast<std::size_t> (std::clamp (contour, 0, 3))][static_cast<std::size_t> (std::clamp (index, 0, 127))];
}

void OrreryPhysics::onLaneTriggered (const ModulationSourceData&, OrreryPhysicsSubRateParams& block, std::int32_t)
{
    // The clock and both frame counters restart together; process compares the clock with the next
    // frame and subtracts the current index from it, so resetting one alone would break the
    // timing.
    block.nextFrame = 1;
    block.frameClock = 0.0f;
    block.frameIndex = 0;
    // Degrees to radians: direction 0 launches toward larger x, 90 toward larger y.
    const auto a = static_cast<float> (launchDirection.getStoredInt()) * 0.017453292f;
    // Full force of 100 gives 0.4 pad units per frame.
    const auto s = static_cast<float> (launchForce.getStoredInt()) * 0.004f;
    block.velocity = { clampSpeed (std::cos (a) * s), clampSpeed (std::sin (a) * s) };
    block.previousPosition = { clampPad (static_cast<float> (launchX.getStoredInt())), clampPad (static_cast<float> (launchY.getStoredInt())) };
    // The current position is already one step ahead, because process interpolates from the
    // previous position to it. A launch from 50 with speed 0.4 along x runs from 50 to 50.4 in the
    // first frame.
    for (std::size_t axis = 0; axis < 2; ++axis)
        block.position[axis] = clampPad (block.previousPosition[axis] + block.velocity[axis]);
    // The lag filter for x and y starts at the launch point in output units, where 50 maps to 0;
    // otherwise the outputs would glide over from the place before the launch.
    block.lagState = { static_cast<double> (block.previousPosition[0] * 0.02f - 1.0f), static_cast<double> (block.previousPosition[1] * 0.02f - 1.0f),
                       0.0, 0.0 };
}

void OrreryPhysics::followGravityPoint (const ModulationSourceData& data, OrreryPhysicsSubRateParams& block) const
{
    // Sets just the reported point; the simulated gravity point stays as stepFrame left it.
    block.outputGravityPoint = { ModulatedValue::laneZero (gravityPointX, data), ModulatedValue::laneZero (gravityPointY, data) };
}

void OrreryPhysics::process (const ModulationSourceData& data, ModulatorBaseSubRateParams& base, const Mask&)
{
    // Leaving before the trigger check freezes the outputs and the trigger rows. The first
    // detection after the pause still compares with the value from before it.
    if (pauser.isPaused())
        return;
    auto& block = static_cast<OrreryPhysicsSubRateParams&> (base);
    // A launch comes before the states below, so the call that detects the trigger already works
    // from the launch point.
    if (getTrigger().detectTrigger (data, block, 0))
        onLaneTriggered (data, block, 0);

    block.physicsEnabled = ModulatedValue::laneZeroInt (enablePhysics, data) != 0;
    block.holdPosition = ModulatedValue::laneZeroInt (holdPosition, data) != 0;

    // A held pad outranks the physics: the output stays at the pad position and the frame clock
    // does not advance.
    if (block.padPressed)
    {
        // Remembered so that the first call after the release can set up the simulation once.
        block.wasPressed = true;
        for (auto& axis : block.outputPosition)
            axis = clampPad (axis);
        followGravityPoint (data, block);
    }
    else if (block.wasPressed)
    {
        // Release: the ball rests at the pad position for this call and keeps the velocity the pad
        // gave it. Starting both ends of the interpolation at one place prevents a jump.
        block.previousPosition = block.position;
        block.previousGravityPoint = block.gravityPoint;
        block.previousVelocity = block.velocity;
        block.wasPressed = false;
        block.previousGravityPoint = { ModulatedValue::laneZero (gravityPointX, data), ModulatedValue::laneZero (gravityPointY, data) };
        // The frame count starts afresh, as after a launch, so the time spent holding the pad is
        // not caught up.
        block.frameIndex = 0;
        block.nextFrame = 1;
        block.frameClock = 0.0f;
        // Without physics or hold there is nothing to keep the ball at the release point, so it
        // goes back to the centre at once.
        if (! block.physicsEnabled && ! block.holdPosition)
            block.centre();
    }
    else if (block.physicsEnabled)
    {
        // A time of 100 advances one frame per call; 50 advances half a frame, so every second
        // call steps and the calls between interpolate.
        block.frameClock += ModulatedValue::laneZero (time, data) * 0.01f;
        // The small tolerance absorbs rounding in the summed clock, which could otherwise end just
        // short of a whole frame and delay the step by a call. One call steps at most one frame.
        if (static_cast<double> (block.frameClock) + 0.001 >= static_cast<double> (block.nextFrame))
            stepFrame (data, block);
        // The fraction of the current frame: clock 3.25 at index 3 gives 0.25, so a move from 40
        // to 44 puts out 41. The output trails the simulation by up to a frame, because both ends
        // must be known.
        const auto f = std::clamp (block.frameClock - static_cast<float> (block.frameIndex), 0.0f, 1.0f);
        for (std::size_t axis = 0; axis < 2; ++axis)
        {
            block.outputPosition[axis] = clampPad (block.previousPosition[axis] + (block.position[axis] - block.previousPosition[axis]) * f);
            block.outputGravityPoint[axis] = block.previousGravityPoint[axis] + (block.gravityPoint[axis] - block.previousGravityPoint[axis]) * f;
        }
    }
    else
    {
        if (! block.holdPosition)
            block.centre();
        followGravityPoint (data, block);
    }
    writeOutputs (data, block);
}

void OrreryPhysics::writeOutputs (const ModulationSourceData& data, OrreryPhysicsSubRateParams& block) const
{
    // Maps 0..100 to -1..1: 0 becomes -1, 50 becomes 0 and 75 becomes 0.5.
    const auto x = block.outputPosition[0] * 0.01f * 2.0f - 1.0f;
    const auto y = block.outputPosition[1] * 0.01f * 2.0f - 1.0f;
    // The radius exceeds 1 in the corners, where it reaches about 1.41.
    const auto r = std::sqrt (x * x + y * y);
    // The angle is folded into 0..1, so places mirrored in the horizontal axis give the same
    // value: straight up and straight down are both 0.5. The exact centre has no direction and is
    // set to 0.
    const auto theta = x == 0.0f && y == 0.0f ? 0.0f : std::fabs (std::atan2 (y, x)) / pi;

    const auto lagMs = std::max (ModulatedValue::laneZero (lagTime, data), 0.0f);
    // A lag of 0 divides to infinity, which turns the coefficient below into exactly 1, so the
    // outputs follow at once. A lag of 1000 gives g = 40 and a coefficient of about 0.006 per
    // call.
    const auto g = std::max (40.0f / (lagMs * 0.001f), 0.0f);
    // expm1 keeps its precision for the tiny exponents of long lags, where 1 - exp would lose
    // digits.
    const auto c = static_cast<double> (-std::expm1 (-g * 0.00015350568f));
    const std::array<float, 4> targets { x, y, r, theta };
    for (std::size_t k = 0; k < 4; ++k)
    {
        auto& state = block.lagState[k];
        // Moves the state by a fixed share of the remaining distance. Double precision keeps very
        // small steps from being lost.
        state += (static_cast<double> (targets[k]) - state) * c;
        const auto value = static_cast<float> (state);
        // One simulation serves the whole block, so the four lanes receive the same value.
        block.outputs[k].value = { value, value, value, value };
        block.outputs[k].companion = {};
    }
}

void OrreryPhysics::stepFrame (const ModulationSourceData& data, OrreryPhysicsSubRateParams& block) const
{
    // The finished frame becomes the start of the next interpolation, so this has to happen before
    // anything below changes position, velocity or gravity point.
    block.previousPosition = block.position;
    block.previousGravityPoint = block.gravityPoint;
    block.previousVelocity = block.velocity;
    ++block.frameIndex;
    ++block.nextFrame;
    // The next place uses the velocity from before friction and forces; these act on the following
    // frame, unless a bounce recomputes the place further down.
    Pair n { block.position[0] + block.velocity[0], block.position[1] + block.velocity[1] };
    auto& v = block.velocity;

    const auto f = ModulatedValue::laneZero (friction, data);
    // Friction grows with the square of the setting: 50 keeps 0.9975 of the speed per frame and
    // 100 keeps 0.99.
    const auto keep = 1.0f - f * f * 0.0001f * 0.01f;
    v[0] *= keep;
    v[1] *= keep;

    // Full tilt of 100 adds 0.00055 to the speed per frame.
    v[0] += ModulatedValue::laneZero (tiltX, data) * 5.5e-6f;
    v[1] += ModulatedValue::laneZero (tiltY, data) * 5.5e-6f;

    const auto s = ModulatedValue::laneZero (inverseGravityStrength, data);
    block.gravityPoint = { ModulatedValue::laneZero (gravityPointX, data), ModulatedValue::laneZero (gravityPointY, data) };
    // Kept with the setting's own sign for readPadState; the line below flips it, so a negative
    // setting attracts and a positive one repels.
    block.gravityStrength = s;
    const auto attraction = -s;
    if (attraction != 0.0f)
    {
        // Points from the ball to the gravity point and is not normalised, so the pull is the
        // contour weight times the distance.
        const Pair d { block.gravityPoint[0] - block.position[0], block.gravityPoint[1] - block.position[1] };
        const auto distance = std::sqrt (d[0] * d[0] + d[1] * d[1]);
        const auto contour = std::min (ModulatedValue::laneZeroInt (gravityContour, data), 3);
        // From corner to corner the distance is about 141.4, which would give index 128; the cap
        // keeps it inside the 128 entries.
        const auto i = std::min (static_cast<std::int32_t> (distance * 0.9078014f), 127);
        // A setting of -100 at weight 0.25 gives 100 * 0.25 * 6.4e-5 = 0.0016, which is then
        // multiplied by the offset on either axis.
        const auto k = attraction * contourWeight (contour, i) * 6.4e-5f;
        // Holds for a repelling point whose weight is 0, as the last contour has at index 0,
        // because -0.0 compares equal to 0. A small fixed push still drives the ball away where
        // the table alone would leave it without force.
        if (attraction < 0.0f && k >= 0.0f)
        {
            v[0] += d[0] * -5.5e-6f;
            v[1] += d[1] * -5.5e-6f;
            block.captureTicks = 0;
        }
        else
        {
            v[0] += k * d[0];
            v[1] += k * d[1];
            // A repelling point cannot capture, so the count starts from 0 when the point attracts
            // again.
            if (attraction < 0.0f)
                block.captureTicks = 0;
            else
            {
                const auto& capture = contourCapture[static_cast<std::size_t> (std::clamp (contour, 0, 3))];
                // Limit 4 corresponds to a distance of about 4.4 pad units; outside it the ball
                // counts as free and the gradual braking begins anew on the next approach.
                if (i >= capture.limit)
                    block.captureTicks = 0;
                else
                {
                    // With limit 4, loss 0.0008 and index 2, the factor starts at 0.00032 + 0.9992
                    // = 0.99952. It falls with the frames spent inside, so a ball circling the
                    // point slowly comes to rest.
                    const auto factor = capture.loss / static_cast<float> (capture.limit + 1) * static_cast<float> (i) + (1.0f - capture.loss)
                                        - static_cast<float> (block.captureTicks) * 6.6666666e-6f;
                    // The cap stops the decline at 0.1 below the starting factor, since 15000 *
                    // 6.6666666e-6 is 0.1.
                    if (block.captureTicks < 15000)
                        ++block.captureTicks;
                    v[0] *= factor;
                    v[1] *= factor;
                    // A positive product means the ball is heading for the point on this axis.
                    if (v[0] * d[0] > 0.0f)
                        v[0] *= capture.damping;
                    if (v[1] * d[1] > 0.0f)
                    {
                        v[0] *= capture.damping;
                        v[1] *= capture.damping;
                    }
                }
            }
        }
    }

    const bool wrap = ModulatedValue::laneZeroInt (removeWalls, data) != 0;
    // Being outside is not enough: the speed must also lead outward, so a ball on its way back is
    // not reflected again. The latch bars a second side event in the frame right after one.
    const bool sideEvent = ((n[0] < 0.0f && v[0] < 0.0f) || (n[0] > 100.0f && v[0] > 0.0f)) && ! block.wallLatch;
    if (sideEvent)
    {
        // Without walls, leaving on the right enters at 0 and leaving on the left enters at 100.
        if (wrap)
            n[0] = n[0] >= 0.0f ? 0.0f : 100.0f;
        else
        {
            v[0] = -v[0];
            // Reflection 0 keeps the speed, -100 stops the ball and 100 doubles its speed, subject
            // to the clamp at the end. The factor applies to both axes, so the angle of the bounce
            // is kept.
            const auto q = 1.0f + (n[0] >= 0.0f ? ModulatedValue::laneZero (reflectionRight, data) : ModulatedValue::laneZero (reflectionLeft, data)) * 0.01f;
            v[0] *= q;
            v[1] *= q;
            // Recomputed from the old position with the reflected speed, so the bounce frame moves
            // away from the wall instead of through it.
            n = { block.position[0] + v[0], block.position[1] + v[1] };
        }
        block.wallLatch = true;
    }
    else
    {
        // Top and bottom are tested just when no side was hit. In a corner the side goes first,
        // the clamp below holds the other axis at the edge, and a later frame can handle it.
        const bool verticalEvent = (n[1] < 0.0f && v[1] < 0.0f) || (n[1] > 100.0f && v[1] > 0.0f);
        if (verticalEvent && wrap)
            n[1] = n[1] >= 0.0f ? 0.0f : 100.0f;
        else if (verticalEvent)
        {
            v[1] = -v[1];
            // y below 0 is the bottom edge, so larger y means up.
            const auto q = 1.0f + (n[1] < 0.0f ? ModulatedValue::laneZero (reflectionBottom, data) : ModulatedValue::laneZero (reflectionTop, data)) * 0.01f;
            block.wallLatch = false;
            v[0] *= q;
            v[1] *= q;
            n = { block.position[0] + v[0], block.position[1] + v[1] };
        }
        else
            block.wallLatch = false;
    }

    // Keeps the invariant that a frame ends inside the pad and within the speed limit, whatever
    // the forces or a reflection above 0 added.
    block.position = { clampPad (n[0]), clampPad (n[1]) };
    v = { clampSpeed (v[0]), clampSpeed (v[1]) };
}

void OrreryPhysics::setPadState (OrreryPhysicsSubRateParams& block, bool pressed, float x, float y, float vx, float vy) noexcept
{
    // The values come from a client over the network: a value that is not finite would never
    // leave the simulation again.
    if (! std::isfinite (x) || ! std::isfinite (y) || ! std::isfinite (vx) || ! std::isfinite (vy))
        return;
    // Set after the check, so a rejected message leaves the pressed state as it was too.
    block.padPressed = pressed;
    // The client sends 0..1 per axis, and 0.25 becomes 25; readPadState converts back the same
    // way.
    const Pair p { std::clamp (x, 0.0f, 1.0f) * 100.0f, std::clamp (y, 0.0f, 1.0f) * 100.0f };
    block.previousPosition = block.position = block.outputPosition = p;
    // The client's velocity is on another scale: 3 becomes about 0.4 pad units per frame, the
    // speed of a launch at full force.
    const Pair v { clampSpeed (vx * 0.13333334f), clampSpeed (vy * 0.13333334f) };
    block.previousVelocity = block.velocity = v;
}

OrreryPhysics::PadState OrreryPhysics::readPadState (const OrreryPhysicsSubRateParams& block) noexcept
{
    PadState state;
    state.physicsEnabled = block.physicsEnabled;
    // Reports the output position, which is interpolated while physics runs, so a display moves
    // smoothly between frames.
    state.positionX = block.outputPosition[0] * 0.01f;
    state.positionY = block.outputPosition[1] * 0.01f;
    state.gravityPointX = block.outputGravityPoint[0] * 0.01f;
    state.gravityPointY = block.outputGravityPoint[1] * 0.01f;
    state.inverseGravityStrength = block.gravityStrength * 0.01f;
    return state;
}

void OrreryPhysics::handleMidiMessage (OrreryPhysicsSubRateParams& block, std::int32_t protocol, std::uint8_t status, std::uint8_t data1,
                                       std::uint8_t data2) noexcept
{
    // Accepts control changes on whichever channel they arrive; the channel bits are masked off.
    if ((status & 0xf0) != 0xb0 || protocol <= midiNone || protocol > midi18To19AndSysEx)
        return;
    const auto& layout = layouts[static_cast<std::size_t> (protocol)];
    const auto role = static_cast<std::size_t> (std::find (layout.begin(), layout.end(), data1) - layout.begin());
    // A controller that is missing from the layout gives the end position 9, which equals the
    // size.
    if (role >= layout.size())
        return;
    // Seven bits per byte keep a combined high and low pair within 0..16383.
    const auto value = static_cast<std::uint8_t> (data2 & 0x7f);

    if (protocol == midi18To19AndSysEx)
    {
        // Two slopes again, so that 0, 64 and 127 land exactly on 0, 50 and 100; 65 gives about
        // 50.8.
        const auto p = value <= 64 ? static_cast<float> (value) * 0.78125f : 100.0f + static_cast<float> (value - 127) * 0.79365087f;
        const auto axis = role == xHigh ? 0u : 1u;
        // Moves one axis and leaves the other where it is, since the two controllers arrive as
        // separate messages.
        block.previousPosition[axis] = block.position[axis] = block.outputPosition[axis] = p;
        block.previousVelocity = block.velocity = Pair {};
        // This layout has no pad controller, so a movement itself counts as a press.
        block.padPressed = true;
        return;
    }

    auto& bytes = block.midiPad;
    switch (role)
    {
        // A new high byte clears the low byte and the velocities, so a sender has to send high
        // before low and position before velocity. An old low byte would otherwise shift the new
        // position.
        case xHigh: bytes[xLowByte] = 0, bytes[xHighByte] = value, bytes[xvLowByte] = bytes[xvHighByte] = bytes[yvLowByte] = bytes[yvHighByte] = 0; break;
        case yHigh: bytes[yLowByte] = 0, bytes[yHighByte] = value, bytes[xvLowByte] = bytes[xvHighByte] = bytes[yvLowByte] = bytes[yvHighByte] = 0; break;
        case xLow: bytes[xLowByte] = value; break;
        case yLow: bytes[yLowByte] = value; break;
        case xVelocityLow: bytes[xvLowByte] = value; break;
        case yVelocityLow: bytes[yvLowByte] = value; break;
        // The same order holds here: a low byte sent ahead of its high byte is lost.
        case xVelocityHigh: bytes[xvLowByte] = 0, bytes[xvHighByte] = value; break;
        case yVelocityHigh: bytes[yvLowByte] = 0, bytes[yvHighByte] = value; break;
        case pad:
        {
            const bool wasDown = bytes[padPressedByte] != 0;
            const bool down = value > 63;
            bytes[padPressedByte] = down ? 1 : 0;
            // A new press starts at rest, so velocities left from an earlier gesture do not act.
            // On release the stored velocities are kept and applied, which throws the ball; they
            // have to arrive before the release.
            if (down && ! wasDown)
                bytes[xvLowByte] = bytes[xvHighByte] = bytes[yvLowByte] = bytes[yvHighByte] = 0;
            // Acts on a change of the pad alone, so repeated messages with the same state do not
            // reset the ball.
            if (down != wasDown)
                applyMidiPad (block);
            return;
        }
        default: return;
    }
    // While the pad is up the bytes are merely collected, so the running simulation is not
    // disturbed; the next press applies them.
    if (bytes[padPressedByte] != 0)
        applyMidiPad (block);
}

void OrreryPhysics::childValueChanged (Object* child, std::int32_t changeType)
{
    StorableServerObject::childValueChanged (child, changeType);
    // Turning physics off asks the owner to centre the sounding pad. A parent that is not an
    // Owner, or no parent, is passed over.
    if (child == &enablePhysics && enablePhysics.getStoredInt() == 0)
        if (auto* owner = dynamic_cast<Owner*> (getParent()))
            owner->centreSoundingPad();
}

void OrreryPhysics::writeToMessage (ZubiProtocolMessage::OrreryPhysics& message)
{
    // Message fields do not follow the parameter names throughout: time goes to the frame rate
    // field, and the launch settings to the cannon fields. readFromMessage has to use the same
    // pairs.
    message.set_name (name.getStoredValue());
    tiltX.writeToFloatParameterMessage (*message.mutable_tilt_x_percent());
    tiltY.writeToFloatParameterMessage (*message.mutable_tilt_y_percent());
    gravityPointX.writeToFloatParameterMessage (*message.mutable_gravity_point_x());
    gravityPointY.writeToFloatParameterMessage (*message.mutable_gravity_point_y());
    inverseGravityStrength.writeToFloatParameterMessage (*message.mutable_inverse_gravity_point_strength_percent());
    friction.writeToFloatParameterMessage (*message.mutable_friction_percent());
    reflectionTop.writeToFloatParameterMessage (*message.mutable_edge_reflection_top_percent());
    removeWalls.writeToBoolParameterMessage (*message.mutable_remove_walls());
    gravityContour.writeToIntParameterMessage (*message.mutable_gravity_point_contour_table());
    reflectionBottom.writeToFloatParameterMessage (*message.mutable_edge_reflection_bottom_percent());
    reflectionLeft.writeToFloatParameterMessage (*message.mutable_edge_reflection_left_percent());
    reflectionRight.writeToFloatParameterMessage (*message.mutable_edge_reflection_right_percent());
    time.writeToFloatParameterMessage (*message.mutable_frame_rate());
    launchX.writeToFloatParameterMessage (*message.mutable_launch_cannon_point_x());
    launchY.writeToFloatParameterMessage (*message.mutable_launch_cannon_point_y());
    launchDirection.writeToFloatParameterMessage (*message.mutable_launch_cannon_direction_degrees());
    launchForce.writeToFloatParameterMessage (*message.mutable_launch_cannon_gunpowder_percent());
    enablePhysics.writeToBoolParameterMessage (*message.mutable_enable_physics());
    getUuidBytes (*message.mutable_copied_from_uuid());
    holdPosition.writeToBoolParameterMessage (*message.mutable_hold_position());
    getTrigger().writeToMessage (*message.mutable_trigger());
    lagTime.writeToFloatParameterMessage (*message.mutable_lag_time_seconds());
}

void OrreryPhysics::readFromMessage (const ZubiProtocolMessage::OrreryPhysics& message)
{
    name.setValue (Value::makeText (message.name()), ChangeType::direct);
    tiltX.readFromFloatParameterMessage (message.tilt_x_percent());
    tiltY.readFromFloatParameterMessage (message.tilt_y_percent());
    gravityPointX.readFromFloatParameterMessage (message.gravity_point_x());
    gravityPointY.readFromFloatParameterMessage (message.gravity_point_y());
    inverseGravityStrength.readFromFloatParameterMessage (message.inverse_gravity_point_strength_percent());
    friction.readFromFloatParameterMessage (message.friction_percent());
    reflectionTop.readFromFloatParameterMessage (message.edge_reflection_top_percent());
    removeWalls.readFromBoolParameterMessage (message.remove_walls());
    gravityContour.readFromIntParameterMessage (message.gravity_point_contour_table());
    reflectionBottom.readFromFloatParameterMessage (message.edge_reflection_bottom_percent());
    reflectionLeft.readFromFloatParameterMessage (message.edge_reflection_left_percent());
    reflectionRight.readFromFloatParameterMessage (message.edge_reflection_right_percent());
    time.readFromFloatParameterMessage (message.frame_rate());
    launchX.readFromFloatParameterMessage (message.launch_cannon_point_x());
    launchY.readFromFloatParameterMessage (message.launch_cannon_point_y());
    launchDirection.readFromFloatParameterMessage (message.launch_cannon_direction_degrees());
    launchForce.readFromFloatParameterMessage (message.launch_cannon_gunpowder_percent());
    enablePhysics.readFromBoolParameterMessage (message.enable_physics());
    setUuid (message.copied_from_uuid());
    holdPosition.readFromBoolParameterMessage (message.hold_position());
    // An absent trigger leaves the present one as it is; reading the default instance instead
    // would switch it on and drop its enable routings.
    if (message.has_trigger())
        getTrigger().readFromMessage (message.trigger());
    lagTime.readFromFloatParameterMessage (message.lag_time_seconds());
}
} // namespace Corvane
