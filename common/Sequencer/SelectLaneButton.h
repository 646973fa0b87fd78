#pragma once

#include "common/Widgets/DraggableModulationSourceComponent.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
/** The lane's name at the left of a step row: a click selects the lane; a lane that is a
    modulation source can be dragged onto a modulatable control. */
class SelectLaneButton : public DraggableModulationSourceComponent<juce::TextButton>
{
public:
    SelectLaneButton();

    /** Lets drags start in container for sourceId (-1: the button does not drag). */
    void setModulationSource (juce::DragAndDropContainer* container, int sourceId);

    void paintButton (juce::Graphics& g, bool highlighted, bool down) override;
    void mouseUp (const juce::MouseEvent& event) override;
};
} // namespace Corvane::Common
