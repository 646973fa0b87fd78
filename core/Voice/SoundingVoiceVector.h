#pragma once

#include "Modulation/ModulationSourceData.h"
#include "Container/LinkedListGroup.h"
#include "Engine/LoadBalancer.h"
#include "Modulation/ModulatorBaseSubRateParams.h"
#include "Voice/Voice.h"

#include <array>
#include <cstddef>
#include <cstdint>
#include <memory>

namespace Corvane
{
class ProgramPatchBase;
class Voice;
class VoiceVariationSettings;
struct VoicePoolServices;

/** Four voices computed together, all of one patch (the owner): the per-lane values the voices
    play with (note, velocity, randoms, gate), the per-lane state of up to 32 voice modulators, the
    voice model's per-vector memory, and the links by which the pool, the owner patch and the
    synthesis threads track it. To modulation sources it is the data of four voice lanes. */
class alignas (64) SoundingVoiceVector : public ModulationSourceData
{
public:
    /** A block reserved at engine start, aligned to 16 (or 64) bytes, and its size. */
    struct ReservedBlock
    {
        void* data = nullptr;  ///< the block, or null when its size is 0
        std::size_t size = 0;  ///< bytes
        std::size_t alignmentUsed = 16; ///< the alignment it was reserved with

        /** Reserves `bytes` raised to a multiple of `alignment`, aligned to it (none for 0). */
        void reserve (std::size_t bytes, std::size_t alignment);
        /** Frees the block. */
        void release() noexcept;
    };

    /** One modulator slot of the lane block. */
    struct ModulatorSlot
    {
        std::int32_t sourceId = -1;  ///< the modulation source, -1 when empty
        float value = 0.0f;          ///< its value
        void* state = nullptr;       ///< its four-lane state in the modulator state area
    };

    /** The per-lane values that modulation sources and voice components read, four lanes wide. */
    struct LaneBlock
    {
        IntLanes note {};               ///< folded note of the lane's voice
        IntLanes secondNote {};         ///< folded second note (duo)
        IntLanes velocity {};           ///< 0..127
        IntLanes releaseVelocity {};    ///< 0..64
        IntLanes legato {};             ///< all ones when the voice started legato
        FloatLanes uniformRandomA {};   ///< 0..1, drawn at prepare
        FloatLanes uniformRandomB {};   ///< 0..1, drawn at prepare
        FloatLanes bipolarRandomA {};   ///< -1..1, drawn at prepare
        FloatLanes bipolarRandomB {};   ///< -1..1, drawn at prepare
        FloatLanes voiceRandom {};      ///< the start record's bipolar random value
        std::array<FloatLanes, 4> gainSets {}; ///< four selectable sets of lane gains
        FloatLanes pitch { 69.0f, 69.0f, 69.0f, 69.0f }; ///< the patch's per-lane pitch value
        ReservedBlock voiceData;        ///< the voice model's per-voice block
        std::array<ModulatorSlot, 32> modulatorSlots {}; ///< the voice modulators in use
    };

    /** The voice model's binding to the vector. */
    struct VoiceModelBinding
    {
        std::int32_t modelIndex = -1;  ///< the model's index in the manager, -1 for none
        void* state = nullptr;         ///< the model's state object for this vector, or null
        std::int32_t hasState = 0;     ///< 1 once a state was created
        std::int32_t counter = 0;      ///< the change stamp the state last saw
        ReservedBlock block;           ///< the third reserved block
    };

    /** The vector's voice-model memory, pressure smoothing, owner and generators. */
    struct VectorState
    {
        SoundingVoiceVector* self = nullptr;   ///< the vector itself
        std::int32_t changeStamp = 0;          ///< stamp of the last change of its voices
        void* voiceModelObject = nullptr;      ///< optional per-vector object of the voice model
        ReservedBlock vectorData;              ///< the voice model's per-vector block
        VoiceModelBinding binding;             ///< the voice model's binding
        FloatLanes pressureCurrent {};         ///< per-lane poly pressure target
        FloatLanes pressureCoefficient { 1.0f, 1.0f, 1.0f, 1.0f }; ///< per-lane smoothing coefficient
        std::array<double, 4> pressureSmoothed {}; ///< smoothed per-lane poly pressure
        ProgramPatchBase* owner = nullptr;     ///< the patch whose voices it holds; null when free
        std::int32_t sharedSeed = 0;           ///< the shared generator's state
    };

