/*
 * Declares the sample lane's per-step columns as a table and hands it to the base class, which
 * receives a path suffix and a name suffix for each.
 */
#include "product/Parameter/WaveSequence/SampleStepListParameterModel.h"

#include "common/Parameter/UuidParameterConnection.h"

namespace Corvane::Sonavex::WaveSequenceModels
{
namespace
{
std::unique_ptr<Common::ParameterConnection> makeMultisampleConnection()
{
    return std::make_unique<Common::UuidParameterConnection> (2, "Multisample");
}

// Only the multisample column names a factory. It passes the same arguments as the multisample
// member of SampleStepParameterModel, so change both together.
constexpr Common::SequencerModels::StepListParameterModel::StepColumn sampleColumns[] {
    { .pathSuffix = "|MultiSample", .nameSuffix = " Multisample", .make = makeMultisampleConnection },
    { .pathSuffix = "|Trim", .nameSuffix = " Trim" },
    { .pathSuffix = "|Octave", .nameSuffix = " Octave" },
};
} // namespace

SampleStepListParameterModel::SampleStepListParameterModel (ParameterModelSection* parentSection)
    : StepListParameterModel (parentSection, "Step")
{
    setHelpSectionName ("SampleLaneStepList");
    addStepColumns (sampleColumns);
}
} // namespace Corvane::Sonavex::WaveSequenceModels
