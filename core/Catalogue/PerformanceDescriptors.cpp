/*
 * Builds one process-wide set of descriptors for performances, tracks, programs, patches and
 * velocity zones and hands them out by reference. The first call to a getter constructs the whole
 * set inside entries(); later calls only pick a member from it. The same objects are also listed
 * by address for code that walks the catalogue, so a getter and the list lead to one object.
 * Construction on first use also lets another file's static initialisers call a getter without
 * depending on the order in which files are initialised.
 */
#include "Catalogue/PerformanceDescriptors.h"

#include "Catalogue/SampleBank/SampleBankChoiceLists.h"
#include "Catalogue/Mixer/MixerChoiceLists.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"
#include "Parameter/Descriptors/VolumeParameterDescriptor.h"
#include "Parameter/IntegerNumberParameterTextConverter.h"
#include "Catalogue/Performance/CentsParameterDescriptorTemplate.h"
#include "Catalogue/Performance/MaxNumNotesDescriptor.h"
#include "Catalogue/Performance/ParameterDescriptorPatchVoiceType.h"
#include "Catalogue/Performance/PerformanceChoiceLists.h"
#include "Catalogue/Sequencing/SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor.h"

#include "Bank/TrackCommon.pb.h"

namespace Corvane
{
namespace
{
/** Where a track send taps the signal: after or before the fader. */
class SendRoutingDescriptor : public FixedStringListParameterDescriptor
{
public:
    using StorageConverter = TableMappingStorageConverter<ZubiProtocolMessage::TrackCommon_OutputPath_Routing, std::int32_t, 2, 0>;

    // The base is given the table's address, which stays valid after this call because
    // storageTable() returns a function-local static.
    explicit SendRoutingDescriptor (const char* descriptorName)
        : FixedStringListParameterDescriptor (descriptorName, texts, 2, &storageTable(), false, 0)
    {
    }

    // Built on the first call, which the first SendRoutingDescriptor makes while it is being
    // constructed. The last template argument of StorageConverter is the fallback index, so an
    // unknown stored number reads as 0, "Post-Fader".
    static const StorageConverter& storageTable()
    {
        // The rows follow texts: index 0 stores ROUTING_POST_FADER and index 1 ROUTING_PRE_FADER.
        // Reordering one without the other would change what stored sends mean.
        static const StorageConverter table { ZubiProtocolMessage::TrackCommon_OutputPath_Routing_ROUTING_POST_FADER,
                                              ZubiProtocolMessage::TrackCommon_OutputPath_Routing_ROUTING_PRE_FADER };
        return table;
    }

private:
    // Static storage keeps this array alive for as long as a descriptor may refer to it.
    static constexpr const char* texts[] = { "Post-Fader", "Pre-Fader" };
};

// Function-local converters, so entries built during another file's static initialisation still find them.
const ParameterTextConverter* signedText() { return &IntegerNumberParameterTextConverter<1>::getInstance(); }
// A null text converter leaves the integer to be shown as a plain number.
constexpr const ParameterTextConverter* plain = nullptr;
constexpr auto numeric = ParameterDescriptor::NUMERIC_INT;

// Owns every descriptor of the catalogue as a direct member. Members are initialised in the order
// of declaration, and the constructor body runs last, so it can finish a descriptor that its own
// constructor could not set up completely. A new descriptor needs three additions: the member, its
// address in the list below and a getter.
struct Entries
{
    IntegerParameterDescriptor keyboardOctaveShift { "Keyboard Octave Shift", -2, 2, signedText(), numeric, nullptr, false, false };
    IntegerParameterDescriptor keyboardTranspose { "Keyboard Transpose", -12, 12, signedText(), numeric, nullptr, false, false };
    // The two flags are modulatable and engine synchronised, in that order. The template argument
    // 10 makes the unit a tenth of a cent, while the range is still given in whole cents.
    CentsParameterDescriptorTemplate<10> performanceRandomPitch { "Performance Random Pitch", 0.0f, 50.0f, false, true };
    ParameterDescriptorTrackType trackType { "Track Type" };
    SendRoutingDescriptor sendRouting { "Send Routing" };
    MinusInfinityGainDecibelParameterDescriptor trackVolume { "Track Volume", 6.0f, true };
    MinusInfinityGainDecibelParameterDescriptor volume { "Volume", 6.0f, true };
    MinusInfinityGainDecibelParameterDescriptor panOutputLevel { "PanOutput Level", 0.0f, true };
    IntegerParameterDescriptor keyFadeRange { "Key Fade Range", 0, 127, plain, numeric, nullptr, false, false };
    IntegerParameterDescriptor velocityFadeRange { "Velocity Fade Range", 0, 126, plain, numeric, nullptr, false, false };
    IntegerParameterDescriptor trackOctaveShift { "Track Octave Shift", -3, 3, signedText(), numeric, nullptr, false, false };
    // Whole cents with a range on both sides of zero, so positive values are shown with a "+".
    CentsParameterDescriptorTemplate<1> trackTune { "Track Tune", -100.0f, 100.0f, false, true };
    ParameterDescriptorVectorEGOutputSelect vegOutputSelect { "VEG Output Select" };
    // Constructed with its name alone; the Entries constructor supplies its storage numbers
    // afterwards.
    AudioInputChannelSelectParameterDescriptor audioInputChannelSelect { "Audio Input Channel Select" };
    ParameterDescriptorAssignableMacroType assignableMacroType { "Assignable Macro Type" };
    ParameterDescriptorDirection layerRotateDirection { "Layer Rotate Direction" };
    IntegerParameterDescriptor layerRotateLayersPerNote { "Layer Rotate Layers Per Note", 1, 3, plain, numeric, nullptr, false, false };

