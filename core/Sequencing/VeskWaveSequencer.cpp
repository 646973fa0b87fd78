/*
 * Builds a sequencer of six lanes and does two kinds of work with it. For a note, takeNoteBlock
 * hands out a block that waits for its voices, and prepareVoice later finds that block through the
 * voice and lets the lanes set the start values. For sample upkeep, forEachStep walks the Sample
 * lane and calls one step operation on each step. The bank callbacks use the same walk.
 */
#include "Sequencing/VeskWaveSequencer.h"

#include "Engine/WaveSequencerStatePool.h"
#include "Sequencing/DynamicRhythmicStepGeneratorLane.h"
#include "Sequencing/VeskLane.h"
#include "Voice/Voice.h"

namespace Corvane
{
VeskWaveSequencer::VeskWaveSequencer (const char* objectName, std::int32_t index) : WaveSequencerBase (objectName, index)
{
    namespace T = RhythmicStepGeneratorLaneType;
    auto& lanes = getValueLanes();
    // The limits are set before the second loop adds the lanes, one of each type.
    for (auto type : { T::sample, T::pitch, T::stepSeq, T::volume, T::gate, T::shape })
        lanes.setMaxLanesOfType (type, 1);
    lanes.setPriorities (priorityTableA);
    for (auto type : { T::sample, T::pitch, T::shape, T::gate, T::stepSeq, T::volume })
        addLaneOfType (type);
}

VeskWaveSequencer::~VeskWaveSequencer()
{
    // The manager holds a pointer to this listener, so it must be taken off the list before the
    // object is gone.
    listenTo (nullptr);
}

WaveSequencerSubRateParams& VeskWaveSequencer::takeNoteBlock (WaveSequencerStatePool& pool, std::int32_t slot, const MidiSyncManager* sync)
{
    auto& block = pool.acquire (slot, this);
    // Sets the reused block up for this note and leaves it in the noteAssigned state, the only
    // state in which joinVoice accepts a voice.
    assignNote (block, slot, sync);
    return block;
}

VeskLane* VeskWaveSequencer::getSampleLane() const
{
    return dynamic_cast<VeskLane*> (findLaneOfType (RhythmicStepGeneratorLaneType::sample));
}

template <typename Visit>
void VeskWaveSequencer::forEachStep (Visit&& visit) const
{
    // Without a Sample lane nothing is visited, so the queries below answer false and the other
    // operations do nothing.
    if (auto* lane = getSampleLane())
    {
        auto& steps = lane->getStepList();
        for (std::int32_t i = 0; i < steps.getNumChildren(); ++i)
            if (auto* step = steps.getStep (i))
                visit (*step);
    }
}

void VeskWaveSequencer::prepareVoice (const Voice& voice, SamplePlayRecord& record)
{
    // A voice without a block leaves the record untouched and starts no lane.
    auto* block = getNoteBlock (voice);
    if (block == nullptr)
        return;
    if (auto* lane = getSampleLane())
        lane->getStepPlayRecord (&voice.getVoiceVector(), voice.getLane(), *block, record);
    startVolumeLaneVoice (voice);
    startShapeLaneVoice (voice);
    startGateLaneVoice (voice);
}

void VeskWaveSequencer::registerSampleStarts (PoolObject::LoadStatusListener* owner)
{
    forEachStep ([owner] (VeskStep& step) { step.registerSampleStarts (owner); });
}

void VeskWaveSequencer::refreshSamples()
{
    forEachStep ([] (VeskStep& step) { step.refreshSample (true); });
}

void VeskWaveSequencer::releaseSampleStarts (bool immediate)
{
    forEachStep ([immediate] (VeskStep& step)
                 { step.releaseSampleStarts (step.getStartOffset().getStoredInt(), step.getReverseOneShot().getStoredInt() != 0, immediate); });
}

void VeskWaveSequencer::forgetSamples()
{
    forEachStep ([] (VeskStep& step)
                 { step.forgetMultiSample (step.getStartOffset().getStoredInt(), step.getReverseOneShot().getStoredInt() != 0, true); });
}

bool VeskWaveSequencer::hasStreamedSamples() const
{
    bool any = false;
    // After the first hit the short circuit skips the query, though the walk still runs to the
    // last step.
    forEachStep ([&any] (VeskStep& step) { any = any || step.isBankStreamed(); });
    return any;
}

bool VeskWaveSequencer::hasReverseSamples() const
{
    bool any = false;
    forEachStep ([&any] (VeskStep& step) { any = any || step.getHasReverseSample().getStoredInt() != 0; });
    return any;
}

//==============================================================================
void VeskWaveSequencer::listenTo (SampleBankManager* manager)
{
    // Passing the current manager again returns here, so the listener is not added twice.
    if (manager == bankManager)
        return;
    if (bankManager != nullptr)
        bankManager->removeListener (this);
    bankManager = manager;
    if (bankManager != nullptr)
        bankManager->addListener (this);
}

void VeskWaveSequencer::sampleBankWillBeRemoved (SampleBankManager&, const Uuid&)
{
    // Nothing may point into the bank once it is deleted.
    forgetSamples();
}

void VeskWaveSequencer::sampleBankRemoved (SampleBankManager&, const Uuid&)
{
    // Passes false where refreshSamples passes true: the steps already forgot their samples in
    // sampleBankWillBeRemoved.
    forEachStep ([] (VeskStep& step) { step.refreshSample (false); });
}
} // namespace Corvane
