#pragma once

#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Pool/PoolObject.h"
#include "SampleBank/MultiSampleSet.h"
#include "Storage/StorableServerObject.h"
#include "Voice/PcmOsc/PcmOscInitOverrides.h"
#include "Voice/PcmOsc/PcmVoiceState.h"

#include "SubRate/Components/PcmOsc/PcmOsc.pb.h"

#include <cstdint>

namespace Corvane
{
class DynamicMultiSampleSetVelocityZone;
class EditTransactionFifo;
class MultiSampleBase;
class MultiSampleKeyZoneBase;
class SampleBase;
class Voice;
class StreamingManager;
class WaveSequenceVelocityZone;
class WaveSequencerStatePool;
class WaveSequencerSubRateParams;

/** The sample-playback oscillator of a patch. On the object side it owns the "MultiSample Set"
    it plays, a "Frequency Offset" and the "Use Alternate Offset" switch. On the engine side it
    starts a sample for each voice lane: the key zone that plays the key, the increment from the
    pitch, the start offset, the first frames from the start cache, a stream for the rest and the
    channel gains. It prepares the lane's playback state; the voice engine renders it. */
class PcmOsc : public StorableServerObject<ZubiProtocolMessage::PcmOsc, ServerObject, 1>
{
public:
    /** What the voice of one lane supplies for an engine operation. */
    struct Lane
    {
        /** The lane 0..3 in the voice vector. */
        std::int32_t index = 0;
        /** The engine's period count now. */
        std::int32_t periodCount = 0;
        /** This voice's (modulated) "Use Alternate Offset". */
        bool useAlternateOffset = false;
        /** This voice's (modulated) "Frequency Offset" in tenths of a hertz. */
        std::int32_t frequencyOffset = 0;
        /** Streams the rest of samples longer than their start cache (null: none). */
        StreamingManager* streaming = nullptr;
        /** The engine's edit queue, where start-cache uses are taken and given back (null: none). */
        EditTransactionFifo* editQueue = nullptr;
        /** Who holds the start-cache uses. */
        void* cacheUser = nullptr;
        /** The lane's voice, which a wave sequence joins to its note; null for plain notes. */
        Voice* voice = nullptr;
        /** The voice's wave-sequencer state block, or null. */
        WaveSequencerSubRateParams* waveSequencerBlock = nullptr;
        /** The pool the block goes back to. */
        WaveSequencerStatePool* waveSequencerPool = nullptr;
        /** The performance slot of the patch's track list. */
        std::int32_t performanceSlot = 0;
    };

    /** An oscillator with an empty set, offset 0 and the switch off. */
    explicit PcmOsc (const char* name = "Oscillator");
    /** Detaches the children before they die. */
    ~PcmOsc() override;

    /** Writes the set, the offset and the switch. */
    void writeToMessage (ZubiProtocolMessage::PcmOsc& message) override;
    /** Reads them; a missing part reads as its default. */
    void readFromMessage (const ZubiProtocolMessage::PcmOsc& message) override;

    /** Makes the zones ready (precaches their starts) unless active already. */
    virtual void activate (PoolObject::LoadStatusListener* tracker, bool force);
    /** Gives the zones' start caches back when active. */
    virtual void deactivate();
    /** The zones let go of their multisamples before a bank goes. */
    virtual void detachSampleData() { multiSampleSet.detachSampleData(); }
    /** The zones find their multisamples again once the bank has gone. */
    virtual void reattachSampleData() { multiSampleSet.reattachSampleData(); }
    /** The zone slot at the lane's zone index, or null. */
    virtual DynamicMultiSampleSetVelocityZone* zoneForLane (const PcmVoiceState& state, std::int32_t lane);

    /** Starts the lane's note from its zone; true when a multisample zone started its sample. A
        wave-sequence zone joins the voice to its note and starts the sequence's first step; it
        answers false, since the sequence, not the oscillator, plays the note on. */
    bool startNote (const Lane& lane, PcmVoiceState& state, float key, float level);
    /** A wave-sequence step replaces the lane's sample; true when the step's sample started. */
    bool startStep (const Lane& lane, PcmVoiceState& state, float key, const PcmOscInitOverrides& step);
    /** Recomputes the lane's gains for a step's level. */
    void updateStepLevel (const Lane& lane, PcmVoiceState& state, float key, MultiSampleBase* multiSample, float level);
    /** The core of the starts; false when nothing can play (the lane is then left idle). */
    bool startSample (const Lane& lane, PcmVoiceState& state, float key, float level, MultiSampleBase* multiSample,
                      MultiSampleSetVelocityZoneBase& zone, const PcmOscInitOverrides* step);
    /** Recomputes the lane's increment from its pitch (always when forced) and frequency offset. */
    void updateIncrement (const Lane& lane, PcmVoiceState& state, bool force) const;
    /** Reports the lane's play position (frames from its start) to its stream; false when a
        one-shot sample has played to its end or a failed stream has nothing more. */
    bool advance (const Lane& lane, PcmVoiceState& state, std::int64_t position);
    /** `advance` for the four lanes; the mask of those that keep playing. */
    std::uint32_t advanceVector (const Lane& lane, PcmVoiceState& state, const std::array<std::int64_t, 4>& positions);
    /** Whether a one-shot lane has reached its end. */
    static bool hasEnded (const PcmVoiceState& state, std::int64_t position, std::int32_t lane) noexcept;
    /** Gives back the lane's start cache and stream. */
    void releaseLane (const Lane& lane, PcmVoiceState& state);
    /** Clears the lane's pointers; answers the lane. */
    static std::int32_t resetLane (PcmVoiceState& state, std::int32_t lane) noexcept;
    /** Clears the lane and, when the voice joined its note's wave-sequencer block, gives the
        block back. */
    void stopLane (const Lane& lane, PcmVoiceState& state);

    /** The key zone of a multisample holding the key, or null. */
    static MultiSampleKeyZoneBase* findKeyZone (MultiSampleBase& multiSample, std::int32_t key);

    /** "MultiSample Set". */
    MultiSampleSet& getMultiSampleSet() noexcept { return multiSampleSet; }
    /** "Frequency Offset", tenths of a hertz. */
    IntParameter& getFrequencyOffset() noexcept { return frequencyOffset; }
    /** "Use Alternate Offset". */
    BoolParameter& getUseAlternateOffset() noexcept { return useAlternateOffset; }
    /** Whether the zones were activated. */
    bool isActive() const noexcept { return active; }

private:
    static void computeGains (PcmVoiceState& state, std::int32_t lane, float level, const MultiSampleSetVelocityZoneBase& zone,
                              MultiSampleKeyZoneBase& keyZone, SampleBase& sample, std::int32_t velocity, std::int32_t stepChannel);
    static void correctGains (PcmVoiceState& state, std::int32_t lane, const SampleBase& sample);
    static void clearLane (PcmVoiceState& state, std::int32_t lane) noexcept;
    void startWaveSequence (const Lane& lane, PcmVoiceState& state, float key, float level, WaveSequenceVelocityZone& zone);
    void cancelStream (const Lane& lane, PcmVoiceState& state) noexcept;

    MultiSampleSet multiSampleSet { "MultiSample Set" };
    IntParameter frequencyOffset;
    BoolParameter useAlternateOffset;
    bool active = false;
};
} // namespace Corvane
