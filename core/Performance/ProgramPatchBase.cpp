/*
 * Serves as the base of a program's patches: it turns a note message into voice start records and
 * runs the patch on the engine from activation to deactivation. `activate` reserves cost and
 * queues for a slot, `isDue` holds a delayed start back until cost and slot are there,
 * `onActivate` fills the slot, and `onDeactivate` undoes this. `costTracker`, `patchSlot` and
 * `countedAsPending` carry the state between these calls and change under
 * `resourceAccountingMutex` while services exist. In between, `subRateTick` updates modulators and
 * model, `renderThread` and `finishThread` handle the voice vectors, and `checkVoices` hands
 * finished voices back.
 */
#include "Performance/ProgramPatchBase.h"

#include "Modulation/DynamicCommonModulator.h"
#include "Modulation/ModulationMatrix.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Catalogue/Sequencing/SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor.h"
#include "MIDI/MidiMessage.h"
#include "Mixer/Track.h"
#include "Object/ProductContext.h"
#include "Object/SynchronousCallQueue.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/MidiKeyParameterDescriptor.h"
#include "Parameter/Descriptors/VelocityParameterDescriptor.h"
#include "Catalogue/Performance/SynthLimits.h"
#include "Catalogue/ResourceAccountingMutex.h"
#include "Engine/HvtManager.h"
#include "Engine/PatchSlotManager.h"
#include "Engine/SystemCost.h"
#include "Object/EditTransactionFifo.h"
#include "Performance/ChannelValuesBase.h"
#include "Performance/PatchEngineServices.h"
#include "Performance/ProductBase.h"
#include "Performance/DynamicProgramPatch.h"
#include "Performance/Program.h"
#include "Performance/ProgramSoundingState.h"
#include "Performance/VoiceModelBase.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/Voice.h"
#include "Voice/VoicePool.h"
#include "Voice/VoiceStartInfo.h"
#include "Voice/VoiceModelManager.h"

#include <algorithm>
#include <array>

