/*
 * Runs one note of a wave sequence on two voices that take turns. assignNote sets up a block,
 * joinVoice is then called for each voice, and the second join starts the sequences through
 * startNote. From there tickRunning advances the block, and each step change swaps the active
 * voice. The block is the shared state: voices reach it through their note record, and lanes and
 * getValue read it. Its state and instance tag tell a waiting note from a running one and from a
 * later note in the same block.
 */
#include "Sequencing/WaveSequencerBase.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Performance/SynthLimits.h"
#include "Database/SoundDatabase.pb.h"
#include "Engine/WaveSequencerStatePool.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Performance/ProgramPatchBase.h"
#include "Sequencing/DynamicRhythmicStepGeneratorLane.h"
#include "Sequencing/PulseWidthLane.h"
#include "Sequencing/RandomStepOrderPool.h"
#include "Sequencing/ShapeLane.h"
#include "Sequencing/VeskWaveSequencer.h"
#include "Sequencing/VolumeLane.h"
#include "System/Context.h"
#include "Voice/Voice.h"
#include "Voice/VoiceStartInfo.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/WaveSequenceVoiceServices.h"

#include <algorithm>
#include <atomic>

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

namespace
{
// A voice at or past this state has been released.
constexpr std::int32_t releasedVoiceState = 4;

// Tags grow with every note, so the smallest tag is the oldest note.
std::atomic<std::int32_t> nextInstanceTag { 1 };

// Together with laneOf this lets a block without a first voice be started and ticked, with a null
// vector and lane 0.
const SoundingVoiceVector* vectorOf (const Voice* voice) noexcept
{
    return voice != nullptr ? &voice->getVoiceVector() : nullptr;
}

std::int32_t laneOf (const Voice* voice) noexcept
{
    return voice != nullptr ? voice->getLane() : 0;
}
} // namespace

