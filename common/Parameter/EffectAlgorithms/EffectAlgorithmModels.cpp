/*
 * Describes each effect algorithm as constant data and turns a holder number into the matching
 * model. Small constexpr helpers build the rows, rows form a table per algorithm, and submodel
 * tables add bands or channels. Each model's constructor passes its name, rows, submodels and LFO
 * factory to EffectAlgorithmParameterModel. makeEffectAlgorithmModel picks the constructor from a
 * list whose order must match the slot's holders. A row's name is what the editor looks up and its
 * path is what the instrument's object calls the parameter, so the two can change independently.
 */
#include "common/Parameter/EffectAlgorithms/EffectAlgorithmModels.h"

#include "common/Parameter/EffectAlgorithms/EffectValueTexts.h"
#include "common/Parameter/TempoValueTexts.h"

// One row table per algorithm: the connections in filing order, named as the editor's controls
// find them and pathed as the algorithm's object names its parameters.

namespace Corvane::Common
{
namespace
{
using Table = EffectAlgorithmParameterModel::Table;
using SubmodelTable = EffectAlgorithmParameterModel::SubmodelTable;

/** A plain connection bound to the parameter of its own name. */
constexpr ConnectionRow p (const char* name)
{
    // One string fills both name and path; the other members keep the defaults of ConnectionRow.
    return { .name = name, .path = name };
}

/** A modulatable connection bound to the parameter of its own name. */
constexpr ConnectionRow m (const char* name)
{
    // Designated initializers must follow the member order of ConnectionRow, here name, path,
    // kind.
    return { .name = name, .path = name, .kind = ConnectionKind::modulatable };
}

/** The row bound to the parameter at path instead. */
constexpr ConnectionRow at (ConnectionRow row, const char* path)
{
    // The row is a copy, so the helpers can be nested: resetTo (at (m ("Band 1"), "Band1 Gain"))
    // is a modulatable row named "Band 1", bound to "Band1 Gain", that resets to 0.
    row.path = path;
    return row;
}

/** The row resetting to the value stored as value. */
constexpr ConnectionRow resetTo (ConnectionRow row, float value = 0.0f)
{
    // Without an argument the reset value is 0. Rows that don't pass through here keep
    // ConnectionRow's own default, which is a different statement from resetting to 0.
    row.defaultValue = floatDefault (value);
    return row;
}

/** The row showing its values through text. */
constexpr ConnectionRow shown (ConnectionRow row, ConnectionItemText text)
{
    // Changes how values are displayed; name, path and kind stay as they were.
    row.itemText = text;
    return row;
}

// Each value list has its own instance of the function template, which gives a row a plain
// function to store. These two are named because several tables share them.
constexpr auto polarity = effectValueText<EffectValueList::polarity>;
constexpr auto tempoSync = effectValueText<EffectValueList::tempoSync>;

// A table with this null in its last place passes no LFO factory. Some of those effects still have
// LFO rows of their own, such as tapeEcho.
constexpr auto noLfo = nullptr;
// The three factories are instances of one template and differ in its two flags. Talking Modulator
// and the multiband delay bands take the plain one.
constexpr auto plainLfo = &EffectAlgorithmParameterModel::makeLfo<false, false>;
// Used by Decimator, Ring Modulator and Vintage/Custom Wah.
constexpr auto waveformLfo = &EffectAlgorithmParameterModel::makeLfo<true, false>;
// Used by Harmonic Chorus, Modern Chorus and Tremolo; the Modern Phaser extends an LFO with the
// same two flags set.
constexpr auto fullLfo = &EffectAlgorithmParameterModel::makeLfo<true, true>;

//==============================================================================
constexpr ConnectionRow blackChorusFlanger[] {
    // "Enable" is a plain row and "Wet/Dry" a modulatable one in each algorithm table below. Here
    // the input trim alone has an explicit reset value, 0.
    p ("Enable"), m ("Wet/Dry"), resetTo (m ("Input Trim")), m ("Speed"), m ("Intensity"), m ("Effect Mode"), m ("Width"), m ("Output Mode"),
};

// orangePhase repeats these seven rows and adds "Type", so a change to the common part usually
// concerns both.
constexpr ConnectionRow blackPhase[] {
    p ("Enable"), m ("Wet/Dry"), m ("Speed"), m ("Depth"), m ("Resonance"), shown (m ("Resonance Polarity"), polarity), m ("Manual"),
};

// The part of a path before the bar is a group, "Amp" or "Rotary". The editor's names are flat and
// may differ altogether: "Cab Type" is bound to "Rotary|Speaker Simulation Type" and "Rotor Speed"
// to "Rotary|Speed Switch".
constexpr ConnectionRow tq9RotarySpeaker[] {
    p ("Enable"),
    m ("Wet/Dry"),
    at (p ("Amp Type"), "Amp|Type"),
    at (m ("Amp Gain"), "Amp|Gain"),
    at (m ("Amp Expression"), "Amp|Expression"),
    at (m ("Amp Output Level"), "Amp|Output Level"),
    at (m ("Amp Tone Bass"), "Amp|Tone Bass"),
    at (m ("Amp Tone Middle"), "Amp|Tone Middle"),
    at (m ("Amp Tone Treble"), "Amp|Tone Treble"),
    at (p ("Cab Type"), "Rotary|Speaker Simulation Type"),
    at (m ("Horn/Rotor Balance"), "Rotary|Horn/Rotor Balance"),
    at (m ("Rotor Speed"), "Rotary|Speed Switch"),
};

// "Mix", "Depth" and "Speed" are bound to parameters whose names start with "Custom"; the editor's
// names leave that word out.
constexpr ConnectionRow tq9VibratoChorus[] {
    p ("Enable"),   m ("Wet/Dry"), resetTo (m ("Trim")), m ("Mode"), m ("Preset"), at (m ("Mix"), "Custom Mix"), at (m ("Depth"), "Custom Depth"),
    at (m ("Speed"), "Custom Speed"),
};

// "LFO Depth" is filed with the effect itself, apart from the LFO section that its model's factory
// makes.
constexpr ConnectionRow decimator[] {
    p ("Enable"),       m ("Wet/Dry"),    m ("Pre LPF"), at (m ("Sample Rate"), "Sampling Freq"), m ("LFO Depth"), m ("High Damping"),
    m ("Resolution"), resetTo (m ("Output Level")),
};

// The corner frequencies are plain rows and their gains modulatable. "Input Trim" has no explicit
// reset value here, as in halcyra, springReverb and vintageDistortion.
constexpr ConnectionRow earlyReflections[] {
    p ("Enable"),         m ("Wet/Dry"),    m ("Input Trim"), p ("Low EQ Freq"), m ("Low EQ Gain"), p ("High EQ Freq"),
    m ("High EQ Gain"), m ("Pre-Delay"), p ("Type"),       m ("ER Time"),     m ("High Density"),
};

constexpr ConnectionRow epChorus[] { p ("Enable"), m ("Wet/Dry"), m ("Speed"), m ("Depth") };

// The names have a space before the band number and the paths have none: "Band 3" is bound to
// "Band3 Gain". All seven bands and the trim reset to 0.
constexpr ConnectionRow graphicEq[] {
    p ("Enable"),
    m ("Wet/Dry"),
    p ("Type"),
    resetTo (m ("Input Trim")),
    resetTo (at (m ("Band 1"), "Band1 Gain")),
    resetTo (at (m ("Band 2"), "Band2 Gain")),
    resetTo (at (m ("Band 3"), "Band3 Gain")),
    resetTo (at (m ("Band 4"), "Band4 Gain")),
    resetTo (at (m ("Band 5"), "Band5 Gain")),
    resetTo (at (m ("Band 6"), "Band6 Gain")),
    resetTo (at (m ("Band 7"), "Band7 Gain")),
};

// The rows of the four equalizer bands live in guitarAmpBands; only the switch for the whole
// equalizer is here.
constexpr ConnectionRow guitarAmp[] {
    p ("Enable"),      m ("Wet/Dry"),          p ("Amp Type"),           m ("Drive"),          m ("Volume"),         m ("Tone Bass"), m ("Tone Middle"),
    m ("Tone Treble"), m ("Tone Cut/Presence"), p ("Parametric EQ On/Off"), p ("Cabinet On/Off"), p ("Cabinet Type"), m ("Air"),
};

// One row array can serve four bands, since the rows are constant data and each section gets its
// own connections.
constexpr ConnectionRow guitarAmpBand[] { m ("Frequency"), m ("Q"), m ("Gain") };

// The first string tells the bands apart and must differ; the second is the same for all four. The
// entries name no LFO factory.
constexpr SubmodelTable guitarAmpBands[] {
    { "EQ Band 1", "GuitarAmpEqBand", guitarAmpBand },
    { "EQ Band 2", "GuitarAmpEqBand", guitarAmpBand },
    { "EQ Band 3", "GuitarAmpEqBand", guitarAmpBand },
    { "EQ Band 4", "GuitarAmpEqBand", guitarAmpBand },
};

// "Delay" is bound to "Pre Delay". The rows hold the modulation depth, while the LFO section comes
// from fullLfo.
constexpr ConnectionRow harmonicChorus[] {
    p ("Enable"),       m ("Wet/Dry"),   at (m ("Delay"), "Pre Delay"), m ("Depth"), m ("Feedback"), m ("High Damping"),
    m ("High/Low Split Point"), m ("Low Level"), m ("High Level"),
};

// Three taps, L, C and R, each with a time, a base note, a multiplier and a level. Feedback exists
// for the centre tap alone, so its name drops the letter that its path "Feedback C" keeps.
constexpr ConnectionRow lcrDelay[] {
    p ("Enable"),
    m ("Wet/Dry"),
    resetTo (m ("Input Trim")),
    m ("Delay Time L"),
    shown (m ("Base Note L"), noteValueText),
    m ("Times L"),
    m ("Level L"),
    m ("Delay Time C"),
    shown (m ("Base Note C"), noteValueText),
    m ("Times C"),
    m ("Level C"),
    at (m ("Feedback"), "Feedback C"),
    m ("Delay Time R"),
    shown (m ("Base Note R"), noteValueText),
    m ("Times R"),
    m ("Level R"),
    shown (p ("Tempo Sync"), tempoSync),
    m ("BPM"),
    m ("High Damping"),
    m ("Low Damping"),
    m ("Stereo Width"),
    p ("Delay Time Smoothing"),
    m ("Smoothing Rate"),
};

// The two delays are separate rows for left and right, but one "Depth" serves both.
constexpr ConnectionRow modernChorus[] {
    p ("Enable"),       m ("Wet/Dry"), resetTo (m ("Input Trim")), p ("Low EQ Freq"), m ("Low EQ Gain"), p ("High EQ Freq"),
    m ("High EQ Gain"), m ("Delay L"), m ("Delay R"),              m ("Depth"),
};

// The three level rows reset to 0: input trim, envelope trim and gain adjust. "Sidechain Monitor"
// differs from its path "Side-Chain Monitor" by the hyphen.
constexpr ConnectionRow modernCompressor[] {
    p ("Enable"),
    m ("Wet/Dry"),
    p ("Envelope Source"),
    resetTo (m ("Input Trim")),
    p ("Envelope Select"),
    resetTo (m ("Envelope Control Trim")),
    p ("Detection Mode"),
    at (m ("Sidechain Monitor"), "Side-Chain Monitor"),
    m ("EQ On/Off"),
    p ("EQ Type"),
    m ("EQ Frequency"),
    m ("EQ Q"),
    m ("Ratio"),
    m ("Threshold"),
    m ("Soft Knee Width"),
    m ("Attack"),
    m ("Release"),
    m ("Lookahead"),
    resetTo (m ("Gain Adjust")),
};

// "LFO Depth" is bound to the effect's own "Depth". "EG Trigger Source" contains "Trigger Source",
// so getAllowedModulationSources returns null for it by name; renaming the row would change that.
constexpr ConnectionRow modernPhaser[] {
    p ("Enable"),
    m ("Wet/Dry"),
    m ("Manual"),
    at (m ("LFO Depth"), "Depth"),
    m ("Resonance"),
    m ("High Damping"),
    shown (p ("Sweep Mode"), effectValueText<EffectValueList::sweepMode>),
    p ("EG Trigger Source"),
    m ("EG Trigger Threshold"),
    m ("EG Attack"),
    m ("EG Decay"),
    m ("Modulation Value"),
    m ("Left Manual Bottom"),
    m ("Left Manual Top"),
    m ("Right Manual Bottom"),
    m ("Right Manual Top"),
};

// Extra rows for the phaser's LFO section, filed by the steps member of ModernPhaserLfo.
constexpr ConnectionRow modernPhaserLfoSteps[] {
    m ("LFO Step Frequency"),
    shown (m ("Step Base Note"), noteValueText),
    m ("Step Times"),
};

std::unique_ptr<ParameterModelSection> makeModernPhaserLfo (ParameterModelSection* parent)
{
    // Stands where other tables name a makeLfo instance, because this LFO needs the step rows as
    // well.
    return std::make_unique<EffectAlgorithmModernPhaserParameterModel::ModernPhaserLfo> (parent);
}

// Three split frequencies separate four bands. Tempo and smoothing apply to the effect as a whole,
// so they are here and not in the band rows.
constexpr ConnectionRow multibandModDelay[] {
    p ("Enable"),        m ("Wet/Dry"),       resetTo (m ("Input Trim")),
    m ("Frequency 1-2"), m ("Frequency 2-3"), m ("Frequency 3-4"),
    shown (p ("Tempo Sync"), tempoSync),      m ("BPM"),
    p ("Delay Time Smoothing"),               m ("Smoothing Rate"),
};

// The rows of one band. Its "LFO Depth" belongs to the LFO that the submodel table gives the same
// band.
constexpr ConnectionRow multibandModDelayBand[] {
    p ("Input Source"),
    m ("Time"),
    shown (m ("Base Note"), noteValueText),
    m ("Note Length Multiplier"),
    m ("Pan"),
    p ("Feedback Source"),
    m ("Feedback"),
    m ("High Damping"),
    m ("Low Damping"),
    resetTo (m ("Output Level")),
    m ("LFO Depth"),
};

// Each band names plainLfo, so there are four LFO sections, one per band; the effect itself passes
// noLfo.
constexpr SubmodelTable multibandModDelayBands[] {
    { "Band 1", "Multiband Mod Delay Band", multibandModDelayBand, plainLfo },
    { "Band 2", "Multiband Mod Delay Band", multibandModDelayBand, plainLfo },
    { "Band 3", "Multiband Mod Delay Band", multibandModDelayBand, plainLfo },
    { "Band 4", "Multiband Mod Delay Band", multibandModDelayBand, plainLfo },
};

// "Type" is the last row, after the seven shared with blackPhase, and has its own value list.
constexpr ConnectionRow orangePhase[] {
    p ("Enable"),
    m ("Wet/Dry"),
    m ("Speed"),
    m ("Depth"),
    m ("Resonance"),
    shown (m ("Resonance Polarity"), polarity),
    m ("Manual"),
    shown (m ("Type"), effectValueText<EffectValueList::orangePhaseType>),
};

// The LFO's frequency and depth are ordinary rows here, which is why the model passes noLfo.
// "Reverb Time" and "Reverb Time Seconds" are two separate parameters, the second one not
// modulatable.
constexpr ConnectionRow halcyra[] {
    p ("Enable"),          m ("Wet/Dry"),  m ("Input Trim"), m ("Rolloff"),        m ("Pre Delay"),  m ("Input Diffusion 1"),
    m ("Input Diffusion 2"), m ("Size"),   m ("Reverb Time"), m ("Diffusion"),     m ("Damping"),    m ("Bass Crossover"),
    m ("Bass Gain"),       m ("LFO Frequency"), m ("LFO Depth"), p ("Reverb Time Seconds"),
};

// A band's "Enable" is modulatable, unlike the one of the effect, which is a plain row.
constexpr ConnectionRow halcyraPreEq[] { m ("Enable"), m ("Frequency"), m ("Q"), m ("Gain") };

constexpr SubmodelTable halcyraPreEqs[] {
    { "Pre EQ 1", "HalcyraPreEQ", halcyraPreEq },
    { "Pre EQ 2", "HalcyraPreEQ", halcyraPreEq },
};

// The effect has just these three rows; everything else is in the four band tables.
constexpr ConnectionRow parametricEq[] { p ("Enable"), m ("Wet/Dry"), resetTo (m ("Input Trim")) };

constexpr auto eqBandType = effectValueText<EffectValueList::eqBandType>;

// The outer bands also choose their filter type; the inner two have none.
constexpr ConnectionRow parametricEqBand1[] {
    // Reset values: 80 for the frequency, 1 for Q and 0 for the gain. "Enable" and "Type" set
    // none.
    m ("Enable"), resetTo (m ("Frequency"), 80.0f), resetTo (m ("Q"), 1.0f), resetTo (m ("Gain")), shown (m ("Type"), eqBandType),
};
// Same as the first band but for the reset frequency, 1000, and the absent type.
constexpr ConnectionRow parametricEqBand2[] { m ("Enable"), resetTo (m ("Frequency"), 1000.0f), resetTo (m ("Q"), 1.0f), resetTo (m ("Gain")) };
// Resets to 6300, between the second band's 1000 and the last band's 10000.
constexpr ConnectionRow parametricEqBand3[] { m ("Enable"), resetTo (m ("Frequency"), 6300.0f), resetTo (m ("Q"), 1.0f), resetTo (m ("Gain")) };
constexpr ConnectionRow parametricEqBand4[] {
    // The highest reset frequency, 10000; the reset frequencies rise from band to band.
    m ("Enable"), resetTo (m ("Frequency"), 10000.0f), resetTo (m ("Q"), 1.0f), resetTo (m ("Gain")), shown (m ("Type"), eqBandType),
};

// Unlike the guitar amp's bands, these need one row array each, because their reset frequencies
// differ.
constexpr SubmodelTable parametricEqBands[] {
    { "Band 1", "ParametricEqBand", parametricEqBand1 },
    { "Band 2", "ParametricEqBand", parametricEqBand2 },
    { "Band 3", "ParametricEqBand", parametricEqBand3 },
    { "Band 4", "ParametricEqBand", parametricEqBand4 },
};

constexpr ConnectionRow quillonEnsemble[] { p ("Enable"), m ("Wet/Dry"), m ("Depth") };

// "Output Level" and "Sidechain HPF" reset to 0; the other rows leave the reset value to
// ConnectionRow's default.
constexpr ConnectionRow redCompressor[] {
    p ("Enable"), m ("Wet/Dry"), m ("Sensitivity"), m ("Attack"), resetTo (m ("Output Level")), resetTo (m ("Sidechain HPF")),
};

// For the reverse tap the editor puts the word last and the instrument first: "Times Reverse" is
// bound to "Reverse Times". "Sync Trigger Source" contains "Trigger Source" and so gets null from
// getAllowedModulationSources.
constexpr ConnectionRow reverseDelay[] {
    p ("Enable"),
    m ("Wet/Dry"),
    resetTo (m ("Input Trim")),
    at (m ("Delay Time Reverse"), "Reverse Time"),
    at (m ("Base Note Reverse "), "Reverse Base Note"),
    at (m ("Times Reverse"), "Reverse Times"),
    at (m ("Level Reverse"), "Reverse Level"),
    m ("Delay Time L"),
    shown (m ("Base Note L"), noteValueText),
    m ("Times L"),
    m ("Level L"),
    m ("Delay Time R"),
    shown (m ("Base Note R"), noteValueText),
    m ("Times R"),
    m ("Level R"),
    shown (p ("Tempo Sync"), tempoSync),
    m ("BPM"),
    shown (p ("Feedback Mode"), effectValueText<EffectValueList::feedbackMode>),
    m ("Feedback"),
    m ("High Damping"),
    p ("Sync Trigger Source"),
    m ("Sync Trigger Threshold"),
    p ("Delay Time Smoothing"),
    m ("Smoothing Rate"),
};

// "Oscillator Mode" is bound to "OSC Mode". The nesting order of at and shown doesn't matter,
// since they set different members.
constexpr ConnectionRow ringModulator[] {
    p ("Enable"),
    m ("Wet/Dry"),
    m ("Pre LPF"),
    shown (at (p ("Oscillator Mode"), "OSC Mode"), effectValueText<EffectValueList::oscillatorMode>),
    m ("Fixed Frequency"),
    m ("Note Offset"),
    m ("LFO Depth"),
};

constexpr ConnectionRow smallPhase[] { p ("Enable"), m ("Wet/Dry"), m ("Speed"), m ("Color") };

// Most rows drop the "Spring" of their path, as "Decay" does for "Spring Decay". "Late Reverb
// Level", "Reverb Time" and "Damping" have no such prefix in the path either.
constexpr ConnectionRow springReverb[] {
    p ("Enable"),
    m ("Wet/Dry"),
    m ("Input Trim"),
    at (m ("Reverb Level"), "Spring Reverb Level"),
    m ("Late Reverb Level"),
    at (m ("Delay Time"), "Spring Delay Time"),
    at (m ("Decay"), "Spring Decay"),
    at (m ("Modulation Depth"), "Spring Modulation Depth"),
    at (m ("Dispersion"), "Spring Dispersion"),
    at (m ("Bandwidth"), "Spring Bandwidth"),
    m ("Reverb Time"),
    m ("Damping"),
};

// Holds what both channels share, such as tempo and damping; times and feedback are set per
// channel.
constexpr ConnectionRow stereoCrossDelay[] {
    p ("Enable"),
    m ("Wet/Dry"),
    resetTo (m ("Input Trim")),
    shown (p ("Stereo/Cross"), effectValueText<EffectValueList::stereoCross>),
    shown (p ("Tempo Sync"), tempoSync),
    m ("BPM"),
    m ("High Damping"),
    m ("Low Damping"),
    m ("Stereo Width"),
    p ("Delay Time Smoothing"),
    m ("Smoothing Rate"),
};

// Base notes are displayed with noteValueText, as in the other delays' L and R rows.
constexpr ConnectionRow stereoCrossDelayChannel[] {
    m ("Delay Time"), shown (m ("Base Note"), noteValueText), m ("Times"), m ("Adjust"), m ("Feedback"),
};

// Both channels use the same rows, so a row added there appears on the left and on the right.
constexpr SubmodelTable stereoCrossDelayChannels[] {
    { "Left Channel", "StereoCrossDelayChannel", stereoCrossDelayChannel },
    { "Right Channel", "StereoCrossDelayChannel", stereoCrossDelayChannel },
};

// "Bottom-Top Sweep" is bound to "Manual Voice Control" and shows its value as a voice position.
constexpr ConnectionRow talkingModulator[] {
    p ("Enable"),
    m ("Wet/Dry"),
    resetTo (m ("Input Trim")),
    p ("Sweep Mode"),
    shown (at (m ("Bottom-Top Sweep"), "Manual Voice Control"), voicePositionText),
    m ("Voice Top"),
    m ("Voice Center"),
    m ("Voice Bottom"),
    m ("Formant Shift"),
    m ("Resonance"),
};

// Only the first tap has a time, sync, tempo and note; the second and third have a position
// instead. Each tap has its own feedback besides the common "Feedback" at the end.
constexpr ConnectionRow tapeEcho[] {
    p ("Enable"),
    m ("Wet/Dry"),
    resetTo (m ("Input Trim")),
    m ("Pre Tone"),
    m ("LFO Frequency"),
    m ("LFO Depth"),
    m ("Tap1 Delay Time"),
    shown (p ("Tap1 Sync"), tempoSync),
    m ("Tap1 BPM"),
    shown (m ("Tap1 Base Note"), noteValueText),
    m ("Tap1 Times"),
    m ("Tap1 Level"),
    m ("Tap1 Pan"),
    m ("Tap1 Feedback"),
    m ("Tap2 Position"),
    m ("Tap2 Level"),
    m ("Tap2 Pan"),
    m ("Tap2 Feedback"),
    m ("Tap3 Position"),
    m ("Tap3 Level"),
    m ("Tap3 Pan"),
    m ("Tap3 Feedback"),
    m ("High Damping"),
    m ("Low Damping"),
    m ("Saturation"),
    m ("Feedback"),
};

// "Depth" is bound to "Tremolo Depth". Two envelope amounts follow, one for the tremolo and one
// for the LFO.
constexpr ConnectionRow tremolo[] {
    p ("Enable"),
    m ("Wet/Dry"),
    resetTo (m ("Input Trim")),
    at (m ("Depth"), "Tremolo Depth"),
    m ("Envelope Sensitivity"),
    m ("Envelope Shape"),
    m ("Tremolo Envelope Amount"),
    m ("LFO Envelope Amount"),
};

constexpr ConnectionRow vintageChorus[] { p ("Enable"), m ("Wet/Dry"), m ("Speed"), m ("Depth"), m ("Manual"), m ("Output Mode") };

// "Sweep Mode" uses a value list of its own, not the wahSweepMode list of pellinWah, so the two
// texts can differ.
constexpr ConnectionRow vintageCustomWah[] {
    p ("Enable"),
    m ("Wet/Dry"),
    shown (p ("Mode"), effectValueText<EffectValueList::wahMode>),
    m ("Manual"),
    p ("Manual Modulation Mode"),
    m ("Response"),
    m ("Envelope Sens"),
    shown (p ("Sweep Mode"), effectValueText<EffectValueList::customWahSweepMode>),
    m ("Frequency Bottom"),
    m ("Frequency Top"),
    m ("Resonance Bottom"),
    m ("Resonance Top"),
    m ("Shape"),
    m ("Invert"),
    resetTo (m ("Output Level")),
};

constexpr ConnectionRow vintageDistortion[] {
    p ("Enable"), m ("Wet/Dry"), m ("Input Trim"), m ("Type"), m ("Drive"), m ("Tone"), m ("Mix"),
};

// The reset trigger's two parameters lie in the group "LFO Reset Trigger", while their names are
// flat. The source's name contains "Trigger Source", the threshold's doesn't, so only the source
// is denied the slot's modulation sources.
constexpr ConnectionRow vintageFlanger[] {
    p ("Enable"),
    m ("Wet/Dry"),
    m ("Speed"),
    m ("Depth"),
    m ("Resonance"),
    m ("Manual"),
    m ("LFO Reset Phase"),
    at (p ("LFO Reset Trigger Source"), "LFO Reset Trigger|Trigger Source"),
    at (p ("LFO Reset Trigger Threshold"), "LFO Reset Trigger|Trigger Threshold"),
};

// "Sweep Mode" is bound to the path "Mode", a name that vintageCustomWah uses for a different row.
constexpr ConnectionRow pellinWah[] {
    p ("Enable"),
    m ("Wet/Dry"),
    m ("Type"),
    m ("Open Frequency"),
    m ("Closed Frequency"),
    shown (at (m ("Sweep Mode"), "Mode"), effectValueText<EffectValueList::wahSweepMode>),
    m ("Manual"),
    p ("Manual Modulation Mode"),
    m ("Auto Sensitivity"),
    m ("Auto Attack"),
    shown (m ("Auto Polarity"), polarity),
};

// The two equalizer frequencies are plain rows and their gains modulatable. Input trim and output
// level reset to 0.
constexpr ConnectionRow waveShaper[] {
    p ("Enable"),       m ("Wet/Dry"), m ("Wave Shaper Type"), resetTo (m ("Input Trim")), m ("Pre LPF"), m ("Scale"),
    p ("Post LEQ Fc"), m ("Post LEQ Gain"), p ("Post HEQ Fc"), m ("Post HEQ Gain"), resetTo (m ("Output Level")),
};

// Gives every model class a function of the same signature, so that differing constructors fit
// into one array. The caller owns the result.
template <typename Model>
std::unique_ptr<EffectAlgorithmParameterModelBase> make (EffectParameterModelBase& slot)
{
    return std::make_unique<Model> (&slot);
}

using Factory = std::unique_ptr<EffectAlgorithmParameterModelBase> (*) (EffectParameterModelBase&);

// In the slot's holder order.
constexpr Factory factories[] {
    // The position is the holder number: 0 makes Black Chorus/Flanger, 4 Decimator and 33, the
    // last, Wave Shaper. Inserting or moving an entry shifts the holders after it.
    make<EffectAlgorithmBlackChorusFlangerParameterModel>, make<EffectAlgorithmBlackPhaseParameterModel>,
    make<EffectAlgorithmTQ9RotarySpeakerParameterModel>,   make<EffectAlgorithmTQ9VibratoChorusParameterModel>,
    make<EffectAlgorithmDecimatorParameterModel>,          make<EffectAlgorithmEarlyReflectionsParameterModel>,
    make<EffectAlgorithmEPChorusParameterModel>,           make<EffectAlgorithmGraphicEqParameterModel>,
    make<EffectAlgorithmGuitarAmpParameterModel>,          make<EffectAlgorithmHarmonicChorusParameterModel>,
    make<EffectAlgorithmLCRDelayParameterModel>,           make<EffectAlgorithmModernChorusParameterModel>,
    make<EffectAlgorithmModernCompressorParameterModel>,   make<EffectAlgorithmModernPhaserParameterModel>,
    make<EffectAlgorithmMultibandModDelayParameterModel>,  make<EffectAlgorithmOrangePhaseParameterModel>,
    make<EffectAlgorithmHalcyraParameterModel>,            make<EffectAlgorithmParametricEqParameterModel>,
    make<EffectAlgorithmQuillonEnsembleParameterModel>,    make<EffectAlgorithmRedCompressorParameterModel>,
    make<EffectAlgorithmReverseDelayParameterModel>,       make<EffectAlgorithmRingModulatorParameterModel>,
    make<EffectAlgorithmSmallPhaseParameterModel>,         make<EffectAlgorithmSpringReverbParameterModel>,
    make<EffectAlgorithmStereoCrossDelayParameterModel>,   make<EffectAlgorithmTalkingModulatorParameterModel>,
    make<EffectAlgorithmTapeEchoParameterModel>,           make<EffectAlgorithmTremoloParameterModel>,
    make<EffectAlgorithmVintageChorusParameterModel>,      make<EffectAlgorithmVintageCustomWahParameterModel>,
    make<EffectAlgorithmVintageDistortionParameterModel>,  make<EffectAlgorithmVintageFlangerParameterModel>,
    make<EffectAlgorithmPellinWahParameterModel>,          make<EffectAlgorithmWaveShaperParameterModel>,
};
} // namespace

// The pattern of all algorithm constructors: name, rows, submodels, LFO factory. The empty braces
// mean no submodels. The row arrays have static storage, so they outlive every model.
EffectAlgorithmBlackChorusFlangerParameterModel::EffectAlgorithmBlackChorusFlangerParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Black Chorus/Flanger", blackChorusFlanger, {}, noLfo })
{
}

EffectAlgorithmBlackPhaseParameterModel::EffectAlgorithmBlackPhaseParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Black Phase", blackPhase, {}, noLfo })
{
}

EffectAlgorithmTQ9RotarySpeakerParameterModel::EffectAlgorithmTQ9RotarySpeakerParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "TQ-9 Rotary Speaker", tq9RotarySpeaker, {}, noLfo })
{
}

