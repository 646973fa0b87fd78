/*
 * Ties an instrument track's sound to its program, its voices and its mixer slot. Messages change
 * the live channel values, and latchChannelValues copies them to the set that effects and mixer
 * read. Activation fills the engine services from the mixer slot and then starts the program;
 * deactivation undoes this with the base class last. Several sounds can share one program, so
 * per-block work first checks that the program still sounds for this one. The voice allocator
 * exists only when the track's product is a Context with a voice pool, hence the null checks
 * around it.
 */
#include "Mixer/SoundingInstrumentTrackData.h"

#include "Mixer/InstrumentTrack.h"
#include "Mixer/MixerCore.h"
#include "Object/RecursiveSharedMutex.h"
#include "Performance/ChannelValuesPrototype.h"
#include "Performance/Performance.h"
#include "Performance/Program.h"
#include "System/Context.h"
#include "Voice/TimbreVoiceAllocator.h"
#include "Voice/Voice.h"
#include "Voice/VoicePool.h"
#include "Voice/VoiceAllocatorRegistry.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
// Reads the track through the sound while that is still being built, so instrumentTrack must stay
// declared before both channel values.
SoundingInstrumentTrackData::SoundingInstrumentTrackDataChannelValues::SoundingInstrumentTrackDataChannelValues (
    SoundingInstrumentTrackData& sound, std::uint8_t secondary)
    : ChannelValues (sound.instrumentTrack.getSelectorProduct(), secondary), owner (sound)
{
    initialise (sound.instrumentTrack.getMidiFilterFlags(), *ChannelValuesPrototype::getInstance(), sound.instrumentTrack.getChannelValues());
}

Performance* SoundingInstrumentTrackData::SoundingInstrumentTrackDataChannelValues::getPerformance() const
{
    return owner.instrumentTrack.getPerformance();
}

Track* SoundingInstrumentTrackData::SoundingInstrumentTrackDataChannelValues::getOwningTrack() const { return &owner.instrumentTrack; }

std::int32_t SoundingInstrumentTrackData::SoundingInstrumentTrackDataChannelValues::getProgramVoiceCount() const
{
    // Released voices are left out of this count.
    return owner.getVoiceCount (false);
}

//==============================================================================
SoundingInstrumentTrackData::SoundingInstrumentTrackData (InstrumentTrack& track, std::shared_ptr<Program> soundProgram,
                                                          const MixerServices& services, std::int32_t chain, bool startActive)
    : SoundingTrackData (track, &soundProgram->getEffectRack(), services, chain, startActive),
      instrumentTrack (track),
      modulationValues (*this, 0),
      voiceValues (*this, 1),
      program (std::move (soundProgram))
{
    engineServices.ledger = services.ledger;
    engineServices.tickCounter = services.tickCounter;
    engineServices.heldPerformances = services.heldPerformances;
    engineServices.scaleSettings = services.scaleSettings;
    VoiceAllocatorRegistry* registry = nullptr;
    // Another kind of product, or none, leaves patch slots and voice pool unset. The sound can
    // then still be built, but it has no allocator and so no voices.
    if (auto* context = dynamic_cast<Context*> (track.getSelectorProduct()))
    {
        engineServices.patchSlots = &context->getPatchSlotManager();
        engineServices.voicePool = &context->getVoicePool();
        registry = &context->getVoiceAllocatorRegistry();
    }
    if (engineServices.voicePool != nullptr)
    {
        allocator = std::make_unique<TimbreVoiceAllocator> (*engineServices.voicePool, registry);
        // The allocator is given this sound before its constructor has ended, but after the
        // members in the initialiser list and the engine services are set.
        allocator->attach (*this);
    }
}

