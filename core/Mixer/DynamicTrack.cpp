/*
 * Owns the concrete track of one performance slot and moves its sound between the edit-transaction
 * thread and the engine. tickTrack queues the creation of a sound; createSound builds it on the
 * other thread and installs it through runOnEngine. releaseSounding detaches sounds on the engine
 * and deletes them on its caller's thread. The atomic request marks the job in flight, which keeps
 * the tick from queuing a creation twice and lets an outdated creation drop its result.
 */
#include "Mixer/DynamicTrack.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Mixer/MixerChoiceLists.h"
#include "Bank/AudioTrack.pb.h"
#include "Bank/AuxTrack.pb.h"
#include "Bank/InstrumentTrack.pb.h"
#include "Mixer/AudioTrack.h"
#include "Mixer/AuxTrack.h"
#include "Mixer/InstrumentTrack.h"
#include "Performance/ProgramContainer.h"
#include "Mixer/OffTrack.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Object/ProductContext.h"
#include "Performance/Performance.h"
#include "Object/SynchronousCallQueue.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"

namespace Corvane
{
DynamicTrack::DynamicTrack (const char* name) : StorableServerObject (name)
{
    registerNameAndTypeParameters (&GenericDescriptors::nameString(), &PerformanceDescriptors::trackType(), off);
    applyDefaultName();
}

DynamicTrack::~DynamicTrack()
{
    // The release has to finish while the members used by its engine function still exist.
    if (getActivationState() != inactive)
        releaseSounding (false);
    watchEnable (nullptr);
}

void DynamicTrack::setMixerServices (const MixerServices* services, std::int32_t chain)
{
    mixerServices = services;
    chainIndex = chain;
    // From here on, null services also make runOnEngine call its function directly instead of
    // going through the product.
    setTickCounter (services != nullptr ? services->tickCounter : nullptr);
}

void DynamicTrack::runOnEngine (const std::function<void()>& function)
{
    // A track of a performance that does not sound has no engine side to wait for.
    auto* product = mixerServices != nullptr ? getProduct() : nullptr;
    if (product != nullptr)
        Performance::runOnEngineOf (*product, function);
    else
        function();
}

void DynamicTrack::watchEnable (Track* track)
{
    if (watchedEnable != nullptr)
        watchedEnable->removeListener (this);
    watchedEnable = nullptr;
    // A track that cannot sound leaves nothing watched, so its Enable has no effect on this slot.
    if (track != nullptr && track->canSound())
    {
        watchedEnable = &track->getEnable();
        watchedEnable->addListener (this);
    }
}

void DynamicTrack::aboutToReplaceTypedObject (Track*)
{
    // Unwatched first, so the outgoing track's Enable can no longer call into this slot during the
    // release.
    watchEnable (nullptr);
    releaseSounding (false);
}

void DynamicTrack::runWithEngineSafety (const std::function<void()>& function)
{
    if (auto* performance = Performance::findParentPerformance (getParentObject()))
        performance->runWithEngineSafety (function);
    else
        StorableServerObject::runWithEngineSafety (function);
}

void DynamicTrack::typedObjectSet (Track* newObject) { watchEnable (newObject); }

void DynamicTrack::tickTrack()
{
    if (getPauser().isPaused())
        return;
    // Due changes are completed first, so a sound that has just become inactive can be asked for
    // again in the same tick.
    pollActivation();

    auto* track = getTypedObject();
    if (request.load() != activationRequested && getActivationState() == inactive && mixerServices != nullptr && track->canSound()
        && track->isEnabled())
    {
        // Stored before the push so that the job finds the value when it runs.
        request.store (activationRequested);
        auto* product = getProduct();
        // A refused push is asked again on the next tick instead of leaving the track stuck.
        if (product == nullptr || ! product->getEditTransactionFifo().push (this, [this] { createSound(); }))
            request.store (noRequest);
    }

    // Deactivating sounds are ticked too; otherwise their fade-out would stand still.
    if (isActiveOrDeactivating())
    {
        track->tickSoundingData();
        track->processEngineTick();
    }
}

void DynamicTrack::createSound()
{
    auto* track = getTypedObject();
    // Type, Enable or services may have changed while the job was queued. Clearing the request
    // lets a later tick ask again.
    if (! track->canSound() || ! track->isEnabled() || mixerServices == nullptr)
    {
        runOnEngine ([this] { request.store (noRequest); });
        return;
    }
    // The sound is built before the engine is called, so the engine only has to install it.
    auto sound = track->createSoundingData (*mixerServices, chainIndex, true);
    if (sound == nullptr)
    {
        runOnEngine ([this] { request.store (noRequest); });
        return;
    }
    runOnEngine ([this, track, &sound]
    {
        // A release in the meantime has changed the request, and a type change has replaced the
        // track. In both cases the new sound is not installed and goes away with this function.
        if (request.load() != activationRequested || getTypedObject() != track)
            return;
        // The displaced sound, if any, comes back in `sound` and is deleted on this thread.
        track->installSoundingData (sound, false);
        request.store (noRequest);
        startActivation (false);
    });
}

void DynamicTrack::requestRelease()
{
    if (request.load() == releaseRequested)
        return;
    // Overwriting activationRequested also makes a creation that is still building drop its sound.
    // If the push is refused, the earlier value comes back and that creation stays valid.
    const auto previous = request.exchange (releaseRequested);
    auto* product = getProduct();
    if (product == nullptr || ! product->getEditTransactionFifo().push (this, [this] { releaseSounding (false); }))
        request.store (previous);
}

void DynamicTrack::releaseSounding (bool)
{
    // Filled on the engine but declared here, so the sounds outlive the engine call and are
    // deleted on this thread.
    Track::SoundingDataList released;
    runOnEngine ([this, &released]
    {
        if (auto* track = getTypedObject())
        {
            track->releaseSoundingData (released);
            // The notes it holds are forgotten with it: their note-offs must not reach a track
            // that may be deleted next. The track knows its performance also while this slot
            // is being deleted and no longer has a parent.
            if (auto* performance = track->getPerformance())
                performance->getMidiInput().releaseHeldNotesOfTrack (*track);
        }
        resetActivation();
        // Clearing the request also invalidates a creation that has not installed its sound yet.
        request.store (noRequest);
    });
    released.clear();
}

void DynamicTrack::objectValueChanged (Object* object, std::int32_t)
{
    if (object == watchedEnable)
        runOnEngine ([this] { reactToEnable(); });
}

void DynamicTrack::reactToEnable()
{
    auto* track = getTypedObject();
    // Switching on needs nothing here, because tickTrack asks for the sound. Switching back on
    // during the fade does not cancel the release; a new sound follows once the state is inactive.
    if (mixerServices == nullptr || (track->canSound() && track->isEnabled()))
        return;
    if (isActiveOrDeactivating())
        track->fadeOutAllSoundingData();
    // Released once the 18-tick fade is over.
    requestDeactivation (19);
}

Track* DynamicTrack::createTypedObject (std::int32_t type)
{
    // May be null while the slot has no performance above it.
    auto* performance = Performance::findParentPerformance (this);
    Track* track = nullptr;
    switch (type)
    {
        case instrument: track = new InstrumentTrack (getProduct()); break;
        case audio: track = new AudioTrack (getProduct(), performance); break;
        case aux: track = new AuxTrack (getProduct(), performance); break;
        // "Off" and any value outside the enumeration give a track of this kind.
        default: track = new OffTrack (getProduct()); break;
    }
    // The track knows its slot before it is attached to the performance. The caller receives it as
    // a raw pointer.
    track->setOwningSlot (this);
    if (track->canSound())
        track->attachToPerformance (performance);
    return track;
}

std::string DynamicTrack::getDefaultName() const
{
    auto name = typeParameter.getTextForValue (typeParameter.getValue()) + " Track";
    const auto* list = getParentObject();
    if (list == nullptr)
        return name;

    // Numbered among the tracks of the same type, counting up to this one.
    std::int32_t number = 0;
    // This slot is counted before the loop stops, so numbers start at 1. In a list of Instrument,
    // Audio, Instrument the third slot counts the first and itself and becomes "Instrument Track
    // 2".
    for (std::int32_t i = 0; i < list->getNumChildren(); ++i)
    {
        const auto* track = dynamic_cast<const DynamicTrack*> (list->getChild (i));
        if (track != nullptr && track->getType() == getType())
            ++number;
        if (track == this)
            break;
    }
    return name + " " + std::to_string (number);
}

void DynamicTrack::readTypeFromMessage (const ZubiProtocolMessage::Track& message)
{
    std::int32_t type = off;

    switch (message.track_type_case())
    {
        case ZubiProtocolMessage::Track::kInstrumentTrack: type = instrument; break;
        case ZubiProtocolMessage::Track::kAudioTrack: type = audio; break;
        case ZubiProtocolMessage::Track::kAuxTrack: type = aux; break;
        // An entry without a track body leaves the type at off.
        default: break;
    }

    typeParameter.setValue (Value::makeInt (type), 2);
}

void DynamicTrack::writeToMessage (ZubiProtocolMessage::Track& message)
{
    message.set_name (nameParameter.getStoredValue());

    // Getting the mutable body selects the variant that readTypeFromMessage later turns back into
    // the type. An "Off" track selects none and therefore reads back as "Off".
    auto* track = getTypedObject();
    if (auto* audioTrack = dynamic_cast<AudioTrack*> (track))
        audioTrack->writeToMessage (*message.mutable_audio_track());
    else if (auto* auxTrack = dynamic_cast<AuxTrack*> (track))
        auxTrack->writeToMessage (*message.mutable_aux_track());
    else if (auto* instrumentTrack = dynamic_cast<InstrumentTrack*> (track))
        instrumentTrack->writeToMessage (*message.mutable_instrument_track());
}

void DynamicTrack::readFromMessage (const ZubiProtocolMessage::Track& message)
{
    // The sound goes first, so the body is read into a track that does not sound even when the
    // type stays the same.
    releaseSounding (false);
    readTypeFromMessage (message);
    // Set after the type, so a name built from the new type cannot replace the stored one.
    nameParameter.setValue (Value::makeText (message.name()), 2);

    // The type comes from the body's case, so the body read is the kind's own.
    auto* track = getTypedObject();
    if (auto* audioTrack = dynamic_cast<AudioTrack*> (track))
        audioTrack->readFromMessage (message.audio_track());
    else if (auto* auxTrack = dynamic_cast<AuxTrack*> (track))
        auxTrack->readFromMessage (message.aux_track());
    else if (auto* instrumentTrack = dynamic_cast<InstrumentTrack*> (track))
        instrumentTrack->readFromMessage (message.instrument_track());
}
} // namespace Corvane
