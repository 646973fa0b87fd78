#pragma once

#include "common/Parameter/DatabaseIdParameterConnection.h"
#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Parameter/NonNumericParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"
#include "common/Parameter/Patch/ModulationMatrixParameterModel.h"
#include "common/Parameter/Performance/ScaleParameterModel.h"

namespace Corvane::Common
{
/** The section of the instrument's current performance: selector, name, volume, octave,
    transpose, tempo and hold, its scale, and the modulation sources its parameters accept. Adding
    or removing a track of the performance binds the whole subtree again. */
class PerformanceParameterModel : public ParameterModelSection
{
public:
    /** The section "Performance" below parent, with its seven connections. */
    explicit PerformanceParameterModel (ParameterModelSection* parent);
    ~PerformanceParameterModel() override;

    /** The sources every connection below the performance accepts, unless a section below answers. */
    const juce::SparseSet<int>* getAllowedModulationSources (ParameterConnection& connection) override;

    /** The subsections' host parameters (the scale's), then volume, octave, transpose, tempo and hold. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** The performance's selector ("Select"), which names it by its name. */
    ParameterConnection* getSelectionConnection() override { return &selectConnection; }

    /** The number of layers; 0 here. */
    virtual int getNumLayers();
    /** The layer section of an index; null here. */
    virtual ParameterModelSection* getLayer (int index);

    /** The performance's scale section ("Use Performance Scale"). */
    ScaleParameterModel& getScaleModel() noexcept { return scale; }
    /** The performance's modulation matrix (not filed). */
    ModulationMatrixParameterModel& getModulationMatrixModel() noexcept { return modulationMatrix; }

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
    ScaleParameterModel scale { this, "Performance Scale" };
    ModulationMatrixParameterModel modulationMatrix { this };
    ObjectGroupListener tracksListener { this };
};
} // namespace Corvane::Common
