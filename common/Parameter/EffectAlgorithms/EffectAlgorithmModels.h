#pragma once

// The models of the effect algorithms, one per algorithm, each made from its own table.

#include "common/Parameter/EffectAlgorithms/EffectAlgorithmParameterModel.h"
#include "common/Parameter/EffectAlgorithms/EffectLfoParameterModel.h"

namespace Corvane::Common
{
/** The model of "Black Chorus/Flanger". */
class EffectAlgorithmBlackChorusFlangerParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmBlackChorusFlangerParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Black Phase". */
class EffectAlgorithmBlackPhaseParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmBlackPhaseParameterModel (EffectParameterModelBase* parent);
};

/** The model of "TQ-9 Rotary Speaker". */
class EffectAlgorithmTQ9RotarySpeakerParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmTQ9RotarySpeakerParameterModel (EffectParameterModelBase* parent);
};

/** The model of "TQ-9 Vibrato/Chorus". */
class EffectAlgorithmTQ9VibratoChorusParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmTQ9VibratoChorusParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Decimator". */
class EffectAlgorithmDecimatorParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmDecimatorParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Early Reflections". */
class EffectAlgorithmEarlyReflectionsParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmEarlyReflectionsParameterModel (EffectParameterModelBase* parent);
};

/** The model of "EP Chorus". */
class EffectAlgorithmEPChorusParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmEPChorusParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Graphic EQ". */
class EffectAlgorithmGraphicEqParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmGraphicEqParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Guitar Amp". */
class EffectAlgorithmGuitarAmpParameterModel : public EffectAlgorithmParameterModel
{
public:
    using EQBand = Submodel; ///< "EQ Band 1" to "EQ Band 4"
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmGuitarAmpParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Harmonic Chorus". */
class EffectAlgorithmHarmonicChorusParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmHarmonicChorusParameterModel (EffectParameterModelBase* parent);
};

/** The model of "L/C/R Delay". */
class EffectAlgorithmLCRDelayParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmLCRDelayParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Modern Chorus". */
class EffectAlgorithmModernChorusParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmModernChorusParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Modern Compressor". */
class EffectAlgorithmModernCompressorParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmModernCompressorParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Modern Phaser". */
class EffectAlgorithmModernPhaserParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The phaser's LFO: the effect LFO with its waveform and phase, and the step frequency,
        base note and times. */
    class ModernPhaserLfo : public EffectLfoParameterModel
    {
    public:
        /** The LFO of the phaser model parent. */
        explicit ModernPhaserLfo (ParameterModelSection* parent);

    private:
        ConnectionTable steps;
    };

    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmModernPhaserParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Multiband Mod. Delay". */
class EffectAlgorithmMultibandModDelayParameterModel : public EffectAlgorithmParameterModel
{
public:
    using Band = Submodel; ///< "Band 1" to "Band 4", each with its LFO
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmMultibandModDelayParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Orange Phase" and "Orange Phase V2". */
class EffectAlgorithmOrangePhaseParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmOrangePhaseParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Halcyra". */
class EffectAlgorithmHalcyraParameterModel : public EffectAlgorithmParameterModel
{
public:
    using PreEQ = Submodel; ///< "Pre EQ 1" and "Pre EQ 2"
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmHalcyraParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Parametric EQ". */
class EffectAlgorithmParametricEqParameterModel : public EffectAlgorithmParameterModel
{
public:
    using Band = Submodel; ///< "Band 1" to "Band 4"
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmParametricEqParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Quillon Ensemble". */
class EffectAlgorithmQuillonEnsembleParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmQuillonEnsembleParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Red Compressor". */
class EffectAlgorithmRedCompressorParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmRedCompressorParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Reverse Delay". */
class EffectAlgorithmReverseDelayParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmReverseDelayParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Ring Modulator". */
class EffectAlgorithmRingModulatorParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmRingModulatorParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Small Phase". */
class EffectAlgorithmSmallPhaseParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmSmallPhaseParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Spring Reverb". */
class EffectAlgorithmSpringReverbParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmSpringReverbParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Stereo/Cross Delay". */
class EffectAlgorithmStereoCrossDelayParameterModel : public EffectAlgorithmParameterModel
{
public:
    using Channel = Submodel; ///< "Left Channel" and "Right Channel"
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmStereoCrossDelayParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Talking Modulator". */
class EffectAlgorithmTalkingModulatorParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmTalkingModulatorParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Tape Echo". */
class EffectAlgorithmTapeEchoParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmTapeEchoParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Tremolo". */
class EffectAlgorithmTremoloParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmTremoloParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Vintage Chorus". */
class EffectAlgorithmVintageChorusParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmVintageChorusParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Vintage/Custom Wah". */
class EffectAlgorithmVintageCustomWahParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmVintageCustomWahParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Vintage Distortion". */
class EffectAlgorithmVintageDistortionParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmVintageDistortionParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Vintage Flanger". */
class EffectAlgorithmVintageFlangerParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmVintageFlangerParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Pellin Wah". */
class EffectAlgorithmPellinWahParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmPellinWahParameterModel (EffectParameterModelBase* parent);
};

/** The model of "Wave Shaper". */
class EffectAlgorithmWaveShaperParameterModel : public EffectAlgorithmParameterModel
{
public:
    /** The unbound model in the slot parent. */
    explicit EffectAlgorithmWaveShaperParameterModel (EffectParameterModelBase* parent);
};

/** Builds the model of holder index holder (0 to 33, in the slot's holder order) for a slot;
    null for any other index. */
std::unique_ptr<EffectAlgorithmParameterModelBase> makeEffectAlgorithmModel (EffectParameterModelBase& slot, int holder);
} // namespace Corvane::Common
