#pragma once

#include "common/Panels/ComponentBase.h"

namespace Corvane::Common
{
class EnableButton;

/** An editor panel whose title follows an on/off button of the section's enable parameter. */
class ComponentWithEnableButtonBase : public ComponentBase
{
public:
    /** A panel titled title; without an enable connection it has no button and no indent. */
    ComponentWithEnableButtonBase (ModulationManagerComponent* manager, const juce::String& title, ParameterConnection* enableConnection);
    ~ComponentWithEnableButtonBase() override;

    /** The title row, and the 18-pixel button centred in the first cell of the title row. */
    void resized() override;

    /** The enable button, or null. */
    EnableButton* getEnableButton() const noexcept { return enableButton.get(); }

private:
    std::unique_ptr<EnableButton> enableButton;
};
} // namespace Corvane::Common
