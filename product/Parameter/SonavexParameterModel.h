#pragma once

#include "common/Parameter/CcAssignParameterModel.h"
#include "common/Parameter/CommonProductParameterModel.h"
#include "common/Parameter/LayerParameterModel.h"
#include "common/Parameter/LocalNumericParameterConnection.h"
#include "common/Parameter/ModKnobsParameterModel.h"
#include "common/Parameter/PatchParameterModel.h"
#include "common/Parameter/PerformanceParameterModel.h"
#include "common/Parameter/ProgramParameterModel.h"
#include "common/Parameter/UuidParameterConnection.h"

#include <array>

namespace Corvane::Sonavex
{
/** The editor's one model of the whole instrument: the current performance with its four layers,
    their programs, patches and oscillators, the system preferences and the CC assignments. Built
    once, unbound; the section machinery binds it after each connection.
    Stand-in: the sections it only files (pitch, filter, amp, output, envelopes, LFOs, key
    tracks, mod processors, wave sequence, vector envelope, reverb slot, EQ) are plain named
    sections until their models exist. */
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
            ParameterModelSection& getWaveSequenceModel() noexcept { return waveSequence; }

        private:
            Common::ParameterConnection type { false, true };
            Common::UuidParameterConnection multisample { 2, "Multisample" };
            Common::ParameterConnection channelSelect { false, true };
            Common::ParameterConnection startOffset { false, true };
            ParameterModelSection waveSequence { this, "Wave Seq" };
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

    private:
        Oscillator oscillator { this };
        ParameterModelSection pitch { this, "Pitch" };
        ParameterModelSection filter { this, "Filter" };
        ParameterModelSection amp { this, "Amp" };
        ParameterModelSection output { this, "Output" };
        ParameterModelSection filterEnvelope { this, "Filter Env", "Envelope" };
        ParameterModelSection pitchEnvelope { this, "Pitch Env", "Envelope" };
        ParameterModelSection ampEnvelope { this, "Amp Env", "Amp Envelope" };
        ParameterModelSection filterLfo { this, "Filter LFO" };
        ParameterModelSection ampLfo { this, "Amp LFO" };
        ParameterModelSection pitchLfo { this, "Pitch LFO" };
        ParameterModelSection panLfo { this, "Pan LFO" };
        ParameterModelSection filterKeyTrack { this, "Filter KT" };
        ParameterModelSection ampKeyTrack { this, "Amp KT" };
        ParameterModelSection modProcessor1 { this, "Mod Proc 1" };
        ParameterModelSection modProcessor2 { this, "Mod Proc 2" };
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

    private:
        std::array<Layer, 4> layers { { { this, 0, "A:" }, { this, 1, "B:" }, { this, 2, "C:" }, { this, 3, "D:" } } };
        Common::ModKnobsParameterModel modKnobs { this, 3 };
        ParameterModelSection vectorEnvelope { this, "Vector Env" };
        ParameterModelSection reverb { this, "Reverb" };
        ParameterModelSection equaliser { this, "EQ" };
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
    /** The common host parameters, then the joystick's X and Y. */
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
