/*
 * Assembles the parameter tree from the root down to each layer's oscillator by filing every
 * section under a path relative to its parent. The member sections build their own subtrees first,
 * then the root files them, adds the joystick connections and builds the name map. The same tree
 * later supplies the host parameters, and the destructor unbinds it while its sections still
 * exist. The overrides returning ParameterModelSection pointers give the common base classes
 * access to the product's own sections.
 */
#include "product/Parameter/SonavexParameterModel.h"

namespace Corvane::Sonavex
{
using Common::ParameterModelSection;

//==============================================================================
SonavexParameterModel::Patch::Oscillator::Oscillator (ParameterModelSection* parent) : ParameterModelSection (parent, "Osc")
{
    setHelpSectionName ("SonavexOscillator");
    // Index 0 is the single multisample; any other index reads as a wave sequence. The connection
    // and the flag play no part in the text.
    type.setItemTextFunction ([] (Common::ParameterConnection*, int index, bool)
                              { return juce::String (index == 0 ? "Single Multisample" : "Wave Sequence"); });
    addConnections (makeConnectionEntry (this, &type, "Type", "Type"),
                    makeConnectionEntry (this, &multisample, "Multisample", "Object|MultiSample"),
                    makeConnectionEntry (this, &channelSelect, "Channel Select", "Object|Channel Select"),
                    makeConnectionEntry (this, &startOffset, "Start Offset", "Object|Start Offset"));
    // Filed below the oscillator's own object, so the wave sequence's paths continue from there.
    addSubsection (&waveSequence, "Object|Wave Sequence");
}

//==============================================================================
SonavexParameterModel::Patch::Patch (ParameterModelSection* parent) : PatchParameterModel (parent)
{
    // Both key tracks are of one class, so each gets its own help section name here.
    filterKeyTrack.setHelpSectionName ("KeyTrackFilter");
    ampKeyTrack.setHelpSectionName ("KeyTrackAmp");

    // The path ends at entry 0 of the velocity layers, so the oscillator section covers that one
    // entry.
    addSubsection (&oscillator, "Oscillator|MultiSample Set|Velocity Layers|0");
    addSubsection (&pitch, "Pitch");
    addSubsection (&filter, "Filter");
    addSubsection (&amp, "Amp");
    addSubsection (&output, "Output");
    // The number in each path selects the modulator slot, and a changed number would file the
    // section at another modulator. The amp envelope has no slot here and sits under its own path.
    // Slots differ from the getLfoModel index: LFO 2, the pitch LFO, is slot 6.
    addSubsection (&filterKeyTrack, "Modulators|0|Object");
    addSubsection (&ampKeyTrack, "Modulators|1|Object");
    addSubsection (&filterEnvelope, "Modulators|2|Object");
    addSubsection (&pitchEnvelope, "Modulators|3|Object");
    addSubsection (&ampEnvelope, "Amp EG");
    addSubsection (&filterLfo, "Modulators|4|Object");
    addSubsection (&ampLfo, "Modulators|5|Object");
    addSubsection (&pitchLfo, "Modulators|6|Object");
    addSubsection (&panLfo, "Modulators|7|Object");
    addSubsection (&modProcessor1, "Modulators|8|Object");
    addSubsection (&modProcessor2, "Modulators|9|Object");
}

int SonavexParameterModel::Patch::getNumKeyTrackModels()
{
    return 2;
}

int SonavexParameterModel::Patch::getNumModProcessorModels()
{
    return 2;
}

ParameterModelSection* SonavexParameterModel::Patch::getKeyTrackModel (int index)
{
    return index == 0 ? &filterKeyTrack : &ampKeyTrack;
}

ParameterModelSection* SonavexParameterModel::Patch::getModProcessorModel (int index)
{
    return index == 0 ? &modProcessor1 : &modProcessor2;
}

ParameterModelSection* SonavexParameterModel::Patch::getPitchModel()
{
    return &pitch;
}

//==============================================================================
SonavexParameterModel::Program::Program (ParameterModelSection* parent) : ProgramParameterModel (parent)
{
    addSubsection (&patch, "Patches|0|Object|Voice");
    addSubsection (&modKnobs, "Macro Modifiers|Assignable");

    // The program's own knobs and the reverb's edit sources are out; the vector envelope is in.
    modKnobs.modulationSources.addRange ({ 0, 268 });
    modKnobs.modulationSources.addRange ({ 439, 443 });
    // The upper ends are exclusive, which leaves 0 to 255, 259 to 267 and 439 to 442. The removal
    // has to follow the additions, because the first range would bring 256 to 258 back.
    modKnobs.modulationSources.removeRange ({ 256, 259 });
}

ParameterModelSection* SonavexParameterModel::Program::getPatchModel()
{
    return &patch;
}

//==============================================================================
SonavexParameterModel::Layer::Layer (ParameterModelSection* parent, int index, const juce::String& name)
    : LayerParameterModel (parent, index, name)
{
    addSubsection (&program, "Program");
}

ParameterModelSection* SonavexParameterModel::Layer::getProgramModel()
{
    return &program;
}

//==============================================================================
SonavexParameterModel::Performance::Performance (ParameterModelSection* parent) : PerformanceParameterModel (parent)
{
    // Layer 2, for example, is filed at "Object|Tracks|2|Object", so the array order decides which
    // track a layer edits.
    for (size_t i = 0; i < layers.size(); ++i)
        addSubsection (&layers[i], "Object|Tracks|" + juce::String ((int) i) + "|Object");

    addSubsection (&modKnobs, "Object|Macro Modifiers");
    addSubsection (&vectorEnvelope, "Object|Vector EG");
    // The reverb takes insert slot 0 and the equaliser slot 1. The five ".." steps in the reverb's
    // constructor argument climb from slot 0 back to "Object", where the knobs' "Macro Modifiers"
    // lie, so a change in this path's depth needs the same change there.
    addSubsection (&reverb, "Object|Audio Outputs|Main|Pre-Fader Effects|Insert Effects|0");
    addSubsection (&equaliser, "Object|Audio Outputs|Main|Pre-Fader Effects|Insert Effects|1|Object");

    // The vector envelope's four sources; the performance knobs cannot modulate each other.
    allowedSources.addRange ({ 439, 443 });
    // The copy is taken after the vector envelope's sources went in and before the removal, so the
    // knobs get 439 to 442 while allowedSources itself is not narrowed by the next line.
    modKnobs.modulationSources = allowedSources;
    modKnobs.modulationSources.removeRange ({ 256, 268 });
}

int SonavexParameterModel::Performance::getNumLayers()
{
    return (int) layers.size();
}

ParameterModelSection* SonavexParameterModel::Performance::getLayer (int index)
{
    // An index such as -1 or 4 gives null here, whereas getLayerModel subscripts the array without
    // a check.
    return juce::isPositiveAndBelow (index, (int) layers.size()) ? &layers[(size_t) index] : nullptr;
}

//==============================================================================
SonavexParameterModel::SonavexCcAssignParameterModel::SonavexCcAssignParameterModel (ParameterModelSection* parent)
    : CcAssignParameterModel<8> (parent)
{
    for (size_t i = 0; i < layerKnobs.size(); ++i)
        addSubsection (&layerKnobs[i], "Layers|" + juce::String ((int) i) + "|Mod Knobs");
}

//==============================================================================
SonavexParameterModel::SonavexParameterModel() : CommonProductParameterModel ("sonavex")
{
    fileProductSections (&performance, &ccAssign);
    addConnections (makeConnectionEntry (this, &joystickX, "Vector Joystick X", {}),
                    makeConnectionEntry (this, &joystickY, "Vector Joystick Y", {}));
    // Runs last, so that the sections and the joystick connections are already in the tree when
    // the map is built.
    buildConnectionMap (*this);
}

SonavexParameterModel::~SonavexParameterModel()
{
    // Without an object the tree is not bound and there is nothing to undo.
    if (getObject() == nullptr)
        return;

    // Unbinding belongs in this body: performance and ccAssign are destroyed as soon as it ends,
    // before the base's destructor runs. The lock is held until then.
    const std::lock_guard<std::recursive_mutex> lock (getBindingMutex());
    size_t index = 0;
    bindObjects (nullptr, {}, index, false);
}

juce::String SonavexParameterModel::getHostParameterName (const juce::String& text)
{
    auto result = CommonProductParameterModel::getHostParameterName (text);
    // Each replacement works on the result of the one before, so "Perf C: Osc Wave Seq Type"
    // becomes "C: Wave Seq Type".
    result = replaceFirst (result, "Perf C: ", "C: ");
    result = replaceFirst (result, "Perf D: ", "D: ");
    return replaceFirst (result, "Osc Wave Seq ", "Wave Seq ");
}

void SonavexParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    // JUCE numbers parameters in the order they are added to the processor, so moving these calls
    // can shift the indices a host sees.
    CommonProductParameterModel::createHostParameters (processor, prefix);
    createHostParameterFloat (joystickX, processor, prefix, 0.0f, 1.0f, 0.5f);
    createHostParameterFloat (joystickY, processor, prefix, 0.0f, 1.0f, 0.5f);

