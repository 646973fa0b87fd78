#pragma once

#include "common/Parameter/ParameterModelSection.h"
#include "common/Parameter/Patch/ModulationMatrixParameterModel.h"

namespace Corvane::Common
{
/** The section of a program's patch (the voice), with the modulation sources its parameters
    accept and its modulation matrix (not filed as a child). */
class PatchParameterModel : public ParameterModelSection
{
public:
    /** The section "Patch" below parent. */
    explicit PatchParameterModel (ParameterModelSection* parent);

    /** The patch's set for every connection below it that no section answers for. */
    const juce::SparseSet<int>* getAllowedModulationSources (ParameterConnection& connection) override;

    /** The number of key-track sections. */
    virtual int getNumKeyTrackModels() = 0;
    /** The number of modulation-processor sections. */
    virtual int getNumModProcessorModels() = 0;
    /** A key-track section. */
    virtual ParameterModelSection* getKeyTrackModel (int index) = 0;
    /** A modulation-processor section. */
    virtual ParameterModelSection* getModProcessorModel (int index) = 0;
    /** The pitch section. */
    virtual ParameterModelSection* getPitchModel() = 0;

    /** The patch's modulation matrix section. */
    ModulationMatrixParameterModel& getModulationMatrix() noexcept { return modulationMatrix; }

private:
    juce::SparseSet<int> allowedSources;
    ModulationMatrixParameterModel modulationMatrix { this };
};
} // namespace Corvane::Common