    CentsParameterDescriptorTemplate<10> programRandomPitch { "Program Random Pitch", 0.0f, 50.0f, false, true };
    IntegerParameterDescriptor programPitchTranspose { "Pitch Transpose", -60, 60, signedText(), numeric, nullptr, false, false };
    MinusInfinityGainDecibelParameterDescriptor programVolume { "Program Volume", 0.0f, false };
    SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor patchDelayTime { "Patch Delay Time", 0.0, 5.0, 0.0, 5.0, 0.001, 750.0f, false };
    // Repeats the name and range of keyFadeRange but is a separate object. "Velocity Fade Range",
    // "Pitch Transpose" and "Mono Priority" also occur twice, so a name alone does not identify an
    // entry; the getter or the address does.
    IntegerParameterDescriptor patchKeyFadeRange { "Key Fade Range", 0, 127, plain, numeric, nullptr, false, false };
    IntegerParameterDescriptor patchVelocityFadeRange { "Velocity Fade Range", 0, 126, plain, numeric, nullptr, false, false };
    IntegerParameterDescriptor patchPitchTranspose { "Pitch Transpose", -60, 60, signedText(), numeric, nullptr, false, false };
    // Its three values are bare integers here, without texts or a storage converter.
    IntegerParameterDescriptor triggerType { "TriggerType", 0, 2, plain, numeric, nullptr, false, false };
    // Can be built before any voice model registry exists, because it asks for the list at each
    // use and not during construction.
    ParameterDescriptorPatchVoiceType patchVoiceType { "Patch Voice Type" };
    VoiceAssignModeDescriptor voiceAssignMode { "Voice Assign Mode" };
    // Leaves out "Duo", the last of the four choices. The fallback choice "Last" has index 2, so
    // it lies within both this form and the longer one.
    MonoPriorityDescriptor monoPriority { "Mono Priority", false };
    MonoPriorityDescriptor monoPriorityWithDuo { "Mono Priority", true };
    // Takes no range here: the upper end is read from SynthLimits at each call, so it reflects a
    // configuration set after this object was built.
    MaxNumNotesDescriptor voiceAssignMaxNumNotes { "Voice Assign Max Num Notes" };
    // Starts at 1, so a count of zero voices lies outside the range.
    IntegerParameterDescriptor numUnisonVoices { "Num Unison Voices", 1, 16, plain, numeric, nullptr, true, false };
    // The one cents entry here that is modulatable; the others pass false for that flag. Its range
    // starts at zero, so it is not bipolar.
    CentsParameterDescriptorTemplate<1> unisonDetune { "Unison Detune", 0.0f, 200.0f, true, true };

