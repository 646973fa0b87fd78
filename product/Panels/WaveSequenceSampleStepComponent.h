#pragma once

#include "common/Sequencer/SequencerStepComponentBase.h"
#include "product/Panels/WaveSequenceSampleStepListComponent.h"

namespace Corvane::Common
{
class ModulationManagerComponent;
}

namespace Corvane::Sonavex
{
/** A step of the sample row: its multisample's name over the step; a press on the selected step,
    or holding an unselected one, opens the multisample menu by category. */
class WaveSequenceSampleStepListComponent::SampleStepComponent : public Common::SequencerStepComponentBase
{
public:
    class SampleSelector;

    /** Step stepIndex of row showing the multisample connection; manager goes to the selector. */
    SampleStepComponent (WaveSequenceSampleStepListComponent& row, Common::ModulationManagerComponent* manager,
                         Common::ParameterConnection* connection, int laneIndex, int stepIndex);
    ~SampleStepComponent() override;

    void resized() override;
    /** Rebinds the step and its selector. */
    void setConnection (Common::ParameterConnection* newConnection) override;
    /** True: pressing (or holding) opens the multisample menu. */
    bool hasValueMenu (const juce::MouseEvent&) override { return true; }
    /** The multisample menu: one submenu per main category with that category's multisamples. */
    void showValueMenu() override;

    /** The multisample menu: for each of the first 15 multisample categories a submenu of the
        library's multisamples of that category and its sub-categories, by name, the step's own
        ticked (its item id goes to currentItemId); empty when the step is unbound or the
        vocabulary has fewer categories. */
    juce::PopupMenu createMultisampleMenu (int& currentItemId);
    /** Writes the UUID of a multisample row to the step while the instrument holds off its own
        activity; row 0, an unknown row or a null UUID change nothing. */
    void selectMultisampleRow (std::int64_t rowId);

    /** The name display. */
    SampleSelector& getSelector() const noexcept { return *selector; }
    /** Whether the multisample menu is open. */
    bool isMultisampleMenuShown() const noexcept { return menuShown; }

    /** How many main categories the menu offers. */
    static constexpr int numMenuCategories = 15;

private:
    std::unique_ptr<SampleSelector> selector;
    bool menuShown = false;
};
} // namespace Corvane::Sonavex
