#pragma once

#include "common/Modulation/ModulationRowComponentBase.h"

namespace Corvane::Common
{
class KnobWithValueEdit;

/** A row of the modulation list: the source selectors or the fixed source, the intensity knob, and
    the remove button or the lock icon. */
class ModulationRowComponent : public ModulationRowComponentBase
{
public:
    /** The row of routed modulation index of connection; its source can be changed only when
        sourceEditable. */
    ModulationRowComponent (ModulationManagerComponent* manager, ParameterConnection* connection, int index, bool sourceEditable);
    /** The row of built-in modulation index of connection with its intensity and fixed source. */
    ModulationRowComponent (ModulationManagerComponent* manager, ParameterConnection* connection, int index, ParameterConnection* intensity,
                            int sourceId, const juce::String& name);
    ~ModulationRowComponent() override;

    /** The intensity knob. */
    KnobWithValueEdit& getIntensityKnob() const noexcept { return *intensityKnob; }

    void paint (juce::Graphics& g) override;
    void resized() override;

private:
    void makeIntensityKnob (ModulationManagerComponent* manager, ParameterConnection* intensity);

    std::unique_ptr<KnobWithValueEdit> intensityKnob;
};
} // namespace Corvane::Common