EffectAlgorithmTQ9VibratoChorusParameterModel::EffectAlgorithmTQ9VibratoChorusParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "TQ-9 Vibrato/Chorus", tq9VibratoChorus, {}, noLfo })
{
}

// The last entry adds an LFO section to the rows of the table.
EffectAlgorithmDecimatorParameterModel::EffectAlgorithmDecimatorParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Decimator", decimator, {}, waveformLfo })
{
}

EffectAlgorithmEarlyReflectionsParameterModel::EffectAlgorithmEarlyReflectionsParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Early Reflections", earlyReflections, {}, noLfo })
{
}

EffectAlgorithmEPChorusParameterModel::EffectAlgorithmEPChorusParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "EP Chorus", epChorus, {}, noLfo })
{
}

EffectAlgorithmGraphicEqParameterModel::EffectAlgorithmGraphicEqParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Graphic EQ", graphicEq, {}, noLfo })
{
}

// The bands come as submodels, so their "Frequency", "Q" and "Gain" don't collide with one another
// in a single section.
EffectAlgorithmGuitarAmpParameterModel::EffectAlgorithmGuitarAmpParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Guitar Amp", guitarAmp, guitarAmpBands, noLfo })
{
}

EffectAlgorithmHarmonicChorusParameterModel::EffectAlgorithmHarmonicChorusParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Harmonic Chorus", harmonicChorus, {}, fullLfo })
{
}

