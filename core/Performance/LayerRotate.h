#pragma once

#include "Bank/LayerRotate.pb.h"
#include "Modulation/ModulatorTrigger.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"

#include <array>
#include <atomic>
#include <cstdint>

namespace Corvane
{
/** The performance's layer rotation ("Layer Rotate"): while "Enable" is on, each note-on plays
    only "Layers Per Note" of the enabled instrument tracks, chosen by moving forward, backward
    or back and forth through them, or at random. The rotation starts over when it is enabled,
    when the performance starts sounding, when its reset fires, and after a note that every
    candidate played.

    The rotation state lives in the performance's engine record and is touched on the engine
    thread only, except for the one restart flag that enabling sets. */
class LayerRotate : public StorableServerObject<ZubiProtocolMessage::LayerRotate, ServerObject, 0>
{
public:
    /** The values of "Direction". */
    enum Direction : std::int32_t
    {
        forward = 0,
        backward = 1,
        forwardBackward = 2,
        random = 3
    };

    /** The most candidates: the instrument tracks of a performance. */
    static constexpr std::int32_t maxNumCandidates = 16;
    /** The most layers one note takes. */
    static constexpr std::int32_t maxLayersPerNote = 3;

    /** The instrument-track indices that may take a note, in ascending order. */
    struct Candidates
    {
        /** The indices. */
        std::array<std::int32_t, maxNumCandidates> indices {};
        /** How many there are. */
        std::int32_t count = 0;
    };

    /** The instrument-track indices chosen for one note. */
    struct ChosenLayers
    {
        /** The indices, in the order chosen. */
        std::array<std::int32_t, maxLayersPerNote> indices {};
        /** How many there are. */
        std::int32_t count = 0;
    };

    /** The rows the reset trigger keeps between blocks. */
    struct ResetTriggerRows : ModulatorWithTriggerBaseSubRateParams
    {
    };

    /** The rotation state, kept in the performance's engine record; not stored. */
    struct RotationState
    {
        /** What the reset trigger keeps between blocks. */
        ResetTriggerRows resetTrigger;
        /** The next note starts the rotation over. */
        std::atomic<bool> restart { true };
        /** The direction of the back-and-forth mode. */
        bool goingBackward = false;
        /** The candidate that came first for the previous note. */
        std::int32_t lastFirstLayer = 0;
        /** The state of the random generator of the random mode. */
        std::uint32_t randomState = 0;
    };

    /** What the rotation needs of its performance. The performance implements it. */
    class Owner
    {
    public:
        virtual ~Owner() = default;
        /** The instrument tracks that exist, can sound and are enabled, by their count among
            the instrument tracks, in ascending order. Runs on the engine thread. */
        virtual void collectLayerCandidates (Candidates& candidates) const = 0;
    };

    /** A rotation, off, "Forward", one layer per note, for the performance (not owned; null
        gives no candidates), whose "Reset" trigger finds its source in `context`. */
    explicit LayerRotate (Owner* owner, ModulationContext* context = nullptr, const char* name = "Layer Rotate");

    /** Starts sounding on the engine with the performance's rotation state: the next note
        starts the rotation over, and the reset trigger watches its source in the performance's
        voice lanes. */
    void startOnEngine (RotationState& state, const ModulationSourceData& lanes);
    /** Once per block while the performance sounds: a firing reset trigger starts the rotation
        over at the next note. */
    void pollReset (RotationState& state, const ModulationSourceData& lanes) const;
    /** Stops sounding on the engine. */
    void stopOnEngine();
    /** True between `startOnEngine` and `stopOnEngine`. */
    bool isActiveOnEngine() const noexcept { return activeOnEngine.load(); }

    /** The layers that take the next note, from the performance's candidates. */
    void chooseLayers (ChosenLayers& chosen);
    /** The layers that take the next note among these candidates, moving the rotation state. */
    void chooseLayers (RotationState& state, const Candidates& candidates, ChosenLayers& chosen) const;

    /** Enabling the rotation while it sounds starts it over. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** "Enable", "Direction" and "Layers Per Note" with their routings, and the reset trigger. */
    void writeToMessage (ZubiProtocolMessage::LayerRotate& message) override;
    /** The same back; an absent field reads as its default message (0, off), an absent trigger
        as the default trigger. */
    void readFromMessage (const ZubiProtocolMessage::LayerRotate& message) override;

    /** "Enable". */
    BoolParameter& getEnable() noexcept { return enable; }
    /** "Direction". */
    IntParameter& getDirection() noexcept { return direction; }
    /** "Layers Per Note". */
    IntParameter& getLayersPerNote() noexcept { return layersPerNote; }
    /** "Reset". */
    ModulatorTrigger& getResetTrigger() noexcept { return resetTrigger; }

private:
    Owner* owner;
    BoolParameter enable;
    IntParameter direction;
    IntParameter layersPerNote;
    ModulatorTrigger resetTrigger;
    std::atomic<bool> activeOnEngine { false };
    std::atomic<RotationState*> engineState { nullptr };
};
} // namespace Corvane