    IntegerParameterDescriptor msVelocityFadeRange { "MS Velocity Fade Range", 0, 126, plain, numeric, nullptr, false, false };
    IntegerParameterDescriptor msVelocityFadeStateRange { "MS Velocity Fade State Range", 0, 254, plain, numeric, nullptr, false, false };
    CentsParameterDescriptorTemplate<1> velocityZoneDetune { "Velocity Zone Detune", -100.0f, 100.0f, false, true };
    ParameterDescriptorVelocityZoneType velocityZoneTypes { "Velocity Zone Types" };
    StereoChannelSelectParameterDescriptor stereoChannelSelect { "StereoChannelSelectParameterDescriptor" };
    VolumeParameterDescriptor volumeDecibel { "Volume Decibel", 0.0f, true };

    // Holds pointers to the members above, in the order of their declaration. They point into this
    // very object, so an Entries must stay where it was built: the list in a copy would still
    // point at the members of the original.
    DescriptorCatalogue::EntryList entries {
        &keyboardOctaveShift, &keyboardTranspose, &performanceRandomPitch, &trackType, &sendRouting, &trackVolume,
        &volume, &panOutputLevel, &keyFadeRange, &velocityFadeRange, &trackOctaveShift, &trackTune, &vegOutputSelect,
        &audioInputChannelSelect, &assignableMacroType, &layerRotateDirection, &layerRotateLayersPerNote,
        &programRandomPitch, &programPitchTranspose, &programVolume, &patchDelayTime, &patchKeyFadeRange,
        &patchVelocityFadeRange, &patchPitchTranspose, &triggerType, &patchVoiceType, &voiceAssignMode, &monoPriority, &monoPriorityWithDuo,
        &voiceAssignMaxNumNotes, &numUnisonVoices, &unisonDetune,
        &msVelocityFadeRange, &msVelocityFadeStateRange, &velocityZoneDetune, &velocityZoneTypes, &stereoChannelSelect,
        &volumeDecibel
    };