// The name string is not the class name: it has slashes where the class has none.
EffectAlgorithmLCRDelayParameterModel::EffectAlgorithmLCRDelayParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "L/C/R Delay", lcrDelay, {}, noLfo })
{
}

EffectAlgorithmModernChorusParameterModel::EffectAlgorithmModernChorusParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Modern Chorus", modernChorus, {}, fullLfo })
{
}

EffectAlgorithmModernCompressorParameterModel::EffectAlgorithmModernCompressorParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Modern Compressor", modernCompressor, {}, noLfo })
{
}

// Passes a factory of its own in place of a makeLfo instance, for the LFO with step rows.
EffectAlgorithmModernPhaserParameterModel::EffectAlgorithmModernPhaserParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Modern Phaser", modernPhaser, {}, makeModernPhaserLfo })
{
}

// The base is constructed before the steps member, so the step rows are filed after whatever the
// base has filed.
EffectAlgorithmModernPhaserParameterModel::ModernPhaserLfo::ModernPhaserLfo (ParameterModelSection* parentSection)
    : EffectLfoParameterModel (parentSection, true, true), steps (*this, modernPhaserLfoSteps)
{
    // Set in the body, after the base constructor has run, so this help name is the one that
    // remains.
    setHelpSectionName ("ModernPhaserLfo");
}

