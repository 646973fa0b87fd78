/*
 * Assembles the wave sequence from its five value lanes and the master lane, each attached at a
 * fixed path. It also answers lookups of a lane by index and shortens parameter names for the
 * host.
 */
#include "product/Parameter/WaveSequence/WaveSequenceParameterModel.h"

#include "Database/SoundDatabase.pb.h"

#include <cstring>

namespace Corvane::Sonavex
{
namespace
{
// Order matters: the last entry matches only text that an earlier entry has already shortened.
// "Wave Seq Gate Lane Step 1" first becomes "Gate Ln Step 1" and then "Gate Ln 1".
const std::pair<const char*, const char*> shortenings[] {
    { "Wave Seq Timing Lane ", "Timing Ln " }, { "Wave Seq Sample Lane ", "Sample Ln " },     { "Wave Seq Pitch Lane ", "Pitch Ln " },
    { "Wave Seq Shape Lane ", "Shape Ln " },   { "Wave Seq Gate Lane ", "Gate Ln " },         { "Wave Seq Step Seq Lane ", "Step Seq Ln " },
    { " Ln Step ", " Ln " },
};
} // namespace

WaveSequenceParameterModel::WaveSequenceParameterModel (ParameterModelSection* parentSection) : SequencerParameterModel (parentSection)
{
    addSubsection (&sampleLane, "Value Lanes|0");
    addSubsection (&pitchLane, "Value Lanes|1");
    addSubsection (&shapeLane, "Value Lanes|2");
    addSubsection (&gateLane, "Value Lanes|3");
    addSubsection (&stepSequencerLane, "Value Lanes|4");
    addSubsection (&masterControl, "Master Control");
}

WaveSequenceParameterModel::~WaveSequenceParameterModel() = default;

int WaveSequenceParameterModel::getDatabaseDataType()
{
    return ZubiProtocolMessage::SoundDatabase::DATA_TYPE_WAVE_SEQUENCER;
}

juce::String WaveSequenceParameterModel::getDisplayTypeName()
{
    return "Wave Sequence";
}

bool WaveSequenceParameterModel::supportsSaving()
{
    return true;
}

juce::String WaveSequenceParameterModel::getHostParameterName (const juce::String& text)
{
    auto result = SequencerParameterModel::getHostParameterName (text);

    for (const auto& [from, to] : shortenings)
    {
        // Finds the first occurrence only, so each pair shortens a name at most once; -1 means no
        // match and leaves the text as it is.
        const auto at = result.indexOf (from);

        if (at >= 0)
            result = result.replaceSection (at, (int) std::strlen (from), to);
    }

    return result;
}
// These indices run one ahead of the "Value Lanes" paths because the timing lane, which comes from
// the base class, takes 0. The sample lane is index 1 here but "Value Lanes|0" in the tree.
Common::SequencerParameterModel::LaneParameterModel* WaveSequenceParameterModel::getLaneModel (int laneIndex)
{
    switch (laneIndex)
    {
        case 0: return &getTimingLaneModel();
        case 1: return &sampleLane;
        case 2: return &pitchLane;
        case 3: return &shapeLane;
        case 4: return &gateLane;
        case 5: return &stepSequencerLane;
        default: return nullptr;
    }
}
} // namespace Corvane::Sonavex
