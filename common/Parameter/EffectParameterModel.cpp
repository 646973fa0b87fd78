/*
 * Implements the slot variant that edits its effect through the internal list and not through a
 * model per algorithm. The constructor switches typed mode off, wires the levels, wet/dry and the
 * macro-driven edit knobs by path, and fills the source set that both the level knobs and the
 * internal list use. Type names drive the category lookup, and the slot's kind decides which host
 * parameters are created.
 */
#include "common/Parameter/EffectParameterModel.h"

#include <limits>

namespace Corvane::Common
{
EffectParameterModel::EffectParameterModel (ParameterModelSection* parentSection, const char* slotName, const juce::String& macroPath,
                                            std::int32_t slotKind, int firstMacroIndex, int macroSourceBase)
    : EffectParameterModelBase (parentSection, slotName, slotKind)
{
    // The base starts in typed mode, where binding clears the subsections and files an algorithm
    // model as "Object". That name belongs to the internal list here, so the mode must be off
    // before the first binding.
    typedMode = false;
    addSubsection (&internal, "Object");

    // With macroPath "M" and firstMacroIndex 4, offset 2 gives "M|6|Value".
    const auto macro = [&] (int offset) { return macroPath + "|" + juce::String (firstMacroIndex + offset) + "|Value"; };
    const auto level = [this] (ModulatableParameterConnection& connection, const char* connectionName, const char* path)
    {
        auto entry = makeConnectionEntry (this, &connection, connectionName, path);
        connection.setDefaultValue (Value::makeFloat (0.0f));
        return entry;
    };

    addConnections (level (inputTrim, "Input Trim", "Object|Input Trim"), level (outputLevel, "Output Level", "Object|Output Level"),
                    level (gainAdjust, "Gain Adjust", "Object|Gain Adjust"), level (volume, "Volume", "Object|Volume"),
                    makeConnectionEntry (this, &edit1, "Edit 1", macro (0)), makeConnectionEntry (this, &edit2, "Edit 2", macro (1)),
                    makeConnectionEntry (this, &edit3, "Edit 3", macro (2)));
    addConnection (makeConnectionEntry (this, &wetDry, "Wet/Dry", "Object|Wet/Dry"));

    // The level knobs accept no source and the slot's own three edit sources; the start is kept
    // below the end of the int range.
    allowedSources.addRange ({ 0, 1 });
    // The sum is formed in 64 bits so that two large int arguments cannot overflow before the
    // check.
    const auto first = (std::int64_t) macroSourceBase + firstMacroIndex;

    // The range excludes its end: base 20 and index 3 give 23 to 26, thus sources 23, 24 and 25.
    // The check keeps first + 3 within int; when it fails, only source 0 stays allowed.
    if (first < std::numeric_limits<int>::max() - 2)
        allowedSources.addRange ({ (int) first, (int) first + 3 });

    for (auto* connection : { &inputTrim, &outputLevel, &gainAdjust, &volume })
        connection->setAllowedModulationSources (&allowedSources);

    typeNames = typeNamesOfKind (slotKind);
}

EffectParameterModel::~EffectParameterModel() = default;

bool EffectParameterModel::selectDatabaseId (std::int64_t rowId)
{
    const auto found = ParameterModelSection::selectDatabaseId (rowId);

    // A failed selection leaves the edit knobs as they are.
    if (found)
        for (auto* edit : { &edit1, &edit2, &edit3 })
            edit->setIndex (0);

    return found;
}

bool EffectParameterModel::getTypeAndCategory (juce::String& typeName, juce::String& category)
{
    typeName = type.getText (false);
    // The result is true even when the category comes back empty, as it does for "Off".
    category = categoryOf (kind, typeName);
    return true;
}

juce::String EffectParameterModel::categoryOf (std::int32_t slotKind, const juce::String& typeName)
{
    // A slot that runs no effect is in no group: a group entry chosen there loads its effect.
    if (typeName == "Off")
        return {};

    switch (slotKind)
    {
        case reverbEffect:
            return "Reverb";
        case delayEffect:
            return "Delay";
        // The order of the tests matters for names with two families: "Black Chorus/Flanger" is
        // "Chorus" because that test comes first. "Phase" also matches "Modern Phaser", and a name
        // like "Tremolo" fits no family.
        case modulationEffect:
            if (typeName.contains ("Chorus") || typeName.contains ("Ensemble"))
                return "Chorus";
            if (typeName.contains ("Phase"))
                return "Phaser";
            if (typeName.contains ("Flanger"))
                return "Flanger";
            if (typeName.contains ("Wah"))
                return "Wah";
            return {};
        case preEffect:
            if (typeName.contains ("EQ"))
                return "EQ";
            if (typeName.contains ("Compressor"))
                return "Compressor";
            return {};
        default:
            return {};
    }
}

void EffectParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSection::createHostParameters (processor, prefix);
    // Only the first "Prog " is removed, and only for the parameters created below; the base call
    // gets the prefix unchanged.
    const auto name = prefix.replaceFirstOccurrenceOf ("Prog ", "");

    createHostParameterFloat (inputTrim, processor, name, -85.0f, 0.0f, 0.0f);

    // The kind decides how many parameters follow: 8 for a pre effect, 6 for a modulation effect
    // and 5 for delay and reverb.
    if (kind == preEffect || kind == modulationEffect)
        createHostParameterFloat (outputLevel, processor, name, -85.0f, 0.0f, 0.0f);

    if (kind == preEffect)
    {
        createHostParameterFloat (gainAdjust, processor, name, -85.0f, 24.0f, 0.0f);
        createHostParameterFloat (volume, processor, name, -85.0f, 12.0f, 0.0f);
    }

    for (auto* edit : { &edit1, &edit2, &edit3 })
        createHostParameterFloat (*edit, processor, name, -100.0f, 100.0f, 0.0f);

    createHostParameterInt (wetDry, processor, name, -100, 100, 0);
}
} // namespace Corvane::Common
