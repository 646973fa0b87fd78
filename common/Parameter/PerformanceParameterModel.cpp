/*
 * Builds the section of the current performance: its own connections, the scale below it and the
 * set of modulation sources it accepts. The constructor does all the wiring, and later calls only
 * read it. Most paths start at "Object", while the selector itself sits outside it. Host
 * parameters cover five of the seven connections, leaving out the selector and the name.
 */
#include "common/Parameter/PerformanceParameterModel.h"

namespace Corvane::Common
{
PerformanceParameterModel::PerformanceParameterModel (ParameterModelSection* parent)
    : ParameterModelSection (parent, "Performance"), selectConnection ("..|Object", &nameConnection, 5, "Performance")
{
    // The range given to the host runs from -85 to 6 with 0 inside it, yet the value is displayed
    // as unipolar.
    volumeConnection.setDefaultValue (Value::makeFloat (0.0f));
    volumeConnection.setUnipolarDisplay (true);

    addConnections (makeConnectionEntry (this, &selectConnection, "Select", "Select"),
                    makeConnectionEntry (this, &nameConnection, "Name", "Object|Name"),
                    makeConnectionEntry (this, &volumeConnection, "Volume", "Object|Audio Outputs|Main|Volume"),
                    makeConnectionEntry (this, &octaveConnection, "Octave", "Object|Octave Shift"),
                    makeConnectionEntry (this, &transposeConnection, "Transpose", "Object|Transpose"),
                    makeConnectionEntry (this, &tempoConnection, "Tempo", "Object|Tempo"),
                    makeConnectionEntry (this, &holdConnection, "Hold", "Object|Hold"));
    tempoConnection.setUnitText ("BPM");
    addSubsection (&scale, "Object");
    scale.setHelpSectionName ("ScalePerformance");
    addFollowedGroup (tracksListener, "Object|Tracks");

    // Program note and voice counts and the reverb slot's edit sources are out.
    allowedSources.addRange ({ 0, 268 });
    // Range ends are exclusive, so this takes out 250 and 251. Removals must follow the addRange
    // that covers them, since adding the range later would bring the numbers back. The finished
    // set is 0 to 249, 252 to 255, 259 to 267 and 311 to 438.
    allowedSources.removeRange ({ 250, 252 });
    allowedSources.addRange ({ 311, 439 });
    allowedSources.removeRange ({ 256, 259 });
}

PerformanceParameterModel::~PerformanceParameterModel() = default;

const juce::SparseSet<int>* PerformanceParameterModel::getAllowedModulationSources (ParameterConnection&)
{
    // The connection is not looked at, and the pointer leads to the member itself, so a subclass
    // that widens the set later changes what callers see through it.
    return &allowedSources;
}

void PerformanceParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSection::createHostParameters (processor, prefix);
    createHostParameterFloat (volumeConnection, processor, prefix, -85.0f, 6.0f, 0.0f);
    createHostParameterInt (octaveConnection, processor, prefix, -2, 2, 0);
    createHostParameterInt (transposeConnection, processor, prefix, -12, 12, 0);
    createHostParameterFloat (tempoConnection, processor, prefix, 40.0f, 300.0f, 120.0f);
    createHostParameterBool (holdConnection, processor, prefix, false);
}

// Belongs with getLayer: a count of 0 goes with a null layer, so a subclass with layers has to
// override both.
int PerformanceParameterModel::getNumLayers()
{
    return 0;
}

ParameterModelSection* PerformanceParameterModel::getLayer (int)
{
    return nullptr;
}
} // namespace Corvane::Common
