#pragma once

#include "common/Parameter/ConnectionRow.h"
#include "common/Parameter/ParameterModelSection.h"

#include <memory>
#include <span>
#include <vector>

namespace Corvane::Common::SequencerModels
{
/** All possible steps of a lane at once: one connection per step and per step parameter, named by
    step ("A1 Probability") and bound at the step's index below the lane's "Step List". Entries of
    steps the instrument does not have stay unbound; the list binds again when steps are added or
    removed there. */
class StepListParameterModel : public ParameterModelSection
{
public:
    /** One step parameter: a connection for each of the 64 steps. */
    struct StepColumn
    {
        const char* pathSuffix = "";               ///< after the step index, e.g. "|Tune"
        const char* nameSuffix = "";               ///< after the step name, e.g. " Tune"
        ConnectionKind kind = ConnectionKind::modulatable; ///< plain or modulatable
        ConnectionDefault defaultValue {};         ///< what a reset writes
        ConnectionItemText itemText = nullptr;     ///< replaces the descriptor's texts
        std::unique_ptr<ParameterConnection> (*make)() = nullptr; ///< makes connections of another class
    };

    /** The step list named name below parent, with the 64 probabilities. */
    StepListParameterModel (ParameterModelSection* parent, const juce::String& name);
    /** Destroys the columns from the last, each from its last step. */
    ~StepListParameterModel() override;

    /** Steps added on the instrument: binds the step entries again, once per burst. */
    void objectChildAdded (Object* parent, std::int32_t index, std::int32_t count) override;
    /** Steps removed on the instrument: binds the step entries again, once per burst. */
    void objectChildRemoved (Object* parent, std::int32_t index, std::int32_t count) override;

    /** The connection of a step parameter (0 is the probability) for a step 0 to 63. */
    ParameterConnection& getStepConnection (int column, int step) const;
    /** The number of step parameters, the probability included. */
    int getNumColumns() const noexcept { return (int) columns.size(); }

protected:
    /** Appends step parameters: for every step in order, one entry of each column in order. */
    void addStepColumns (std::span<const StepColumn> newColumns);

private:
    std::vector<std::vector<std::unique_ptr<ParameterConnection>>> columns;
};
} // namespace Corvane::Common::SequencerModels
