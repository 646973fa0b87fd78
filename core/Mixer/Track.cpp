/*
 * Holds a mixer track's stored settings and passes MIDI, ticks, rendering and mixer slots on to
 * its sounds. There is one current sound and a list of held ones: installSoundingData sets the
 * current sound, holdCurrentSoundingData moves it to the list to ring out, and
 * reapHeldSoundingData hands ended sounds to the caller. Settings travel through
 * writeCommonToMessage and readCommonFromMessage. processMidiMessage updates the channel values
 * even on an inactive track but forwards messages to the sounds only while it is active, and
 * writeRoutes turns volume, pan and sends into gain matrices.
 */
#include "Mixer/Track.h"

#include "Bank/TrackKeyZone.h"
#include "Catalogue/GenericDescriptors.h"
#include "Mixer/MixerMidiControl.h"
#include "Mixer/SoundingTrackData.h"
#include "MIDI/MidiMessage.h"
#include "Mixer/DynamicTrack.h"
#include "Modulation/ControlChangeDescriptorTable.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Object/ProductContext.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/MidiChannelParameterDescriptor.h"
#include "Parameter/Descriptors/MidiKeyParameterDescriptor.h"
#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"
#include "Parameter/Descriptors/PanParameterDescriptor.h"
#include "Parameter/Descriptors/VelocityParameterDescriptor.h"
#include "Performance/ChannelValuesPrototype.h"
#include "Performance/Performance.h"
#include "Voice/StealRequest.h"
#include "Parameter/ModulatedValues.h"

#include <algorithm>
#include <cmath>
#include <numbers>

