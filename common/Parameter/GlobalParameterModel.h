#pragma once

#include "common/Parameter/ConnectionTable.h"
#include "common/Parameter/DatabaseIdParameterConnection.h"
#include "common/Parameter/NonNumericParameterConnection.h"
#include "common/Parameter/ParameterConnection.h"
#include "common/Parameter/ParameterModelSection.h"
#include "common/Parameter/Performance/ScaleParameterModel.h"

namespace Corvane::Common
{
/** The section of the instrument's system preferences: octave shift, transpose, master tune,
    hold time, global MIDI channel and clock source, the curves, the aftertouch source, the
    transpose type, the physics CC assignment, the set-list selection and the global scale. */
class GlobalParameterModel : public ParameterModelSection, private ParameterConnection::Listener
{
public:
    /** The section "Global" below parent, for the product productName: the set-list
        connections address the product's object next to the system preferences. */
    GlobalParameterModel (ParameterModelSection* parent, const juce::String& productName);
    ~GlobalParameterModel() override;

    /** The product's name the set-list paths start with. */
    const juce::String& getProductName() const noexcept { return productName; }
    /** The global scale section ("Use Global Scale"). */
    ScaleParameterModel& getScaleModel() noexcept { return scale; }

    /** Items 0 to 2 of "Midi Clock Source" stand for the raw sources 1 to 3. */
    static const juce::Array<int>& midiClockSourceValues();

private:
    juce::String productName;
    ConnectionTable table;
    NonNumericParameterConnection setListName;
    DatabaseIdParameterConnection setList;
    ParameterConnection setListSlot { false, true };
    ParameterConnection physicsCcAssignment { false, true };
    ScaleParameterModel scale { this, "Global Scale" };
};
} // namespace Corvane::Common
