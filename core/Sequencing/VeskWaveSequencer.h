#pragma once

#include "Pool/PoolObject.h"
#include "SampleBank/SampleBankManager.h"
#include "Sequencing/WaveSequencerBase.h"

#include <cstdint>

namespace Corvane
{
class Voice;
class VeskLane;
struct SamplePlayRecord;

/** The wave sequencer of a wave-sequence velocity zone: lanes Sample, Pitch, Shape, Gate, Step
    Seq and Volume, at most one of each, and the operations that reach its Sample lane's steps.
    It forgets its steps' multisamples when a bank is about to go and looks them up again after. */
class VeskWaveSequencer : public WaveSequencerBase, public SampleBankManager::Listener
{
public:
    /** A sequencer named and numbered as its zone, with its six lanes. */
    VeskWaveSequencer (const char* name, std::int32_t index);
    /** Stops listening to the bank manager; its steps give their start caches back as they go. */
    ~VeskWaveSequencer() override;

    /** Takes a block from `pool` for a new note in performance slot `slot`, run by this
        sequencer and waiting for its voices (`noteAssigned`); `sync` as for `assignNote`. Every
        note of a wave-sequence zone takes its block through this. */
    WaveSequencerSubRateParams& takeNoteBlock (WaveSequencerStatePool& pool, std::int32_t slot, const MidiSyncManager* sync = nullptr);

    /** Fills the voice's play record from the Sample lane, then starts the Volume, Shape and Gate
        lanes for it; the voice's note must have a block. */
    void prepareVoice (const Voice& voice, SamplePlayRecord& record);

    /** Every step of the Sample lane takes its start caches for `owner`. */
    void registerSampleStarts (PoolObject::LoadStatusListener* owner);
    /** Every step forgets its multisample and looks it up again. */
    void refreshSamples();
    /** Every step gives its start caches back, with its own offset and direction. */
    void releaseSampleStarts (bool immediate);
    /** Every step forgets its multisample and gives its start caches back at once. */
    void forgetSamples();
    /** True when a step's multisample lives in a streamed bank. */
    bool hasStreamedSamples() const;
    /** True when a step has a reverse sample. */
    bool hasReverseSamples() const;

    /** Listens to `manager` from now on (none: to nothing). */
    void listenTo (SampleBankManager* manager);
    /** Before a bank goes: the steps forget their multisamples. */
    void sampleBankWillBeRemoved (SampleBankManager&, const Uuid& bankUuid) override;
    /** After a bank went: the steps look their multisamples up again. */
    void sampleBankRemoved (SampleBankManager&, const Uuid& bankUuid) override;

    /** The Sample lane, or none. */
    VeskLane* getSampleLane() const;

private:
    template <typename Visit>
    void forEachStep (Visit&& visit) const;

    SampleBankManager* bankManager = nullptr;
};
} // namespace Corvane
