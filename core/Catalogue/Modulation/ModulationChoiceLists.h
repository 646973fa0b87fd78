#pragma once

#include "Parameter/Descriptors/ChoiceListParameterDescriptor.h"
#include "Parameter/Descriptors/StringListParameterDescriptor.h"

#include "SubRate/Components/Modulator/LFO/LFO.pb.h"
#include "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcess.pb.h"
#include "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessGate.pb.h"
#include "SubRate/Components/Modulator/ModulationProcessor/ModulationProcess/ModulationProcessShape.pb.h"
#include "SubRate/Components/Modulator/Modulator.pb.h"
#include "SubRate/Components/Modulator/OrreryPhysics/OrreryPhysics.pb.h"
#include "SubRate/Components/Modulator/VectorEG/ClassicVectorEG.pb.h"

// The choice lists of the modulators, one row a list (texts, then stored values), and the named
// descriptor classes over them.

namespace Corvane
{

namespace ModulationChoices
{
namespace zpm = ZubiProtocolMessage;

/** The kind of a common-scope modulator, stored as the field number of the chosen modulator message ("Vector EG" is the
    classic one). */
inline constexpr ChoiceList<zpm::Modulator::ModulatorTypeCase, 11> commonModulatorType {
    { "Off", "LFO", "EG", "ADSR", "Analog ADSR", "Key Track", "Note Table", "Step Sequencer", "Number Generator", "Modulation Processor", "Vector EG" },
    { 0, 10, 20, 21, 23, 30, 31, 42, 50, 60, 71 }
};
/** The kind of a voice-scope modulator: the same list with a table of its own. */
inline constexpr auto voiceModulatorType = commonModulatorType;
/** Whether an LFO restarts with each note or runs freely. */
inline constexpr ChoiceList<zpm::LFO_SyncNotesMode, 2> lfoSyncNotesMode { { "Sync Notes", "Free Run" }, { 0, 1 } };
/** The 19 LFO waveforms, stored as their own index. */
inline constexpr ChoiceList<zpm::LFO_Waveform, 19> lfoWaveform {
    { "Triangle", "Saw Down", "Saw Up", "Square", "Sine", "Guitar", "Exponential Triangle", "Exponential Saw Down", "Exponential Saw Up",
      "Step Triangle-4", "Step Triangle-6", "Step Saw Down-4", "Step Saw Down-6", "Random1 (S/H)", "Random2 (S/H)", "Random3 (S/H)",
      "Random4 (Continuous)", "Random5 (Continuous)", "Random6 (Continuous)" },
    { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 }
};
/** Whether the LFO shape bends both half-cycles alike; the stored enum numbers the two the other way round, and unknown
    stored values read as "Asymmetric". */
inline constexpr ChoiceList<zpm::LFO_ShapeMode, 2, 1> lfoShapeMode { { "Symmetric", "Asymmetric" }, { 1, 0 } };
/** The pull of the physics modulator's gravity point over distance. */
inline constexpr ChoiceList<zpm::OrreryPhysics_Contour, 4> gravityContour { { "Gravity", "Linear", "Shallow", "Steep" }, { 0, 1, 2, 3 } };
/** How the classic vector envelope keeps the volume of its mixed sources. */
inline constexpr ChoiceList<zpm::ClassicVectorEG_VolumeMode, 2> classicVEGVolumeMode { { "Loud", "Smooth" }, { 0, 1 } };
/** Which points of the classic vector envelope loop, forward or back and forth. */
inline constexpr ChoiceList<zpm::ClassicVectorEG_LoopType, 5> classicVEGLoopType { { "0->3", "1->3", "2->3", "0<->3", "1<->3" }, { 0, 1, 2, 3, 4 } };
/** The kind of a modulation process, stored as the field number of the chosen process message. */
inline constexpr ChoiceList<zpm::ModulationProcess::ModulationProcessTypeCase, 8> modulationProcessType {
    { "Off", "Gate", "Offset", "Scale", "Shape", "Smooth", "Sum", "Quantize" }, { 2, 5, 6, 7, 8, 9, 10, 11 }
};
/** What a gate process compares with its threshold. */
inline constexpr ChoiceList<zpm::ModulationProcessGate_ControlSourceMode, 2> gateControlSourceMode { { "Control Source", "Process Input" }, { 0, 1 } };
/** What a gate process puts out while it is open. */
inline constexpr ChoiceList<zpm::ModulationProcessGate_Threshold_Mode, 3> gateOutputMode {
    { "Fixed Value", "Source Value", "Process Input Value" }, { 0, 1, 2 }
};
/** Whether a shape process bends both halves of its input alike. */
inline constexpr ChoiceList<zpm::ModulationProcessShape_Mode, 2> shapeMode { { "Symmetric", "Asymmetric" }, { 0, 1 } };
} // namespace ModulationChoices

class ParameterDescriptorCommonModulatorType : public ChoiceListParameterDescriptor<ModulationChoices::commonModulatorType> { public: using Base::Base; };
class ParameterDescriptorVoiceModulatorType : public ChoiceListParameterDescriptor<ModulationChoices::voiceModulatorType> { public: using Base::Base; };
class ParameterDescriptorLfoSyncNotesMode : public ChoiceListParameterDescriptor<ModulationChoices::lfoSyncNotesMode> { public: using Base::Base; };
class ParameterDescriptorLfoWaveform : public ChoiceListParameterDescriptor<ModulationChoices::lfoWaveform> { public: using Base::Base; };
class ParameterDescriptorLfoShapeMode : public ChoiceListParameterDescriptor<ModulationChoices::lfoShapeMode> { public: using Base::Base; };
class ParameterDescriptorGravityContour : public ChoiceListParameterDescriptor<ModulationChoices::gravityContour> { public: using Base::Base; };
class ParameterDescriptorClassicVEGVolumeMode : public ChoiceListParameterDescriptor<ModulationChoices::classicVEGVolumeMode> { public: using Base::Base; };
class ParameterDescriptorClassicVEGLoopType : public ChoiceListParameterDescriptor<ModulationChoices::classicVEGLoopType> { public: using Base::Base; };

// The modulation-process modes are plain string lists of their own kind, not common ones.

class ModulationProcessTypeParameterDescriptor : public ChoiceListParameterDescriptor<ModulationChoices::modulationProcessType, StringListParameterDescriptor> { public: using Base::Base; };
class GateControlSourceModeParameterDescriptor : public ChoiceListParameterDescriptor<ModulationChoices::gateControlSourceMode, StringListParameterDescriptor> { public: using Base::Base; };
class GateOutputModeParameterDescriptor : public ChoiceListParameterDescriptor<ModulationChoices::gateOutputMode, StringListParameterDescriptor> { public: using Base::Base; };
class ShapeModeParameterDescriptor : public ChoiceListParameterDescriptor<ModulationChoices::shapeMode, StringListParameterDescriptor> { public: using Base::Base; };

} // namespace Corvane