namespace Corvane
{
namespace
{
// In tenths of a decibel, as resetVolume takes them, so -85.0 dB. Paths are built with it;
// initialise then lifts the main output to 0 dB, while a new send stays here.
constexpr std::int32_t silent = -850;

// Deletes every modulation routing of a parameter (they are its children).
void deleteRoutings (ParameterBase& parameter)
{
    if (const auto n = parameter.getNumChildren(); n > 0)
        parameter.deleteChildren (0, n, 2);
}
} // namespace

//==============================================================================
Track::OutputPath::OutputPath (const char* name, Track& track)
    : ServerObject (name), bus ("Bus", track.getSelectorProduct(), nullptr, 1, &track)
{
    addChild (&bus);
    addParameter (volume, "Volume", &PerformanceDescriptors::trackVolume(), Value::makeInt (silent), 1);
    addParameter (pan, "Pan", &GenericDescriptors::panModulatable(), Value::makeInt (0), 1);
}

Track::OutputPath::~OutputPath() = default;

void Track::OutputPath::resetVolume (std::int32_t tenthsOfDecibel)
{
    // The routings go as well as the value, since a modulation left on the volume could still move
    // the gain away from the level just set.
    volume.setValue (Value::makeInt (tenthsOfDecibel), 2);
    deleteRoutings (volume);
}

void Track::OutputPath::attachToPerformance (Performance* performance) { bus.setPerformance (performance); }

void Track::OutputPath::writePathToMessage (ZubiProtocolMessage::TrackCommon_OutputPath& message) const
{
    bus.writeToIdentifier (*message.mutable_target_signal());
    volume.writeToFloatParameterMessage (*message.mutable_volume_db());
    pan.writeToFloatParameterMessage (*message.mutable_pan());
}

void Track::OutputPath::readMainOutputFromMessage (const ZubiProtocolMessage::TrackCommon_OutputPath& message, bool fallBackToDefault)
{
    // Without the fallback an absent target is still passed on, as the field's default identifier.
    // readCommonFromMessage asks for the fallback for the main output; TrackOutput and TrackSend
    // do not. Volume and pan are read in both cases.
    if (message.has_target_signal() || ! fallBackToDefault)
        bus.setFromIdentifier (message.target_signal());
    else
        bus.selectDefaultOutput();
    volume.readFromFloatParameterMessage (message.volume_db());
    pan.readFromFloatParameterMessage (message.pan());
}

float Track::OutputPath::getVolumeGain (const ModulationSourceData* voices) const { return ModulatedValues::gain (volume, voices); }

float Track::OutputPath::getPanPosition (const ModulationSourceData* voices) const
{
    // Pan is stored in hundredths: -50 becomes -0.5, within the -1 to 1 range that makePanMatrix
    // works on.
    return static_cast<float> (ModulatedValues::ints (pan, voices)[0]) / 100.0f;
}

Track::TrackOutput::TrackOutput (Track& track) : StorableOutputPath ("Output", track) {}

void Track::TrackOutput::writeToMessage (ZubiProtocolMessage::TrackCommon_OutputPath& message) { writePathToMessage (message); }

void Track::TrackOutput::readFromMessage (const ZubiProtocolMessage::TrackCommon_OutputPath& message)
{
    readMainOutputFromMessage (message, false);
}

Track::TrackSend::TrackSend (const char* name, Track& track) : StorableOutputPath (name, track)
{
    // Post-fader is the starting value, so writeRoutes multiplies a new send's matrix by the main
    // one until this is changed or read from a message.
    addParameter (routing, "Routing", &PerformanceDescriptors::sendRouting(), Value::makeInt (postFader), 1);
}

void Track::TrackSend::writeSendToMessage (ZubiProtocolMessage::TrackCommon_OutputPath& message) const
{
    writePathToMessage (message);
    routing.writeToIntParameterMessage (*message.mutable_routing());
}

void Track::TrackSend::readSendFromMessage (const ZubiProtocolMessage::TrackCommon_OutputPath& message)
{
    readMainOutputFromMessage (message, false);
    routing.readFromIntParameterMessage (message.routing());
}

ServerObject* Track::SendList::createChild (std::int32_t index)
{
    auto* send = new TrackSend (getChildNameForIndex (index), track);
    deleteRoutings (send->getVolume());
    // The send takes the track's performance here, because Track::attachToPerformance hands it to
    // the main output only.
    send->attachToPerformance (track.performance);
    return send;
}

// Gives null for a child that is not a TrackSend, so callers test the result before they use it.
Track::TrackSend* Track::SendList::getSend (std::int32_t index) const { return dynamic_cast<TrackSend*> (getChild (index)); }

//==============================================================================
Track::Track (ProductContext* product) : ServerObject ("Object"), selectorProduct (product), output (*this), sends (*this) {}

void Track::attachToPerformance (Performance* newPerformance)
{
    performance = newPerformance;
    output.attachToPerformance (newPerformance);
}

Track::~Track()
{
    // The sounds move into a local list, which is destroyed when this body ends: after the sends
    // are deleted, but while the track's own members still exist.
    SoundingDataList released;
    releaseSoundingData (released);
    if (const auto n = sends.getNumChildren(); n > 0)
        sends.deleteChildren (0, n, 2);
}

void Track::initialise (bool withSolo)
{
    output.resetVolume (0);
    output.getBus().selectDefaultOutput();
    addChild (&output);
    addChild (&sends);
    addParameter (enable, "Enable", &GenericDescriptors::boolNonModulatable(), Value::makeInt (1), 1);
    addParameter (mute, "Mute", &GenericDescriptors::boolModulatable(), Value::makeInt (0), 1);
    // Without solo the parameter never becomes a child here, which is why the message and mixer
    // code asks hasSolo() before it reads or writes it.
    if (withSolo)
        addParameter (solo, "Solo", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addParameter (enableDamper, "Enable Damper", &GenericDescriptors::boolNonModulatable(), Value::makeInt (1), 1);
    addParameter (enableOtherControllers, "Enable Other Controllers", &GenericDescriptors::boolNonModulatable(), Value::makeInt (1), 1);
    keyZone.initialise ("Bottom Key", "Top Key", &GenericDescriptors::nonModulatableStandardMidiKey(), "Bottom Fade Range", "Top Fade Range",
                        "Bottom Fade Start", "Top Fade Start", "Bottom Curve Type", "Top Curve Type", &PerformanceDescriptors::keyFadeRange(),
                        false, nullptr);
    addChild (&keyZone);
    velocityZone.initialise ("Bottom Velocity", "Top Velocity", &GenericDescriptors::nonModulatableVelocity(), "Bottom Fade Range",
                             "Top Fade Range", "Bottom Fade Start", "Top Fade Start", "Bottom Curve Type", "Top Curve Type",
                             &PerformanceDescriptors::velocityFadeRange(), false, nullptr);
    addChild (&velocityZone);
    addParameter (useGlobalMidiChannel, "Use Global MIDI Channel", &GenericDescriptors::boolNonModulatable(), Value::makeInt (1), 1);
    addParameter (midiInputChannel, "MIDI Input Channel", &GenericDescriptors::nullableMidiChannel(), Value::makeInt (-1), 1);
    // Sets the starting state; later changes of the global switch are followed by the same line in
    // childValueChanged.
    midiInputChannel.setEnabled (useGlobalMidiChannel.getStoredInt() == 0);
    midiRouting.watch (useGlobalMidiChannel, midiInputChannel, keyZone.getMin(), keyZone.getMax(), velocityZone.getMin(),
                       velocityZone.getMax());
}

void Track::disableForInsufficientCost (const char*)
{
    // The value is set at once only when this thread already holds the object tree lock, or when
    // there is no product and so no lock to ask. On other threads the change goes through
    // setValueAsync.
    auto* product = getProduct();
    if (product == nullptr || product->getObjectTreeLock().isLockedByCurrentThread())
        enable.setValue (Value::makeInt (0), 2);
    else
        enable.setValueAsync (Value::makeInt (0), 2);
}

void Track::childValueChanged (Object* child, std::int32_t changeType)
{
    if (child == &useGlobalMidiChannel)
        midiInputChannel.setEnabled (useGlobalMidiChannel.getStoredInt() == 0);
    else if ((child == &enableDamper || child == &enableOtherControllers) && isActive())
    {
        // The channel values are the engine's: they take the new filter there.
        const auto refresh = [this]
        {
            onMidiFilterChanged();
            if (current != nullptr)
                current->refreshMidiFilter();
        };
        // With a product the refresh is handed to the engine through the synchronous call queue;
        // without one it runs right here. An inactive track skips it altogether.
        if (auto* product = getProduct())
            product->getSynchronousCallQueue().callOnEngine (refresh);
        else
            refresh();
    }
    ServerObject::childValueChanged (child, changeType);
}

MidiFilterFlags Track::getMidiFilterFlags() const noexcept
{
    MidiFilterFlags flags;
    flags.enableDamper = enableDamper.getStoredInt() != 0 ? 1 : 0;
    flags.enableOtherControllers = enableOtherControllers.getStoredInt() != 0 ? 1 : 0;
    return flags;
}

//==============================================================================
void Track::writeCommonToMessage (ZubiProtocolMessage::TrackCommon& message) const
{
    output.writePathToMessage (*message.mutable_output());
    // Entries follow the order of the children, and reading matches them by index again, so the
    // order of the sends must be kept.
    for (std::int32_t i = 0; i < sends.getNumChildren(); ++i)
        if (const auto* send = sends.getSend (i))
            send->writeSendToMessage (*message.add_send());
    enable.writeToBoolParameterMessage (*message.mutable_enable_track());
    mute.writeToBoolParameterMessage (*message.mutable_mute());
    if (hasSolo())
        solo.writeToBoolParameterMessage (*message.mutable_solo());
    enableDamper.writeToBoolParameterMessage (*message.mutable_enable_midi_damper());
    enableOtherControllers.writeToBoolParameterMessage (*message.mutable_enable_midi_other_controllers());
    keyZone.writeToMessage (*message.mutable_key_zone());
    velocityZone.writeToMessage (*message.mutable_velocity_zone());
    useGlobalMidiChannel.writeToBoolParameterMessage (*message.mutable_use_global_midi_channel());
    midiInputChannel.writeToIntParameterMessage (*message.mutable_midi_input_channel());
}

void Track::readCommonFromMessage (const ZubiProtocolMessage::TrackCommon& message)
{
    // For flags that have to be on when the message lacks them. Reading the absent field would
    // take whatever its default message holds, so the value is set explicitly: a message without
    // enable_track leaves "Enable" at 1.
    const auto readOr = [] (BoolParameter& parameter, bool present, const ZubiProtocolMessage::BoolParameter& stored, std::int32_t absent)
    {
        if (present)
            parameter.readFromBoolParameterMessage (stored);
        else
            parameter.setValue (Value::makeInt (absent), 2);
    };
    readOr (enable, message.has_enable_track(), message.enable_track(), 1);
    mute.readFromBoolParameterMessage (message.mute());
    if (hasSolo())
        solo.readFromBoolParameterMessage (message.solo());
    readOr (enableDamper, message.has_enable_midi_damper(), message.enable_midi_damper(), 1);
    readOr (enableOtherControllers, message.has_enable_midi_other_controllers(), message.enable_midi_other_controllers(), 1);

    // The full key zone wins; the deprecated range is looked at only when that is absent, and the
    // zone is reset when neither exists. The reset matters because the track may still hold values
    // from an earlier read.
    if (message.has_key_zone())
        keyZone.readFromMessage (message.key_zone());
    else if (const auto* older = deprecatedKeyZoneFallback (message))
        keyZone.readFromRangeMessage (*older);
    else
        keyZone.resetRange();
    if (message.has_velocity_zone())
        velocityZone.readFromMessage (message.velocity_zone());
    else
        velocityZone.resetRange();

    readOr (useGlobalMidiChannel, message.has_use_global_midi_channel(), message.use_global_midi_channel(), 1);
    if (message.has_midi_input_channel())
        midiInputChannel.readFromIntParameterMessage (message.midi_input_channel());
    else
        midiInputChannel.setValue (Value::makeInt (-1), 2);

    output.readMainOutputFromMessage (message.output(), true);

    // Entries beyond the fourth find no send.
    const auto wanted = std::min (message.send_size(), maxNumSends);
    // The number of sends is matched first and the values are read afterwards. With 1 present and
    // 3 wanted, two are created from index 1; with 4 present and 1 wanted, three are deleted from
    // index 1. Sends that stay are overwritten, not rebuilt.
    const auto present = sends.getNumChildren();
    if (wanted > present)
        sends.createChildren (present, wanted - present, 2);
    else if (wanted < present)
        sends.deleteChildren (wanted, present - wanted, 2);
    for (std::int32_t i = 0; i < sends.getNumChildren() && i < message.send_size(); ++i)
        if (auto* send = sends.getSend (i))
            send->readSendFromMessage (message.send (i));
}

//==============================================================================
Track::Matrix Track::makePanMatrix (float pan, float gain) noexcept
{
    // The gains are left to left, left to right, right to left, right to right. Panning moves the
    // far channel over and keeps the near one whole: pan 0.5 at gain 1 gives about 0.707, 0.707,
    // 0, 1, and pan -1 gives 1, 0, 1, 0 with everything on the left. Pan 0 takes the second branch
    // with x = 1 and leaves the channels straight, apart from rounding.
    const auto c = std::clamp (pan, -1.0f, 1.0f);
    const auto x = c > 0.0f ? c : c + 1.0f;
    const auto angle = x * std::numbers::pi_v<float> / 2.0f;
    const auto cosine = std::cos (angle), sine = std::sin (angle);
    if (c > 0.0f)
        return { cosine * gain, sine * gain, 0.0f, gain };
    return { gain, 0.0f, cosine * gain, sine * gain };
}

Track::Matrix Track::multiply (const Matrix& s, const Matrix& o) noexcept
{
    // Applies o first and s second, so the order of the arguments matters once either is panned.
    // Two centred matrices of gain 0.5 give 0.25 on both straight paths.
    return { s[0] * o[0] + s[2] * o[1], s[1] * o[0] + s[3] * o[1], s[0] * o[2] + s[2] * o[3], s[1] * o[2] + s[3] * o[3] };
}

void Track::writeRoutes (const ModulationSourceData* voices, MixerChannelRequest& request, bool muted, float levelGain,
                         const MixerMidiControl* midiControl, const ChannelValues* controllers)
{
    // Mute works by a gain of 0, so the route and its address are still written. The MIDI
    // controllers are applied after mute and level, and only when both pointers are given.
    auto gain = muted ? 0.0f : output.getVolumeGain (voices) * levelGain;
    auto pan = output.getPanPosition (voices);
    if (midiControl != nullptr && controllers != nullptr)
    {
        const auto& values = controllers->controllers;
        midiControl->apply (gain, pan, values[7].value, values[10].value, values[11].value);
    }
    // The stored gain includes mute, level and MIDI control but not pan, which enters with the
    // matrix below.
    output.setLastOutputGain (gain);
    const auto main = makePanMatrix (pan, gain);
    request.mainRoute.address = output.getRoutingAddress();
    std::copy (main.begin(), main.end(), request.mainRoute.gains);

    // Runs over the request's slots and not over the existing sends, so a slot without a send is
    // set back to a default route and cannot keep an address from an earlier use.
    for (std::int32_t i = 0; i < MixerChannelRequest::numSends; ++i)
    {
        auto& route = request.sends[i];
        const auto* send = i < sends.getNumChildren() ? sends.getSend (i) : nullptr;
        if (send == nullptr)
        {
            route = MixerRoute();
            continue;
        }
        auto matrix = makePanMatrix (send->getPanPosition (voices), send->getVolumeGain (voices));
        // A post-fader send gets its own matrix applied to the main output's result, so it follows
        // the track's volume, pan and mute. A pre-fader send skips this and is untouched by them.
        if (! send->isPreFader())
            matrix = multiply (matrix, main);
        route.address = send->getRoutingAddress();
        std::copy (matrix.begin(), matrix.end(), route.gains);
    }
}

//==============================================================================
std::unique_ptr<SoundingTrackData> Track::createSoundingData (const MixerServices&, std::int32_t, bool) { return nullptr; }

void Track::updateMixerSlots (bool) {}

void Track::installSoundingData (std::unique_ptr<SoundingTrackData>& data, bool activationFlag)
{
    if (! canSound() || data == nullptr)
        return;
    // After the swap the caller's pointer owns the previous sound, or is null if there was none,
    // and the caller decides when it is destroyed. When the track cannot sound, the early return
    // leaves the new sound with the caller.
    std::swap (current, data);
    current->activate (activationFlag);
    onSoundingDataInstalled();
}

void Track::releaseSoundingData (SoundingDataList& list)
{
    // The hook comes first, while the sounds are still in place, and is skipped when there are
    // none.
    if (current != nullptr || ! held.empty())
        onSoundingDataReleased();
    if (current != nullptr)
        current->onDeactivate();
    for (auto& sound : held)
        sound->onDeactivate();
    // Pushed without a test, so the list receives a null entry when there was no current sound;
    // whoever walks the list has to allow for that.
    list.push_back (std::move (current));
    for (auto& sound : held)
        list.push_back (std::move (sound));
    held.clear();
    numHeld.store (0);
}

void Track::holdCurrentSoundingData()
{
    if (current == nullptr)
        return;
    // The sound is told to deactivate before it is moved. Afterwards current is null, so the track
    // has no sound for new notes until the next installSoundingData.
    current->deactivate();
    held.push_back (std::move (current));
    numHeld.store (static_cast<std::int32_t> (held.size()));

    // Zero or negative while there is room, and then both loops are skipped. Were the limit 4 with
    // 6 held, this would be 2. A forced fade does not shorten the list; reapHeldSoundingData does
    // that once the sound has stopped.
    auto excess = static_cast<std::int32_t> (held.size()) - maxHeldSounds;
    // Marks the sounds picked by the first pass, so that the second does not count them again.
    // Sounds already fading use up excess too, which spares others that still ring.
    std::vector<bool> faded (held.size(), false);
    // Releasable or already ending sounds go first, then the oldest of the rest.
    for (std::size_t i = 0; i < held.size() && excess > 0; ++i)
    {
        const auto state = held[i]->getState();
        if (state == HvtStateMachine::holding || state == HvtStateMachine::fading || state == HvtStateMachine::stopped
            || held[i]->isReleasable())
        {
            held[i]->forceFade();
            faded[i] = true;
            --excess;
        }
    }
    // New sounds are appended, so index 0 is the oldest and the one just held comes last. Sounds
    // already cut or stopped are passed over without lowering the excess.
    for (std::size_t i = 0; i < held.size() && excess > 0; ++i)
        if (! faded[i] && ! held[i]->isCutForReclaim() && held[i]->getState() != HvtStateMachine::stopped)
        {
            held[i]->forceFade();
            --excess;
        }
}

void Track::reapHeldSoundingData (SoundingDataList& list)
{
    for (auto it = held.begin(); it != held.end();)
    {
        // Idle counts as ended, like stopped. Ended sounds are deactivated and then moved to the
        // caller's list, not destroyed here; erasing keeps the order of the rest, on which the
        // oldest-first choice in holdCurrentSoundingData relies.
        const auto state = (*it)->getState();
        if (state == HvtStateMachine::stopped || state == HvtStateMachine::idle)
        {
            (*it)->onDeactivate();
            list.push_back (std::move (*it));
            it = held.erase (it);
        }
        else
            ++it;
    }
    numHeld.store (static_cast<std::int32_t> (held.size()));
}

void Track::tickSoundingData()
{
    for (auto& sound : held)
        sound->tick();
    if (current != nullptr)
        current->tick();
}

void Track::fadeOutAllSoundingData()
{
    if (current != nullptr)
        current->forceFade();
    for (auto& sound : held)
        sound->forceFade();
}

void Track::writeMixerSlots (const ModulationSourceData* voices, bool soloActive)
{
    // While some solo is active, a track that has a solo parameter ignores its mute: with mute 1
    // and solo 1 it is heard, with mute 0 and solo 0 it is not. A track without solo goes by its
    // mute alone.
    const bool muted = hasSolo() && soloActive ? solo.getStoredInt() == 0 : ModulatedValues::ints (mute, voices)[0] != 0;
    if (current != nullptr)
        current->writeMixerSlot (voices, muted);
    for (auto& sound : held)
        sound->writeMixerSlot (voices, muted);
}

void Track::renderSoundingPhase (std::int32_t phase, std::int32_t synthesisThread)
{
    if (current != nullptr)
        current->renderPhase (phase, synthesisThread);
    for (auto& sound : held)
        sound->renderPhase (phase, synthesisThread);
}

void Track::checkSoundingVoices()
{
    if (current != nullptr)
        current->checkPatchVoices();
    for (auto& sound : held)
        sound->checkPatchVoices();
}

// Visits the current sound and then the held ones, oldest first. The function must not hold, reap
// or release sounds, since changing the list would invalidate the loop running over it.
template <typename Function>
void Track::forEachSoundingData (Function&& function)
{
    if (current != nullptr)
        function (*current);
    for (auto& sound : held)
        function (*sound);
}

void Track::releaseSoundingVoices()
{
    forEachSoundingData ([] (SoundingTrackData& sound) {
        // A fresh request for each sound, so nothing one sound writes into it carries over to the
        // next.
        StealRequest request;
        sound.releaseVoices (request);
    });
}

void Track::detachSampleData()
{
    forEachSoundingData ([] (SoundingTrackData& sound) { sound.detachSampleData(); });
}

void Track::reattachSampleData()
{
    forEachSoundingData ([] (SoundingTrackData& sound) { sound.reattachSampleData(); });
}

void Track::allSoundOff()
{
    if (current != nullptr)
        current->allSoundOff();
    for (auto& sound : held)
        sound->allSoundOff();
}

bool Track::allSoundingDataReleasable() const
{
    // A track with no sounds at all counts as releasable.
    if (current != nullptr && ! current->isReleasable())
        return false;
    for (const auto& sound : held)
        if (! sound->isReleasable())
            return false;
    return true;
}

void Track::resetControllers()
{
    // Without a prototype the channel values stay as they are. The sounds are reset in either
    // case, and only the hook depends on the track being active.
    if (auto* prototype = ChannelValuesPrototype::getInstance())
        channelValues.assign (*prototype);
    if (isActive())
        onResetControllers();
    if (current != nullptr)
        current->resetControllers();
    for (auto& sound : held)
        sound->resetControllers();
}

void Track::clearPolyPressure()
{
    channelValues.polyPressure.fill (0);
    if (isActive())
        onPolyPressureCleared();
    if (current != nullptr)
        current->clearPolyPressure();
    for (auto& sound : held)
        sound->clearPolyPressure();
}

//==============================================================================
bool Track::isActive() const
{
    // The owning slot is known without a cast on the MIDI path; a track made elsewhere looks up.
    const auto* slot = owningSlot != nullptr ? owningSlot : dynamic_cast<const DynamicTrack*> (getParent());
    // A slot that is deactivating still counts, so messages keep reaching its sounds until it is
    // done. A track whose parent is no DynamicTrack counts as inactive.
    return slot != nullptr && slot->isActiveOrDeactivating();
}

bool Track::reachesHeldSounds (const MidiMessage& message) noexcept
{
    // Held sounds get what lets them end or bends them, but no new notes: note off, pitch bend, a
    // note on with velocity 0 (MIDI's other note off), and controllers 64 damper, 66 sostenuto,
    // 120 all sound off and 123 all notes off. The mask drops the channel, so 0x93 60 0 passes and
    // 0x93 60 100 does not.
    const auto status = message.getByte (0) & 0xF0;
    if (status == 0x80 || status == 0xE0)
        return true;
    if (status == 0x90)
        return message.getByte (2) == 0;
    if (status == 0xB0)
    {
        const auto controller = message.getByte (1);
        return controller == 64 || controller == 66 || controller == 120 || controller == 123;
    }
    return false;
}

void Track::handleMidiMessage (std::int32_t source, const MidiMessage& message)
{
    if (current != nullptr)
        current->handleMidiMessage (source, message);
    if (reachesHeldSounds (message))
        for (auto& sound : held)
            sound->handleMidiMessage (source, message);
}

void Track::processMidiMessage (std::int32_t source, const MidiMessage& message)
{
    const auto status = message.getByte (0);
    // The value -1 matches none of the branches below, so messages other than control changes go
    // straight to the channel values. Controllers 124 to 127 are MIDI's omni and mono/poly modes,
    // which also end notes; the performance counts channels from 1, so status 0xB2 means channel
    // 3.
    const auto controller = (status & 0xF0) == 0xB0 ? message.getByte (1) : -1;
    if (controller == 120)
        allSoundOff();
    else if (controller >= 124 && controller <= 127 && performance != nullptr)
        performance->releaseChannelNotes (source, (status & 0x0F) + 1);
    else if (controller == 121)
    {
        const auto channel = static_cast<std::uint8_t> (status & 0x0F);
        // Reset all controllers is played out as ordinary messages through this same method, so
        // channel values and sounds both see each reset. The recursion goes one level deep,
        // because the controllers sent stay below 120.
        const auto send = [&] (std::uint8_t kind, std::uint8_t data1, std::uint8_t data2, std::int32_t size)
        {
            const std::uint8_t bytes[] = { static_cast<std::uint8_t> (kind | channel), data1, data2 };
            processMidiMessage (source, MidiMessage (bytes, size));
        };

        // Bank select (0 and 32) keeps its value.
        const auto& defaults = ControlChangeDescriptorTable::getInstance();
        // Starting at 1 and leaving out 32 gives 118 control changes, each with the table's
        // initial value.
        for (std::uint8_t controller = 1; controller < 120; ++controller)
            if (controller != 32)
                send (0xB0, controller, defaults.getEntry (controller).initialValue, 3);

        // The data bytes 0 and 64 make 64 × 128 = 8192, the centre of the 14-bit pitch bend.
        // Channel pressure has one data byte, hence size 2, and poly pressure is cleared key by
        // key.
        send (0xE0, 0, 64, 3);
        send (0xD0, 0, 0, 2);
        for (std::uint8_t key = 0; key < 128; ++key)
            send (0xA0, key, 0, 3);
    }

    // The original message comes after its expansion. Channel values are updated even when the
    // track is inactive, so they are current when it becomes active.
    channelValues.processMidiMessage (message);

    if (isActive())
        handleMidiMessage (source, message);
}
} // namespace Corvane