// The name starts out empty, so getName falls back to the source name and number until one is set.
WaveSequencerBase::WaveSequencerBase (const char* source, std::int32_t index)
    : StorableServerObject (source, 1, nullptr, false), ModulationSource (source), sourceName (source), sourceIndex (index)
{
    // A wave sequence has no trigger: its notes start when their voices join.
    if (const auto at = indexOfChild (&getTrigger()); at >= 0)
        removeChildrenInternal (at, 1, false);
    addParameter (name, "Name", &GenericDescriptors::nameString(), Value::makeText (""), 1);
    addParameter (syncAllNotes, "Sync All Notes", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
}

WaveSequencerBase::~WaveSequencerBase() = default;

const char* WaveSequencerBase::getModulatorTypeName() const { return getName(); }
std::int32_t WaveSequencerBase::getDatabaseDataType() const { return zpm::SoundDatabase::DATA_TYPE_WAVE_SEQUENCER; }
std::int32_t WaveSequencerBase::getGeneratorKind() const { return 0; }

bool WaveSequencerBase::isNoteReleased (const SoundingVoiceVector*, std::int32_t, const RhythmicStepGeneratorSubRateParams& params) const
{
    // Only the first voice is asked, whichever is active, since both play the same note. Without a
    // pair or a first voice the note counts as held.
    const auto* pair = params.getVoicePair();
    const auto* first = pair != nullptr ? pair->voices[0] : nullptr;
    return first != nullptr && first->getState() >= releasedVoiceState;
}

void WaveSequencerBase::onStepChange (const SoundingVoiceVector*, std::int32_t, RhythmicStepGeneratorSubRateParams& params)
{
    // Every step change hands the note to the other voice, so the old step can fade in one voice
    // while the new one starts in the other.
    swapActiveVoice (params);
}

//==============================================================================
void WaveSequencerBase::writeToMessage (zpm::WaveSequencer& message)
{
    RhythmicStepGenerator::writeToMessage (*message.mutable_rhythmic_step_generator());
    // The base class writes the generator as a whole, so the trigger field is cleared afterwards;
    // clearing it earlier would let the base fill it again.
    message.mutable_rhythmic_step_generator()->clear_trigger();
    message.set_name (name.getStoredValue());
    syncAllNotes.writeToBoolParameterMessage (*message.mutable_sync_all_notes());
    // The object's own UUID goes into this field, and readFromMessage takes it back as the UUID.
    getUuidBytes (*message.mutable_copied_from_uuid());
}

void WaveSequencerBase::readFromMessage (const zpm::WaveSequencer& message)
{
    RhythmicStepGenerator::readFromMessage (message.rhythmic_step_generator());
    name.setValue (Value::makeText (message.name()), ChangeType::direct);
    syncAllNotes.readFromBoolParameterMessage (message.sync_all_notes());
    setUuid (message.copied_from_uuid());
}

//==============================================================================
WaveSequencerSubRateParams::VoiceLink* WaveSequencerBase::getNoteRecord (const Voice& voice)
{
    // Null at any link of the chain, be it patch, services or record, means that the voice has no
    // wave-sequence note.
    auto* services = voice.getPatch() != nullptr ? voice.getPatch()->getWaveSequenceServices() : nullptr;
    return services != nullptr ? services->getNoteRecord (voice) : nullptr;
}

WaveSequencerSubRateParams* WaveSequencerBase::getNoteBlock (const Voice& voice)
{
    auto* record = getNoteRecord (voice);
    return record != nullptr ? record->block : nullptr;
}

void WaveSequencerBase::assignNote (WaveSequencerSubRateParams& block, std::int32_t slot, const MidiSyncManager* sync) const
{
    // Without a given manager the one of the root Context is used. If the root is no Context
    // either, the sync sources stay as resetBlock left them.
    if (sync == nullptr)
        if (auto* root = dynamic_cast<const Context*> (getProduct()))
            sync = &const_cast<Context*> (root)->getMidiSyncManager();

    // Comes first, so that the fields set below are not wiped by the reset.
    resetBlock (block, &getRandomStepOrders());
    block.voicePair = {};
    block.predecessor = nullptr;
    // Slot 1 uses the second sync position, and every other slot, such as 0 or 2, the first.
    block.syncIndex = slot == 1 ? 1 : 0;
    // The block keeps the addresses of both positions, so they must outlive the note.
    if (sync != nullptr)
        block.syncSources = { &sync->getSlotPosition (0), &sync->getSlotPosition (1) };
    // Relaxed order is enough, since the counter only has to give each note its own tag. It starts
    // at 1, as joinVoice reads a note tag of 0 as "not set".
    block.instanceTag = nextInstanceTag.fetch_add (1, std::memory_order_relaxed);
    block.state = noteAssigned;
}

bool WaveSequencerBase::joinVoice (Voice& voice, WaveSequencerStatePool* pool)
{
    // Returns false only when the block no longer waits for this voice. A voice without a block
    // returns true, as there is nothing to join.
    auto* record = getNoteRecord (voice);
    auto* block = record != nullptr ? record->block : nullptr;
    if (block == nullptr)
        return true;
    // A block can be taken again for a newer note while an old record still points to it: a record
    // tag of 7 against a block tag of 9 is refused. Once the second voice has joined, startNote
    // has changed the state, so later joins are refused as well.
    if (block->state != noteAssigned || (record->noteTag != 0 && record->noteTag != block->instanceTag))
        return false;

    auto& pair = block->voicePair;
    if (pair.joined >= 2)
        return true;

    // The join order fixes the role: index 0 is the voice that sounds first, index 1 its partner.
    const auto index = static_cast<std::size_t> (pair.joined);
    pair.voices[index] = &voice;
    block->voiceLinks[index] = record;
    block->linkValues[index] = WaveSequencerSubRateParams::linkValueOf (*record);

    // The sequences belong to the note, not to a voice, so they are prepared once, with the first
    // voice.
    if (index == 0)
        prepareSequences (vectorOf (&voice), voice.getLane(), *block);

    if (auto* services = voice.getPatch()->getWaveSequenceServices())
        if (auto* output = services->getOutputBlock (voice))
        {
            const auto lane = static_cast<std::size_t> (voice.getLane());
            // Only the first voice starts at full level; the second is silent until a lane writes
            // a level for it.
            output->level[lane] = index == 0 ? 1.0f : 0.0f;
            output->restart[lane] = 0xffffffffu;
        }

    // The first join raises the count to 1 and waits; the second raises it to 2 and starts the
    // note.
    if (++pair.joined == 2)
    {
        if (auto* first = pair.voices[0]; first != nullptr && first->getStartInfo() != nullptr && voice.getStartInfo() != nullptr)
        {
            auto& joining = *voice.getStartInfo();
            joining.random = first->getStartInfo()->random;
            // The random value has a second copy in the vector's lane block. Both must match the
            // first voice, or random modulation would jump at each swap.
            voice.getVoiceVector().laneBlock.voiceRandom[static_cast<std::size_t> (voice.getLane())] = first->getStartInfo()->random;
            // The two voices take turns on one note: the second continues the first's modulation.
            joining.followedVector = &first->getVoiceVector();
            joining.continuation = true;
        }

        // The partner is entered before startNote, so that the sequences already find it when they
        // start. Without a pool or a partner the note runs by itself.
        if (isSyncAllNotes() && pool != nullptr)
            if (auto* partner = findSyncPartner (*pool, record->slot, block))
            {
                block->generator = this;
                block->predecessor = partner;
            }

        startNote (*block);
    }
    return true;
}

WaveSequencerSubRateParams* WaveSequencerBase::findSyncPartner (const WaveSequencerStatePool& pool, std::int32_t slot,
                                                                const WaveSequencerSubRateParams* own) const
{
    // The note's own block is in the list too; finding it would keep every note from syncing.
    const auto& list = pool.getActive (slot);
    // The first pass takes any other note this sequencer generates, in list order, and ignores its
    // mode.
    for (auto* block : list)
        if (block != own && block->generator == this)
            return block;

    // The second pass looks at notes of other sequencers and keeps the oldest whose owner has
    // "Sync All Notes" on and runs in tempo mode. After 2147483647 the tag wraps to -2147483648;
    // their difference is still 1, so the wrapped tag counts as the newer one. Null means no
    // partner.
    WaveSequencerSubRateParams* oldest = nullptr;
    for (auto* block : list)
    {
        const WaveSequencerBase* other = block->owner;
        if (block == own || other == nullptr || other == this || ! other->isSyncAllNotes() || other->getModeValue() != 1)
            continue;
        // Tags count up per note: compared by signed difference, so that wrapping keeps the order.
        if (oldest == nullptr || static_cast<std::int32_t> (static_cast<std::uint32_t> (block->instanceTag) - static_cast<std::uint32_t> (oldest->instanceTag)) < 0)
            oldest = block;
    }
    return oldest;
}

void WaveSequencerBase::startNote (WaveSequencerSubRateParams& block)
{
    // From here on joinVoice refuses the block and tickRunning picks it up.
    block.state = WaveSequencerSubRateParams::running;
    block.voicePair.active = 0;
    block.self = nullptr;
    const auto* first = block.voicePair.voices[0];
    startSequences (vectorOf (first), laneOf (first), block, false);
}

std::int32_t WaveSequencerBase::swapActiveVoice (RhythmicStepGeneratorSubRateParams& block)
{
    auto* pair = block.getVoicePair();
    if (pair == nullptr)
        return 0;
    // Toggles between 0 and 1 and returns the new index. A block without a pair reports 0.
    pair->active = pair->active == 0 ? 1 : 0;
    return pair->active;
}

void WaveSequencerBase::tickRunning (WaveSequencerStatePool& pool, std::int32_t slot)
{
    for (auto* block : pool.getActive (slot))
        if (block->owner != nullptr && block->state == WaveSequencerSubRateParams::running)
            block->owner->idleTick (*block);
}

void WaveSequencerBase::idleTick (WaveSequencerSubRateParams& block)
{
    // The block's state enum hides the base's running flag under the same name.
    if (static_cast<const RhythmicStepGeneratorSubRateParams&> (block).running == 0)
        return;
    block.self = nullptr;
    // Timing follows the first voice's vector and lane even while the second voice is active.
    const auto* first = block.voicePair.voices[0];
    advanceWithoutTrigger (vectorOf (first), laneOf (first), block);
}

//==============================================================================
template <typename Lane>
Lane* WaveSequencerBase::findLane (std::int32_t type) const
{
    // Null when the lane is missing or its object has another class, so the callers below skip it.
    return dynamic_cast<Lane*> (findLaneOfType (type));
}

void WaveSequencerBase::startVolumeLaneVoice (const Voice& voice)
{
    // The voice is handed over explicitly, because the block's active voice may still be the other
    // one. A voice without a block or a sequencer without the lane is left alone.
    if (auto* block = getNoteBlock (voice))
        if (auto* lane = findLane<VolumeLane> (RhythmicStepGeneratorLaneType::volume))
            lane->startVoiceOutput (vectorOf (&voice), voice.getLane(), *block);
}

void WaveSequencerBase::startShapeLaneVoice (const Voice& voice)
{
    if (auto* block = getNoteBlock (voice))
        if (auto* lane = findLane<ShapeLane> (RhythmicStepGeneratorLaneType::shape))
            lane->startVoiceOutput (vectorOf (&voice), voice.getLane(), *block);
}

void WaveSequencerBase::startGateLaneVoice (const Voice& voice)
{
    if (auto* block = getNoteBlock (voice))
        if (auto* lane = findLane<PulseWidthLane> (RhythmicStepGeneratorLaneType::gate))
            lane->startVoiceOutput (vectorOf (&voice), voice.getLane(), *block);
}

//==============================================================================
ModulationSource::Lanes WaveSequencerBase::getValue (const ModulationSourceData& data, std::int32_t) const
{
    // Zero-filled, so a lane whose voice has no block contributes 0.
    Lanes values {};
    const auto* vector = data.getVoiceVector();
    if (vector == nullptr)
        return values;

    for (std::int32_t lane = 0; lane < 4; ++lane)
    {
        const auto& voice = vector->getVoice (lane);
        if (const auto* block = getNoteBlock (voice))
        {
            // The active voice reads output 0 and its partner output 1. With the second voice
            // active, its lane gets output 0 and the first voice's lane output 1.
            const bool active = block->voicePair.getActive() == &voice;
            values[static_cast<std::size_t> (lane)] = block->outputs[active ? 0 : 1].value[0];
        }
    }
    return values;
}

std::string WaveSequencerBase::getName (std::int32_t) const
{
    const auto& text = name.getStoredValue();
    if (! text.empty())
        return text;
    // The index counts from 0 and the shown number from 1, so index 2 ends in "3".
    return sourceName + " " + std::to_string (sourceIndex + 1);
}

ServerObject* WaveSequencerBase::getSourceObject() const { return const_cast<WaveSequencerBase*> (this); }

//==============================================================================
bool WaveSequencerBase::isSyncAllNotes() const { return syncAllNotes.getStoredInt() != 0; }

std::int32_t WaveSequencerBase::getModeValue() const
{
    // 1 for tempo mode and 0 for any other, the value findSyncPartner compares. The cast is there
    // to reach the timing lane from a const method; only its mode is read.
    return const_cast<WaveSequencerBase*> (this)->getTimingLane().getMode() == TimingLane::tempo ? 1 : 0;
}

// A tempo change leaves the block as it is.
void WaveSequencerBase::tempoChanged (WaveSequencerSubRateParams&) {}

void WaveSequencerBase::fillFromRunningBlock (const WaveSequencerSubRateParams& block, WaveSequencerSubRateParams& out)
{
    // The running block is only read, so the note goes on undisturbed.
    out.copyFrom (block);
}
} // namespace Corvane
