#pragma once

#include "common/Parameter/CcAssignParameterModel.h"
#include "common/Parameter/CommonProductParameterModel.h"
#include "common/Parameter/EffectParameterModel.h"
#include "common/Parameter/LayerParameterModel.h"
#include "common/Parameter/LocalNumericParameterConnection.h"
#include "common/Parameter/ModKnobsParameterModel.h"
#include "common/Parameter/PatchParameterModel.h"
#include "common/Parameter/PerformanceParameterModel.h"
#include "common/Parameter/ProgramParameterModel.h"
#include "common/Parameter/Patch/AdsrParameterModel.h"
#include "common/Parameter/Patch/AmpParameterModel.h"
#include "common/Parameter/Patch/FilterParameterModel.h"
#include "common/Parameter/Patch/KeyTrackParameterModel.h"
#include "common/Parameter/Patch/LfoParameterModel.h"
#include "common/Parameter/Patch/ModProcessorParameterModel.h"
#include "common/Parameter/Patch/OutputParameterModel.h"
#include "common/Parameter/Patch/PitchParameterModel.h"
#include "common/Parameter/Performance/EqParameterModel.h"
#include "common/Parameter/UuidParameterConnection.h"
#include "common/Parameter/VectorEnvelope/VectorEnvelopeParameterModel.h"
#include "product/Parameter/WaveSequence/WaveSequenceParameterModel.h"

#include <array>

namespace Corvane::Sonavex
{
/** The editor's one model of the whole instrument: the current performance with its four layers,
    their programs, patches and oscillators, the system preferences and the CC assignments. Built
    once, unbound; the section machinery binds it after each connection. */
class SonavexParameterModel : public Common::CommonProductParameterModel
{
public:
    /** A program's patch: the voice's sections, filed at the voice's objects. */
    class Patch : public Common::PatchParameterModel
    {
    public:
        /** The oscillator: type, multisample, channel and start offset, and the wave sequence. */
        class Oscillator : public Common::ParameterModelSection
        {
        public:
            /** The section "Osc" below parent. */
            explicit Oscillator (ParameterModelSection* parent);

            /** The wave-sequence section. */
            WaveSequenceParameterModel& getWaveSequenceModel() noexcept { return waveSequence; }

        private:
            Common::ParameterConnection type { false, true };
            Common::UuidParameterConnection multisample { 2, "Multisample" };
            Common::ParameterConnection channelSelect { false, true };
            Common::ParameterConnection startOffset { false, true };
            WaveSequenceParameterModel waveSequence { this };
        };

        /** The section "Patch" below parent with its sections. */
        explicit Patch (ParameterModelSection* parent);

        /** 2. */
        int getNumKeyTrackModels() override;
        /** 2. */
        int getNumModProcessorModels() override;
        /** The filter key track for 0, the amp key track for any other index. */
        ParameterModelSection* getKeyTrackModel (int index) override;
        /** Mod processor 1 for 0, mod processor 2 for any other index. */
        ParameterModelSection* getModProcessorModel (int index) override;
        /** The pitch section. */
        ParameterModelSection* getPitchModel() override;

        /** The oscillator section. */
        Oscillator& getOscillatorModel() noexcept { return oscillator; }
        /** The filter section. */
        Common::FilterParameterModel& getFilterModel() noexcept { return filter; }
        /** The LFO of an index: filter, amp, pitch, pan. */
        Common::LfoParameterModel& getLfoModel (int index) noexcept { return *lfos[(size_t) index]; }

    private:
        Oscillator oscillator { this };
        Common::PitchParameterModel pitch { this, 727, 715 };
        Common::FilterParameterModel filter { this, 719, 711, 703 };
        Common::AmpParameterModel amp { this, 723, 707 };
        Common::OutputParameterModel output { this, 731 };
        Common::AdsrParameterModel filterEnvelope { this, "Filter Env", 711, false };
        Common::AdsrParameterModel pitchEnvelope { this, "Pitch Env", 715, false };
        Common::AdsrParameterModel ampEnvelope { this, "Amp Env", 831, true };
        Common::LfoParameterModel filterLfo { this, "Filter LFO", 719 };
        Common::LfoParameterModel ampLfo { this, "Amp LFO", 723 };
        Common::LfoParameterModel pitchLfo { this, "Pitch LFO", 727 };
        Common::LfoParameterModel panLfo { this, "Pan LFO", 731 };
        Common::KeyTrackParameterModel filterKeyTrack { this, "Filter KT", 703 };
        Common::KeyTrackParameterModel ampKeyTrack { this, "Amp KT", 707 };
        Common::ModProcessorParameterModel modProcessor1 { this, "Mod Proc 1", 735 };
        Common::ModProcessorParameterModel modProcessor2 { this, "Mod Proc 2", 739 };
        std::array<Common::LfoParameterModel*, 4> lfos { { &filterLfo, &ampLfo, &pitchLfo, &panLfo } };
    };

