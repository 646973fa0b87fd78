#pragma once

#include "common/Parameter/ModulatableParameterConnection.h"
#include "common/Parameter/ParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"
#include "common/Parameter/UuidParameterConnection.h"

namespace Corvane::Common
{
/** The section of one scale setting: its switch, the choice between two scale slots, and each
    slot's scale (a stored scale chosen by UUID) and base key. The global and the performance
    sections hold one each; the root's scale-select macro drives the one that is switched on. */
class ScaleParameterModel : public ParameterModelSection
{
public:
    /** The section "Scale" below parent; its switch is "Use " + ownerName. */
    ScaleParameterModel (ParameterModelSection* parent, const juce::String& ownerName);
    ~ScaleParameterModel() override;

    /** "Use " + owner name as a switch, "Scale Select" 1 to 2 and the two keys as choices of the
        twelve key names; the prefix loses its first "Scale ". */
    void createHostParameters (juce::AudioProcessor& processor, const juce::String& prefix) override;

    /** The switch that puts this scale in use. */
    ParameterConnection& getUseConnection() noexcept { return use; }
    /** The choice of the scale slot. */
    ParameterConnection& getSelectConnection() noexcept { return select; }

    /** Slot numbers count from 1: index 0 shows "1". */
    static juce::String slotText (ParameterConnection* connection, int index, bool withUnit);
    /** The slot index of a typed slot number; never below 0 (no digits reads as the first slot). */
    static int parseSlot (ParameterConnection* connection, const juce::String& text);

private:
    ParameterConnection use { false, true };
    ModulatableParameterConnection select;
    UuidParameterConnection scale1Select { 8, "Scale" };
    ParameterConnection scale1Key { false, true };
    UuidParameterConnection scale2Select { 8, "Scale" };
    ParameterConnection scale2Key { false, true };
};
} // namespace Corvane::Common