namespace Corvane
{
namespace
{
/** Whether the current product places read modulators at their stored ids. */
bool keepsModulatorIds()
{
    // Without a current product the answer is false, so `readModulatorsFromMessage` then reads
    // without keeping ids.
    auto* product = ProductBase::getInstance();
    return product != nullptr && product->keepsModulatorIds();
}

// A permutation of 0..255 for the voice hash: its fixed head, then the other values in a fixed
// scattered order.
constexpr std::array<std::uint8_t, 256> makeHashTable()
{
    constexpr std::array<std::uint8_t, 16> head { 43, 48, 233, 65, 213, 119, 74, 232, 86, 75, 134, 78, 27, 7, 126, 11 };
    std::array<std::uint8_t, 256> table {};
    std::array<bool, 256> used {};
    std::size_t n = 0;
    // The head values must differ from one another: they are copied without testing `used`, so a
    // repeated one would push another value out of the table and it would no longer be a
    // permutation.
    for (const auto value : head)
    {
        table[n++] = value;
        used[value] = true;
    }
    // The loop ends on n, not on i. That is sure to happen because 167 is odd, so 256 steps of i
    // visit each byte value once: i = 0 gives 101, i = 1 gives 268 & 0xFF = 12, i = 2 gives 179.
    // An even factor would miss values and could loop for ever.
    for (std::size_t i = 0; n < 256; ++i)
    {
        const auto value = static_cast<std::uint8_t> ((i * 167 + 101) & 0xFF);
        if (! used[value])
        {
            table[n++] = value;
            used[value] = true;
        }
    }
    return table;
}

constexpr auto hashTable = makeHashTable();

// Entry n is 1 / sqrt (n), with 1 for n = 0, so that n unison voices of equal power add up to
// about the power of one: 4 voices get 0.5, 16 voices get 0.25.
constexpr std::array<float, 17> unisonGains { 1.0f, 1.0f, 0.707107f, 0.57735f, 0.5f, 0.447214f, 0.408248f, 0.377964f, 0.353553f,
                                              0.333333f, 0.316228f, 0.301511f, 0.288675f, 0.27735f, 0.267261f, 0.258199f, 0.25f };

// A note-on with velocity 0 means note-off in MIDI and carries no release velocity, so it counts
// as 64. A real note-off keeps its own velocity, even 0, and messages of other kinds give 0.
std::int32_t velocityOf (const MidiMessage& message) noexcept
{
    const auto kind = message.getByte (0) & 0xF0;
    if (kind != 0x80 && kind != 0x90)
        return 0;
    const auto velocity = static_cast<std::int32_t> (message.getByte (2));
    return kind == 0x90 && velocity == 0 ? 64 : velocity;
}

// The size test makes sure that key and velocity bytes exist before `prepareNoteOn` rewrites them.
bool isNoteMessage (const MidiMessage& message) noexcept
{
    const auto kind = message.getByte (0) & 0xF0;
    return message.getRawDataSize() >= 3 && (kind == 0x80 || kind == 0x90);
}
} // namespace

// Counts outside 0..16 have no table entry and return 1, which leaves the gain as it is.
float ProgramPatchBase::getUnisonGain (std::int32_t n) noexcept
{
    return n >= 0 && n < static_cast<std::int32_t> (unisonGains.size()) ? unisonGains[static_cast<std::size_t> (n)] : 1.0f;
}

// The base class takes its modulation context from the argument, not from `program`: bases are
// built before members, so `program` has no value yet at that point. A null owner gives a null
// context.
ProgramPatchBase::ProgramPatchBase (Program* owner, VoiceModelBase* model, bool withRandomPan)
    : ServerObject (""),
      DynamicModulatorOwner (*this, owner != nullptr ? owner->getModulationContext() : nullptr, ModulatorOwnerKind::patch),
      output ("Output", withRandomPan), voiceModel (model), program (owner)
{
}

// A patch made this way has neither program nor voice model. Track, sounding state and services
// are then null, and the code that uses them has to take its branch for that case.
ProgramPatchBase::ProgramPatchBase (const char* name)
    : ServerObject (name), DynamicModulatorOwner (*this, nullptr, ModulatorOwnerKind::patch), output ("Output", false),
      voiceModel (nullptr), program (nullptr)
{
}

ProgramPatchBase::~ProgramPatchBase()
{
    // The listener goes first, so that nothing done to the parameter during destruction can ask
    // the engine to release voices through a half-destroyed patch.
    triggerOnKeyOff.removeListener (&quickReleaseListener);
    // The modulators are deleted as objects, while the other children are part of the patch or
    // held by a unique_ptr and are merely taken off the child list below.
    if (const auto n = getModulators().getNumChildren(); n > 0)
        getModulators().deleteChildren (0, n, ChangeType::direct);
    removeChildren (0, getNumChildren(), false);
}

// Must run once on the finished object and not from the constructor: it asks virtual methods such
// as `hasHalfDamper`, and during construction the base versions would answer instead of the
// derived ones.
void ProgramPatchBase::initialise()
{
    auto* switchDescriptor = &GenericDescriptors::boolNonModulatable();
    addParameter (transpose, "Transpose", &PerformanceDescriptors::patchPitchTranspose(), Value::makeInt (0), 1);
    addParameter (damperControl, "Damper Control", switchDescriptor, Value::makeInt (0), 1);

    // A patch without the half-damper still gets an initialised parameter holding 0, but it is not
    // added as a child. Code can read the value without asking `hasHalfDamper` first.
    if (hasHalfDamper())
        addParameter (halfDamper, "Enable Half-Damper", switchDescriptor, Value::makeInt (getHalfDamperDefault() ? 1 : 0), 1);
    else
        halfDamper.initialise ("Enable Half-Damper", switchDescriptor, Value::makeInt (0), 1);

    // Same scheme as above. It matters here because `updateEnablement` reads and enables this
    // parameter whether or not it is a child.
    if (hasTriggerOnKeyOff())
        addParameter (triggerOnKeyOff, "Trigger on Key Off", switchDescriptor, Value::makeInt (0), 1);
    else
        triggerOnKeyOff.initialise ("Trigger on Key Off", switchDescriptor, Value::makeInt (0), 1);

    addParameter (delay, "Delay", &PerformanceDescriptors::patchDelayTime(), Value::makeInt (0), 1);

    keyZone.initialise ("Bottom Key", "Top Key", &GenericDescriptors::nonModulatableStandardMidiKey(), "Bottom Fade Range", "Top Fade Range",
                        "Bottom Fade Start", "Top Fade Start", "Bottom Curve Type", "Top Curve Type",
                        &PerformanceDescriptors::patchKeyFadeRange(), false, nullptr);
    addChild (&keyZone);
    velocityZone.initialise ("Bottom Velocity", "Top Velocity", &GenericDescriptors::nonModulatableVelocity(), "Bottom Fade Range",
                             "Top Fade Range", "Bottom Fade Start", "Top Fade Start", "Bottom Curve Type", "Top Curve Type",
                             &PerformanceDescriptors::patchVelocityFadeRange(), false, nullptr);
    addChild (&velocityZone);

    // The pointer stays null for patches without voice variation.
    if (hasVoiceVariation())
    {
        voiceVariation = std::make_unique<VoiceVariationSettings>();
        addChild (voiceVariation.get());
    }

    addChild (&getModulators());
    addChild (&getModulationMatrix());
    triggerOnKeyOff.addListener (&quickReleaseListener);
    // `childValueChanged` reacts to later changes, so the enablement that fits the default values
    // is set here.
    updateEnablement();

    const auto voices = SynthLimits::getMaxNumVoices();
    // A limit outside 1..`maxVoiceIndices` falls back to the maximum, which keeps
    // `allocateVoiceIndex` within the words of `voiceIndexBits`.
    voiceIndexCapacity = voices >= 1 && voices <= maxVoiceIndices ? voices : maxVoiceIndices;
    // True implies that `voiceModel` is not null; `onActivate` relies on this when it uses the
    // model without another test.
    usesSlotProcessing = voiceModel != nullptr && voiceModel->usesPatchSlot();
}

//==============================================================================
bool ProgramPatchBase::isKeyHeld (std::int32_t) const { return false; }

// The note number goes into the first component and the other three are 0.
Float4 ProgramPatchBase::getVoiceKey (const Voice& voice) const { return { static_cast<float> (voice.getNote()), 0.0f, 0.0f, 0.0f }; }

Float4 ProgramPatchBase::getVoiceLevel (const Voice&) const { return {}; }
bool ProgramPatchBase::ignoresSoftPedal (const ChannelValuesBase&) const { return false; }
bool ProgramPatchBase::hasHalfDamper() const { return true; }
bool ProgramPatchBase::hasTriggerOnKeyOff() const { return true; }
std::int32_t ProgramPatchBase::getReleaseMode() const { return 1; }
bool ProgramPatchBase::supportsUnison() const { return true; }
bool ProgramPatchBase::supportsChordProcessor() const { return true; }
bool ProgramPatchBase::supportsDuoPriority() const { return false; }
bool ProgramPatchBase::hasVoiceVariation() const { return false; }
std::int32_t ProgramPatchBase::getSameNoteRetrigger (std::int32_t, std::int32_t, std::int32_t) const { return 2; }
std::int32_t ProgramPatchBase::getNoteGroup (std::int32_t) const { return 0; }
bool ProgramPatchBase::getHalfDamperDefault() const { return false; }
bool ProgramPatchBase::needsEngineInitialisation() const { return false; }
void ProgramPatchBase::initialiseOnEngine (void*, std::int32_t) {}
void ProgramPatchBase::aboutToBeReplaced() {}
// With this default, `checkVoices` hands a voice back at the first check that finds it. A patch
// whose voices sound longer has to override it.
bool ProgramPatchBase::isVoiceFinished (const Voice&, bool) const { return true; }
CommonModulatorList* ProgramPatchBase::getVoiceModulatorList() const { return nullptr; }
// By default this runs through `setupVoiceModel` into `startVoiceModel`, so a patch that overrides
// just `startVoiceModel` is reached from here as well as from `startVoice`.
void ProgramPatchBase::setupVoice (Voice& voice, bool flag) { setupVoiceModel (voice, flag); }
void ProgramPatchBase::releaseVoice (Voice& voice) { releaseVoiceModel (voice); }
void ProgramPatchBase::startNote (const MidiMessage&, PatchRequest&, VoiceStartInfoPool&) {}
void ProgramPatchBase::startVoiceModel (Voice&) {}
void ProgramPatchBase::setupVoiceModel (Voice& voice, bool) { startVoiceModel (voice); }
void ProgramPatchBase::releaseVoiceModel (Voice&) {}
void ProgramPatchBase::voiceReleasedFast (Voice&) {}
void ProgramPatchBase::voiceKilled (Voice&) {}
void ProgramPatchBase::voiceEnded (Voice&) {}
void ProgramPatchBase::voiceEvent (Voice&, std::int32_t) {}

//==============================================================================
void ProgramPatchBase::writeModulatorsToMessage (google::protobuf::RepeatedPtrField<ZubiProtocolMessage::Modulator>& items) const
{
    getModulators().writeToMessages (items);
}

void ProgramPatchBase::readModulatorsFromMessage (const google::protobuf::RepeatedPtrField<ZubiProtocolMessage::Modulator>& items)
{
    getModulators().readFromMessages (items, keepsModulatorIds());
}

//==============================================================================
bool ProgramPatchBase::acceptsChannel (std::uint8_t status) const noexcept
{
    // System messages, from 0xF0 up, have no channel in their low four bits, so they pass without
    // the channel test.
    if (status >= 0xF0)
        return true;
    const auto channels = voiceModel != nullptr ? voiceModel->getNumChannels() : 1;
    // Channels count from 0: with three channels 0x92 is accepted and 0x93 refused. Without a
    // voice model channel 0 alone passes.
    return (status & 0x0F) < channels;
}

// Multiplies the fades of the patch's zones, the unison gain and, with a track, the fades of the
// track's zones. One factor of 0 makes the result 0, which `prepareNoteOn` takes as "start
// nothing".
float ProgramPatchBase::getNoteOnGain (const MidiMessage& message, std::int32_t unisonCount) const
{
    const auto key = static_cast<std::int32_t> (message.getByte (1));
    const auto velocity = velocityOf (message);
    auto gain = keyZone.getFadeGain (key) * velocityZone.getFadeGain (velocity) * getUnisonGain (unisonCount);

    // The patch's zone tests the key as it came, while the track's zone tests it with the octave
    // shift taken off: with a shift of 1, key 72 is looked up as 60. `program` needs no test,
    // since `getTrack` got the track from it.
    if (auto* track = getTrack())
        gain *= track->getKeyZone().getFadeGain (key - 12 * program->getTrackOctaveShift()) * track->getVelocityZone().getFadeGain (velocity);

    return gain;
}

std::int32_t ProgramPatchBase::getTransposeSemitones() const
{
    return (program != nullptr ? program->getTranspose().getStoredInt() : 0) + transpose.getStoredInt();
}

// Controller 67 is the MIDI soft pedal, and below 64 it counts as up. From there the cut grows
// from 8 to 15: at 64 the shifted term is 7 >> 6 = 0, at 127 it is 448 >> 6 = 7, so velocity 100
// becomes 92 or 85. The result stays at 1 or more, because 0 would turn a note-on into a note-off.
std::int32_t ProgramPatchBase::applySoftPedal (const ChannelValuesBase& channelValues, std::int32_t velocity) const
{
    if (ignoresSoftPedal (channelValues))
        return velocity;

    const auto c = static_cast<std::int32_t> (channelValues.controllers[67].value);
    if (c < 64)
        return velocity;
    return std::max (1, velocity - 8 - ((7 * c - 441) >> 6));
}

void ProgramPatchBase::prepareNoteOn (const MidiMessage& message, std::int32_t unisonCount, PatchRequest& request, VoiceStartInfoPool& records)
{
    // The request is reset before the tests, so an early return leaves one that names this patch
    // and holds no records from an earlier note.
    request = PatchRequest { this };

    if (! acceptsChannel (message.getByte (0)))
        return;

    // The gain is taken from the message before transposing, so the key zones refer to the
    // incoming key and not to the sounding pitch.
    const auto gain = getNoteOnGain (message, unisonCount);
    if (gain == 0.0f)
        return;

    std::array<std::uint8_t, 3> bytes { message.getByte (0), message.getByte (1), message.getByte (2) };
    const auto size = std::min (message.getRawDataSize(), 3);
    const bool isNote = isNoteMessage (message);
    // Folding comes before the cast to a byte: key 2 transposed by -12 is -10, which the cast
    // alone would turn into 246.
    if (isNote)
        bytes[1] = static_cast<std::uint8_t> (Voice::foldNote (static_cast<std::int32_t> (bytes[1]) + getTransposeSemitones()));

    // The pedal state belongs to the track's sounding state. Without one the velocity byte stays
    // as it came; with one, the value from `velocityOf` is written, so a note-on with velocity 0
    // goes on as 64 before the pedal is applied.
    if (auto* state = getSoundingTrackData(); state != nullptr && isNote)
    {
        const auto velocity = applySoftPedal (state->getTrackChannelValues(), velocityOf (message));
        bytes[2] = static_cast<std::uint8_t> (std::min (velocity, 127));
    }

    const MidiMessage copy (bytes.data(), size);
    startNote (copy, request, records);

    // `startNote` chains its records from `request.first`. Patch and gain are stamped here for the
    // whole chain, so an override of `startNote` need not set them, and what it writes there is
    // replaced.
    for (auto* record = request.first; record != nullptr; record = record->nextInRequest)
    {
        record->patch = this;
        record->gain = gain;
    }
}

bool ProgramPatchBase::isPaused() const noexcept { return slot != nullptr && slot->getPauser().isPaused(); }

//==============================================================================
const PatchEngineServices* ProgramPatchBase::findServices() const
{
    // Null when the patch has no program or the program has no sounding state; callers treat that
    // as having no engine.
    auto* state = getSoundingTrackData();
    return state != nullptr ? &state->getEngineServices() : nullptr;
}

std::int32_t ProgramPatchBase::getVoiceModelFixedCost() const { return voiceModel != nullptr ? voiceModel->getFixedCost() : 0; }

std::int32_t ProgramPatchBase::getVoiceVectorCost() const { return voiceModel != nullptr ? voiceModel->getVoiceVectorCost() : 0; }

std::int32_t ProgramPatchBase::getReuseLevel() const { return voiceModel != nullptr ? voiceModel->getReuseLevel() : 0; }

// Reports at least 1, also without a model or when the model gives 0.
std::int32_t ProgramPatchBase::getNumMidiChannels() const { return std::max (voiceModel != nullptr ? voiceModel->getNumMidiChannels() : 1, 1); }

bool ProgramPatchBase::isVoiceDone (const Voice& voice, bool) const
{
    return voice.getState() != Voice::sounding && voice.getState() != Voice::released;
}

// Takes the resources in a fixed order: fixed cost, modulators, then a place in the queue for a
// slot. Each failure gives back what was taken before it and returns without starting. The pending
// count is raised last, so the failing branches need not lower it.
void ProgramPatchBase::activate (std::int32_t mode, bool startDelayed)
{
    const auto* services = findServices();
    if (services == nullptr || services->ledger == nullptr || services->patchSlots == nullptr)
    {
        // Nothing is reserved without these services, so the start is delayed, and `isDue` cannot
        // report true while the cost is uncommitted.
        startActivation (true);
        return;
    }

    setTickCounter (services->tickCounter);
    // Kept in a member because `isDue` may have to post the engine initialisation again later,
    // when the argument is gone.
    activationMode = mode;
    bool delayed = startDelayed;

    {
        std::lock_guard lock (resourceAccountingMutex());
        // Exceeding the limit does not fail the activation by itself, it makes it a delayed one.
        // The tracker's state, tested after the lock is released, decides about failure.
        bool limitExceeded = false;
        costTracker.allocate (*services->ledger, getVoiceModelFixedCost(), limitExceeded);
        delayed = delayed || limitExceeded;
    }

    if (costTracker.getState() != FixedCostAllocationTrackerBase::State::reserved)
    {
        // Outside the mutex: the track's reaction may wait for the engine.
        if (auto* track = getTrack())
            track->disableForInsufficientCost ("Insufficient Fixed Cost For Patch");
        return;
    }

    // The sounding state needs no test, since the services came from it. If the modulators cannot
    // be activated, the patch's own reservation is handed back.
    if (services->tickCounter != nullptr && ! getModulators().activate (getSoundingTrackData()->getChannelData(), *services->ledger, *services->tickCounter))
    {
        std::lock_guard lock (resourceAccountingMutex());
        costTracker.release (*services->ledger);
        return;
    }

    {
        std::lock_guard lock (resourceAccountingMutex());
        auto& slots = *services->patchSlots;
        // Compares the requests already waiting with the slots that are free or about to be. With
        // 16 slots, 14 used, none being freed and 2 requests waiting, 2 >= 2 holds, so this
        // request needs one more and held performances are asked for it.
        if (slots.pendingActivations >= slots.slotsBeingFreed + slots.numSlots - slots.getNumUsed() && services->heldPerformances != nullptr)
            services->heldPerformances->reclaimFromHeldPerformances (0, 0, 1);
        ++slots.pendingActivations;
        countedAsPending = true;
        // This request is now included and slots still being freed are not, as they cannot be
        // taken yet. In the same example 2 free slots face 3 requests, so the start is delayed.
        delayed = delayed || slots.numSlots - slots.getNumUsed() < slots.pendingActivations;
    }

    if (needsEngineInitialisation())
    {
        // Cleared because an earlier activation may have left it set, and `isDue` would then let
        // the patch start before the new initialisation has run.
        engineInitialised = false;
        postEngineInitialisation();
        delayed = true;
    }

    // Due once the tick count has passed current + 1: two ticks from now.
    startActivation (delayed, 1);
}

void ProgramPatchBase::postEngineInitialisation()
{
    auto* product = getProduct();
    auto* state = getSoundingTrackData();
    void* context = state != nullptr ? state->getTrackContext() : nullptr;
    // Set before the push, because the engine may run the call before `push` returns. Set
    // afterwards, it could overwrite the finished call's false and leave the patch waiting.
    engineInitialisationPending.store (true);
    const auto mode = activationMode;
    // A refused push is posted again on the next tick instead of leaving the patch pending for good.
    if (product == nullptr || ! product->getEditTransactionFifo().push (this, [this, context, mode]
        {
            initialiseOnEngine (context, mode);
            engineInitialised = true;
            engineInitialisationPending.store (false);
        }))
        engineInitialisationPending.store (false);
}

// More than a query: it may post the engine initialisation again, commit the cost and take a slot.
// The slot comes last, so a patch that still waits for its initialisation or its tick does not
// hold one that another could use.
bool ProgramPatchBase::isDue()
{
    if (needsEngineInitialisation() && ! engineInitialised.load())
    {
        if (! engineInitialisationPending.load())
            postEngineInitialisation();
        return false;
    }

    const auto* services = findServices();
    if (services == nullptr || services->patchSlots == nullptr || ! hasPassedDueTick())
        return false;
    return takePatchSlot (*services);
}

// Can be called repeatedly: the cost is committed from the reserved state alone, and a slot is
// taken while `patchSlot` is negative. When no slot is free the request stays counted, and a later
// call tries again. True means that both are held.
bool ProgramPatchBase::takePatchSlot (const PatchEngineServices& services)
{
    std::lock_guard lock (resourceAccountingMutex());
    if (costTracker.getState() == FixedCostAllocationTrackerBase::State::reserved && services.ledger != nullptr)
        costTracker.commit (*services.ledger);

    if (patchSlot < 0)
    {
        auto& slots = *services.patchSlots;
        patchSlot = slots.take();
        if (patchSlot >= 0)
        {
            // The request is met, so it leaves the queue. Clearing `countedAsPending` keeps
            // `onDeactivate` from taking it off a second time.
            if (slots.pendingActivations > 0)
                --slots.pendingActivations;
            countedAsPending = false;
        }
    }

    return costTracker.getState() == FixedCostAllocationTrackerBase::State::committed && patchSlot >= 0;
}

void ProgramPatchBase::onActivate()
{
    if (const auto* services = findServices(); services != nullptr && services->patchSlots != nullptr)
    {
        // An activation that was not delayed may arrive without a successful `isDue`, so cost and
        // slot are claimed here as well. After one, this call changes nothing.
        takePatchSlot (*services);
        if (usesSlotProcessing && patchSlot >= 0)
        {
            auto& slots = *services->patchSlots;
            auto& registry = VoiceModelManager::getInstance();
            const auto modelIndex = voiceModel->getRegistrationIndex();
            // The record is filled first because the processing state is initialised from it. Both
            // are in place before the activation steps below run.
            slots.fillSlotRecord (patchSlot, modelIndex, voiceModel->createSlotState (nullptr), services->performanceIndex, services->trackEntry);
            slots.getProcessingState (patchSlot).initialise (registry, slots.getSlotRecord (patchSlot));
        }
    }

    beginActivation();
    prepareActivation();
    completeActivation();
    activationDone();
}

void ProgramPatchBase::onDeactivate()
{
    // These steps run first, while the patch still has its slot, record and active modulators.
    beginDeactivation();
    completeDeactivation();

    if (const auto* services = findServices(); services != nullptr && services->patchSlots != nullptr)
    {
        auto& slots = *services->patchSlots;
        if (usesSlotProcessing && patchSlot >= 0)
        {
            // Reverse of `onActivate`: the processing state built from the record goes before the
            // record, and both before the slot is given back for another patch to take.
            slots.getProcessingState (patchSlot).clear();
            slots.clearSlotRecord (patchSlot);
        }

        {
            std::lock_guard lock (resourceAccountingMutex());
            if (patchSlot >= 0)
                slots.giveBack (patchSlot);
            // Still set when the patch is deactivated before it got a slot. Its request is then
            // taken off the queue, and the tests keep both counts from falling below 0.
            if (countedAsPending)
            {
                if (slots.slotsBeingFreed > 0)
                    --slots.slotsBeingFreed;
                if (slots.pendingActivations > 0)
                    --slots.pendingActivations;
            }
        }

        getModulators().deactivate();

        if (services->ledger != nullptr)
        {
            std::lock_guard lock (resourceAccountingMutex());
            costTracker.release (*services->ledger);
        }
    }

    // This part also runs without services. The next activation then starts with no slot (-1), no
    // samples tracked and the voice indices free again.
    patchSlot = -1;
    countedAsPending = false;
    sampleUsageTracker.reset();
    voiceIndexBits = {};
    voiceIndexCount = 0;
    resetActivation();
}

void ProgramPatchBase::subRateTick (std::int32_t)
{
    // Polled before the activity test, so a patch that becomes active here is updated in the same
    // tick.
    pollActivation();

    if (! isActiveOrDeactivating())
        return;

    // Modulators get their channel data from `activate`, which is skipped without a tick counter.
    // They are updated ahead of the hook and the model, so that both find this tick's values.
    if (getModulators().getChannelData() != nullptr)
        getModulators().updateSubRate();

    beforeSubRateUpdate();

    // The flag guards the model's update; `beforeSubRateUpdate` above runs regardless of it.
    if (voiceModel != nullptr && voiceModel->getProcessingFlag() != 0)
    {
        // Stamped before the update, so code called from there finds the current tick. The cast
        // keeps the low 32 bits, so compare stamps with wrap-around in mind.
        if (auto* record = getSlotRecord(); record != nullptr && usesSlotProcessing)
            record->tickStamp = static_cast<std::uint32_t> (currentTick());
        subRateUpdate();
    }
}

void ProgramPatchBase::renderThread (std::int32_t threadIndex)
{
    if (threadIndex < 0 || threadIndex >= numSynthesisThreads)
        return;
    // The whole list is rendered before the two hooks get it, so they can work across vectors. A
    // thread without vectors still calls them, with an empty list.
    const auto list = getThreadList (threadIndex);
    for (auto& vector : list)
        vector.render();
    voicesRendered (list);
    renderThreadVoices (list);
}

void ProgramPatchBase::finishThread (std::int32_t threadIndex)
{
    if (threadIndex < 0 || threadIndex >= numSynthesisThreads)
        return;
    const auto list = getThreadList (threadIndex);
    // A patch without a model skips the vector state but still gets `voicesFinished`.
    if (voiceModel != nullptr)
        for (auto& vector : list)
            voiceModel->finishVectorState (vector);
    voicesFinished (list);
}

MixerBuffer* ProgramPatchBase::getVoiceBus (std::int32_t thread) const
{
    auto* state = getSoundingTrackData();
    return state != nullptr ? state->getVoiceBus (thread) : nullptr;
}

PatchSlotRecord* ProgramPatchBase::getSlotRecord() const
{
    // Null until a slot is held, so callers have to test the result.
    const auto* services = findServices();
    if (services == nullptr || services->patchSlots == nullptr || patchSlot < 0)
        return nullptr;
    return &services->patchSlots->getSlotRecord (patchSlot);
}

PatchSlotProcessingState* ProgramPatchBase::getSlotProcessingState() const
{
    const auto* services = findServices();
    if (services == nullptr || services->patchSlots == nullptr || patchSlot < 0)
        return nullptr;
    return &services->patchSlots->getProcessingState (patchSlot);
}

void ProgramPatchBase::processBeforeVoices()
{
    auto* record = getSlotRecord();
    if (! usesSlotProcessing || record == nullptr)
        return;
    // A record exists only with services, slots and a valid `patchSlot`, so the processing state
    // and the services are used without further tests.
    getSlotProcessingState()->processBeforeVoices (*this, *record, findServices()->patchSlots->isGateOpen (*record));
}

void ProgramPatchBase::processAfterVoices()
{
    auto* record = getSlotRecord();
    if (! usesSlotProcessing || record == nullptr)
        return;
    getSlotProcessingState()->processAfterVoices (*this, *record, findServices()->patchSlots->isGateOpen (*record));
}

void ProgramPatchBase::setSynthesisThread (std::int32_t thread)
{
    // The patch keeps the thread even while it has no slot; the record is updated when there is
    // one.
    synthesisThread = thread;
    if (auto* record = getSlotRecord())
        record->synthesisThread = record->processingThread = thread;
}

void ProgramPatchBase::checkVoices()
{
    auto* state = getSoundingTrackData();
    if (! isActiveOrDeactivating() || state == nullptr)
        return;

    bool anySounding = false;
    for (int thread = 0; thread < numSynthesisThreads; ++thread)
        for (auto* vector = vectorLists.threads.first (thread); vector != nullptr;)
        {
            // Handing the last voice back frees the vector, which then leaves this list.
            auto* next = vectorLists.threads.next (*vector);
            // Cleared first and set again by a voice of this patch that goes on sounding, so it
            // stays false when the vector has none left.
            vector->touched = false;
            // A sounding lane has its gate on: started and neither stolen nor ended (the pool
            // ends stolen voices itself).
            for (auto* voice : vector->voices)
                if (const auto voiceState = voice->getState();
                    voiceState >= Voice::sounding && voiceState <= Voice::killed && voice->getPatch() == this)
                {
                    if (isVoiceFinished (*voice, false))
                        state->handBackVoice (*voice);
                    else
                        vector->touched = anySounding = true;
                }
            vector = next;
        }

    // Skipped when no voice goes on, as there is then nothing worth merging.
    if (anySounding)
        repackVoiceVectors();
}

// Moves voices out of the emptiest open vectors into the fullest ones, so that fewer vectors have
// to be rendered. With fewer than two open vectors there is nothing to merge.
void ProgramPatchBase::repackVoiceVectors()
{
    auto& open = vectorLists.open;
    const auto* services = findServices();
    auto* pool = services != nullptr ? services->voicePool : nullptr;
    if (pool == nullptr || open.size (0) < 2)
        return;

    // The pool never holds more vectors than a full voice limit makes, so the order fits here.
    constexpr std::size_t maxVectors = maxVoiceIndices / SoundingVoiceVector::numLanes;
    std::array<SoundingVoiceVector*, maxVectors> order {};
    std::array<std::int32_t, maxVectors> used {};
    std::size_t count = 0;
    for (auto* vector = open.first (0); vector != nullptr && count < order.size(); vector = open.next (*vector))
    {
        // A vector goes before those with as many used lanes that came before it.
        const auto lanes = vector->countVoicesInUse();
        // Insertion sort by used lanes, rising. Vectors arriving with 2, 1 and 2 lanes end up as
        // 1, the later 2, the earlier 2.
        std::size_t at = 0;
        while (at < count && used[at] < lanes)
            ++at;
        for (auto i = count; i > at; --i)
        {
            order[i] = order[i - 1];
            used[i] = used[i - 1];
        }
        order[at] = vector;
        used[at] = lanes;
        ++count;
    }

    // `front` is the emptiest vector left and the next source; `back` is one past the fullest that
    // still takes voices. With four lanes and 1, 2 and 3 used, the single voice goes to the vector
    // with 3, which is then full and drops out, and one vector is freed.
    std::size_t front = 0, back = count;
    while (back - front > 1)
    {
        std::int32_t room = 0;
        for (auto i = front + 1; i < back; ++i)
            room += SoundingVoiceVector::numLanes - used[i];
        auto& source = *order[front];
        // Stops when the source would not fit as a whole: moving part of its voices costs work and
        // frees no vector. Later sources hold at least as many voices and have fewer targets.
        if (used[front] > room)
            break;

        for (auto* voice : source.voices)
        {
            // Unused lanes have nothing to move, and the second test holds once the last target is
            // full.
            if (! voice->isInUse() || back - front < 2)
                continue;
            // Fill the fullest vector first; the voice pool moves the lane and its state.
            auto& target = *order[back - 1];
            pool->moveVoiceToVector (target, *voice);
            if (++used[back - 1] >= SoundingVoiceVector::numLanes)
                --back;
        }
        // The emptied vector went back to the pool with its last voice.
        ++front;
    }

    // What remains, in its order, is the patch's repack list.
    for (auto i = front; i < back; ++i)
        if (order[i]->getOwner() == this && used[i] < SoundingVoiceVector::numLanes)
            open.moveTo (*order[i], 0);
}

void ProgramPatchBase::releaseAllVoices()
{
    if (auto* state = getSoundingTrackData(); state != nullptr && isActiveOrDeactivating())
        state->releasePatchVoices (*this);
}

void ProgramPatchBase::addVoiceCount (std::int32_t n)
{
    // Counts twice, per patch in the sounding state and in the engine's total, which is atomic. A
    // negative n lowers both.
    if (auto* state = getSoundingTrackData())
    {
        state->addVoiceCount (patchIndex, n);
        if (auto* count = state->getEngineServices().voiceCount)
            count->fetch_add (n);
    }
}

// Pearson hash of two bytes. The table is a permutation, so for one `first`, different values of
// `second` give different results. Example: first 0 looks up 43, 43 ^ 40 = 3, and entry 3 is 65.
std::uint8_t ProgramPatchBase::pearsonHash (std::uint8_t first, std::uint8_t second) noexcept
{
    return hashTable[hashTable[first] ^ second];
}

std::uint8_t ProgramPatchBase::getPatchHash() const
{
    const auto* services = findServices();
    // Patches of one track get different hashes as long as their indices differ in the low byte.
    // Without services the track counts as 0.
    return pearsonHash (services != nullptr ? services->trackIndex : 0, static_cast<std::uint8_t> (patchIndex));
}

// Takes the lowest free index, found bit by bit in words of 64: index 70 is bit 6 of word 1. When
// the indices are used up the voice keeps -1 and is not refused.
void ProgramPatchBase::allocateVoiceIndex (Voice& voice)
{
    voice.patchVoiceIndex = -1;
    for (std::int32_t index = 0; index < voiceIndexCapacity; ++index)
    {
        auto& word = voiceIndexBits[static_cast<std::size_t> (index >> 6)];
        const auto bit = std::uint64_t { 1 } << (index & 63);
        if ((word & bit) == 0)
        {
            word |= bit;
            ++voiceIndexCount;
            voice.patchVoiceIndex = index;
            break;
        }
    }
    // The tag is set even without an index, hashed from 0xFF in its place.
    voice.patchVoiceTag = pearsonHash (getPatchHash(), static_cast<std::uint8_t> (voice.patchVoiceIndex < 0 ? 0xFF : voice.patchVoiceIndex));
}

void ProgramPatchBase::freeVoiceIndex (Voice& voice)
{
    const auto index = voice.patchVoiceIndex;
    if (index >= 0 && index < maxVoiceIndices)
    {
        auto& word = voiceIndexBits[static_cast<std::size_t> (index >> 6)];
        const auto bit = std::uint64_t { 1 } << (index & 63);
        // The bit may already be clear, since `onDeactivate` wipes the whole map; the test keeps
        // the count from going negative. A voice without an index is accepted too.
        if ((word & bit) != 0)
        {
            word &= ~bit;
            --voiceIndexCount;
        }
    }
    voice.patchVoiceIndex = -1;
    voice.patchVoiceTag = 0;
}

void ProgramPatchBase::startVoice (Voice& voice)
{
    // Index and tag come first, so that both hooks below can use them.
    allocateVoiceIndex (voice);
    voiceIndexAssigned (voice);
    startVoiceModel (voice);
}

CostVector ProgramPatchBase::getFixedCostReport() const
{
    std::int32_t modulatorCost = 0;
    auto& modulators = getModulators();
    // Adds the cost of the modulators to the patch's own; children that are not a
    // `DynamicCommonModulator` add nothing.
    for (std::int32_t i = 0; i < modulators.getNumChildren(); ++i)
        if (auto* holder = dynamic_cast<DynamicCommonModulator*> (modulators.getChild (i)))
            modulatorCost += holder->getCostTracker().getAmount();
    return { 0, costTracker.getAmount() + modulatorCost, 0 };
}

SampleUsageTracker* ProgramPatchBase::getLiveSampleUsageTracker()
{
    // Offered in these two states alone; `onDeactivate` resets the tracker, so a caller should ask
    // again rather than keep the pointer.
    const auto state = getActivationState();
    return state == active || state == pendingDeactivation ? &sampleUsageTracker : nullptr;
}

Track* ProgramPatchBase::getTrack() const { return program != nullptr ? program->getTrack() : nullptr; }

ProgramSoundingState* ProgramPatchBase::getSoundingTrackData() const { return program != nullptr ? program->getSoundingState() : nullptr; }

ProductContext* ProgramPatchBase::getProduct() const
{
    // A patch that belongs to a program uses the program's product; one without falls back to its
    // own.
    if (program != nullptr)
        return program->getProduct();
    return ServerObject::getProduct();
}

//==============================================================================
void ProgramPatchBase::childValueChanged (Object* child, std::int32_t changeType)
{
    ServerObject::childValueChanged (child, changeType);

    // These are the two values that `updateEnablement` reads, so other children cannot change its
    // result.
    if (child == &damperControl || child == &triggerOnKeyOff)
        updateEnablement();
}

// Damper control and the key-off trigger exclude each other: switching one on disables the other.
// The trigger also disables the delay. Stored values stay as they are.
void ProgramPatchBase::updateEnablement()
{
    const bool keyOff = triggerOnKeyOff.getStoredInt() != 0;
    damperControl.setEnabled (! keyOff);
    delay.setEnabled (! keyOff);
    triggerOnKeyOff.setEnabled (damperControl.getStoredInt() == 0);
}

void ProgramPatchBase::releaseVoicesOnEngine()
{
    auto* state = getSoundingTrackData();
    auto* product = getProduct();
    if (state == nullptr)
        return;
    // The release runs on the engine side and the caller waits for it, so do not call this where
    // the engine itself could be waiting for the caller. The lambda asks for the sounding state
    // again, as it may be gone by then. Without a product the voices are released directly.
    if (product != nullptr)
        product->getSynchronousCallQueue().callAndWait ([this] { if (auto* s = getSoundingTrackData()) s->releasePatchVoices (*this); });
    else
        state->releasePatchVoices (*this);
}

// Reacts before the value changes, not after, so voices started under the old trigger setting are
// released while it still applies.
void ProgramPatchBase::PatchQuickReleaseListener::objectValueAboutToChange (Object*) { patch.releaseVoicesOnEngine(); }
} // namespace Corvane