SoundingInstrumentTrackData::~SoundingInstrumentTrackData()
{
    withdraw(); // before the program and the allocator that a reclaim asks go
    auto* product = instrumentTrack.getSelectorProduct();
    if (product == nullptr)
    {
        // The allocator lets go of the sound before the program reference is dropped, on both
        // paths.
        if (allocator != nullptr)
            allocator->detach();
        program.reset();
        return;
    }
    // Dropping the last reference destroys the program, so this is done under the object tree's
    // write lock. A track without a product has no such lock to take.
    const RecursiveSharedMutex::ScopedWriteLock lock (product->getObjectTreeLock());
    if (allocator != nullptr)
        allocator->detach();
    program.reset();
}

//==============================================================================
bool SoundingInstrumentTrackData::isSounding() const noexcept { return isActiveOrDeactivating(); }

void SoundingInstrumentTrackData::readPedals()
{
    if (allocator != nullptr)
        allocator->refreshPedals();
}

void SoundingInstrumentTrackData::activate (bool flag)
{
    // onActivate has no parameter for the flag and reads it from here, so it must be stored before
    // the base call.
    activationFlag = flag;
    if (allocator != nullptr)
        allocator->activate();
    SoundingTrackData::activate (flag);
}

void SoundingInstrumentTrackData::onActivate()
{
    SoundingTrackData::onActivate();
    // The patches' slot records name the sound's mixer slot as its track entry: the slot is held
    // exactly while the sound is live, and no two sounds share one.
    const auto slot = getMixerSlot();
    engineServices.performanceIndex = static_cast<std::uint8_t> (getPerformanceChainIndex());
    // 255 stands for no track entry, since the field is unsigned and cannot hold -1.
    engineServices.trackEntry = slot >= 0 ? static_cast<std::uint8_t> (slot) : std::uint8_t { 255 };
    if (engineServices.patchSlots != nullptr && slot >= 0)
        engineServices.patchSlots->setTrackFlags (slot, true, false);
    // Comes after the engine services are filled, because the program is handed this sound and its
    // start may depend on them.
    program->activate (*this, activationFlag ? 1 : 0);
    readPedals();
}

void SoundingInstrumentTrackData::onDeactivate()
{
    if (allocator != nullptr)
        allocator->deactivate();
    // A later sound may have taken the program over. Deactivating it then would stop that sound
    // instead of this one.
    if (program->getSoundingState() == this)
        program->deactivate();
    if (engineServices.patchSlots != nullptr && getMixerSlot() >= 0)
        engineServices.patchSlots->setTrackFlags (getMixerSlot(), false, false);
    // The base call comes last because the steps above still need the mixer slot.
    SoundingTrackData::onDeactivate();
}

void SoundingInstrumentTrackData::refreshMidiFilter()
{
    const auto flags = instrumentTrack.getMidiFilterFlags();
    modulationValues.setMidiFilterFlags (flags, instrumentTrack.getChannelValues());
    voiceValues.setMidiFilterFlags (flags, instrumentTrack.getChannelValues());
    // The allocator reads the pedals again, as a new filter can change what they count as.
    if (isSounding())
        readPedals();
}

const MixerMidiControl* SoundingInstrumentTrackData::getMixerMidiControl() const { return &program->getMixerMidiControl(); }

void SoundingInstrumentTrackData::latchChannelValues() { voiceValues.copyAll (modulationValues); }

void SoundingInstrumentTrackData::tick()
{
    SoundingTrackData::tick();
    modulationValues.updateSmoothedValues();
    // Of several sounds that share the program, the one it sounds for updates it, so the sub-rate
    // step is not run once per sound.
    if (isSounding() && program->getSoundingState() == this)
        program->updateSubRate();
}

void SoundingInstrumentTrackData::processEffects()
{
    if (! isSounding() || getMixerSlot() < 0 || ! program->getEffectRack().isAttached())
        return;
    auto& record = getServices().mixerTable->requests[getMixerSlot()];
    auto* core = getServices().mixerCore;
    // Uses the latched values, so a message that arrives after the latch does not reach the
    // effects until the next one. Without a mixer core the rack gets the sound's own still EQ.
    program->getEffectRack().processTick (&voiceValues, record, core != nullptr ? core->getChannelState (getMixerSlot()).eq : stillEQ);
}

