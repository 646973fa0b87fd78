/*
 * Registers the parameters of one sample-lane step, pairing each connection member with a display
 * name and a path below the step's section.
 */
#include "product/Parameter/WaveSequence/SampleStepParameterModel.h"

namespace Corvane::Sonavex::WaveSequenceModels
{
SampleStepParameterModel::SampleStepParameterModel (ParameterModelSection* parentSection)
    : StepParameterModel (parentSection, "Sample Step")
{
    // The first path is spelled "MultiSample", unlike its display name "Multisample". The step
    // list's column suffix uses the same capital S, so a change to one spelling would make the two
    // differ.
    addConnections (makeConnectionEntry (this, &multisample, "Multisample", "MultiSample"),
                    makeConnectionEntry (this, &channelSelect, "Channel Select", "Channel Select"),
                    makeConnectionEntry (this, &startOffset, "Start Offset", "Start Offset"),
                    makeConnectionEntry (this, &octave, "Octave", "Octave"),
                    makeConnectionEntry (this, &transpose, "Transpose", "Transpose"),
                    makeConnectionEntry (this, &tune, "Tune", "Tune"),
                    makeConnectionEntry (this, &trim, "Trim", "Trim"),
                    makeConnectionEntry (this, &fixedPitch, "Fixed Pitch", "Fixed Pitch"));
}

SampleStepParameterModel::~SampleStepParameterModel() = default;
} // namespace Corvane::Sonavex::WaveSequenceModels