// noLfo concerns the effect's own section; the LFOs belong to the bands.
EffectAlgorithmMultibandModDelayParameterModel::EffectAlgorithmMultibandModDelayParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Multiband Mod. Delay", multibandModDelay, multibandModDelayBands, noLfo })
{
}

EffectAlgorithmOrangePhaseParameterModel::EffectAlgorithmOrangePhaseParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Orange Phase", orangePhase, {}, noLfo })
{
}

EffectAlgorithmHalcyraParameterModel::EffectAlgorithmHalcyraParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Halcyra", halcyra, halcyraPreEqs, noLfo })
{
}

// Three rows of its own and four bands, two of which have a filter type.
EffectAlgorithmParametricEqParameterModel::EffectAlgorithmParametricEqParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Parametric EQ", parametricEq, parametricEqBands, noLfo })
{
}

EffectAlgorithmQuillonEnsembleParameterModel::EffectAlgorithmQuillonEnsembleParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Quillon Ensemble", quillonEnsemble, {}, noLfo })
{
}

EffectAlgorithmRedCompressorParameterModel::EffectAlgorithmRedCompressorParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Red Compressor", redCompressor, {}, noLfo })
{
}

EffectAlgorithmReverseDelayParameterModel::EffectAlgorithmReverseDelayParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Reverse Delay", reverseDelay, {}, noLfo })
{
}

