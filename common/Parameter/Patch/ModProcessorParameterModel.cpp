/*
 * Maps the settings of the different processor types onto one fixed set of connections and keeps
 * them bound when the type changes. The constructor listens to "Type" and follows the "Processors"
 * list, since either change can leave the connections pointing at a replaced object. A new type
 * value just schedules an asynchronous update, and the destructor ends the listening. Host
 * parameters come from a separate table that shares the connection names.
 */
#include "common/Parameter/Patch/ModProcessorParameterModel.h"

#include "common/Application/StartupTables.h"

#include <array>

namespace Corvane::Common
{
namespace
{
// Apart from "Input", every row reads from entry 0 of "Processors". "Type" sits directly on that
// entry, while the settings below it go through "Object", which is replaced with the type.
const std::array<ConnectionRow, 23> rows { {
    { .name = "Type", .path = "Processors|0|Type" },
    { .name = "Input", .path = "Source" },
    { .name = "Control Source", .path = "Processors|0|Object|Control Source" },
    { .name = "Gate Threshold", .path = "Processors|0|Object|Threshold" },
    { .name = "Note On Only", .path = "Processors|0|Object|Control at Note-On Only" },
    { .name = "Below Mode", .path = "Processors|0|Object|Below Threshold Mode", .indexMap = &thresholdModeValues },
    { .name = "Below Fixed Value", .path = "Processors|0|Object|Below Threshold Fixed Value" },
    { .name = "Below Source", .path = "Processors|0|Object|Below Threshold Source" },
    { .name = "Above Mode", .path = "Processors|0|Object|Above Threshold Mode", .indexMap = &thresholdModeValues },
    { .name = "Above Fixed Value", .path = "Processors|0|Object|Above Threshold Fixed Value" },
    { .name = "Above Source", .path = "Processors|0|Object|Above Threshold Source" },
    { .name = "Offset Level", .path = "Processors|0|Object|Level", .defaultValue = floatDefault (100.0f) },
    { .name = "Offset Value", .path = "Processors|0|Object|Offset" },
    { .name = "Input Amount", .path = "Processors|0|Object|Main Input Amount", .defaultValue = floatDefault (100.0f) },
    { .name = "Scale Source", .path = "Processors|0|Object|Scale Source" },
    { .name = "Scale Src Amount", .path = "Processors|0|Object|Scale Source Amount", .defaultValue = floatDefault (100.0f) },
    { .name = "Mode", .path = "Processors|0|Object|Mode" },
    { .name = "Curve Amount", .path = "Processors|0|Object|Shape" },
    { .name = "Attack", .path = "Processors|0|Object|Attack", .defaultValue = floatDefault (0.0f) },
    { .name = "Decay", .path = "Processors|0|Object|Decay", .defaultValue = floatDefault (0.0f) },
    { .name = "Sum Source", .path = "Processors|0|Object|Sum Source" },
    { .name = "Sum Src Amount", .path = "Processors|0|Object|Sum Source Amount" },
    { .name = "Steps", .path = "Processors|0|Object|Steps", .defaultValue = intDefault (2) },
} };

using K = HostParameterKind;

// Shared by "Below Mode" and "Above Mode", so a change to these texts affects both parameters.
const juce::StringArray thresholdModeNames { "Source Value", "Fixed Value" };
const juce::StringArray shapeModeNames { "Symmetric", "Asymmetric" };

// Sixteen of the 23 connections are offered to the host. Those left out are "Type", "Input" and
// the control, below, above, scale and sum sources, so a host can automate amounts and modes but
// not the routing.
const std::array<HostParameterRow, 16> hostParameters { {
    { "Gate Threshold", K::real, -100.0f, 100.0f, 0.0f },
    { "Note On Only", K::boolean, 0.0f, 1.0f, 0.0f },
    { "Below Mode", K::choice, 0.0f, 1.0f, 0.0f, &thresholdModeNames },
    { "Below Fixed Value", K::real, -100.0f, 100.0f, 0.0f },
    { "Above Mode", K::choice, 0.0f, 1.0f, 0.0f, &thresholdModeNames },
    { "Above Fixed Value", K::real, -100.0f, 100.0f, 0.0f },
    { "Offset Level", K::real, -200.0f, 200.0f, 100.0f },
    { "Offset Value", K::real, -100.0f, 100.0f, 0.0f },
    { "Input Amount", K::real, -100.0f, 100.0f, 100.0f },
    { "Scale Src Amount", K::real, -100.0f, 100.0f, 100.0f },
    { "Mode", K::choice, 0.0f, 1.0f, 0.0f, &shapeModeNames },
    { "Curve Amount", K::real, -100.0f, 100.0f, 0.0f },
    { "Attack", K::real, 0.0f, 1.0f, 0.0f },
    { "Decay", K::real, 0.0f, 1.0f, 0.0f },
    { "Sum Src Amount", K::real, -100.0f, 100.0f, 100.0f },
    { "Steps", K::integer, 1.0f, 32.0f, 2.0f },
} };
} // namespace

// table has to exist before the body looks up "Type", and the key has to match the name in the
// rows.
ModProcessorParameterModel::ModProcessorParameterModel (ParameterModelSection* parent, const juce::String& sectionName, int sourceId)
    : ParameterModelSection (parent, sectionName, "Mod Processor"), modulationSourceId (sourceId), table (*this, rows)
{
    table["Type"].addListener (this);
    addFollowedGroup (processors, "Processors");
}

ModProcessorParameterModel::~ModProcessorParameterModel()
{
    // The destructor's body runs before the members are destroyed, so table can still find the
    // connection. This undoes the addListener call in the constructor.
    table["Type"].removeListener (this);
}

void ModProcessorParameterModel::connectionValueChanged (ParameterConnection&)
{
    // Binding again is put off until the connection has finished its callback. Several triggers
    // before the update runs lead to one update. The argument is not needed because "Type" is the
    // one connection this section listens to.
    triggerAsyncUpdate();
}

void ModProcessorParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSection::createHostParameters (processor, prefix);
    table.createHostParameters (processor, prefix, hostParameters);
}
} // namespace Corvane::Common