void SoundingInstrumentTrackData::handleMidiMessage (std::int32_t source, const MidiMessage& message)
{
    modulationValues.processMidiMessage (message);
    SoundingTrackData::handleMidiMessage (source, message);
    // Read after the base call, so that a state change made there decides whether the allocator
    // gets this same message.
    const auto state = getActivationState();
    if (allocator != nullptr && state != DelayedActivationBase::inactive)
        allocator->onMidiMessage (message);
}

void SoundingInstrumentTrackData::resetControllers()
{
    const auto& prototype = *ChannelValuesPrototype::getInstance();
    modulationValues.assign (prototype);
    voiceValues.assign (prototype);
    // Both value sets are already back at the prototype when the allocator is told, so it does not
    // meet old controller values there.
    if (isSounding() && allocator != nullptr)
        allocator->resetControllers();
}

void SoundingInstrumentTrackData::clearPolyPressure()
{
    modulationValues.polyPressure.fill (0);
    voiceValues.polyPressure.fill (0);
}

void SoundingInstrumentTrackData::allSoundOff()
{
    if (isSounding() && allocator != nullptr)
        allocator->cutAllVoices();
}

void SoundingInstrumentTrackData::panic()
{
    // Unlike allSoundOff, this cuts voices even when the sound is neither active nor fading, and
    // it also resets the track's arpeggiator.
    if (allocator != nullptr)
        allocator->cutAllVoices();
    instrumentTrack.resetArpeggiator();
}

void SoundingInstrumentTrackData::renderPhase (std::int32_t phase, std::int32_t synthesisThread)
{
    // A held sound's program is not sounding for it once a later sound took it over.
    if (! isSounding() || program->getSoundingState() != this)
        return;
    // Phase 1 does the sub-rate work, phase 2 the rendering and phase 3 what follows the voices;
    // other numbers do nothing.
    switch (phase)
    {
        case 1: program->subRateTick (synthesisThread); break;
        case 2: program->renderThread (synthesisThread); break;
        case 3: program->processAfterVoices (synthesisThread); break;
        default: break;
    }
}

void SoundingInstrumentTrackData::checkPatchVoices()
{
    if (isSounding() && program->getSoundingState() == this)
        program->checkPatchVoices();
}

void SoundingInstrumentTrackData::startHoldIfInactive()
{
    // A sound in any other state is left alone, so repeated calls do not restart a hold.
    if (getState() == HvtStateMachine::inactive)
        startHold();
}

std::int32_t SoundingInstrumentTrackData::getVoiceCount (bool all) const
{
    if (allocator == nullptr)
        return 0;
    const auto allocated = allocator->getVoiceCount();
    // With 10 voices allocated and 3 of them released, the result is 10 for all and 7 otherwise.
    // The clamp keeps the count from going negative.
    return all ? allocated : std::max (0, allocated - allocator->getReleasedVoiceCount());
}

bool SoundingInstrumentTrackData::isPerformanceBusy() const
{
    const auto* performance = instrumentTrack.getPerformance();
    return performance != nullptr && performance->isBusy();
}

//==============================================================================
float SoundingInstrumentTrackData::levelGainOf (std::int32_t tenthsOfDecibel) noexcept
{
    // At -85 dB and below the gain is exactly 0, where the formula would still give about 0.00006.
    if (tenthsOfDecibel <= -850)
        return 0.0f;
    // The factor is about ln(10) / 200, which turns tenths of a decibel into a linear gain: 0
    // gives 1.0, -60 (-6 dB) about 0.501 and -200 (-20 dB) about 0.1.
    return static_cast<float> (std::exp (static_cast<double> (tenthsOfDecibel) * 0.011512927));
}

float SoundingInstrumentTrackData::getLevelGain() const { return levelGainOf (program->getVolume().getStoredInt()); }

bool SoundingInstrumentTrackData::isReleasable() const
{
    // Without voices there is nothing for a held note or pedal to sustain, so neither delays the
    // release. With voices left, the damper blocks it from 80 and the sostenuto from 64.
    if (getVoiceCount (true) == 0)
        return true;
    return modulationValues.heldNotes.empty() && modulationValues.controllers[64].value < 80 && modulationValues.controllers[66].value < 64;
}

