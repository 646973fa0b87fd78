#pragma once

#include "common/Widgets/DraggableModulationSourceComponent.h"

namespace Corvane::Common
{
/** The title of a panel that is itself a modulation source: dragged onto another panel's control
    it adds a modulation from that source to the control's parameter. */
class ModulationSourceLabel : public DraggableModulationSourceComponent<juce::Label>
{
public:
    /** A label showing text whose drags start in container for sourceId (-1: a plain label). */
    ModulationSourceLabel (const juce::String& text, juce::DragAndDropContainer* container, int sourceId);

    /** Nothing: a press alone never starts editing or dragging. */
    void mouseDown (const juce::MouseEvent& e) override;
};
} // namespace Corvane::Common
