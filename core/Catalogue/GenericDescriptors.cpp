#include "Catalogue/GenericDescriptors.h"

#include "Parameter/Descriptors/ParameterDescriptorCurveType.h"
#include "Parameter/SlopedDiscreteRange.h"
#include "Catalogue/Mixer/ParameterDescriptorEffectType.h"
#include "Catalogue/Mixer/WetDryPercentParameterDescriptor.h"
#include "Catalogue/Performance/KeySignatureParameterDescriptor.h"
#include "Catalogue/Sequencing/NoteWithOffDescriptor.h"
#include "Catalogue/Sequencing/TriggerAdvanceGroupDescriptor.h"

#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/CrossfadeShapeParameterDescriptor.h"
#include "Parameter/Descriptors/MidiChannelParameterDescriptor.h"
#include "Parameter/Descriptors/MidiKeyParameterDescriptor.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Parameter/Descriptors/ObjectIdParameterDescriptor.h"
#include "Parameter/Descriptors/PanParameterDescriptor.h"
#include "Parameter/Descriptors/PercentHundredthsParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Parameter/Descriptors/PercentTenthsParameterDescriptor.h"
#include "Parameter/Descriptors/StringParameterDescriptor.h"
#include "Parameter/Descriptors/VelocityParameterDescriptor.h"

namespace Corvane
{
namespace
{
using Basic = BasicParameterDescriptor;

struct Entries
{
    PercentHundredthsParameterDescriptor percentHundredthsSignedModulatable { "PercentHundredths Signed", -100.0f, 100.0f, true, true };
    PercentParameterDescriptor percentSignedModulatable { "Percent Signed", -100.0f, 100.0f, true, true };
    PercentTenthsParameterDescriptor percentTenthsSignedModulatable { "PercentTenths Signed", -100.0f, 100.0f, true, true };
    PercentHundredthsParameterDescriptor percentHundredthsSigned { "PercentHundredths Signed", -100.0f, 100.0f, false, true };
    PercentParameterDescriptor percentSigned { "Percent Signed", -100.0f, 100.0f, false, true };
    PercentTenthsParameterDescriptor percentTenthsSigned { "PercentTenths Signed", -100.0f, 100.0f, false, true };
    PercentHundredthsParameterDescriptor percentHundredthsUnsignedModulatable { "PercentHundredths Unsigned", 0.0f, 100.0f, true, true };
    PercentParameterDescriptor percentUnsignedModulatable { "Percent Unsigned", 0.0f, 100.0f, true, true };
    PercentTenthsParameterDescriptor percentTenthsUnsignedModulatable { "PercentTenths Unsigned", 0.0f, 100.0f, true, true };
    PercentHundredthsParameterDescriptor percentHundredthsUnsigned { "PercentHundredths Unsigned", 0.0f, 100.0f, false, true };
    PercentParameterDescriptor percentUnsigned { "Percent Unsigned", 0.0f, 100.0f, false, true };
    PercentTenthsParameterDescriptor percentTenthsUnsigned { "PercentTenths Unsigned", 0.0f, 100.0f, false, true };

    BoolParameterDescriptor boolModulatable { "Bool Modulatable", Basic::TOGGLE, true };
    BoolParameterDescriptor boolNonModulatable { "Bool Non-Modulatable", Basic::TOGGLE, false };
    NameStringParameterDescriptor nameString { "Name String" };
    StringParameterDescriptor modulationNote { "Modulation Note", 256 };
    StringParameterDescriptor soundListNotes { "ZubiSound List Notes", 1024 };
    ObjectIdParameterDescriptor objectId { "Object ID" };

    MidiKeyParameterDescriptor standardMidiKey { "Standard Midi Key", 0, 127, true, false };
    MidiKeyParameterDescriptor nonModulatableStandardMidiKey { "Non-Modulatable Standard Midi Key", 0, 127, false, false };
    MidiChannelParameterDescriptor midiChannel { "MIDI Channel", 0, 15 };
    MidiChannelParameterDescriptor nullableMidiChannel { "Nullable MIDI Channel", -1, 15 };
    VelocityParameterDescriptor modulatableVelocity { "Modulatable Velocity", true };
    VelocityParameterDescriptor nonModulatableVelocity { "Non-Modulatable Velocity", false };
    PanParameterDescriptor panModulatable { "Pan", true };
    PanParameterDescriptor pan { "Pan", false };

    KeySignatureParameterDescriptor nonModulatableKeySignature { "Non-Modulatable Key Signature" };
    NoteWithOffDescriptor noteWithOff { "NoteWithOffDescriptor" };
    NoteWithOffDescriptor noteWithOffDefault;
    TriggerAdvanceGroupDescriptor triggerAdvanceGroup { "NoteWithOffDescriptor", 0, 4 };

    ParameterDescriptorCurveType& slopedDiscreteRangeCurveType = SlopedDiscreteRange::getCurveTypeDescriptor();
    CrossfadeShapeParameterDescriptor crossfadeShape { "Crossfade Shape" };
    WetDryPercentParameterDescriptor wetDryBipolar { "Wet/Dry Bipolar", -100, 100 };
    WetDryPercentParameterDescriptor wetDryUnipolar { "Wet/Dry Unipolar", 0, 100 };
    ParameterDescriptorEffectType effectType { "Effect Type" };

