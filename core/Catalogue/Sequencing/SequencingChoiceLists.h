#pragma once

#include "Parameter/Descriptors/ChoiceListParameterDescriptor.h"
#include "Parameter/Descriptors/WritableChoiceListParameterDescriptor.h"

#include "Bank/Arpeggiator.pb.h"
#include "Storage/NoteLength.pb.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"

// The choice lists of the step generators, sequences and arpeggiators, one row a list (texts, then
// stored values; none where the catalogue writes the table), and the named descriptor classes.

namespace Corvane
{

namespace SequencingChoices
{
namespace zpm = ZubiProtocolMessage;

/** The 56 curves of a shape step, in the order of the shape-curve table; unknown stored values read as "Triangle". */
inline constexpr ChoiceList<zpm::Shape, 56, 1> shape {
    { "All On", "Triangle", "Sine", "Saw Down", "Saw Up", "Exp Down", "Exp Up", "Log Down", "Log Up", "25% Pulse Long", "25% Pulse Short",
      "50% Pulse Long", "50% Pulse Mid", "50% Pulse Short", "75% Pulse Log", "ADSR Fast", "ADSR Mid", "ADSR Slow", "A-R Punchy",
      "A-R Fast", "A-R Mid", "A-R Slow", "Ducked Long", "Ducked Short", "Sforzando", "Swell Sine", "2x 50% Exp", "2x A-R Chug",
      "2x A-R Full", "2x A-R Tight", "2x Exp Even", "2x Exp Punchy", "2x Exp-Soft", "2x Exp Up", "2x Log", "2x Log-Exp Full",
      "2x Log-Exp Fast", "2x Soft", "2x Tri", "3x Accent A", "3x Accent B", "3x Accent C", "3x Chug Sharp", "3x Chug Smooth",
      "3x Even Sharp", "3x Even Smooth", "3x Even Tight", "3x Tri", "4x Chug A", "4x Chug B", "4x Pttrn Full", "4x Pttrn Punchy",
      "4x Even", "4x Log-Exp", "4x Tri", "All Off" },
    { 4,  0,  1,  3,  2,  20, 21, 22, 23, 5,  6,  7,  8,  9,  10, 11, 12, 13, 16, 14, 15, 17, 18, 19, 24, 25, 27, 28,
      29, 30, 31, 32, 33, 34, 35, 36, 37, 38, 39, 40, 41, 42, 43, 44, 45, 46, 47, 48, 49, 50, 51, 52, 53, 54, 55, 99 }
};
/** The 26 scales a pitch lane quantizes to. */
inline constexpr ChoiceList<zpm::ScaleType, 26> scaleTypes {
    { "Major", "Minor", "Hrmnic Maj", "Hrmnic Min", "Melodic Min", "Dorian", "Phrygian", "Lydian", "Mixolydian", "Locrian", "Penta Maj",
      "Penta Min", "Diminished", "Half Dim", "Augmented", "Whole Tone", "Tritone", "Blues", "Bebop Dom", "Flamenco", "Romani",
      "Hungarian", "Persian", "Harmonics", "Acoustic", "Enigmatic" },
    { 0, 1, 20, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 19, 12, 25, 24, 15, 14, 17, 18, 22, 23, 21, 13, 16 }
};
/** How a step crossfades into the next; unknown stored values read as "Time". */
inline constexpr ChoiceList<zpm::XFadeType, 3, 1> xFadeType { { "Off", "Time", "Tempo" }, { 0, 1, 2 } };
/** How a step-sequence step combines its value with modulation or chance. */
inline constexpr ChoiceList<zpm::StepSeqStep_ValueMode, 4> valueMode {
    { "Value + Continuous Mod", "Value * Random +/-", "Value * Random +", "Value + S & H Mod" }, { 0, 1, 3, 2 }
};
/** What a timing step does: play a note, rest, or hold the gate. */
inline constexpr ChoiceList<zpm::StepType, 3> stepType { { "Note", "Rest", "Gate" }, { 0, 1, 3 } };
/** The direction in which a sequence control walks its loop. */
inline constexpr ChoiceList<zpm::SequenceControlParams_LoopType, 3> loopType { { "Forward", "Backward/Forward", "Backward" }, { 0, 1, 2 } };
/** Whether a sample step plays at a fixed pitch. */
inline constexpr ChoiceList<zpm::FixedPitchSelect, 4> fixedPitchSelect { { "Original", "Off", "On", "On + Pitch Lane" }, { 0, 1, 2, 3 } };
/** How much of its timing a step generator takes from its master control. */
inline constexpr ChoiceList<zpm::GeneratorMasterMode, 3> generatorMasterMode {
    { "Master Sequence Control Only", "Master Duration", "Slave To Master" }, { 1, 2, 3 }
};
/** Whether a performance has an arpeggiator, stored as the field number of the arpeggiator message (none for "Off"). */
inline constexpr ChoiceList<zpm::DynamicArpeggiator::ArpeggiatorTypeCase, 2> arpeggiatorType { { "Off", "Standard" }, { 0, 10 } };
/** The ratio by which a tempo-mode timing lane divides its step lengths; unknown stored values read as "Normal". */
inline constexpr ChoiceList<zpm::SpeedRatio, 11, 5> speedRatio {
    { "1/4", "1/3", "1/2", "2/3", "3/4", "Normal", "4/3", "3/2", "2x", "3x", "4x" }, { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10 }
};
/** A note value of swing or arpeggio steps; the stored enum numbers them in another order, and unknown stored values
    read as "1/8". */
inline constexpr ChoiceList<zpm::TempoResolution, 8, 5> tempoResolution {
    { "1/32 triplet", "1/32", "1/16 triplet", "1/16", "1/8 triplet", "1/8", "1/4 triplet", "1/4" }, { 6, 5, 4, 3, 2, 1, 7, 0 }
};
inline constexpr ChoiceList<zpm::NoteLength, 25, 3> noteLength {
    { "Off", "1/32 triplet", "1/64 dotted", "1/32", "1/16 triplet", "1/32 dotted", "1/16", "1/8 triplet", "1/16 dotted", "1/8",
      "1/4 triplet", "1/8 dotted", "1/4", "1/2 triplet", "1/4 dotted", "1/2", "Whole triplet", "1/2 dotted", "Whole", "Breve triplet",
      "Whole dotted", "Breve", "2x Breve triplet", "Breve dotted", "2x Breve" },
    { 20, 19, 25, 9, 8, 21, 7, 6, 10, 5, 4, 11, 3, 2, 13, 1, 15, 14, 0, 23, 16, 17, 24, 22, 18 }
};

// The catalogue writes the tables of the rest.

/** Whether a sequence runs in seconds or follows the tempo. */
inline constexpr ChoiceList<zpm::SequenceMode, 2> sequenceMode { { "Time", "Tempo" }, {} };
/** How a lane moves between step values, or "Use Step's Setting" (also what unknown stored values read as). */
inline constexpr ChoiceList<zpm::LaneLevelStepTransitionType, 5, 4> laneLevelStepTransitionType {
    { "Step", "Linear", "Exp", "Log", "Use Step's Setting" }, {}
};
/** How one step moves to the next step's value. */
inline constexpr ChoiceList<zpm::StepTransitionType, 4> stepTransitionType { { "Step", "Linear", "Exp", "Log" }, {} };
/** The order in which the arpeggiator plays the held notes. */
inline constexpr ChoiceList<zpm::Arpeggiator_Mode, 5> arpMode { { "Up", "Down", "Alt1", "Alt2", "Random" }, {} };
/** How many pattern steps fall on one beat. */
inline constexpr ChoiceList<zpm::ArpeggiatorPatternParams_StepsPerBeat, 3> arpStepsPerBeat { { "x1", "x2", "x4" }, {} };
/** Whether a pattern plays the held notes or fixed notes. */
inline constexpr ChoiceList<zpm::ArpeggiatorPatternParams_ToneMode, 2> arpToneMode { { "Normal", "Fixed" }, {} };
/** Whether fixed notes follow the played order or all sound at once. */
inline constexpr ChoiceList<zpm::ArpeggiatorFixedNoteParams_FixedMotion, 2> arpFixedMotion { { "Trigger As Played", "Trigger All Tones" }, {} };
/** How many octaves the arpeggio spans. */
inline constexpr ChoiceList<zpm::Arpeggiator_Octave, 4> arpOctave { { "1", "2", "3", "4" }, {} };
/** How an arpeggio pattern moves through its octaves. */
inline constexpr ChoiceList<zpm::ArpeggiatorPatternParams_OctaveMotion, 4> arpOctaveMotion { { "Up", "Down", "Both", "Parallel" }, {} };
/** How an arpeggio pattern walks the held notes. */
inline constexpr ChoiceList<zpm::ArpeggiatorPatternParams_Type, 4> arpType { { "As Played", "As Played(fill)", "Running up", "Up & Down" }, {} };
} // namespace SequencingChoices

/** A note length from "Off" to "2x Breve", ordered by duration; unknown stored values read as "1/32". */
class NoteLengthParameterDescriptor : public ChoiceListParameterDescriptor<SequencingChoices::noteLength>
{
public:
    /** Makes the descriptor; values below `minimum` (0 or 1) are not valid although "Off" keeps its text. */
    NoteLengthParameterDescriptor (const char* name, std::int32_t minimum, bool modulatable)
        : ChoiceListParameterDescriptor (name, numChoices, modulatable, minimum)
    {
    }
};

class ParameterDescriptorShape : public ChoiceListParameterDescriptor<SequencingChoices::shape> { public: using Base::Base; };
class ParameterDescriptorScaleTypes : public ChoiceListParameterDescriptor<SequencingChoices::scaleTypes> { public: using Base::Base; };
class ParameterDescriptorXFadeType : public ChoiceListParameterDescriptor<SequencingChoices::xFadeType> { public: using Base::Base; };
class ParameterDescriptorValueMode : public ChoiceListParameterDescriptor<SequencingChoices::valueMode> { public: using Base::Base; };
class ParameterDescriptorStepType : public ChoiceListParameterDescriptor<SequencingChoices::stepType> { public: using Base::Base; };
class ParameterDescriptorLoopType : public ChoiceListParameterDescriptor<SequencingChoices::loopType> { public: using Base::Base; };
class ParameterDescriptorFixedPitchSelect : public ChoiceListParameterDescriptor<SequencingChoices::fixedPitchSelect> { public: using Base::Base; };
class ParameterDescriptorGeneratorMasterMode : public ChoiceListParameterDescriptor<SequencingChoices::generatorMasterMode> { public: using Base::Base; };
class ParameterDescriptorArpeggiatorType : public ChoiceListParameterDescriptor<SequencingChoices::arpeggiatorType> { public: using Base::Base; };
class SpeedRatioParameterDescriptor : public ChoiceListParameterDescriptor<SequencingChoices::speedRatio> { public: using Base::Base; };
class TempoResolutionParameterDescriptor : public ChoiceListParameterDescriptor<SequencingChoices::tempoResolution> { public: using Base::Base; };

class ParameterDescriptorSequenceMode : public WritableChoiceListParameterDescriptor<SequencingChoices::sequenceMode> { public: using Base::Base; };
class LaneLevelStepTransitionTypeParameterDescriptor : public WritableChoiceListParameterDescriptor<SequencingChoices::laneLevelStepTransitionType> { public: using Base::Base; };
class StepTransitionTypeParameterDescriptor : public WritableChoiceListParameterDescriptor<SequencingChoices::stepTransitionType> { public: using Base::Base; };

} // namespace Corvane

namespace Corvane::ArpeggiatorSlotDescriptors
{

class ArpModeParameterDescriptor : public WritableChoiceListParameterDescriptor<SequencingChoices::arpMode> { public: using Base::Base; };
class ArpStepsPerBeatParameterDescriptor : public WritableChoiceListParameterDescriptor<SequencingChoices::arpStepsPerBeat> { public: using Base::Base; };
class ArpToneModeParameterDescriptor : public WritableChoiceListParameterDescriptor<SequencingChoices::arpToneMode> { public: using Base::Base; };
class ArpFixedMotionParameterDescriptor : public WritableChoiceListParameterDescriptor<SequencingChoices::arpFixedMotion> { public: using Base::Base; };
class ArpOctaveParameterDescriptor : public WritableChoiceListParameterDescriptor<SequencingChoices::arpOctave> { public: using Base::Base; };
class ArpOctaveMotionParameterDescriptor : public WritableChoiceListParameterDescriptor<SequencingChoices::arpOctaveMotion> { public: using Base::Base; };
class ArpTypeParameterDescriptor : public WritableChoiceListParameterDescriptor<SequencingChoices::arpType> { public: using Base::Base; };

} // namespace Corvane::ArpeggiatorSlotDescriptors
