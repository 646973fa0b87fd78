#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/EffectParameterModel.h"
#include "common/Parameter/ParameterModelSection.h"
#include "common/Parameter/Patch/ModulationMatrixParameterModel.h"

namespace Corvane::Common
{
/** The section of one layer's program: name, volume, transpose, trigger, random pitch, voice
    assignment and hold, its three insert-effect slots, and the modulation sources program
    parameters accept. The librarian shows, loads and saves the layer's program through it. */
class ProgramParameterModel : public ParameterModelSection
{
public:
    /** The section "Program" below parent. */
    explicit ProgramParameterModel (ParameterModelSection* parent);
    ~ProgramParameterModel() override;

    /** The program's set for every connection below it that no section answers for. */
    const juce::SparseSet<int>* getAllowedModulationSources (ParameterConnection& connection) override;
    /** The effect slots' host parameters, then the program's own. */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** 4, the stored program's type. */
    int getDatabaseDataType() override;
    /** "Program". */
    juce::String getDisplayTypeName() override;
    /** True. */
    bool supportsSaving() override;
    /** The "Name" connection. */
    ParameterConnection* getSelectionConnection() override;

    /** The program's patch section. */
    virtual ParameterModelSection* getPatchModel() = 0;

    /** Whether the program has the "Hold" connection; the program panel shows it only then. */
    bool hasHoldConnection() const noexcept { return hasHold; }
    /** An effect slot: 0 "Pre FX", 1 "Mod FX", 2 "Delay". */
    EffectParameterModel& getEffectModel (int index) noexcept { return index == 0 ? preEffect : (index == 1 ? modEffect : delay); }
    /** The program's modulation matrix (not filed). */
    ModulationMatrixParameterModel& getModulationMatrixModel() noexcept { return modulationMatrix; }

    /** "Key-On" for index 0, "Key-Off" for any other. */
    static juce::String triggerText (ParameterConnection* connection, int index, bool withUnit);

private:
    // Set before the table is built: "Hold" is filed only when it is.
    const bool hasHold = true;
    juce::SparseSet<int> allowedSources;
    ConnectionTable table;
    EffectParameterModel preEffect { this, "Pre FX", macroPath, EffectParameterModel::preEffect, 16, 277 };
    EffectParameterModel modEffect { this, "Mod FX", macroPath, EffectParameterModel::modulationEffect, 19, 277 };
    EffectParameterModel delay { this, "Delay", macroPath, EffectParameterModel::delayEffect, 22, 277 };
    ModulationMatrixParameterModel modulationMatrix { this };

    static constexpr const char* macroPath = "..|..|..|Macro Modifiers|Assignable";
};
} // namespace Corvane::Common
