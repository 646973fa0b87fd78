/*
 * Connects a sequencer lane's name and its sequence control, and describes the lane as a stored
 * sound that can be saved. The constructor receives the path to the sequence control and prefixes
 * nine of the ten connections with it. Step positions are kept as indices but shown and typed as
 * step names. Host parameters are made for the sequence control except the solo step, with the
 * start and end steps depending on a flag.
 */
#include "common/Parameter/Sequencer/LaneParameterModel.h"

#include "common/Parameter/Sequencer/StepNames.h"

#include "Database/SoundDatabase.pb.h"

namespace Corvane::Common::SequencerModels
{
namespace
{
// The default index 0 selects Forward; the order gives each index its meaning.
const juce::StringArray loopModeNames { "Forward", "Backward/Forward", "Backward" };
}

LaneParameterModel::LaneParameterModel (ParameterModelSection* parentSection, const juce::String& sectionName,
                                        const juce::String& sequenceControlPath)
    : ParameterModelSection (parentSection, sectionName)
{
    // The braced list needs pointers of one type, so soloStepIndex, a plain ParameterConnection,
    // could not join it and is set up separately.
    for (auto* step : { &startStep, &endStep, &loopStartStep, &loopEndStep })
    {
        step->setItemTextFunction (stepNameText);
        step->setTextParser (stepIndexFromName);
    }

    // The solo step reads typed step names but shows the descriptor's own text.
    soloStepIndex.setTextParser (stepIndexFromName);

    const auto& p = sequenceControlPath;
    // Ten is the number of entries added next. It only reserves room so that the array grows once;
    // a count that no longer fits costs a reallocation, not correctness.
    connections.ensureStorageAllocated (connections.size() + 10);
    // A control path of "Control" gives "Control|Start Step". "Name" goes without the prefix
    // because it belongs to the lane's object itself. Some names differ from their paths, such as
    // "Repeats" for "Loop Repeat Count".
    addConnections (makeConnectionEntry (this, &startStep, "Start Step", p + "|Start Step"),
                    makeConnectionEntry (this, &endStep, "End Step", p + "|End Step"),
                    makeConnectionEntry (this, &nameConnection, "Name", "Name"),
                    makeConnectionEntry (this, &loopStartStep, "Loop Start Step", p + "|Loop Start Step"),
                    makeConnectionEntry (this, &loopEndStep, "Loop End Step", p + "|Loop End Step"),
                    makeConnectionEntry (this, &loopMode, "Loop Mode", p + "|Loop Type"),
                    makeConnectionEntry (this, &repeats, "Repeats", p + "|Loop Repeat Count"),
                    makeConnectionEntry (this, &noteOnAdvance, "Note On Advance", p + "|Note On Advance"),
                    makeConnectionEntry (this, &randomOrder, "Random Order", p + "|Randomization"),
                    makeConnectionEntry (this, &soloStepIndex, "Solo Step Index", p + "|Solo Step Index"));
}

LaneParameterModel::~LaneParameterModel() = default;

int LaneParameterModel::getDatabaseDataType()
{
    return ZubiProtocolMessage::SoundDatabase::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE;
}

bool LaneParameterModel::supportsSaving()
{
    return true;
}

ParameterConnection* LaneParameterModel::getSelectionConnection()
{
    return &nameConnection;
}

void LaneParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSection::createHostParameters (processor, prefix);

    // The flag governs only the host parameters; the two connections are filed by the constructor
    // either way.
    if (startAndEndSteps)
    {
        createHostParameterInt (startStep, processor, prefix, 0, maxSteps - 1, 0);
        createHostParameterInt (endStep, processor, prefix, 0, maxSteps - 1, 0);
    }

    // Steps count from 0, so the highest index is maxSteps - 1: with 32 steps the range would be 0
    // to 31.
    createHostParameterInt (loopStartStep, processor, prefix, 0, maxSteps - 1, 0);
    createHostParameterInt (loopEndStep, processor, prefix, 0, maxSteps - 1, 0);
    createHostParameterChoice (loopMode, processor, prefix, loopModeNames, 0);
    createHostParameterInt (repeats, processor, prefix, 0, 101, 0);
    createHostParameterBool (noteOnAdvance, processor, prefix, false);
    createHostParameterBool (randomOrder, processor, prefix, false);
}
} // namespace Corvane::Common::SequencerModels