    /** Lanes of a vector. */
    static constexpr std::int32_t numLanes = 4;
    /** The modulator positions a vector keeps state for. */
    static constexpr std::int32_t numModulatorSlots = 32;

    /** The key of a lane that no voice has played since the vector was cleared. */
    static constexpr float unsetKey = 69.0f;

    /** What the vector keeps per lane for the pan output and the voice model: written from the
        start record when the lane's voice is prepared or re-pitched, flagged while it sounds. */
    struct Lane
    {
        float key = unsetKey;      ///< the key the lane plays, with its chord offset
        float noteGain = 0.0f;     ///< the note-on gain of the lane's voice
        float randomPan = 0.0f;    ///< the random pan value, -1..+1
        float spreadAmount = 0.0f; ///< the unison spread offset of the lane's pan
        std::uint32_t flags = 0;   ///< lane flags (bit 0: sounding, bit 1: fresh)
    };

    /** The state of the voice modulator at one list position. */
    struct ModulatorRecord
    {
        /** The modulator type the block was built for; -1 before any. */
        std::int32_t type = -1;
        /** The block, or null. */
        ModulatorBaseSubRateParams* block = nullptr;
        /** Where the block is built. */
        void* storage = nullptr;
        /** Where the block of a modulator that needs large storage is built. */
        void* largeStorage = nullptr;
    };

    /** The lane flag of a lane whose voice sounds. */
    static constexpr std::uint32_t laneSounding = 1;
    /** The lane flag of a lane whose voice started in this tick. */
    static constexpr std::uint32_t laneFresh = 2;

    /** A vector at `index` of the pool: its four voices have the indexes 4 x index + lane; the
        defaults set, the generators seeded. */
    explicit SoundingVoiceVector (std::int32_t index = 0, const VoicePoolServices* system = nullptr);

    /** Frees the four voices and the reserved blocks. */
    ~SoundingVoiceVector() override;

    SoundingVoiceVector (const SoundingVoiceVector&) = delete;
    SoundingVoiceVector& operator= (const SoundingVoiceVector&) = delete;

    /** This vector. */
    const SoundingVoiceVector* getVoiceVector() const override { return this; }
    /** The vector's voice record: the lanes' legato marks and the vector-envelope outputs. */
    const ModulationVoiceData* getVoiceData() const override { return &modulationVoiceData; }
    /** The performance of the track that plays the owner patch (one set with `setPerformance`
        comes first); null while the vector holds no voices. */
    Performance* getPerformance() const override;
    /** Sets the performance whose voices the vector holds. */
    void setPerformance (Performance* owner) noexcept { performance = owner; }
    /** The channel values of the track that plays the owner patch, or null. */
    const ChannelValues* getChannelValues() const override;
    /** The X and Y position controllers (16 and 17) of the voices' channel, 0..127 with 64 at the
        centre: the owner track's channel values, or the centre without them. */
    std::array<std::int32_t, 2> getPositionControllers() const;
    /** The track that plays the owner patch, or null. */
    Track* getOwningTrack() const override;
    /** The sounding voices of the owner's program, as the track's channel values count them. */
    std::int32_t getProgramVoiceCount() const override;
    /** The voices of the owner patch in its timbre. */
    std::int32_t getPatchVoiceCount() const override;