    // A choice's value is its position in the list, so 0 means "Symmetric" here and "Sync Notes"
    // below.
    static const juce::StringArray curveModes { "Symmetric", "Asymmetric" };
    static const juce::StringArray syncNotesModes { "Sync Notes", "Free Run" };

    for (int layer = 0; layer < performance.getNumLayers(); ++layer)
    {
        auto& patch = performance.getLayerModel (layer).getProgram().getPatch();

        // Four layers with four LFOs and four settings each make 64 parameters.
        for (int i = 0; i < 4; ++i)
        {
            auto& lfo = patch.getLfoModel (i);
            // The LFO's own prefix replaces the one passed in, which keeps the equally named
            // settings of different LFOs apart.
            const auto lfoPrefix = lfo.getHostParameterPrefix();
            // The lookup goes by name and its result is dereferenced at once, so these names must
            // match those in the LFO section.
            createHostParameterChoice (*lfo.getConnection ("Curve Mode"), processor, lfoPrefix, curveModes, 0);
            createHostParameterChoice (*lfo.getConnection ("Sync Notes Mode"), processor, lfoPrefix, syncNotesModes, 0);
            createHostParameterBool (*lfo.getConnection ("Trigger Enable"), processor, lfoPrefix, true);
            createHostParameterInt (*lfo.getConnection ("Trigger Threshold"), processor, lfoPrefix, -100, 100, 50);
        }
    }
}
} // namespace Corvane::Sonavex
