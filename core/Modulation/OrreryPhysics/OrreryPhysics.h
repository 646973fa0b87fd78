#pragma once

#include "Library/DatabaseObject.h"
#include "Modulation/ModulatorWithTriggerBase.h"
#include "Modulation/OrreryPhysics/OrreryPhysicsSubRateParams.h"
#include "Object/SubratePauser.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Parameter/ParameterBaseWithValue.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/Modulator/OrreryPhysics/OrreryPhysics.pb.h"

#include <array>
#include <string>

namespace Corvane
{
/** The physics pad of a performance: a ball on a 100 × 100 pad under tilt, friction, walls and an
    attracting or repelling gravity point. It is launched by its trigger, grabbed and thrown on the
    product's pad or by MIDI control changes, and its position is a modulation source with the
    outputs X, Y, R and Theta. The simulation runs one frame at most per sub-rate tick. */
class OrreryPhysics
    : public StorableServerObject<ZubiProtocolMessage::OrreryPhysics, DatabaseObject<ModulatorWithTriggerBase<OrreryPhysicsSubRateParams>>, 0>
{
public:
    /** The MIDI controller layouts, in the order of the "Orrery Physics MIDI Protocol" choices. */
    enum MidiProtocol : std::int32_t
    {
        midiNone = 0,
        midi18To20And105To110,
        midi18To20And114To119,
        midi102To110,
        midi111To119,
        midi18To19AndSysEx
    };

    /** What the pad asks of the performance that owns it (its parent). */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        /** Queued to the engine: centres the ball of the current slot while the owner sounds. */
        virtual void centreSoundingPad() = 0;
    };

    /** The pad; "Enable Physics" starts as `enablePhysics` (whether the product has the pad). The
        trigger's source resolves in `context`; one evaluation stands for `tickCount` ticks. */
    explicit OrreryPhysics (bool enablePhysics, ModulationContext* context = nullptr, std::int32_t tickCount = 1,
                            const char* name = "Orrery Physics");

    /** The default of "Enable Physics" given at construction. */
    bool isDriven() const noexcept { return driven; }

    /** A block with the ball in the centre. */
    ModulatorBaseSubRateParams* createSubRateParams (void* storage) override;
    /** "Orrery Physics". */
    const char* getModulatorTypeName() const override;
    /** 2 (the LFO kind). */
    std::int32_t getKind() const override;
    /** {18 (the physics pad's data type), 0}. */
    const std::int32_t* getDatabaseDataTypes() const override;
    /** " X", " Y", " R", " Theta". */
    std::string getOutputName (std::int32_t outputIndex) const override;
    /** 1300. */
    std::int32_t getFixedCost() const override;
    /** One sub-rate tick; nothing while paused. */
    void process (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, const Mask& mask) override;
    /** The launch from the stored launch point, direction and force. */
    void onLaneTriggered (const ModulationSourceData& data, OrreryPhysicsSubRateParams& block, std::int32_t lane) override;

    /** One physics frame. */
    void stepFrame (const ModulationSourceData& data, OrreryPhysicsSubRateParams& block) const;
    /** The product's pad: positions 0..1 and velocities; a call with a value that is not finite
        changes nothing, positions are clamped to 0..1 and velocities to the frame limit. */
    static void setPadState (OrreryPhysicsSubRateParams& block, bool pressed, float x, float y, float vx, float vy) noexcept;
    /** What the product's pad shows of a slot's pad. */
    struct PadState
    {
        bool physicsEnabled = false;        ///< "Enable Physics" as read by the last tick
        float positionX = 0.0f;             ///< the ball, 0..1
        float positionY = 0.0f;             ///< the ball, 0..1
        float gravityPointX = 0.0f;         ///< the gravity point, 0..1
        float gravityPointY = 0.0f;         ///< the gravity point, 0..1
        float inverseGravityStrength = 0.0f; ///< as read by the last frame, -1..1
    };
    /** The block's pad as the product's pad shows it: the output position, the output gravity
        point and the strength each x 0.01. */
    static PadState readPadState (const OrreryPhysicsSubRateParams& block) noexcept;
    /** One MIDI message (control changes only) in the given controller layout. */
    static void handleMidiMessage (OrreryPhysicsSubRateParams& block, std::int32_t protocol, std::uint8_t status, std::uint8_t data1,
                                   std::uint8_t data2) noexcept;
    /** The output gravity point follows the modulated "Gravity Point X" and "Y". */
    void followGravityPoint (const ModulationSourceData& data, OrreryPhysicsSubRateParams& block) const;