    //==============================================================================
    /** Reserves the voice model's per-vector block (the manager's largest size, to 16 bytes). */
    void allocateVoiceModelMemory();
    /** Seeds the four lane generators: `first`, then each next = NOT (previous x 5), so c,
        -5c - 1, 25c + 4, -125c - 21. */
    void seedLanes (std::uint32_t first) noexcept;
    /** Records the current stamp as the vector's last change. */
    void markChanged() noexcept;
    /** The lanes whose voice is in use. */
    std::int32_t countVoicesInUse() const noexcept;
    /** The gains of the set the owner's track selected (0..3), or four times 1 (4 = none). */
    FloatLanes selectedGains (std::int32_t gainSet) const noexcept;
    /** A lane's pressure jumps to its poly pressure, coefficient 1. */
    void startPressure (std::int32_t lane) noexcept;
    /** One sub-rate step of the per-lane pressure smoothing, while any gate is on. */
    void updatePressure() noexcept;
    /** The voice engine's block of the vector, on its synthesis thread before the owner's model
        renders the lanes: the lanes' poly pressure moves on. */
    void render() noexcept { updatePressure(); }
    /** The poly pressure of a lane: the owner track's value for the note of the lane's voice's
        cluster; 0 while the lane's gate is off. */
    float lanePressure (std::int32_t lane) const noexcept;
    /** The four lanes' poly pressure. */
    FloatLanes pressures() const noexcept;
    /** Copies every lane-block entry of a lane of another vector into a lane of this one and marks
        it active; the modulator states and, through the owner's voice model, the model's
        per-vector object and state object copy their lane too (both vectors of one model). */
    void copyLane (std::int32_t targetLane, const SoundingVoiceVector& source, std::int32_t sourceLane) noexcept;
    /** Clears the lane block (pitch 69, modulator slots empty), the lanes' keys, the active flags
        and the voice model's optional objects, when the last voice of the vector ends. */
    void resetLanes() noexcept;

    /** The pool voice of a lane (0..3). */
    Voice& getPoolVoice (std::int32_t lane) const noexcept { return *voices[static_cast<std::size_t> (lane & 3)]; }
    /** The owner patch, or null. */
    ProgramPatchBase* getOwner() const noexcept { return vectorState.owner; }
    /** The vector's position in the pool's array. */
    std::int32_t getIndex() const noexcept { return index; }
    /** The synthesis thread the vector is assigned to, -1 when none. */
    std::int32_t getThread() const noexcept { return threadNode.threadIndex; }
    /** The vector's cost in cycles. */
    std::int32_t getCost() const noexcept { return threadNode.cost; }
    /** Whether any lane is marked active. */
    bool isActive() const noexcept { return (activeLanes[0] | activeLanes[1] | activeLanes[2] | activeLanes[3]) != 0; }
    /** The vector whose thread node this is. */
    static SoundingVoiceVector& fromThreadNode (LoadBalancer::VectorNode& node) noexcept { return *static_cast<ThreadNode&> (node).vector; }

    /** Note numbers of the lanes. */
    IntLanes getNoteNumbers() const override { return laneBlock.note; }
    /** Note-on velocities of the lanes. */
    IntLanes getNoteOnVelocities() const override { return laneBlock.velocity; }
    /** Release velocities of the lanes. */
    IntLanes getReleaseVelocities() const override { return laneBlock.releaseVelocity; }
    /** The keys the lanes play, each with its chord offset; `unsetKey` in a lane never played. */
    FloatLanes getFloatNoteNumbers() const override { return { lanes[0].key, lanes[1].key, lanes[2].key, lanes[3].key }; }
    /** The smoothed poly pressure of the lanes. */
    FloatLanes getPolyAftertouch() const override;
    /** The patch whose voices the vector holds (its owner); null while it holds none. */
    ProgramPatchBase* getProgramPatch() const override { return vectorState.owner; }
    /** The "Voice Variation" settings of the vector's patch; null without a patch or settings. */
    VoiceVariationSettings* getPatchContext() const noexcept;
    /** The patch's variation amounts (lane 0, 0..1); all 0 when `getPatchContext` answers null. */
    VoiceVariationValues getVoiceVariation() const override;
    /** The macro values of the owner's program, or null without an owner. */
    const MacroModifierValues* getMacroModifierValues() const override;
    /** All ones in the lanes whose voice is released (its note ended and no pedal holds it). */
    IntLanes getReleasedLanes() const override;