EffectAlgorithmRingModulatorParameterModel::EffectAlgorithmRingModulatorParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Ring Modulator", ringModulator, {}, waveformLfo })
{
}

EffectAlgorithmSmallPhaseParameterModel::EffectAlgorithmSmallPhaseParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Small Phase", smallPhase, {}, noLfo })
{
}

EffectAlgorithmSpringReverbParameterModel::EffectAlgorithmSpringReverbParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Spring Reverb", springReverb, {}, noLfo })
{
}

// The submodels are the left and right channels here, not frequency bands.
EffectAlgorithmStereoCrossDelayParameterModel::EffectAlgorithmStereoCrossDelayParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Stereo/Cross Delay", stereoCrossDelay, stereoCrossDelayChannels, noLfo })
{
}

EffectAlgorithmTalkingModulatorParameterModel::EffectAlgorithmTalkingModulatorParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Talking Modulator", talkingModulator, {}, plainLfo })
{
}

EffectAlgorithmTapeEchoParameterModel::EffectAlgorithmTapeEchoParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Tape Echo", tapeEcho, {}, noLfo })
{
}

EffectAlgorithmTremoloParameterModel::EffectAlgorithmTremoloParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Tremolo", tremolo, {}, fullLfo })
{
}

// Speed and depth are rows of the table, so no LFO section is needed.
EffectAlgorithmVintageChorusParameterModel::EffectAlgorithmVintageChorusParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Vintage Chorus", vintageChorus, {}, noLfo })
{
}

