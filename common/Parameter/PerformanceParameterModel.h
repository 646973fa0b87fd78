#pragma once

#include "common/Parameter/DatabaseIdParameterConnection.h"
#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Parameter/NonNumericParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"

namespace Corvane::Common
{
/** The section of the instrument's current performance: selector, name, volume, octave,
    transpose, tempo and hold, and the modulation sources its parameters accept.
    Stand-in: the scale section, the modulation matrix and the tracks listener come later. */
class PerformanceParameterModel : public ParameterModelSection
{
public:
    /** The section "Performance" below parent, with its seven connections. */
    explicit PerformanceParameterModel (ParameterModelSection* parent);
    ~PerformanceParameterModel() override;

    /** The sources every connection below the performance accepts, unless a section below answers. */
    const juce::SparseSet<int>* getAllowedModulationSources (ParameterConnection& connection) override;

    /** The subsections' host parameters, then volume, octave, transpose, tempo and hold. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** The number of layers; 0 here. */
    virtual int getNumLayers();
    /** The layer section of an index; null here. */
    virtual ParameterModelSection* getLayer (int index);

protected:
    /** The accepted sources, filled by the constructor; products may widen it. */
    juce::SparseSet<int> allowedSources;

private:
    NonNumericParameterConnection nameConnection;
    DatabaseIdParameterConnection selectConnection;
    ModulatableParameterConnection volumeConnection;
    ParameterConnection octaveConnection { false, true };
    ParameterConnection transposeConnection { false, true };
    ModulatableParameterConnection tempoConnection;
    ModulatableParameterConnection holdConnection;
};
} // namespace Corvane::Common
