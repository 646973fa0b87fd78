#pragma once

#include "Catalogue/DescriptorCatalogue.h"

namespace Corvane
{
class BoolParameterDescriptor;
class CrossfadeShapeParameterDescriptor;
class KeySignatureParameterDescriptor;
class MidiChannelParameterDescriptor;
class MidiKeyParameterDescriptor;
class NameStringParameterDescriptor;
class NoteWithOffDescriptor;
class ObjectIdParameterDescriptor;
class PanParameterDescriptor;
class ParameterDescriptorEffectType;
class ParameterDescriptorCurveType;
class PercentHundredthsParameterDescriptor;
class PercentParameterDescriptor;
class PercentTenthsParameterDescriptor;
class StringParameterDescriptor;
class TriggerAdvanceGroupDescriptor;
class VelocityParameterDescriptor;
class WetDryPercentParameterDescriptor;

/** The catalogue's generic entries, shared by many model classes: percentages in three
    resolutions, switches, names and texts, object ids, MIDI keys, channels and velocities, pan,
    key signature, notes with "Off", the curve of sloped ranges, crossfade shape, wet/dry balance
    and the effect type. "Modulatable" in an accessor's name marks the entry that owns a
    modulation-intensity descriptor where a twin without one exists. */
class GenericDescriptors
{
public:
    /** "PercentHundredths Signed", modulatable (the key parameters of note tables). */
    static PercentHundredthsParameterDescriptor& percentHundredthsSignedModulatable();
    /** "Percent Signed", modulatable. */
    static PercentParameterDescriptor& percentSignedModulatable();
    /** "PercentTenths Signed", modulatable. */
    static PercentTenthsParameterDescriptor& percentTenthsSignedModulatable();
    /** "PercentHundredths Signed". */
    static PercentHundredthsParameterDescriptor& percentHundredthsSigned();
    /** "Percent Signed". */
    static PercentParameterDescriptor& percentSigned();
    /** "PercentTenths Signed". */
    static PercentTenthsParameterDescriptor& percentTenthsSigned();
    /** "PercentHundredths Unsigned", modulatable. */
    static PercentHundredthsParameterDescriptor& percentHundredthsUnsignedModulatable();
    /** "Percent Unsigned", modulatable. */
    static PercentParameterDescriptor& percentUnsignedModulatable();
    /** "PercentTenths Unsigned", modulatable. */
    static PercentTenthsParameterDescriptor& percentTenthsUnsignedModulatable();
    /** "PercentHundredths Unsigned". */
    static PercentHundredthsParameterDescriptor& percentHundredthsUnsigned();
    /** "Percent Unsigned". */
    static PercentParameterDescriptor& percentUnsigned();
    /** "PercentTenths Unsigned". */
    static PercentTenthsParameterDescriptor& percentTenthsUnsigned();

    /** "Bool Modulatable". */
    static BoolParameterDescriptor& boolModulatable();
    /** "Bool Non-Modulatable". */
    static BoolParameterDescriptor& boolNonModulatable();
    /** "Name String": object names, at most 256 bytes. */
    static NameStringParameterDescriptor& nameString();
    /** "Modulation Note": the notes of a modulation routing, at most 256 bytes. */
    static StringParameterDescriptor& modulationNote();
    /** "ZubiSound List Notes": the notes of a sound list, at most 1024 bytes. */
    static StringParameterDescriptor& soundListNotes();
    /** "Object ID". */
    static ObjectIdParameterDescriptor& objectId();

    /** "Standard Midi Key", modulatable. */
    static MidiKeyParameterDescriptor& standardMidiKey();
    /** "Non-Modulatable Standard Midi Key". */
    static MidiKeyParameterDescriptor& nonModulatableStandardMidiKey();
    /** "MIDI Channel": 0..15. */
    static MidiChannelParameterDescriptor& midiChannel();
    /** "Nullable MIDI Channel": -1 ("None")..15. */
    static MidiChannelParameterDescriptor& nullableMidiChannel();
    /** "Modulatable Velocity". */
    static VelocityParameterDescriptor& modulatableVelocity();
    /** "Non-Modulatable Velocity". */
    static VelocityParameterDescriptor& nonModulatableVelocity();
    /** "Pan", modulatable. */
    static PanParameterDescriptor& panModulatable();
    /** "Pan". */
    static PanParameterDescriptor& pan();

    /** "Non-Modulatable Key Signature": 0 ("C")..11 ("B"). */
    static KeySignatureParameterDescriptor& nonModulatableKeySignature();
    /** "NoteWithOffDescriptor": a key or -1 ("Off"), for chords and notes. */
    static NoteWithOffDescriptor& noteWithOff();
    /** The second "NoteWithOffDescriptor", built by the class's parameterless constructor. */
    static NoteWithOffDescriptor& noteWithOffDefault();
    /** The trigger advance group, 0 ("None")..4 (named "NoteWithOffDescriptor" too). */
    static TriggerAdvanceGroupDescriptor& triggerAdvanceGroup();

    /** "SlopedDiscreteRange Curve Type": the fade curves of key and velocity zones. */
    static ParameterDescriptorCurveType& slopedDiscreteRangeCurveType();
    /** "Crossfade Shape". */
    static CrossfadeShapeParameterDescriptor& crossfadeShape();
    /** "Wet/Dry Bipolar": -100..100. */
    static WetDryPercentParameterDescriptor& wetDryBipolar();
    /** "Wet/Dry Unipolar": 0..100. */
    static WetDryPercentParameterDescriptor& wetDryUnipolar();
    /** "Effect Type": the algorithm of an insert effect. */
    static ParameterDescriptorEffectType& effectType();

    /** Every entry of the area, in construction order. */
    static const DescriptorCatalogue::EntryList& getEntries();
};
} // namespace Corvane
