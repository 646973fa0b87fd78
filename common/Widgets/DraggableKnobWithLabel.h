#pragma once

#include "common/Widgets/DraggableModulationSourceComponent.h"
#include "common/Widgets/KnobWithLabel.h"

namespace Corvane::Common
{
/** A knob with its caption whose caption is a modulation source: dragged onto a control that
    accepts the source, it adds a modulation from it. Dragging the knob itself turns the knob. */
class DraggableKnobWithLabel : public DraggableModulationSourceComponent<KnobWithLabel>
{
public:
    /** A knob over connection captioned captionText; drags start in container for sourceId. */
    DraggableKnobWithLabel (juce::DragAndDropContainer* container, int sourceId, ModulationManagerComponent* manager,
                            ParameterConnection* connection, const juce::String& captionText)
        : DraggableModulationSourceComponent<KnobWithLabel> (container, sourceId, manager, connection, captionText)
    {
    }

    /** Only drags on the caption count; the knob's own drags are the knob's. */
    void mouseDrag (const juce::MouseEvent& e) override
    {
        if (e.eventComponent == getCaption() && getCaption() != nullptr)
            DraggableModulationSourceComponent<KnobWithLabel>::mouseDrag (e);
    }

    /** Binds the whole knob (its own connection, the dial and the readout) to connection and its
        drags to sourceId, so that drops, tooltip and drawing follow the new parameter. */
    void rebind (ParameterConnection* newConnection, int sourceId)
    {
        modulationSourceId = sourceId;
        setConnection (newConnection);
        getWidget().setConnection (newConnection);

        if (auto* readout = getValueEdit())
            readout->setConnection (newConnection);

        repaint();
    }
};
} // namespace Corvane::Common