EffectAlgorithmVintageCustomWahParameterModel::EffectAlgorithmVintageCustomWahParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Vintage/Custom Wah", vintageCustomWah, {}, waveformLfo })
{
}

EffectAlgorithmVintageDistortionParameterModel::EffectAlgorithmVintageDistortionParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Vintage Distortion", vintageDistortion, {}, noLfo })
{
}

EffectAlgorithmVintageFlangerParameterModel::EffectAlgorithmVintageFlangerParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Vintage Flanger", vintageFlanger, {}, noLfo })
{
}

EffectAlgorithmPellinWahParameterModel::EffectAlgorithmPellinWahParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Pellin Wah", pellinWah, {}, noLfo })
{
}

EffectAlgorithmWaveShaperParameterModel::EffectAlgorithmWaveShaperParameterModel (EffectParameterModelBase* parentSlot)
    : EffectAlgorithmParameterModel (parentSlot, { "Wave Shaper", waveShaper, {}, noLfo })
{
}

// Makes a new model on each call and hands it to the caller; the slot becomes its parent, so it
// must outlive the model.
std::unique_ptr<EffectAlgorithmParameterModelBase> makeEffectAlgorithmModel (EffectParameterModelBase& slot, int holder)
{
    // Out-of-range numbers give null: with 34 entries, 33 is the last valid holder, and -1 and 34
    // are refused. The size is cast to int so that the comparison is signed.
    if (holder < 0 || holder >= (int) std::size (factories))
        return nullptr;

    return factories[holder] (slot);
}
} // namespace Corvane::Common
