#pragma once

#include "common/Modulation/ModulationListComponentBase.h"

namespace Corvane::Common
{
class DividerComponent;

/** The modulation list of the editor page: "Mods: " and the selected parameter's name, then one
    row per routing with its source, intensity source and intensity, and a button that adds one. */
class ModulationListComponent : public ModulationListComponentBase
{
public:
    /** The content of the list: column headers, rows of 46 pixels and the add button. */
    class ListComponent : public ListComponentBase
    {
    public:
        ListComponent();
        ~ListComponent() override;

        void resized() override;
        ModulationRowComponentBase* createRow (ParameterConnection& connection, int index, bool sourceEditable) override;
        ModulationRowComponentBase* createBuiltInRow (ParameterConnection& connection, int index, ParameterConnection* intensity,
                                                      int sourceId, const juce::String& name) override;

    private:
        juce::Label sourceHeader { "Source", "Source" };
        juce::Label intensityHeader { "Intensity", "Intensity" };
        std::unique_ptr<DividerComponent> headerDivider;
    };

    /** The list of manager's selected parameter. */
    explicit ModulationListComponent (ModulationManagerComponent* manager);
    ~ModulationListComponent() override;

    /** The title label. */
    juce::Label& getTitleLabel() noexcept { return titleLabel; }

    void paint (juce::Graphics& g) override;
    void resized() override;
    /** 46. */
    int getRowHeight() override { return 46; }
    /** Titles the list "Mods: " and root's display name, or "Modulations". */
    void connectionChanged (ParameterConnection* root) override;

private:
    juce::Label titleLabel { "Modulations", "Modulations" };
    std::unique_ptr<DividerComponent> divider;
};
} // namespace Corvane::Common
