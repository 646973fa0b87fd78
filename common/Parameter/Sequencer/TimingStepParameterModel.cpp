/*
 * Binds the settings of one timing step to named connections through a table, and adds no host
 * parameters of its own.
 */
#include "common/Parameter/Sequencer/TimingStepParameterModel.h"

#include "common/Parameter/TempoValueTexts.h"

namespace Corvane::Common::SequencerModels
{
namespace
{
constexpr auto modulatable = ConnectionKind::modulatable;

// Paths are relative to the place the parent gives this section: below the timing lane that is
// "Step List|0", so "Duration Time" belongs to step 0. The note defaults 5 and 7 are indices that
// noteValueText turns into names, not lengths. The step type and the fade shapes set no .kind, so
// they are not marked modulatable here.
constexpr ConnectionRow rows[] {
    { .name = "Duration Time", .path = "Duration Time", .kind = modulatable, .defaultValue = floatDefault (0.25f) },
    { .name = "Duration Note", .path = "Duration Note", .kind = modulatable, .defaultValue = intDefault (5), .itemText = noteValueText },
    { .name = "Duration Note Mult", .path = "Duration Note Multiplier", .kind = modulatable, .defaultValue = intDefault (1) },
    { .name = "Step Type", .path = "Step Type" },
    { .name = "Xfade Time", .path = "XFade Duration Time", .kind = modulatable, .defaultValue = floatDefault (0.05f) },
    { .name = "Xfade Note", .path = "XFade Duration Note", .kind = modulatable, .defaultValue = intDefault (7), .itemText = noteValueText },
    { .name = "Xfade Note Mult", .path = "XFade Duration Note Multiplier", .kind = modulatable, .defaultValue = intDefault (1) },
    { .name = "Fade-in Shape", .path = "Fade-in Shape" },
    { .name = "Fade-out Shape", .path = "Fade-out Shape" },
};
} // namespace

TimingStepParameterModel::TimingStepParameterModel (ParameterModelSection* parentSection)
    : StepParameterModel (parentSection, "Timing Step"), table (*this, rows)
{
}
} // namespace Corvane::Common::SequencerModels
