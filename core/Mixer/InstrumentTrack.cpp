/*
 * Plays one program on a track and exchanges it while the engine runs. MIDI passes the arpeggiator
 * on its way to the live channel values and the sounds; the live values are latched before the
 * racks run. A program change is queued on the engine, started from the edit-transaction thread,
 * loaded on a background task and installed under the tree lock with a new sound. At most one
 * change waits while one loads, and loading code touches both through runOnEngine. Loaders reach
 * the track through a shared context whose track pointer the destructor clears.
 */
#include "Mixer/InstrumentTrack.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Mixer/MixerChoiceLists.h"
#include "Catalogue/Performance/CentsParameterDescriptorTemplate.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Database/SoundDatabase.h"
#include "Engine/Engine.h"
#include "Library/PooledLoadReading.h"
#include "Library/SoundLibrary.h"
#include "Mixer/DynamicTrack.h"
#include "MIDI/MidiMessage.h"
#include "Mixer/SoundingInstrumentTrackData.h"
#include "Object/AsideBuild.h"
#include "Object/EngineBase.h"
#include "Object/ParameterSmoother.h"
#include "Object/ProductContext.h"
#include "Object/RecursiveSharedMutex.h"
#include "Object/SynchronousCallQueue.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/ObjectIdParameterDescriptor.h"
#include "Performance/ChannelValuesPrototype.h"
#include "Performance/Performance.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Performance/ProductBase.h"
#include "Performance/ProgressManager.h"
#include "Pool/BackgroundLoader.h"
#include "Pool/DynamicObjectPoolBase.h"
#include "Server/ServerRoot.h"
#include "Storage/MessageFile.h"
#include "System/Context.h"
#include "Utility/Uuid.h"

#include <Poco/Event.h>
#include <google/protobuf/arena.h>

#include <cstdio>
#include <filesystem>
#include <optional>

namespace Corvane
{
namespace
{
// Messages of a program change read on an arena whose first block lives on the reader's stack.
struct ProgramArena
{
    ProgramArena() : arena (options()) {}
    google::protobuf::ArenaOptions options()
    {
        google::protobuf::ArenaOptions result;
        result.initial_block = initialBlock;
        result.initial_block_size = sizeof (initialBlock);
        result.start_block_size = 256;
        result.max_block_size = 8192;
        return result;
    }
    // The message belongs to the arena and goes with it, so it must not be used outside the scope
    // of this object. The loaders therefore call applyLoadedProgram while their arena still
    // stands.
    ZubiProtocolMessage::Program* create() { return google::protobuf::Arena::Create<ZubiProtocolMessage::Program> (&arena); }