    /** Pauses the engine side around edits the engine could see. */
    void runWithEngineSafety (const std::function<void()>& function) override { pauser.runWithEngineSafety (function); }
    /** True while paused, else the parent's answer. */
    bool canApplyDirectly() const override { return pauser.canApplyDirectly(); }
    /** The pad's pauser. */
    SubratePauser<OrreryPhysics>& getPauser() noexcept { return pauser; }

    /** Writes every setting, the copied-from identity, the trigger and the lag time. */
    void writeToMessage (ZubiProtocolMessage::OrreryPhysics& message) override;
    /** Reads every setting; an absent field reads as its default instance. */
    void readFromMessage (const ZubiProtocolMessage::OrreryPhysics& message) override;
    /** "Enable Physics" switched off centres the sounding ball at once, through the owner. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** The largest speed on either axis, in pad units per frame. */
    static constexpr float maxSpeed = 16.0f / 3.0f;

    /** "X Tilt". */
    IntParameter& getTiltX() noexcept { return tiltX; }
    /** "Y Tilt". */
    IntParameter& getTiltY() noexcept { return tiltY; }
    /** "Gravity Point X". */
    IntParameter& getGravityPointX() noexcept { return gravityPointX; }
    /** "Gravity Point Y". */
    IntParameter& getGravityPointY() noexcept { return gravityPointY; }
    /** "Inverse Gravity Point Strength". */
    IntParameter& getInverseGravityStrength() noexcept { return inverseGravityStrength; }
    /** "Gravity Contour". */
    IntParameter& getGravityContour() noexcept { return gravityContour; }
    /** "Friction". */
    IntParameter& getFriction() noexcept { return friction; }
    /** "Edge Reflection Top". */
    IntParameter& getEdgeReflectionTop() noexcept { return reflectionTop; }
    /** "Edge Reflection Bottom". */
    IntParameter& getEdgeReflectionBottom() noexcept { return reflectionBottom; }
    /** "Edge Reflection Left". */
    IntParameter& getEdgeReflectionLeft() noexcept { return reflectionLeft; }
    /** "Edge Reflection Right". */
    IntParameter& getEdgeReflectionRight() noexcept { return reflectionRight; }
    /** "Remove Walls". */
    BoolParameter& getRemoveWalls() noexcept { return removeWalls; }
    /** "Time". */
    IntParameter& getTime() noexcept { return time; }
    /** "Launch Point X". */
    IntParameter& getLaunchPointX() noexcept { return launchX; }
    /** "Launch Point Y". */
    IntParameter& getLaunchPointY() noexcept { return launchY; }
    /** "Launch Direction". */
    IntParameter& getLaunchDirection() noexcept { return launchDirection; }
    /** "Launch Force". */
    IntParameter& getLaunchForce() noexcept { return launchForce; }
    /** "Enable Physics". */
    BoolParameter& getEnablePhysics() noexcept { return enablePhysics; }
    /** "Hold Position". */
    BoolParameter& getHoldPosition() noexcept { return holdPosition; }
    /** "Lag Time". */
    IntParameter& getLagTime() noexcept { return lagTime; }

    /** The gravity weight of a contour (0..3) at a distance index (0..127). */
    static float contourWeight (std::int32_t contour, std::int32_t index) noexcept;

private:
    void writeOutputs (const ModulationSourceData& data, OrreryPhysicsSubRateParams& block) const;

    const bool driven;
    ParameterBaseWithValue<std::string> name;
    IntParameter tiltX, tiltY, gravityPointX, gravityPointY, inverseGravityStrength, gravityContour, friction;
    IntParameter reflectionTop, reflectionBottom, reflectionLeft, reflectionRight;
    BoolParameter removeWalls;
    IntParameter time, launchX, launchY, launchDirection, launchForce;
    BoolParameter enablePhysics, holdPosition;
    IntParameter lagTime;
    SubratePauser<OrreryPhysics> pauser { *this };
};
} // namespace Corvane
