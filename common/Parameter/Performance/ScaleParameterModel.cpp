/*
 * Connects a scale switch, a slot choice and two slots, each with a scale and a base key. The
 * constructor files the six connections and gives the slot choice a text function and a parser
 * that undo each other: index 1 shows as "2", and "2" reads as index 1. Host parameters are made
 * for four of the six; the two scales chosen by UUID get none.
 */
#include "common/Parameter/Performance/ScaleParameterModel.h"

namespace Corvane::Common
{
ScaleParameterModel::ScaleParameterModel (ParameterModelSection* parent, const juce::String& ownerName)
    : ParameterModelSection (parent, "Scale")
{
    // The same text serves as name and path, so the owner's name must match the instrument's:
    // "Performance Scale" gives "Use Performance Scale".
    const auto useName = "Use " + ownerName;
    addConnections (makeConnectionEntry (this, &use, useName, useName),
                    makeConnectionEntry (this, &select, "Scale Select", "Scale"),
                    makeConnectionEntry (this, &scale1Select, "Scale 1 Select", "Scale List|0|Scale Id"),
                    makeConnectionEntry (this, &scale1Key, "Scale 1 Key", "Scale List|0|Base Key"),
                    makeConnectionEntry (this, &scale2Select, "Scale 2 Select", "Scale List|1|Scale Id"),
                    makeConnectionEntry (this, &scale2Key, "Scale 2 Key", "Scale List|1|Base Key"));
    select.setItemTextFunction (slotText);
    select.setTextParser (parseSlot);
}

ScaleParameterModel::~ScaleParameterModel() = default;

juce::String ScaleParameterModel::slotText (ParameterConnection*, int index, bool)
{
    return juce::String (index + 1);
}

int ScaleParameterModel::parseSlot (ParameterConnection*, const juce::String& text)
{
    // A slot index below 0 does not exist on the instrument: 0 and texts without digits select the first.
    return juce::jmax (0, text.trimStart().getIntValue() - 1);
}

void ScaleParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    static const juce::StringArray keyNames { "C", "C#", "D", "D#", "E", "F", "F#", "G", "G#", "A", "A#", "B" };

    ParameterModelSection::createHostParameters (processor, prefix);
    // The connection names already contain "Scale", so it is dropped once here: "Performance Scale
    // " would become "Performance ". The base call above still gets the full prefix, and one
    // without "Scale " stays unchanged.
    const auto shortPrefix = prefix.replaceFirstOccurrenceOf ("Scale ", {});
    createHostParameterBool (use, processor, shortPrefix, false);
    createHostParameterInt (select, processor, shortPrefix, 1, 2, 1);
    createHostParameterChoice (scale1Key, processor, shortPrefix, keyNames, 0);
    createHostParameterChoice (scale2Key, processor, shortPrefix, keyNames, 0);
}
} // namespace Corvane::Common