    //==============================================================================
    /** The vector-level services of the system root, or null. */
    const VoicePoolServices* system = nullptr;
    /** Position in the pool's vector array. */
    std::int32_t index = 0;
    /** Per lane: all ones from the start of the lane's voice until it is stolen or ended. */
    IntLanes gate {};
    /** The per-lane values. */
    LaneBlock laneBlock;
    /** The voice-model memory, smoothing, owner and shared generator. */
    VectorState vectorState;
    /** The four voices, lane 0 to 3. */
    std::array<Voice*, 4> voices {};
    /** The pool's free-vector list or the owner patch's per-thread list. */
    LinkedListNode<SoundingVoiceVector> listNode;
    /** The owner patch's open-vector list. */
    LinkedListNode<SoundingVoiceVector> openNode;
    /** The balancer's node of a vector, knowing its vector. */
    struct ThreadNode : LoadBalancer::VectorNode
    {
        SoundingVoiceVector* vector = nullptr; ///< the vector that embeds the node
    };
    /** The synthesis thread's vector list (thread index and cost live here). */
    ThreadNode threadNode;

    //==============================================================================
    /** The voice of a lane (0..3). */
    Voice& getVoice (std::int32_t lane) noexcept { return *voices[static_cast<std::size_t> (lane & 3)]; }
    /** The voice of a lane (0..3). */
    const Voice& getVoice (std::int32_t lane) const noexcept { return *voices[static_cast<std::size_t> (lane & 3)]; }
    /** The modulator state of a list position (0..31). */
    ModulatorRecord& getModulatorRecord (std::int32_t position) noexcept { return modulatorRecords[static_cast<std::size_t> (position & 31)]; }
    /** The modulator state of a list position (0..31). */
    const ModulatorRecord& getModulatorRecord (std::int32_t position) const noexcept
    {
        return modulatorRecords[static_cast<std::size_t> (position & 31)];
    }

    /** All ones in a lane whose voice model marked it active, zero elsewhere. */
    const IntLanes& getActiveLanes() const noexcept { return activeLanes; }
    /** Marks a lane active or not. */
    void setLaneActive (std::int32_t lane, bool active) noexcept { activeLanes[static_cast<std::size_t> (lane & 3)] = active ? -1 : 0; }

    /** The next vector of the owner's chain, or null. */
    SoundingVoiceVector* getNextInChain() const noexcept { return nextInChain; }
    /** Links the next vector of the owner's chain (null: the last). */
    void setNextInChain (SoundingVoiceVector* nextVector) noexcept { nextInChain = nextVector; }

    /** The number of lanes whose voice sounds. */
    std::int32_t countUsedLanes() const noexcept
    {
        std::int32_t count = 0;
        for (const auto& lane : lanes)
            count += (lane.flags & laneSounding) != 0 ? 1 : 0;
        return count;
    }

    /** The lanes. */
    std::array<Lane, numLanes> lanes {};
    /** The voice record the modulation sources read: legato marks and vector-envelope outputs
        (rows X+, X-, Y+, Y-, a lane each), written as the voices start and the runs tick. */
    ModulationVoiceData modulationVoiceData;
    /** The vector envelope's corner volumes X+, X-, Y+, Y-, a lane each. */
    std::array<std::array<float, 4>, 4> vectorEGCornerVolumes {};
    /** The four lane generators: s0 = time stamp counter + (address >> 3), then each next = NOT (previous x 5). */
    std::array<std::uint32_t, numLanes> laneSeeds {};
    /** Whether its owner's voice check found a voice of it sounding in this tick. */
    bool touched = false;

private:
    const ModulationSourceData* getTrackChannelData() const;

    Performance* performance = nullptr;
    std::unique_ptr<ModulatorBaseSubRateParams::Storage[]> modulatorStorage;
    // Step generators' blocks apart, so that the small blocks stay dense.
    std::unique_ptr<ModulatorBaseSubRateParams::LargeStorage[]> largeModulatorStorage;
    std::array<ModulatorRecord, numModulatorSlots> modulatorRecords {};
    IntLanes activeLanes {};
    SoundingVoiceVector* nextInChain = nullptr;
};
} // namespace Corvane
