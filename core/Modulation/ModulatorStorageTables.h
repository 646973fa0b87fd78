#pragma once

#include "SubRate/Components/Modulator/Modulator.pb.h"
#include "SubRate/Components/Modulator/OrreryPhysics/OrreryPhysics.pb.h"
#include "Parameter/StoredSelectionTable.h"

#include <array>

namespace Corvane
{
/** The selection tables of the stored modulators: for each selection parameter, the number stored
    for each position of its list. */
namespace ModulatorStorageTables
{
namespace zpm = ZubiProtocolMessage;

/** Modulator kinds "Off", "LFO", "EG", "ADSR", "Analog ADSR", "Key Track", "Note Table",
    "Step Sequencer", "Number Generator", "Modulation Processor", "Vector EG" as the oneof case of
    `Modulator`. `vector_eg` (70) is in no position, so it reads as "Off". */
inline constexpr std::array<int, 11> modulatorKindNumbers {
    zpm::Modulator::MODULATOR_TYPE_NOT_SET, zpm::Modulator::kLfo,           zpm::Modulator::kEg,
    zpm::Modulator::kAdsr,                  zpm::Modulator::kAnalogAdsr,    zpm::Modulator::kKeyTrack,
    zpm::Modulator::kNoteTable,             zpm::Modulator::kStepSequencer, zpm::Modulator::kNumberGenerator,
    zpm::Modulator::kModulationProcessor,   zpm::Modulator::kClassicVectorEg
};
/** Table of the modulator kind. */
inline constexpr StoredSelectionTable modulatorKind { modulatorKindNumbers, 0 };

/** Process types "Off", "Gate", "Offset", "Scale", "Shape", "Smooth", "Sum", "Quantize" as the
    oneof case of `ModulationProcess`; even "Off" is a member. */
inline constexpr std::array<int, 8> modulationProcessTypeNumbers {
    zpm::ModulationProcess::kOff,   zpm::ModulationProcess::kGate,   zpm::ModulationProcess::kOffset,
    zpm::ModulationProcess::kScale, zpm::ModulationProcess::kShape,  zpm::ModulationProcess::kSmooth,
    zpm::ModulationProcess::kSum,   zpm::ModulationProcess::kQuantize
};
/** Table of the modulation process type. */
inline constexpr StoredSelectionTable modulationProcessType { modulationProcessTypeNumbers, 0 };

/** "Gravity", "Linear", "Shallow", "Steep" of the physics modulator's "Gravity Contour". */
inline constexpr std::array<int, 4> orreryContourNumbers { zpm::OrreryPhysics::GRAVITY, zpm::OrreryPhysics::LINEAR,
                                                           zpm::OrreryPhysics::SHALLOW, zpm::OrreryPhysics::DEEP };
/** Table of the physics modulator's contour. */
inline constexpr StoredSelectionTable orreryContour { orreryContourNumbers, 0 };

/** "Time", "Tempo" of the vector envelope's "Time/Tempo Mode" (the step generator's sequence modes). */
inline constexpr std::array<int, 2> vectorEgModeNumbers { 0, 1 };
/** Table of the vector envelope's mode. */
inline constexpr StoredSelectionTable vectorEgMode { vectorEgModeNumbers, 0 };

/** "0->3", "1->3", "2->3", "0<->3", "1<->3" of the vector envelope's "Loop Type". */
inline constexpr std::array<int, 5> vectorEgLoopTypeNumbers {
    zpm::ClassicVectorEG::LOOP_TYPE_0TO3_FORWARD,         zpm::ClassicVectorEG::LOOP_TYPE_1TO3_FORWARD,
    zpm::ClassicVectorEG::LOOP_TYPE_2TO3_FORWARD,         zpm::ClassicVectorEG::LOOP_TYPE_0TO3_FORWARDBACKWARD,
    zpm::ClassicVectorEG::LOOP_TYPE_1TO3_FORWARDBACKWARD
};
/** Table of the vector envelope's loop type. */
inline constexpr StoredSelectionTable vectorEgLoopType { vectorEgLoopTypeNumbers, 0 };

/** "Loud", "Smooth" of the vector envelope's "Volume Mode". */
inline constexpr std::array<int, 2> vectorEgVolumeModeNumbers { zpm::ClassicVectorEG::VOLUME_MODE_LOUD,
                                                                zpm::ClassicVectorEG::VOLUME_MODE_SMOOTH };
/** Table of the vector envelope's volume mode. */
inline constexpr StoredSelectionTable vectorEgVolumeMode { vectorEgVolumeModeNumbers, 0 };

/** "Zero", "Current Value" of the analog ADSR's "Start From". */
inline constexpr std::array<int, 2> adsrStartFromNumbers { zpm::ADSR::START_FROM_ZERO, zpm::ADSR::START_FROM_CURRENT_VALUE };
/** Table of the analog ADSR's start. */
inline constexpr StoredSelectionTable adsrStartFrom { adsrStartFromNumbers, 0 };

/** The analog ADSR's "Preset" list; "Dask" (9) is shown before "Linear" (8). */
inline constexpr std::array<int, 9> adsrPresetNumbers {
    zpm::ADSR::PRESET_CUSTOM,       zpm::ADSR::PRESET_BRELLAN,   zpm::ADSR::PRESET_OSTRANE_EG1,
    zpm::ADSR::PRESET_OSTRANE_EG2,  zpm::ADSR::PRESET_VANTREL_ADSR, zpm::ADSR::PRESET_VANTREL_AR,
    zpm::ADSR::PRESET_PLENN,        zpm::ADSR::PRESET_DASK,      zpm::ADSR::PRESET_LINEAR
};
/** Table of the analog ADSR's preset. */
inline constexpr StoredSelectionTable adsrPreset { adsrPresetNumbers, 0 };

/** The LFO's "Waveform" list, in the order of the numbers. */
inline constexpr std::array<int, 19> lfoWaveformNumbers { 0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 11, 12, 13, 14, 15, 16, 17, 18 };
/** Table of the LFO's waveform. */
inline constexpr StoredSelectionTable lfoWaveform { lfoWaveformNumbers, 0 };

/** "Symmetric", "Asymmetric" of the LFO's "Shape Mode", the reverse of the numbers; an unknown
    number reads as "Asymmetric". */
inline constexpr std::array<int, 2> lfoShapeModeNumbers { zpm::LFO::SHAPE_MODE_SYMMETRIC, zpm::LFO::SHAPE_MODE_ASYMMETRIC };
/** Table of the LFO's shape mode. */
inline constexpr StoredSelectionTable lfoShapeMode { lfoShapeModeNumbers, 1 };

/** "Sync Notes", "Free Run" of the LFO's "Sync Notes Mode". */
inline constexpr std::array<int, 2> lfoSyncNotesModeNumbers { zpm::LFO::SYNC_NOTES_MODE_ORIGINAL, zpm::LFO::SYNC_NOTES_MODE_FREE_RUN };
/** Table of the LFO's sync-notes mode. */
inline constexpr StoredSelectionTable lfoSyncNotesMode { lfoSyncNotesModeNumbers, 0 };

/** "Control Source", "Process Input" of the gate process's "Control Source Mode". */
inline constexpr std::array<int, 2> gateControlSourceModeNumbers { zpm::ModulationProcessGate::CONTROL_SOURCE,
                                                                   zpm::ModulationProcessGate::PROCESS_INPUT };
/** Table of the gate process's control source mode. */
inline constexpr StoredSelectionTable gateControlSourceMode { gateControlSourceModeNumbers, 0 };

/** "Fixed Value", "Source Value", "Process Input Value" of the gate process's output modes. */
inline constexpr std::array<int, 3> gateOutputModeNumbers { zpm::ModulationProcessGate::Threshold::FIXED_VALUE,
                                                            zpm::ModulationProcessGate::Threshold::SOURCE_VALUE,
                                                            zpm::ModulationProcessGate::Threshold::PROCESS_INPUT_VALUE };
/** Table of the gate process's output modes. */
inline constexpr StoredSelectionTable gateOutputMode { gateOutputModeNumbers, 0 };

/** "Symmetric", "Asymmetric" of the shape process's "Mode". */
inline constexpr std::array<int, 2> shapeModeNumbers { zpm::ModulationProcessShape::SYMMETRIC, zpm::ModulationProcessShape::ASYMMETRIC };
/** Table of the shape process's mode. */
inline constexpr StoredSelectionTable shapeMode { shapeModeNumbers, 0 };
} // namespace ModulatorStorageTables

/** The kind of a stored modulator (0 "Off" to 10 "Vector EG") from the member set in its oneof;
    no member and `vector_eg` give "Off". */
int modulatorKindOf (const ZubiProtocolMessage::Modulator& message);

/** The oneof case that stores a modulator kind; none for "Off" and for kinds outside the list. */
ZubiProtocolMessage::Modulator::ModulatorTypeCase modulatorCaseFor (int kind);

/** The type of a stored modulation process (0 "Off" to 7 "Quantize") from the member set in its
    oneof; no member gives "Off". */
int modulationProcessTypeOf (const ZubiProtocolMessage::ModulationProcess& message);

/** The oneof case that stores a modulation process type; "Off" is stored as the empty `off`
    member, and so is a type outside the list. */
ZubiProtocolMessage::ModulationProcess::ModulationProcessTypeCase modulationProcessCaseFor (int type);

/** The list position of an analog ADSR's "Start From": "Current Value" when the message lacks
    `start_from` (older data), else the stored number through its table. */
int adsrStartFromPosition (const ZubiProtocolMessage::ADSR& message);
} // namespace Corvane
