#pragma once

#include "common/Parameter/GlobalParameterModel.h"
#include "common/Parameter/LocalNumericParameterConnection.h"
#include "common/Parameter/ParameterModelSectionWithMap.h"

#include <mutex>

namespace Corvane::Common
{
class PerformanceParameterModel;

/** The root of the editor's section tree: the current performance, the system preferences and
    the MIDI CC assignments, with the one binding mutex of the tree and the scale-select macro,
    which selects the scale slot of the global scale when that is in use, else of the
    performance's scale when that is. */
class CommonProductParameterModel : public ParameterModelSectionWithMap, private ParameterConnection::Listener
{
public:
    /** The root named productName, with its global section and "Scale Select Macro"; the product
        files its performance and CC-assignment sections once it has built them. */
    explicit CommonProductParameterModel (const juce::String& productName);
    ~CommonProductParameterModel() override;

    /** The tree's one recursive binding mutex. */
    std::recursive_mutex& getBindingMutex() override;
    /** Shortens host-parameter names: the root's name, "Mod Knobs ", "Performance ", "Program ",
        "Prog Patch ", "Perf A: " and "Perf B: ", first occurrence of each. */
    juce::String getHostParameterName (const juce::String& text) override;
    /** The subsections' host parameters, then "Scale Select Macro". */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** The system preferences section. */
    GlobalParameterModel& getGlobalModel() noexcept { return globalModel; }
    /** The current performance's section. */
    PerformanceParameterModel* getPerformanceModel() const noexcept { return currentPerformance; }
    /** The local control that selects the scale slot of the scale in use. */
    ParameterConnection& getScaleSelectMacro() noexcept { return scaleSelectMacro; }

protected:
    /** Files the product's sections, in this order: performance as "Current Performance", the
        global section as "System Preferences", the CC assignments under the root's name
        + "|Midi CC Assign". Called once by the product's constructor. */
    void fileProductSections (PerformanceParameterModel* performance, ParameterModelSection* ccAssignments);
    /** Replaces the first occurrence of what in text by with. */
    static juce::String replaceFirst (const juce::String& text, const juce::String& what, const juce::String& with);

private:
    /** Routes a change of the macro to the scale in use. */
    void connectionValueChanged (ParameterConnection& connection) override;

    GlobalParameterModel globalModel;
    PerformanceParameterModel* currentPerformance = nullptr;
    LocalNumericParameterConnection scaleSelectMacro { "Scale Select Macro", 1, 0, {} };
    std::recursive_mutex bindingMutex;
};
} // namespace Corvane::Common