CostVector SoundingInstrumentTrackData::getHeldCost() const
{
    auto costs = SoundingTrackData::getHeldCost();
    const auto programCosts = program->getHeldCosts();
    // The program's costs are added entry by entry, so both vectors must use the same order of
    // resources.
    for (std::size_t i = 0; i < costs.size(); ++i)
        costs[i] += programCosts[i];
    return costs;
}

std::int32_t SoundingInstrumentTrackData::getNumHeldPatchSlots() const { return program->getPatches().countPatchSlotHolders(); }

// Counts released voices too, so the sound is held until their tails have ended.
bool SoundingInstrumentTrackData::shouldHoldAfterRelease() const { return getVoiceCount (true) > 0; }

void SoundingInstrumentTrackData::releaseVoices (StealRequest& request)
{
    if (allocator != nullptr)
        allocator->stealAll (request);
}

void SoundingInstrumentTrackData::detachSampleData() { program->detachSampleData(); }

void SoundingInstrumentTrackData::reattachSampleData() { program->reattachSampleData(); }

//==============================================================================
void SoundingInstrumentTrackData::releaseAllVoices()
{
    if (allocator != nullptr)
        allocator->cutAllVoices();
}

void SoundingInstrumentTrackData::releasePatchVoices (ProgramPatchBase&)
{
    // The patch makes no difference here: every voice of the sound is cut.
    if (allocator != nullptr)
        allocator->cutAllVoices();
}

void SoundingInstrumentTrackData::reassignVoices()
{
    // Voices are cut rather than moved, so notes that were sounding stop.
    if (allocator != nullptr)
        allocator->cutAllVoices();
}

void SoundingInstrumentTrackData::setUnisonValues (float thickness, std::int32_t detune, float spread)
{
    unisonThickness = thickness;
    unisonDetune = detune;
    unisonSpread = spread;
}

void SoundingInstrumentTrackData::addVoiceCount (std::int32_t, std::int32_t count)
{
    // The atomic add lets several threads count without a lock. Relaxed order means that the count
    // must not be used to publish other data.
    if (engineServices.voiceCount != nullptr)
        engineServices.voiceCount->fetch_add (count, std::memory_order_relaxed);
}

void SoundingInstrumentTrackData::handBackVoice (Voice& voice)
{
    // The check keeps a voice that is already back in the pool from being freed a second time.
    if (allocator != nullptr && voice.isInUse())
        allocator->getPool().freeVoice (voice, false);
}

const MixerServices* SoundingInstrumentTrackData::getMixerServices() const
{
    const auto& services = getServices();
    // Without the engine's effect pool and timers (a sound outside an engine) the rack stays still.
    return services.ledger != nullptr && services.effectSlots != nullptr && services.timers != nullptr ? &services : nullptr;
}

MixerBuffer* SoundingInstrumentTrackData::getVoiceBus (std::int32_t synthesisThread) const
{
    auto* core = getServices().mixerCore;
    const auto slot = getMixerSlot();
    // Both indexes are checked against the core's limits before use, so callers must expect null,
    // for instance while the sound holds no mixer slot.
    if (core == nullptr || slot < 0 || slot >= core->getNumChannels() || synthesisThread < 0 || synthesisThread >= MixerCore::numThreads)
        return nullptr;
    return &core->getThreadBus (synthesisThread, slot);
}

float SoundingInstrumentTrackData::getTrackOutputGain() const { return instrumentTrack.getOutput().getLastOutputGain(); }

void* SoundingInstrumentTrackData::getTrackContext() const
{
    // The cast fixes which base address goes into the void pointer. Code that turns it back must
    // cast to this same listener type, since another base of the track may lie at a different
    // address.
    return static_cast<PoolObject::LoadStatusListener*> (&instrumentTrack);
}
} // namespace Corvane