    // Declared before the arena, which takes the block's address and size while it is constructed
    // and must go before the block does.
    alignas (8) char initialBlock[8192];
    google::protobuf::Arena arena;
};

// The product's tree lock, when there is a product.
struct TreeLock
{
    explicit TreeLock (ProductContext* product)
    {
        if (product != nullptr)
            lock.emplace (product->getObjectTreeLock());
    }
    // Stays empty without a product, and then nothing is locked.
    std::optional<RecursiveSharedMutex::ScopedWriteLock> lock;
};
} // namespace

//==============================================================================
struct InstrumentTrack::ProgramChangeRequest
{
    // Shared with currentChange and the loading task, so that a loader which outlives the track
    // can still find out that the track is gone.
    std::shared_ptr<ProgramChangeContext> context;
    Loader loader;
};

InstrumentTrack::MixerParameterChannelValues::MixerParameterChannelValues (InstrumentTrack& owner, std::uint8_t secondary)
    : ChannelValues (owner.getSelectorProduct(), secondary), track (owner)
{
}

Performance* InstrumentTrack::MixerParameterChannelValues::getPerformance() const { return track.getPerformance(); }

Track* InstrumentTrack::MixerParameterChannelValues::getOwningTrack() const { return &track; }

InstrumentTrack::InstrumentTrackDynamicArpeggiator::InstrumentTrackDynamicArpeggiator (InstrumentTrack& owner)
    : DynamicArpeggiator ("Arpeggiator"), track (owner)
{
}

void InstrumentTrack::InstrumentTrackDynamicArpeggiator::sendMidiMessage (const MidiMessage& message)
{
    // Goes straight to the sounds. Through handleMidiMessage the arpeggiator would be fed its own
    // output.
    track.handleMidiForSoundingData (0, message);
}

MidiFilterFlags InstrumentTrack::InstrumentTrackDynamicArpeggiator::getMidiFilterFlags() const { return track.getMidiFilterFlags(); }

const ChannelValues* InstrumentTrack::InstrumentTrackDynamicArpeggiator::getOwnerChannelValues() const { return &track.getChannelValues(); }

//==============================================================================
InstrumentTrack::InstrumentTrack (ProductContext* productContext)
    : StorableServerObject (productContext), product (productContext), handle (std::make_shared<Handle>()),
      loadEvent (std::make_shared<Poco::Event> (Poco::Event::EVENT_AUTORESET))
{
    handle->track = this;
    setProgressItem (&progress);
    programContainer = std::make_unique<ProgramContainer> (*this);

    addChild (&progress);
    addChild (programContainer.get());
    addChild (&arpeggiator);
    addParameter (octaveShift, "Octave Shift", &PerformanceDescriptors::trackOctaveShift(), Value::makeInt (0), 1);
    addParameter (tune, "Tune", &PerformanceDescriptors::trackTune(), Value::makeInt (0), 1);
    addParameter (vectorEGVolumeControlOutput, "Vector EG Volume Control Output", &PerformanceDescriptors::vegOutputSelect(),
                  Value::makeInt (vectorOff), 1);
    initialise (true);
    // One step of the octave shift is 12 semitones, as in getTransposeSemitones.
    getMidiRoutingToWatch().watchTranspose (octaveShift, 12);
    addParameter (gateLed, "Gate Led", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 0);
    // The reference is not added as a child of the track: updateProgressReference lists it in the
    // "Progress" folder while a load runs.
    progressReference.initialise (progress.getName(), &GenericDescriptors::objectId(), Value::makeInt64 (progress.getId()), 1);

    // Nothing loads yet: the track is listed in "Progress" only from the first load on.
    progress.setComplete();
}

InstrumentTrack::~InstrumentTrack()
{
    // The reference is a member of the track, so the folder must let go of it before the track's
    // memory goes.
    if (auto* folder = progressReference.getParent())
        folder->removeChildren (folder->indexOfChild (&progressReference), 1, false);
    {
        // Start steps still queued hold the handle and not the track: from here on they find null
        // and do nothing.
        const std::lock_guard lock (handle->mutex);
        handle->track = nullptr;
    }
    // A loader waiting for samples wakes up, finds no track and discards its program.
    loadEvent->set();
    // Cuts a change off from the track. Its loader may run on, but from then on it reads a null
    // track: applyLoadedProgram asks for no samples on the track's behalf and finishProgramChange
    // returns without installing. Taking the mutex also waits for a finishProgramChange that is
    // already under way.
    auto cutOff = [] (const std::shared_ptr<ProgramChangeContext>& context)
    {
        if (context == nullptr)
            return;
        const std::lock_guard lock (context->mutex);
        context->track = nullptr;
    };
    cutOff (currentChange);
    if (pendingRequest != nullptr)
        cutOff (pendingRequest->context);
    clearPending();
    setProgressItem (nullptr);

    // The sounds play the program, which goes before the base releases them.
    SoundingDataList released;
    releaseSoundingData (released);
    released.clear();
    programContainer.reset();
}

//==============================================================================
void InstrumentTrack::attachToPerformance (Performance* newPerformance)
{
    Track::attachToPerformance (newPerformance);
    if (newPerformance != nullptr)
        programContainer->getProgram().attachToTrack (this);
}

std::int32_t InstrumentTrack::getNumInsertEffects() const
{
    // There is no container before the constructor has made it or after the destructor has reset
    // it; the count is 0 then.
    return programContainer != nullptr ? programContainer->getProgram().getEffectRack().getEffects().getNumChildren() : 0;
}

std::int32_t InstrumentTrack::getNumPatches() const
{
    return programContainer != nullptr ? programContainer->getProgram().getPatches().getNumChildren() : 0;
}

std::int32_t InstrumentTrack::getTransposeSemitones() const { return octaveShift.getStoredInt() * 12; }

// The parameter holds cents: a stored 50 gives 0.5 semitones, -100 gives -1.
float InstrumentTrack::getTuneSemitones() const { return static_cast<float> (tune.getStoredInt()) / 100.0f; }

void InstrumentTrack::onMidiFilterChanged()
{
    const auto flags = getMidiFilterFlags();
    liveValues.setMidiFilterFlags (flags, getChannelValues());
    latchedValues.setMidiFilterFlags (flags, getChannelValues());
    if (! arpeggiator.isPaused())
        arpeggiator.getArpeggiator().refreshMidiFilterFlags();
}

// Both copies are overwritten, the latched one too, so that its readers do not see the old
// controllers until processEffects copies the live values again.
void InstrumentTrack::onResetControllers()
{
    const auto& prototype = *ChannelValuesPrototype::getInstance();
    liveValues.assign (prototype);
    latchedValues.assign (prototype);
    if (! arpeggiator.isPaused())
        arpeggiator.getArpeggiator().reset();
}

void InstrumentTrack::onPolyPressureCleared()
{
    liveValues.polyPressure.fill (0);
    latchedValues.polyPressure.fill (0);
    if (! arpeggiator.isPaused())
        arpeggiator.getArpeggiator().clearPolyPressure();
}

SoundingInstrumentTrackData* InstrumentTrack::getCurrentInstrumentSoundingData() const
{
    // The cast is unchecked: the sounds this class makes, in createSoundingData and
    // makeSoundLikeCurrent, are of this type.
    return static_cast<SoundingInstrumentTrackData*> (getCurrentSoundingData());
}

// Visits the current sound first, flagged true, then the held ones, flagged false. Held sounds are
// those that a program change from the database left playing beside the new one.
template <typename Function>
void InstrumentTrack::forEachSound (Function&& function) const
{
    if (auto* sound = getCurrentInstrumentSoundingData())
        function (*sound, true);
    for (const auto& held : getHeldSoundingData())
        function (static_cast<SoundingInstrumentTrackData&> (*held), false);
}

//==============================================================================
std::unique_ptr<SoundingTrackData> InstrumentTrack::createSoundingData (const MixerServices& services, std::int32_t chainIndex, bool startActive)
{
    return std::make_unique<SoundingInstrumentTrackData> (*this, programContainer->getSharedProgram(), services, chainIndex, startActive);
}

void InstrumentTrack::updateMixerSlots (bool soloActive) { writeMixerSlots (&latchedValues, soloActive); }

void InstrumentTrack::onSoundingDataInstalled()
{
    // A sound that starts while its performance holds the damper (one handed over from the
    // previous performance among them) starts with it held: the track heard nothing before it
    // sounded.
    if (auto* owner = getPerformance(); owner != nullptr && getMidiRouting().get().listensOn (owner->getGlobalMidiChannel()))
        if (const auto damper = owner->getDamperValue(); damper != getChannelValues().controllers[64].value)
        {
            // A control change 64 (the damper) on the global channel: channel index 2 with the
            // damper at 127 gives the bytes B2 40 7F in hexadecimal.
            const std::uint8_t bytes[] = { static_cast<std::uint8_t> (0xB0 | owner->getGlobalMidiChannel()), 64,
                                           static_cast<std::uint8_t> (damper & 0x7F) };
            const MidiMessage pedal (bytes, 3);
            // The message goes directly to the channel values and the current sound, past the
            // arpeggiator. The comparison above keeps it from being sent when the values already
            // agree with the performance.
            getChannelValues().processMidiMessage (pedal);
            if (auto* sound = getCurrentInstrumentSoundingData())
                sound->handleMidiMessage (0, pedal);
        }

    // Follows the pedal message, so that the live and latched copies are initialised from channel
    // values that already hold the damper.
    const auto flags = getMidiFilterFlags();
    const auto& prototype = *ChannelValuesPrototype::getInstance();
    liveValues.initialise (flags, prototype, getChannelValues());
    latchedValues.initialise (flags, prototype, getChannelValues());
    arpeggiator.setOwnerActive (true);
    arpeggiator.getArpeggiator().activate();
}

void InstrumentTrack::onSoundingDataReleased()
{
    arpeggiator.setOwnerActive (false);
    arpeggiator.getArpeggiator().deactivate();
    // A change that waited for the old sound to fade starts now, the track counting as inactive.
    if (pendingRequest != nullptr && currentChange == nullptr)
        startPendingProgramChange (false);
    // A lit gate LED goes out with the sound; when it is dark already, no change is queued.
    if (gateLed.getStoredInt() != 0)
        gateLed.setValueAsync (Value::makeInt (0), 2);
}

void InstrumentTrack::processEngineTick()
{
    // A paused arpeggiator is being replaced by another thread.
    if (! arpeggiator.isPaused())
        arpeggiator.getArpeggiator().process();
    // Comes after the arpeggiator, whose messages pass through the live values in
    // handleMidiForSoundingData, so that what it sends in this tick is already in them.
    liveValues.updateSmoothedValues();
    // Asked on each tick, because a request may be waiting for the old sound to stop or for room
    // in the edit-transaction queue.
    startPendingProgramChange (isActive());
}

void InstrumentTrack::processEffects()
{
    // Latched before the racks run, so that the racks and the mixer slots see the same block.
    latchedValues.copyAll (liveValues);
    forEachSound ([] (SoundingInstrumentTrackData& sound, bool) { sound.latchChannelValues(); });
    // A second pass on purpose: no sound runs its racks before all of them have latched their
    // values.
    forEachSound ([] (SoundingInstrumentTrackData& sound, bool) { sound.processEffects(); });
}

// The arpeggiator's answer decides: true lets the message go on to the sounds, false keeps it
// there, and the notes it plays instead arrive through sendMidiMessage.
void InstrumentTrack::handleMidiMessage (std::int32_t source, const MidiMessage& message)
{
    // While its arpeggiator is replaced the track plays its keys itself, so that no note-off is lost.
    if (arpeggiator.isPaused() || arpeggiator.getArpeggiator().handleMidiMessage (message))
        handleMidiForSoundingData (source, message);
}

void InstrumentTrack::handleMidiForSoundingData (std::int32_t source, const MidiMessage& message)
{
    // The live values follow each message, whether or not there is a sound to hear it.
    liveValues.processMidiMessage (message);
    // Most tracks hold no sound: the message is not looked at for them.
    const bool toHeld = ! getHeldSoundingData().empty() && reachesHeldSounds (message);
    forEachSound ([&] (SoundingInstrumentTrackData& sound, bool current)
    {
        if (current || toHeld)
            sound.handleMidiMessage (source, message);
    });
}

// The arpeggiator decides alone while it is idle (releasable) or running (not releasable). The
// sounds are asked when it is paused, or when it is neither idle nor running.
bool InstrumentTrack::isReleasable() const
{
    if (arpeggiator.isPaused())
        return allSoundingDataReleasable();
    auto& arpeggio = arpeggiator.getArpeggiator();
    if (arpeggio.isIdle())
        return true;
    // A stopped arpeggiator passes its keys on, so the sounds know whether they are held.
    if (arpeggio.isRunning())
        return false;
    return allSoundingDataReleasable();
}

void InstrumentTrack::setGateLed (bool on) { gateLed.setValueAsync (Value::makeInt (on ? 1 : 0), 2); }

void InstrumentTrack::resetArpeggiator()
{
    if (! arpeggiator.isPaused())
        arpeggiator.getArpeggiator().reset();
}

void InstrumentTrack::clearArpeggiatorNotes()
{
    if (! arpeggiator.isPaused())
        arpeggiator.getArpeggiator().clearNotes();
}

bool InstrumentTrack::placePatches (LoadBalancer::PatchAccumulator& record)
{
    bool allPlaced = true;
    forEachSound ([&] (SoundingInstrumentTrackData& sound, bool)
    {
        // A held sound whose program a later sound took over is placed through that sound.
        auto* program = sound.getSoundingProgram();
        // The call stands to the left of && so that the remaining programs are still placed after
        // one has failed; the other way round, the first false would skip them.
        if (sound.isActiveOrDeactivating() && program->getSoundingState() == &sound)
            allPlaced = program->assignPatchThreads (record) && allPlaced;
    });
    return allPlaced;
}

//==============================================================================
void InstrumentTrack::writeToMessage (ZubiProtocolMessage::InstrumentTrack& message)
{
    writeCommonToMessage (*message.mutable_common());
    programContainer->getProgram().writeToMessage (*message.mutable_program());
    arpeggiator.writeToMessage (*message.mutable_arpeggiator());
    octaveShift.writeToIntParameterMessage (*message.mutable_octave_shift());
    tune.writeToFloatParameterMessage (*message.mutable_tune_cents());
    vectorEGVolumeControlOutput.writeToIntParameterMessage (*message.mutable_vector_eg_volume_control_output_select());
}

void InstrumentTrack::readFromMessage (const ZubiProtocolMessage::InstrumentTrack& message)
{
    // A stored track wins over a change still pending or loading.
    std::unique_ptr<ProgramChangeRequest> dropped;
    runOnEngine ([this, &dropped]
    {
        // Moved out rather than reset here, so that the request and whatever its loader captured
        // are destroyed on the calling thread and not on the engine.
        dropped = std::move (pendingRequest);
        // The load runs to its end, but finishProgramChange sees the mark and installs nothing. It
        // also clears currentChange, which therefore stays set until then.
        if (currentChange != nullptr)
            currentChange->cancelled.store (true);
    });
    dropped.reset();

    readCommonFromMessage (message.common());
    programContainer->getProgram().readFromMessage (message.program());
    arpeggiator.readFromMessage (message.arpeggiator());
    octaveShift.readFromIntParameterMessage (message.octave_shift());
    tune.readFromFloatParameterMessage (message.tune_cents());
    // A message without this field leaves the track's present choice as it is.
    if (&message != &ZubiProtocolMessage::InstrumentTrack::default_instance() && message.has_vector_eg_volume_control_output_select())
        vectorEGVolumeControlOutput.readFromIntParameterMessage (message.vector_eg_volume_control_output_select());
}

void InstrumentTrack::childValueChanged (Object* child, std::int32_t changeType)
{
    if (child == &progress)
        updateProgressReference();
    else if (child == &octaveShift)
    {
        runOnEngine ([this] { clearPolyPressure(); });
    }
    Track::childValueChanged (child, changeType);
}

// The reference's parent tells whether it is listed, so repeated calls do no harm: progress values
// 10, 40 and 100 list it at 10, change nothing at 40 and remove it at 100. A product that is not a
// Context lists nothing.
void InstrumentTrack::updateProgressReference()
{
    // Clients see a running load in the root's "Progress"; the reference leaves it when done.
    auto* folder = progressReference.getParent();
    if (progress.getValue().getInt() == 100)
    {
        if (folder != nullptr)
            folder->removeChildren (folder->indexOfChild (&progressReference), 1, false);
    }
    else if (folder == nullptr)
    {
        if (auto* context = dynamic_cast<Context*> (product))
            context->getProgressManager().addChild (&progressReference);
    }
}

//==============================================================================
void InstrumentTrack::loadingFinished() { loadEvent->set(); }

void InstrumentTrack::watch (PoolObject* object)
{
    // The performance watches the object as well, so a sample loading for the track is also
    // pending there.
    if (auto* owner = getPerformance())
        owner->watch (object);
    LoadStatusListener::watch (object);
}

void InstrumentTrack::loadFailed (PoolObject*, std::int32_t status)
{
    // Other failures leave the track enabled; only a lack of memory disables it.
    if (status == PoolObject::notEnoughMemory)
        disableForInsufficientCost ("Insufficient PCM Memory");
}

std::string InstrumentTrack::getLastProgramChangeFailure() const
{
    // Loaders write the text from their own thread, hence the lock and the returned copy.
    const std::lock_guard lock (failureMutex);
    return lastFailure;
}

//==============================================================================
bool InstrumentTrack::periodsRun() const
{
    if (product == nullptr)
        return false;
    // Either sign is enough: running audio threads, or an engine that has begun and is not
    // stopping. On false, the steps of a program change run on the calling thread instead of being
    // queued.
    auto* engine = product->getEngine();
    return product->getAudioThreadRegistry().isRunning() || (engine != nullptr && engine->hasBegunProcessing() && ! engine->isStopping());
}

// Runs the function on the engine and returns after it has run. Callers rely on that: their
// functions capture locals by reference and the results are read right after the call. A track
// without a product, or one the engine cannot reach yet, has no engine to share its state with, so
// the function runs directly.
void InstrumentTrack::runOnEngine (const std::function<void()>& function)
{
    if (product != nullptr && ! AsideBuild::engineCannotReach (*this))
        product->getSynchronousCallQueue().callOnEngine (function);
    else
        function();
}

// True means that the change was queued, not that it worked. A later failure is reported through
// getLastProgramChangeFailure.
bool InstrumentTrack::requestProgramChange (bool databaseRequest, Loader loader)
{
    auto context = std::make_shared<ProgramChangeContext>();
    context->product = product;
    context->track = this;
    context->databaseRequest = databaseRequest;
    auto request = std::make_unique<ProgramChangeRequest>();
    request->context = std::move (context);
    request->loader = std::move (loader);
    queueProgramChange (std::move (request));
    return true;
}

bool InstrumentTrack::requestProgramFromDatabase (std::int64_t rowId)
{
    return requestProgramChange (true, [rowId] (const std::shared_ptr<ProgramChangeContext>& context)
                                 { loadProgramFromDatabase (context, rowId); });
}

bool InstrumentTrack::requestProgramFromData (const std::string& bytes)
{
    // Bytes that hold no program are refused here, before the old sound fades for nothing.
    {
        ProgramArena arena;
        if (! arena.create()->ParseFromString (bytes))
            return false;
    }
    // The loader may run after the caller's string is gone, so it keeps its own copy. Sharing that
    // copy means that copying the loader, as runStartStep does for its task, does not copy the
    // bytes.
    auto text = std::make_shared<const std::string> (bytes);
    return requestProgramChange (false, [text] (const std::shared_ptr<ProgramChangeContext>& context)
                                 { loadProgramFromData (context, *text); });
}

bool InstrumentTrack::requestDefaultProgram()
{
    return requestProgramChange (false, [] (const std::shared_ptr<ProgramChangeContext>& context) { loadDefaultProgram (context); });
}

void InstrumentTrack::queueProgramChange (std::unique_ptr<ProgramChangeRequest> request)
{
    // Carries a replaced request out of the engine call, so that it is destroyed on this thread.
    std::unique_ptr<ProgramChangeRequest> previous;
    runOnEngine ([this, &request, &previous]
    {
        const bool active = isActive();
        // A change from data or defaults fades the old sound first and waits for it to stop. A
        // change from the database leaves it playing while the load runs; installProgram then
        // holds it beside the new one.
        if (! request->context->databaseRequest && active)
            if (auto* sound = getCurrentSoundingData())
                sound->forceFade();
        // The newest request wins. With A loading and B waiting, a request C cancels A and
        // replaces B, then waits until A's loader has come to its end and cleared currentChange.
        if (currentChange != nullptr)
            currentChange->cancelled.store (true);
        previous = std::move (pendingRequest);
        pendingRequest = std::move (request);
        startPendingProgramChange (active);
    });
    // A replaced request never runs.
    previous.reset();
}

// Decides whether the waiting request may start: never while another change loads, at once for a
// database request or an inactive track, otherwise when the old sound has stopped. The active
// state is passed in because onSoundingDataReleased must count the track as inactive.
bool InstrumentTrack::isReadyForProgramChange (bool active) const
{
    if (pendingRequest == nullptr || currentChange != nullptr)
        return false;
    if (pendingRequest->context->databaseRequest || ! active)
        return true;
    const auto* sound = getCurrentSoundingData();
    return sound == nullptr || sound->getState() == HvtStateMachine::stopped;
}

void InstrumentTrack::startPendingProgramChange (bool active)
{
    if (! isReadyForProgramChange (active) || startStepQueued.load())
        return;
    // Keeps later ticks from pushing a second entry for the same request. It must be set before
    // the push: the entry may run at once and clear the flag, and a store made afterwards would
    // leave it set with nothing queued.
    startStepQueued.store (true);
    if (product == nullptr || ! periodsRun())
    {
        // Nobody runs the edit-transaction thread or the engine's periods: the change runs here.
        startStepQueued.store (false);
        runStartStep (active);
        return;
    }
    // The entry captures the handle instead of the track, which may be destroyed while the entry
    // waits.
    auto trackHandle = handle;
    // A refused entry is pushed again on a later tick instead of leaving the change stuck.
    if (! product->getEditTransactionFifo().push (nullptr, [trackHandle, active]
        {
            InstrumentTrack* track = nullptr;
            {
                const std::lock_guard lock (trackHandle->mutex);
                track = trackHandle->track;
            }
            // The edit-transaction thread holds the tree lock: a track found here stays.
            if (track != nullptr)
                track->runStartStep (active);
        }))
        startStepQueued.store (false);
}

// Turns the waiting request into the current change within one engine call, so that no tick sees a
// state in between, and then hands its loader to the background task queue.
void InstrumentTrack::runStartStep (bool active)
{
    std::unique_ptr<ProgramChangeRequest> taken;
    runOnEngine ([this, active, &taken]
    {
        startStepQueued.store (false);
        // Asked again because things may have changed since the push: the request may have been
        // replaced by one that still waits for the old sound to fade. A later tick then starts
        // that one.
        if (! isReadyForProgramChange (active))
            return;
        currentChange = pendingRequest->context;
        taken = std::move (pendingRequest);
    });
    if (taken == nullptr)
        return;

    auto context = taken->context;
    auto loader = std::move (taken->loader);
    taken.reset();
    // The task holds the context and the loader but not the track, so it can outlive the track.
    auto task = [context, loader] { loader (context); };
    auto* engine = product != nullptr ? dynamic_cast<Engine*> (product->getEngine()) : nullptr;
    // Without a running engine the loader works right here, possibly under a tree lock the caller
    // holds. applyLoadedProgram checks for that before it waits.
    if (engine == nullptr || ! periodsRun())
        task();
    else if (! engine->getTaskQueue().post (task, true))
        std::fprintf (stderr, "Program change of an instrument track dropped: the background task queue is stopped\n");
}

//==============================================================================
void InstrumentTrack::loadProgramFromDatabase (const std::shared_ptr<ProgramChangeContext>& context, std::int64_t rowId)
{
    auto* library = SoundLibrary::getInstanceIfCreated();
    auto* database = library != nullptr ? library->getDatabase() : nullptr;
    ZubiProtocolMessage::SoundDatabase::Record record;
    if (database == nullptr || ! database->readRecordWhereInt (0, rowId, record))
    {
        failProgramChange (context, "no sound-database row " + std::to_string (rowId));
        return;
    }

    const auto& info = record.info();
    // Bytes of any other length than 16 give a default UUID instead of being read as one.
    const auto uuid = info.uuid().size() == 16 ? Uuid::fromBytes (info.uuid().data(), info.uuid().size()) : Uuid();
    switch (record.data_type())
    {
        case ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PROGRAM:
        {
            const auto path = library->getFilePathForUuid (uuid);
            // With an error code, exists does not throw; a path that cannot be examined counts as
            // missing.
            std::error_code error;
            ProgramArena arena;
            auto* message = arena.create();
            if (! std::filesystem::exists (path, error))
            {
                failProgramChange (context, "the program file of row " + std::to_string (rowId) + " is missing");
                return;
            }
            if (! readMessageFromFile (path, *message, "Program", 2, nullptr))
            {
                failProgramChange (context, "the program file of row " + std::to_string (rowId) + " cannot be read");
                return;
            }
            // The row's name and UUID replace what the file says. A program taken from a
            // performance row, further down, keeps a name of its own.
            message->set_copied_from_uuid (info.uuid());
            message->set_name (info.name());
            applyLoadedProgram (context, *message);
            return;
        }
        case ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE:
        {
            ProgramArena arena;
            auto* message = arena.create();
            if (! writeFirstInstrumentProgram (context->product, rowId, *message))
            {
                failProgramChange (context,
                                   "row " + std::to_string (rowId) + " gives no performance with an instrument track");
                return;
            }
            // A program without a name of its own takes the row's.
            if (message->name().empty())
                message->set_name (info.name());
            message->set_copied_from_uuid (info.uuid());
            applyLoadedProgram (context, *message);
            return;
        }
        default:
            failProgramChange (context, "row " + std::to_string (rowId) + " holds neither a program nor a performance");
            return;
    }
}

// Writes the program of the first instrument track of a stored performance. False covers each way
// to come away empty: no pool, no performance for the row, no instrument track in it, or a track
// without a program container.
bool InstrumentTrack::writeFirstInstrumentProgram (ProductContext* productContext, std::int64_t rowId,
                                                   ZubiProtocolMessage::Program& message)
{
    auto* root = dynamic_cast<ServerRoot*> (productContext);
    auto* pool = root != nullptr ? root->findPerformancePool() : nullptr;
    if (pool == nullptr)
        return false;

    // The pool and the performance's tree are read under the tree lock, which comes before the
    // pool's own; the use taken here is given back whatever the performance holds. A load reads
    // the rows as they stand before the tree is taken.
    PooledLoadReading reading (pool, rowId);
    const TreeLock lock (productContext);
    reading.keepIfCurrent();
    auto* object = pool->acquire (rowId, BackgroundLoader::loadNow, nullptr);
    bool written = false;
    if (auto* performance = dynamic_cast<Performance*> (object))
    {
        performance->setDatabaseId (rowId);
        if (auto* slot = performance->findTrack (DynamicTrack::instrument, 0))
            if (auto* source = dynamic_cast<InstrumentTrack*> (slot->getTypedObject());
                source != nullptr && source->hasProgramContainer())
            {
                source->getProgramContainer().getProgram().writeToMessage (message);
                written = true;
            }
    }
    PoolObject::releaseIfNotNull (object);
    return written;
}

void InstrumentTrack::loadProgramFromData (const std::shared_ptr<ProgramChangeContext>& context, const std::string& bytes)
{
    ProgramArena arena;
    auto* message = arena.create();
    if (! message->ParseFromString (bytes))
    {
        failProgramChange (context, "the stored program does not parse");
        return;
    }
    applyLoadedProgram (context, *message);
}

void InstrumentTrack::loadDefaultProgram (const std::shared_ptr<ProgramChangeContext>& context)
{
    ProgramArena arena;
    auto* message = arena.create();
    {
        // The defaults travel through a message like any other program, so this change takes the
        // same path from here on. The temporary program belongs to no product or track and is gone
        // before the message is applied.
        Program defaults ("", nullptr, nullptr);
        // Without a defaults file for programs, a new program is the default.
        if (defaults.hasDefaultSettings() && ! defaults.loadDefaultSettings())
        {
            failProgramChange (context, "the program defaults cannot be applied");
            return;
        }
        defaults.writeToMessage (*message);
    }
    applyLoadedProgram (context, *message);
}

// Builds the program away from the track, has an active track load its samples, waits for them
// without locks and then offers the program to finishProgramChange. The track may vanish between
// any two of these steps, so it is looked up anew through the context each time a lock has been
// given up.
void InstrumentTrack::applyLoadedProgram (const std::shared_ptr<ProgramChangeContext>& context, const ZubiProtocolMessage::Program& message)
{
    auto* productContext = context->product;
    auto program = std::make_shared<Program> ("new program", productContext, nullptr);

    {
        // The program looks the row it was copied from up by its UUID under the tree: read as
        // the rows stand before the tree is taken.
        const auto reading = productContext == nullptr || productContext->getObjectTreeLock().isLockedByCurrentThread()
                                 ? nullptr : SoundLibrary::readBeforeTheTree();
        const TreeLock lock (productContext);
        program->readFromMessage (message);
        if (auto* productBase = ProductBase::getInstance())
            productBase->programRead (*program);
    }

    // The loader never waits for samples while it holds the tree lock or the context's mutex:
    // the track's destructor takes the mutex, and its thread may hold the tree lock.
    std::shared_ptr<Poco::Event> event;
    {
        const TreeLock lock (productContext);
        // The tree lock comes first and the context's mutex second, here, after the wait and in
        // finishProgramChange. The opposite order could deadlock with a thread that destroys the
        // track while it holds the tree.
        const std::lock_guard contextLock (context->mutex);
        auto* track = context->track;
        bool active = false;
        if (track != nullptr)
            track->runOnEngine ([track, &active] { active = track->isActive(); });
        // An inactive track does not load samples ahead: its program is installed as it is.
        if (active)
        {
            // Reset before the samples are asked for. A signal left from an earlier load would end
            // the wait too soon, and a reset after the request could wipe out the signal of a
            // quick load.
            track->loadEvent->reset();
            program->initialisePatchesOnEngine (static_cast<PoolObject::LoadStatusListener*> (track), 0);
            // With nothing pending there is nothing to wait for, and the event stays null.
            if (track->getNumPending() > 0)
                event = track->loadEvent;
        }
    }
    // A loader run where the tree lock is already held (no background task thread) cannot wait:
    // the samples go on loading and the program is installed now.
    if (event != nullptr && (productContext == nullptr || ! productContext->getObjectTreeLock().isLockedByCurrentThread()))
    {
        // No lock is held here. The shared pointer keeps the event alive even if the track is
        // destroyed meanwhile, and its destructor sets the event to end this wait.
        event->wait();
        const TreeLock lock (productContext);
        const std::lock_guard contextLock (context->mutex);
        if (auto* track = context->track)
            track->clearPending();
    }

    // The program is passed by reference: installProgram empties the pointer when it takes the
    // program over, so one that is still set below was not installed.
    finishProgramChange (context, program, {});

    if (program != nullptr)
    {
        // Not taken over: cancelled, superseded or the track is gone.
        const TreeLock lock (productContext);
        program->prepareAllPatchesForReplacement();
        program.reset();
    }
}

void InstrumentTrack::failProgramChange (const std::shared_ptr<ProgramChangeContext>& context, const std::string& failure)
{
    // A null program tells finishProgramChange that the change failed.
    std::shared_ptr<Program> none;
    finishProgramChange (context, none, failure);
}

void InstrumentTrack::finishProgramChange (const std::shared_ptr<ProgramChangeContext>& context, std::shared_ptr<Program>& program,
                                           const std::string& failure)
{
    const TreeLock lock (context->product);
    // Held throughout: the track's destructor waits here rather than pull the track away.
    const std::lock_guard contextLock (context->mutex);
    auto* track = context->track;
    if (track == nullptr)
        return;

    // Clears the current change even when it was cancelled, since the next request cannot start
    // while one is set.
    bool wasCurrent = false;
    track->runOnEngine ([track, &context, &wasCurrent]
    {
        if (track->currentChange == context)
        {
            track->currentChange.reset();
            wasCurrent = true;
        }
    });

    {
        const std::lock_guard failureLock (track->failureMutex);
        track->lastFailure = program == nullptr ? failure : std::string();
    }
    if (program == nullptr)
        std::fprintf (stderr, "Program change of an instrument track failed: %s\n", failure.c_str());

    // A cancelled change neither installs its program nor brings the old sound back: a newer
    // request or a stored track has taken its place.
    if (wasCurrent && ! context->cancelled.load())
    {
        if (program != nullptr)
            track->installProgram (*context, program);
        else if (! context->databaseRequest)
            track->reinstallCurrentProgram();
    }

    // Starts a request that arrived during the load without waiting for a tick, which would not
    // come while no periods run.
    track->runOnEngine ([track] { track->startPendingProgramChange (track->isActive()); });
}

void InstrumentTrack::installProgram (ProgramChangeContext& context, std::shared_ptr<Program>& program)
{
    programContainer->adoptProgram (*program);

    // The sound is built before the engine call, so that the engine only has to exchange finished
    // objects.
    auto sound = makeSoundLikeCurrent (program);
    std::shared_ptr<Program> outgoing = program;
    runOnEngine ([this, &context, &sound, &outgoing]
    {
        // The track may have stopped since the sound was built, or had none to take over from. The
        // program is exchanged all the same and the new sound, if there is one, is dropped below.
        if (! isActive() || sound == nullptr)
        {
            programContainer->swapProgram (outgoing);
            return;
        }
        auto* current = getCurrentSoundingData();
        if (current != nullptr)
        {
            // Held, the old sound can play on beside the new one. After a change from data or
            // defaults it has already faded and is simply deactivated.
            if (context.databaseRequest)
                holdCurrentSoundingData();
            else
                current->onDeactivate();
        }
        // Exchanges the pointers: afterwards outgoing holds the old program, which keeps it alive
        // until the engine call is over.
        programContainer->swapProgram (outgoing);
        startNewSound (sound);
        if (auto* engine = product != nullptr ? product->getEngine() : nullptr)
            engine->getParameterSmoother().finishSmoothing (outgoing.get(), false);
    });
    // The empty pointer tells applyLoadedProgram that the program was taken over.
    program.reset();
    // The sound left over (the displaced one, or the new one when not installed) and the outgoing
    // program go here, off the engine.
    sound.reset();
    outgoing.reset();

    notifyChildChanged (indexOfChild (programContainer.get()), programContainer.get());
    programContainer->notifyDatabaseIdChanged();
}

void InstrumentTrack::reinstallCurrentProgram()
{
    // The failed change from data or defaults faded the old sound: it sounds again.
    auto sound = makeSoundLikeCurrent (programContainer->getSharedProgram());
    // Without an active current sound there is nothing to bring back.
    if (sound == nullptr)
        return;
    runOnEngine ([this, &sound]
    {
        // Asked again on the engine, since the track may have stopped after the sound was made;
        // the new sound is then dropped below.
        if (! isActive())
            return;
        if (auto* current = getCurrentSoundingData())
            current->onDeactivate();
        startNewSound (sound);
    });
    sound.reset();
}

// Makes a sound for the program with the services and chain of the current one. They are read on
// the engine, where the current sound cannot be exchanged meanwhile, but the sound itself is
// constructed on the calling thread. The result is null when the track is inactive or has no
// current sound.
std::unique_ptr<SoundingTrackData> InstrumentTrack::makeSoundLikeCurrent (const std::shared_ptr<Program>& program)
{
    // The engine's shares of the current sound, which the new one takes over.
    std::optional<MixerServices> services;
    std::int32_t chain = 0;
    runOnEngine ([this, &services, &chain]
    {
        if (auto* current = getCurrentSoundingData(); current != nullptr && isActive())
        {
            services = current->getServices();
            chain = current->getPerformanceChainIndex();
        }
    });
    if (! services.has_value())
        return nullptr;
    return std::make_unique<SoundingInstrumentTrackData> (*this, program, *services, chain, false);
}

// Installs the sound unless the track's slot is about to be deactivated. In both cases the
// caller's pointer is left with the sound that is not in use, and the caller must destroy it
// outside the engine call.
void InstrumentTrack::startNewSound (std::unique_ptr<SoundingTrackData>& sound)
{
    // A slot on its way out keeps the sound it has; the new one goes with the caller.
    const auto* slot = dynamic_cast<const DelayedActivationBase*> (getParent());
    const bool slotDeactivating = slot != nullptr && slot->getActivationState() == DelayedActivationBase::pendingDeactivation;
    sound->restartTransition (! slotDeactivating);
    if (! slotDeactivating)
        installSoundingData (sound, false);
}
} // namespace Corvane