    DescriptorCatalogue::EntryList entries {
        &percentHundredthsSignedModulatable, &percentSignedModulatable, &percentTenthsSignedModulatable,
        &percentHundredthsSigned, &percentSigned, &percentTenthsSigned,
        &percentHundredthsUnsignedModulatable, &percentUnsignedModulatable, &percentTenthsUnsignedModulatable,
        &percentHundredthsUnsigned, &percentUnsigned, &percentTenthsUnsigned,
        &boolModulatable, &boolNonModulatable, &nameString, &modulationNote, &soundListNotes, &objectId,
        &standardMidiKey, &nonModulatableStandardMidiKey, &midiChannel, &nullableMidiChannel,
        &modulatableVelocity, &nonModulatableVelocity, &panModulatable, &pan,
        &nonModulatableKeySignature, &noteWithOff, &noteWithOffDefault, &triggerAdvanceGroup,
        &slopedDiscreteRangeCurveType, &crossfadeShape, &wetDryBipolar, &wetDryUnipolar, &effectType
    };
};

Entries& entries()
{
    static Entries instance;
    return instance;
}

} // namespace

PercentHundredthsParameterDescriptor& GenericDescriptors::percentHundredthsSignedModulatable() { return entries().percentHundredthsSignedModulatable; }
PercentParameterDescriptor& GenericDescriptors::percentSignedModulatable() { return entries().percentSignedModulatable; }
PercentTenthsParameterDescriptor& GenericDescriptors::percentTenthsSignedModulatable() { return entries().percentTenthsSignedModulatable; }
PercentHundredthsParameterDescriptor& GenericDescriptors::percentHundredthsSigned() { return entries().percentHundredthsSigned; }
PercentParameterDescriptor& GenericDescriptors::percentSigned() { return entries().percentSigned; }
PercentTenthsParameterDescriptor& GenericDescriptors::percentTenthsSigned() { return entries().percentTenthsSigned; }
PercentHundredthsParameterDescriptor& GenericDescriptors::percentHundredthsUnsignedModulatable() { return entries().percentHundredthsUnsignedModulatable; }
PercentParameterDescriptor& GenericDescriptors::percentUnsignedModulatable() { return entries().percentUnsignedModulatable; }
PercentTenthsParameterDescriptor& GenericDescriptors::percentTenthsUnsignedModulatable() { return entries().percentTenthsUnsignedModulatable; }
PercentHundredthsParameterDescriptor& GenericDescriptors::percentHundredthsUnsigned() { return entries().percentHundredthsUnsigned; }
PercentParameterDescriptor& GenericDescriptors::percentUnsigned() { return entries().percentUnsigned; }
PercentTenthsParameterDescriptor& GenericDescriptors::percentTenthsUnsigned() { return entries().percentTenthsUnsigned; }
BoolParameterDescriptor& GenericDescriptors::boolModulatable() { return entries().boolModulatable; }
BoolParameterDescriptor& GenericDescriptors::boolNonModulatable() { return entries().boolNonModulatable; }
NameStringParameterDescriptor& GenericDescriptors::nameString() { return entries().nameString; }
StringParameterDescriptor& GenericDescriptors::modulationNote() { return entries().modulationNote; }
StringParameterDescriptor& GenericDescriptors::soundListNotes() { return entries().soundListNotes; }
ObjectIdParameterDescriptor& GenericDescriptors::objectId() { return entries().objectId; }
MidiKeyParameterDescriptor& GenericDescriptors::standardMidiKey() { return entries().standardMidiKey; }
MidiKeyParameterDescriptor& GenericDescriptors::nonModulatableStandardMidiKey() { return entries().nonModulatableStandardMidiKey; }
MidiChannelParameterDescriptor& GenericDescriptors::midiChannel() { return entries().midiChannel; }
MidiChannelParameterDescriptor& GenericDescriptors::nullableMidiChannel() { return entries().nullableMidiChannel; }
VelocityParameterDescriptor& GenericDescriptors::modulatableVelocity() { return entries().modulatableVelocity; }
VelocityParameterDescriptor& GenericDescriptors::nonModulatableVelocity() { return entries().nonModulatableVelocity; }
PanParameterDescriptor& GenericDescriptors::panModulatable() { return entries().panModulatable; }
PanParameterDescriptor& GenericDescriptors::pan() { return entries().pan; }
KeySignatureParameterDescriptor& GenericDescriptors::nonModulatableKeySignature() { return entries().nonModulatableKeySignature; }
NoteWithOffDescriptor& GenericDescriptors::noteWithOff() { return entries().noteWithOff; }
NoteWithOffDescriptor& GenericDescriptors::noteWithOffDefault() { return entries().noteWithOffDefault; }
TriggerAdvanceGroupDescriptor& GenericDescriptors::triggerAdvanceGroup() { return entries().triggerAdvanceGroup; }
ParameterDescriptorCurveType& GenericDescriptors::slopedDiscreteRangeCurveType() { return entries().slopedDiscreteRangeCurveType; }
CrossfadeShapeParameterDescriptor& GenericDescriptors::crossfadeShape() { return entries().crossfadeShape; }
WetDryPercentParameterDescriptor& GenericDescriptors::wetDryBipolar() { return entries().wetDryBipolar; }
WetDryPercentParameterDescriptor& GenericDescriptors::wetDryUnipolar() { return entries().wetDryUnipolar; }
ParameterDescriptorEffectType& GenericDescriptors::effectType() { return entries().effectType; }

const DescriptorCatalogue::EntryList& GenericDescriptors::getEntries() { return entries().entries; }
} // namespace Corvane
