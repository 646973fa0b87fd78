#pragma once

#include "common/Panels/ComponentBase.h"
#include "common/Panels/ModKnobsComponent.h"
#include "common/Parameter/ModKnobsParameterModel.h"
#include "common/Widgets/DraggableKnobWithLabel.h"
#include "common/Widgets/SimpleTextButton.h"

#include <array>
#include <memory>

namespace Corvane::Sonavex
{
class SonavexParameterModel;

/** The header's "Mod Knobs" strip: the eight mod knobs of the performance ("PERF") or of the
    selected layer ("LYR A" to "LYR D"), each with its polarity switch. A knob's caption dragged onto
    a control adds a modulation from that knob. */
class SonavexModKnobsComponent : public Common::ModKnobsComponent, public Common::ComponentBase, public juce::Button::Listener
{
public:
    /** The strip over model's knobs, starting on layer; captions drag in dragContainer. */
    SonavexModKnobsComponent (juce::DragAndDropContainer* dragContainer, Common::ModulationManagerComponent* manager, SonavexParameterModel& model,
                              int layer);
    ~SonavexModKnobsComponent() override;

    /** Shows the performance's knobs, or layer's when the layer button is on. */
    void setLayer (int newLayer) override;
    /** 590. */
    int getPreferredWidth() override { return 590; }
    /** The knobs' connections in knob order. */
    void getModulatableConnections (juce::Array<Common::ParameterConnection*>& connections) override;
    void buttonClicked (juce::Button* button) override;
    void resized() override;

    /** The layer shown in layer mode. */
    int getLayer() const noexcept { return layer; }
    /** Whether the performance's knobs are shown. */
    bool showsPerformance() const noexcept { return performanceMode; }
    /** A knob, 0 to 7. */
    Common::DraggableKnobWithLabel& getKnob (int index) noexcept { return *knobs[(size_t) index]; }
    /** A knob's polarity switch. */
    Common::SimpleParameterTextButton& getPolarityButton (int index) noexcept { return *polarityButtons[(size_t) index]; }
    /** The "PERF" button. */
    Common::SimpleTextButton& getPerformanceButton() noexcept { return performanceButton; }
    /** The layer button. */
    Common::SimpleTextButton& getLayerButton() noexcept { return layerButton; }

private:
    Common::ModKnobsParameterModel& knobsOf (bool performance, int layerIndex);

    std::array<std::unique_ptr<Common::DraggableKnobWithLabel>, 8> knobs;
    std::array<std::unique_ptr<Common::SimpleParameterTextButton>, 8> polarityButtons;
    Common::SimpleTextButton performanceButton, layerButton;
    juce::DragAndDropContainer* dragContainer;
    SonavexParameterModel& model;
    bool performanceMode = true;
    int layer;
    std::vector<int> sourceIds;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (SonavexModKnobsComponent)
};
} // namespace Corvane::Sonavex