    // Runs after all members exist and before entries() can return, so no caller of a getter sees
    // the audio input descriptor without these numbers.
    Entries()
    {
        // The position in the list is the choice index: 0 stores ORIGINAL, 1 LEFT and 2 RIGHT, so
        // the order has to match the descriptor's choices.
        audioInputChannelSelect.getStorageTable().setTable ({ ZubiProtocolMessage::AudioTrack_AudioInputChannelSelect_AUDIO_INPUT_CHANNEL_SELECT_ORIGINAL,
                                                              ZubiProtocolMessage::AudioTrack_AudioInputChannelSelect_AUDIO_INPUT_CHANNEL_SELECT_LEFT,
                                                              ZubiProtocolMessage::AudioTrack_AudioInputChannelSelect_AUDIO_INPUT_CHANNEL_SELECT_RIGHT });
    }
};

// The language guarantees that the local static is initialised once, even when several threads
// make the first call together. No descriptor constructor may call back into a getter of this
// catalogue, because re-entering the initialisation is undefined behaviour.
Entries& entries()
{
    static Entries instance;
    return instance;
}

} // namespace

// This getter and those below return a mutable reference to the shared object, not a copy, so a
// change made through one is seen by every other user. The references stay valid until static
// objects are destroyed at exit.
IntegerParameterDescriptor& PerformanceDescriptors::keyboardOctaveShift() { return entries().keyboardOctaveShift; }
IntegerParameterDescriptor& PerformanceDescriptors::keyboardTranspose() { return entries().keyboardTranspose; }
CentsParameterDescriptorTemplate<10>& PerformanceDescriptors::performanceRandomPitch() { return entries().performanceRandomPitch; }
ParameterDescriptorTrackType& PerformanceDescriptors::trackType() { return entries().trackType; }
// Returns the base type because SendRoutingDescriptor is local to this source file and cannot be
// named by callers.
FixedStringListParameterDescriptor& PerformanceDescriptors::sendRouting() { return entries().sendRouting; }
MinusInfinityGainDecibelParameterDescriptor& PerformanceDescriptors::trackVolume() { return entries().trackVolume; }
MinusInfinityGainDecibelParameterDescriptor& PerformanceDescriptors::volume() { return entries().volume; }
MinusInfinityGainDecibelParameterDescriptor& PerformanceDescriptors::panOutputLevel() { return entries().panOutputLevel; }
IntegerParameterDescriptor& PerformanceDescriptors::keyFadeRange() { return entries().keyFadeRange; }
IntegerParameterDescriptor& PerformanceDescriptors::velocityFadeRange() { return entries().velocityFadeRange; }
IntegerParameterDescriptor& PerformanceDescriptors::trackOctaveShift() { return entries().trackOctaveShift; }
CentsParameterDescriptorTemplate<1>& PerformanceDescriptors::trackTune() { return entries().trackTune; }
ParameterDescriptorVectorEGOutputSelect& PerformanceDescriptors::vegOutputSelect() { return entries().vegOutputSelect; }
AudioInputChannelSelectParameterDescriptor& PerformanceDescriptors::audioInputChannelSelect() { return entries().audioInputChannelSelect; }
ParameterDescriptorAssignableMacroType& PerformanceDescriptors::assignableMacroType() { return entries().assignableMacroType; }
ParameterDescriptorDirection& PerformanceDescriptors::layerRotateDirection() { return entries().layerRotateDirection; }
IntegerParameterDescriptor& PerformanceDescriptors::layerRotateLayersPerNote() { return entries().layerRotateLayersPerNote; }
CentsParameterDescriptorTemplate<10>& PerformanceDescriptors::programRandomPitch() { return entries().programRandomPitch; }
IntegerParameterDescriptor& PerformanceDescriptors::programPitchTranspose() { return entries().programPitchTranspose; }
MinusInfinityGainDecibelParameterDescriptor& PerformanceDescriptors::programVolume() { return entries().programVolume; }
SubRateMultiplicativelyModulatedQuantizedTimeParameterDescriptor& PerformanceDescriptors::patchDelayTime() { return entries().patchDelayTime; }
IntegerParameterDescriptor& PerformanceDescriptors::patchKeyFadeRange() { return entries().patchKeyFadeRange; }
IntegerParameterDescriptor& PerformanceDescriptors::patchVelocityFadeRange() { return entries().patchVelocityFadeRange; }
IntegerParameterDescriptor& PerformanceDescriptors::patchPitchTranspose() { return entries().patchPitchTranspose; }
IntegerParameterDescriptor& PerformanceDescriptors::triggerType() { return entries().triggerType; }
ParameterDescriptorPatchVoiceType& PerformanceDescriptors::patchVoiceType() { return entries().patchVoiceType; }
VoiceAssignModeDescriptor& PerformanceDescriptors::voiceAssignMode() { return entries().voiceAssignMode; }
MonoPriorityDescriptor& PerformanceDescriptors::monoPriority() { return entries().monoPriority; }
// Differs from monoPriority() only in offering "Duo"; both carry the name "Mono Priority", so the
// choice of getter decides which form a caller gets.
MonoPriorityDescriptor& PerformanceDescriptors::monoPriorityWithDuo() { return entries().monoPriorityWithDuo; }
MaxNumNotesDescriptor& PerformanceDescriptors::voiceAssignMaxNumNotes() { return entries().voiceAssignMaxNumNotes; }
IntegerParameterDescriptor& PerformanceDescriptors::numUnisonVoices() { return entries().numUnisonVoices; }
CentsParameterDescriptorTemplate<1>& PerformanceDescriptors::unisonDetune() { return entries().unisonDetune; }
IntegerParameterDescriptor& PerformanceDescriptors::msVelocityFadeRange() { return entries().msVelocityFadeRange; }
IntegerParameterDescriptor& PerformanceDescriptors::msVelocityFadeStateRange() { return entries().msVelocityFadeStateRange; }
CentsParameterDescriptorTemplate<1>& PerformanceDescriptors::velocityZoneDetune() { return entries().velocityZoneDetune; }
ParameterDescriptorVelocityZoneType& PerformanceDescriptors::velocityZoneTypes() { return entries().velocityZoneTypes; }
StereoChannelSelectParameterDescriptor& PerformanceDescriptors::stereoChannelSelect() { return entries().stereoChannelSelect; }
VolumeParameterDescriptor& PerformanceDescriptors::volumeDecibel() { return entries().volumeDecibel; }

// Builds the set if no getter has run yet, so the list is complete on the first call. The
// catalogue keeps ownership of what the pointers refer to.
const DescriptorCatalogue::EntryList& PerformanceDescriptors::getEntries() { return entries().entries; }
} // namespace Corvane