    /** A layer's program: its patch and its eight mod knobs (macro modifiers 0 to 7). */
    class Program : public Common::ProgramParameterModel
    {
    public:
        /** The section "Program" below parent. */
        explicit Program (ParameterModelSection* parent);

        /** The patch section. */
        ParameterModelSection* getPatchModel() override;
        /** The program's mod knobs. */
        Common::ModKnobsParameterModel& getModKnobsModel() noexcept { return modKnobs; }
        /** The program's patch. */
        Patch& getPatch() noexcept { return patch; }

    private:
        Patch patch { this };
        Common::ModKnobsParameterModel modKnobs { this, 0 };
    };

    /** One of the four layers. */
    class Layer : public Common::LayerParameterModel
    {
    public:
        /** The layer of index named name ("A:" to "D:") below parent. */
        Layer (ParameterModelSection* parent, int index, const juce::String& name);

        /** The layer's program section. */
        ParameterModelSection* getProgramModel() override;
        /** The layer's program. */
        Program& getProgram() noexcept { return program; }

    private:
        Program program { this };
    };

    /** The current performance: four layers, its mod knobs (macro modifiers 3 to 10), the vector
        envelope, the reverb slot and the EQ. */
    class Performance : public Common::PerformanceParameterModel
    {
    public:
        /** The performance below the root. */
        explicit Performance (ParameterModelSection* parent);

        /** 4. */
        int getNumLayers() override;
        /** The layer section of an index 0 to 3. */
        ParameterModelSection* getLayer (int index) override;
        /** The layer of an index 0 to 3. */
        Layer& getLayerModel (int index) { return layers[(size_t) index]; }
        /** The performance's mod knobs. */
        Common::ModKnobsParameterModel& getModKnobsModel() noexcept { return modKnobs; }
        /** The reverb slot. */
        Common::EffectParameterModel& getReverbModel() noexcept { return reverb; }
        /** The vector envelope. */
        Common::VectorEnvelopeParameterModel& getVectorEnvelopeModel() noexcept { return vectorEnvelope; }
        /** The master EQ. */
        Common::EqParameterModel& getEqModel() noexcept { return equaliser; }

    private:
        std::array<Layer, 4> layers { { { this, 0, "A:" }, { this, 1, "B:" }, { this, 2, "C:" }, { this, 3, "D:" } } };
        Common::ModKnobsParameterModel modKnobs { this, 3 };
        Common::VectorEnvelopeParameterModel vectorEnvelope { this };
        Common::EffectParameterModel reverb { this, "Reverb", "..|..|..|..|..|Macro Modifiers", Common::EffectParameterModel::reverbEffect, 0, 256 };
        Common::EqParameterModel equaliser { this };
    };

    /** The CC assignments of the performance's and the four layers' mod knobs. */
    class SonavexCcAssignParameterModel : public Common::CcAssignParameterModel<8>
    {
    public:
        /** The section "CC Assign" below parent. */
        explicit SonavexCcAssignParameterModel (ParameterModelSection* parent);

    private:
        std::array<ModKnobCcAssignParameterModel, 4> layerKnobs { { { this, "Layer A" }, { this, "Layer B" }, { this, "Layer C" }, { this, "Layer D" } } };
    };

    /** The whole tree, unbound, with its name map filled. */
    SonavexParameterModel();
    /** Unbinds the tree when it is bound, then destroys it. */
    ~SonavexParameterModel() override;

    /** The common shortening, then "Perf C: ", "Perf D: " and "Osc Wave Seq ". */
    juce::String getHostParameterName (const juce::String& text) override;
    /** The common host parameters, the joystick's X and Y, then the trigger and mode settings of
        every layer's four LFOs. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** The current performance's section. */
    Performance& getPerformance() noexcept { return performance; }
    /** The CC-assignment section. */
    SonavexCcAssignParameterModel& getCcAssignModel() noexcept { return ccAssign; }

private:
    Performance performance { this };
    SonavexCcAssignParameterModel ccAssign { this };
    Common::LocalNumericParameterConnection joystickX { "Vector Joystick X", 127, 64, {} };
    Common::LocalNumericParameterConnection joystickY { "Vector Joystick Y", 127, 64, {} };
};
} // namespace Corvane::Sonavex
