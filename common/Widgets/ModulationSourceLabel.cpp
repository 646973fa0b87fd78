/*
 * Shows a title that can be dragged; the base's mouseDrag starts the drag, so the press itself
 * needs no handling.
 */
#include "common/Widgets/ModulationSourceLabel.h"

namespace Corvane::Common
{
ModulationSourceLabel::ModulationSourceLabel (const juce::String& text, juce::DragAndDropContainer* container, int sourceId)
    : DraggableModulationSourceComponent<juce::Label> (container, sourceId, juce::String(), juce::String())
{
    setText (text, juce::dontSendNotification);
}

void ModulationSourceLabel::mouseDown (const juce::MouseEvent&)
{
}
} // namespace Corvane::Common
