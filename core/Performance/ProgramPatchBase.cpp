#include "Performance/ProgramPatchBase.h"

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
#include "Performance/ChannelValuesBase.h"
#include "Performance/DynamicProgramPatch.h"
#include "Performance/Program.h"
#include "Performance/ProgramSoundingState.h"
#include "Performance/VoiceModelBase.h"
#include "Voice/SoundingVoice.h"
#include "Voice/SoundingVoiceVector.h"

#include <algorithm>
#include <array>

namespace Corvane
{
namespace
{
constexpr std::array<float, 17> unisonGains { 1.0f, 1.0f, 0.707107f, 0.57735f, 0.5f, 0.447214f, 0.408248f, 0.377964f, 0.353553f,
                                              0.333333f, 0.316228f, 0.301511f, 0.288675f, 0.27735f, 0.267261f, 0.258199f, 0.25f };

std::int32_t velocityOf (const MidiMessage& message) noexcept
{
    const auto kind = message.getByte (0) & 0xF0;
    if (kind != 0x80 && kind != 0x90)
        return 0;
    const auto velocity = static_cast<std::int32_t> (message.getByte (2));
    return kind == 0x90 && velocity == 0 ? 64 : velocity;
}

bool isNoteMessage (const MidiMessage& message) noexcept
{
    const auto kind = message.getByte (0) & 0xF0;
    return message.getRawDataSize() >= 3 && (kind == 0x80 || kind == 0x90);
}
} // namespace

float ProgramPatchBase::getUnisonGain (std::int32_t n) noexcept
{
    return n >= 0 && n < static_cast<std::int32_t> (unisonGains.size()) ? unisonGains[static_cast<std::size_t> (n)] : 1.0f;
}

ProgramPatchBase::ProgramPatchBase (Program* owner, VoiceModelBase* model, bool withRandomPan)
    : ServerObject (""),
      DynamicModulatorOwner (*this, owner != nullptr ? owner->getModulationContext() : nullptr, "Modulation Source Patch", 575, 702, "Patch"),
      output ("Output", withRandomPan), voiceModel (model), program (owner)
{
}

ProgramPatchBase::ProgramPatchBase (const char* name)
    : ServerObject (name), DynamicModulatorOwner (*this, nullptr, "Modulation Source Patch", 575, 702, "Patch"), output ("Output", false),
      voiceModel (nullptr), program (nullptr)
{
}

ProgramPatchBase::~ProgramPatchBase()
{
    triggerOnKeyOff.removeListener (&quickReleaseListener);
    if (const auto n = getModulators().getNumChildren(); n > 0)
        getModulators().deleteChildren (0, n, ChangeType::direct);
    removeChildren (0, getNumChildren(), false);
}

void ProgramPatchBase::initialise()
{
    auto* switchDescriptor = &GenericDescriptors::boolNonModulatable();
    addParameter (transpose, "Transpose", &PerformanceDescriptors::patchPitchTranspose(), Value::makeInt (0), 1);
    addParameter (damperControl, "Damper Control", switchDescriptor, Value::makeInt (0), 1);

    if (hasHalfDamper())
        addParameter (halfDamper, "Enable Half-Damper", switchDescriptor, Value::makeInt (getHalfDamperDefault() ? 1 : 0), 1);
    else
        halfDamper.initialise ("Enable Half-Damper", switchDescriptor, Value::makeInt (0), 1);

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

    if (hasVoiceVariation())
    {
        voiceVariation = std::make_unique<VoiceVariationSettings>();
        addChild (voiceVariation.get());
    }

    addChild (&getModulators());
    addChild (&getModulationMatrix());
    triggerOnKeyOff.addListener (&quickReleaseListener);
    updateEnablement();
}

//==============================================================================
bool ProgramPatchBase::isKeyHeld (std::int32_t) const { return false; }

Float4 ProgramPatchBase::getVoiceKey (const SoundingVoice& voice) const
{
    if (voice.vectorPointer == nullptr)
        return { static_cast<float> (std::clamp (voice.key + voice.noteOffset, 0, 127)), 0.0f, 0.0f, 0.0f };
    return { voice.vectorPointer->lanes[static_cast<std::size_t> (voice.getLane())].key, 0.0f, 0.0f, 0.0f };
}

Float4 ProgramPatchBase::getVoiceLevel (const SoundingVoice&) const { return {}; }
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
bool ProgramPatchBase::isVoiceFinished (const SoundingVoice&, bool) const { return true; }
CommonModulatorList* ProgramPatchBase::getVoiceModulatorList() const { return nullptr; }
void ProgramPatchBase::setupVoice (SoundingVoice& voice, bool flag) { setupVoiceModel (voice, flag); }
void ProgramPatchBase::releaseVoice (SoundingVoice& voice) { releaseVoiceModel (voice); }
void ProgramPatchBase::startNote (const MidiMessage&, NoteOnPlan::Entry&) {}
void ProgramPatchBase::startVoiceModel (SoundingVoice&) {}
void ProgramPatchBase::setupVoiceModel (SoundingVoice& voice, bool) { startVoiceModel (voice); }
void ProgramPatchBase::releaseVoiceModel (SoundingVoice&) {}
void ProgramPatchBase::voiceReleasedFast (SoundingVoice&) {}
void ProgramPatchBase::voiceKilled (SoundingVoice&) {}
void ProgramPatchBase::voiceEnded (SoundingVoice&) {}
void ProgramPatchBase::voiceEvent (SoundingVoice&, std::int32_t) {}

//==============================================================================
void ProgramPatchBase::writeModulatorsToMessage (google::protobuf::RepeatedPtrField<ZubiProtocolMessage::Modulator>& items) const
{
    getModulators().writeToMessages (items);
}

void ProgramPatchBase::readModulatorsFromMessage (const google::protobuf::RepeatedPtrField<ZubiProtocolMessage::Modulator>& items)
{
    getModulators().readFromMessages (items);
}

//==============================================================================
bool ProgramPatchBase::acceptsChannel (std::uint8_t status) const noexcept
{
    if (status >= 0xF0)
        return true;
    const auto channels = voiceModel != nullptr ? voiceModel->getNumChannels() : 1;
    return (status & 0x0F) < channels;
}

float ProgramPatchBase::getNoteOnGain (const MidiMessage& message, std::int32_t unisonCount) const
{
    const auto key = static_cast<std::int32_t> (message.getByte (1));
    const auto velocity = velocityOf (message);
    auto gain = keyZone.getFadeGain (key) * velocityZone.getFadeGain (velocity) * getUnisonGain (unisonCount);

    if (auto* track = getTrack())
        gain *= track->getKeyZone().getFadeGain (key - 12 * program->getTrackOctaveShift()) * track->getVelocityZone().getFadeGain (velocity);

    return gain;
}

std::int32_t ProgramPatchBase::getTransposeSemitones() const
{
    return (program != nullptr ? program->getTranspose().getStoredInt() : 0) + transpose.getStoredInt();
}

std::int32_t ProgramPatchBase::applySoftPedal (const ChannelValuesBase& channelValues, std::int32_t velocity) const
{
    if (ignoresSoftPedal (channelValues))
        return velocity;

    const auto c = static_cast<std::int32_t> (channelValues.controllers[67].value);
    if (c < 64)
        return velocity;
    return std::max (1, velocity - 8 - ((7 * c - 441) >> 6));
}

void ProgramPatchBase::prepareNoteOn (const MidiMessage& message, std::int32_t unisonCount, NoteOnPlan::Entry& entry)
{
    entry.reset (this);

    if (! acceptsChannel (message.getByte (0)))
        return;

    const auto gain = getNoteOnGain (message, unisonCount);
    if (gain == 0.0f)
        return;

    std::array<std::uint8_t, 3> bytes { message.getByte (0), message.getByte (1), message.getByte (2) };
    const auto size = std::min (message.getRawDataSize(), 3);
    const bool isNote = isNoteMessage (message);
    if (isNote)
        bytes[1] = static_cast<std::uint8_t> (std::clamp (static_cast<std::int32_t> (bytes[1]) + getTransposeSemitones(), 0, 127));

    if (auto* state = getSoundingTrackData(); state != nullptr && isNote)
    {
        const auto velocity = applySoftPedal (state->getTrackChannelValues(), velocityOf (message));
        bytes[2] = static_cast<std::uint8_t> (std::min (velocity, 127));
    }

    const MidiMessage copy (bytes.data(), size);
    auto* previousTail = entry.tail;
    startNote (copy, entry);

    for (auto* voice = previousTail != nullptr ? previousTail->next : entry.head; voice != nullptr; voice = voice->next)
        voice->noteGain = gain;
}

bool ProgramPatchBase::isPaused() const noexcept { return slot != nullptr && slot->getPauser().isPaused(); }

void ProgramPatchBase::activate (std::int32_t, bool startDelayed) { startActivation (startDelayed); }

void ProgramPatchBase::onActivate() {}

void ProgramPatchBase::onDeactivate() { resetActivation(); }

Track* ProgramPatchBase::getTrack() const { return program != nullptr ? program->getTrack() : nullptr; }

ProgramSoundingState* ProgramPatchBase::getSoundingTrackData() const { return program != nullptr ? program->getSoundingState() : nullptr; }

ProductContext* ProgramPatchBase::getProduct() const
{
    if (program != nullptr)
        return program->getProduct();
    return ServerObject::getProduct();
}

//==============================================================================
void ProgramPatchBase::childValueChanged (Object* child, std::int32_t changeType)
{
    ServerObject::childValueChanged (child, changeType);

    if (child == &damperControl || child == &triggerOnKeyOff)
        updateEnablement();
}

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
    if (product != nullptr)
        product->getSynchronousCallQueue().callAndWait ([this] { if (auto* s = getSoundingTrackData()) s->releasePatchVoices (*this); });
    else
        state->releasePatchVoices (*this);
}

void ProgramPatchBase::PatchQuickReleaseListener::objectValueAboutToChange (Object*) { patch.releaseVoicesOnEngine(); }
} // namespace Corvane
