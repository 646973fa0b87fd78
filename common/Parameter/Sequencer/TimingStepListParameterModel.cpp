/*
 * Supplies the step durations and crossfades as pairs of path and name suffixes, from which the
 * base makes the connections of the steps. The constructor adds the columns, and
 * createHostParameters later fetches connections by column and step, so it relies on the columns
 * having been added.
 */
#include "common/Parameter/Sequencer/TimingStepListParameterModel.h"

#include "common/Application/StartupTables.h"
#include "common/Parameter/Sequencer/StepNames.h"
#include "common/Parameter/TempoValueTexts.h"

namespace Corvane::Common::SequencerModels
{
namespace
{
// The crossfade time and note default to 0.05 and index 7, the same as in the single step model,
// so change them in both places.
constexpr StepListParameterModel::StepColumn timingColumns[] {
    { .pathSuffix = "|Duration Time", .nameSuffix = " Time" },
    { .pathSuffix = "|Duration Note", .nameSuffix = " Note", .itemText = noteValueText },
    { .pathSuffix = "|Duration Note Multiplier", .nameSuffix = " Duration Note Multiplier" },
    { .pathSuffix = "|XFade Duration Time", .nameSuffix = " Xfade Time", .defaultValue = floatDefault (0.05f) },
    { .pathSuffix = "|XFade Duration Note", .nameSuffix = " Xfade Note", .defaultValue = intDefault (7), .itemText = noteValueText },
    { .pathSuffix = "|XFade Duration Note Multiplier", .nameSuffix = " Xfade Note Multiplier" },
};

constexpr int timeColumn = 1;
constexpr int noteColumn = 2;
} // namespace

TimingStepListParameterModel::TimingStepListParameterModel (ParameterModelSection* parentSection)
    : StepListParameterModel (parentSection, "Step")
{
    setHelpSectionName ("TimingLaneStepList");
    addStepColumns (timingColumns);
}

void TimingStepListParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    StepListParameterModel::createHostParameters (processor, prefix);

    // Time and note alternate, step by step; the multipliers and the crossfade columns get no host
    // parameter here.
    for (int step = 0; step < maxSteps; ++step)
    {
        createHostParameterFloat (getStepConnection (timeColumn, step), processor, prefix, 0.0f, 10.0f, 0.0f);
        createHostParameterChoice (getStepConnection (noteColumn, step), processor, prefix, noteValueChoices, 0);
    }
}
} // namespace Corvane::Common::SequencerModels
