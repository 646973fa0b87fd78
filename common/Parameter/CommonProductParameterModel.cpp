/*
 * Assembles the root section and passes the scale-select macro on to a real scale setting. A macro
 * change arrives in connectionValueChanged, which picks its destination at that moment from the
 * two scales' use switches. The performance can receive it only after fileProductSections has
 * stored the pointer.
 */
#include "common/Parameter/CommonProductParameterModel.h"

#include "common/Parameter/PerformanceParameterModel.h"

namespace Corvane::Common
{
CommonProductParameterModel::CommonProductParameterModel (const juce::String& productName)
    : ParameterModelSectionWithMap (nullptr, productName), globalModel (this, productName)
{
    addConnection (makeConnectionEntry (this, &scaleSelectMacro, "Scale Select Macro", {}));
    scaleSelectMacro.addListener (this);
}

void CommonProductParameterModel::fileProductSections (PerformanceParameterModel* performance, ParameterModelSection* ccAssignments)
{
    currentPerformance = performance;
    addSubsection (performance, "Current Performance");
    addSubsection (&globalModel, "System Preferences");
    addSubsection (ccAssignments, getName() + "|Midi CC Assign");
}

CommonProductParameterModel::~CommonProductParameterModel()
{
    // The macro is a member and outlives this body, so the listener is removed while both sides
    // still exist.
    scaleSelectMacro.removeListener (this);
}

void CommonProductParameterModel::connectionValueChanged (ParameterConnection& connection)
{
    if (&connection != &scaleSelectMacro)
        return;

    // If neither scale is in use, the slot is written to neither of them.
    const auto slot = scaleSelectMacro.getIndex();

    // The global scale wins over the performance's; the macro itself keeps its position.
    if (auto& global = globalModel.getScaleModel(); global.getUseConnection().getIndex() != 0)
        global.getSelectConnection().setIndex (slot);
    else if (currentPerformance != nullptr && currentPerformance->getScaleModel().getUseConnection().getIndex() != 0)
        currentPerformance->getScaleModel().getSelectConnection().setIndex (slot);
}

std::recursive_mutex& CommonProductParameterModel::getBindingMutex()
{
    return bindingMutex;
}

juce::String CommonProductParameterModel::replaceFirst (const juce::String& text, const juce::String& what, const juce::String& with)
{
    const auto at = text.indexOf (what);
    // Text without the phrase comes back unchanged, and an empty replacement deletes the phrase.
    return at < 0 ? text : text.replaceSection (at, what.length(), with);
}

juce::String CommonProductParameterModel::getHostParameterName (const juce::String& text)
{
    // The order matters because later steps match what earlier ones produce. "Program Patch Level"
    // becomes "Prog Patch Level" and then "Level"; "Performance A: Volume" becomes "Perf A:
    // Volume" and then "A: Volume".
    auto result = replaceFirst (text, getName() + " ", {});
    result = replaceFirst (result, "Mod Knobs ", {});
    result = replaceFirst (result, "Performance ", "Perf ");
    result = replaceFirst (result, "Program ", "Prog ");
    result = replaceFirst (result, "Prog Patch ", {});
    result = replaceFirst (result, "Perf A: ", "A: ");
    return replaceFirst (result, "Perf B: ", "B: ");
}

void CommonProductParameterModel::createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix)
{
    ParameterModelSectionWithMap::createHostParameters (processor, prefix);
    createHostParameterInt (scaleSelectMacro, processor, prefix, 0, 1, 0);
}
} // namespace Corvane::Common
