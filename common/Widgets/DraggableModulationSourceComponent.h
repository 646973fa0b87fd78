#pragma once

#include <juce_gui_basics/juce_gui_basics.h>

#include <utility>

namespace Corvane::Common
{
/** Makes a component of class Base a source of modulation drags: dragged more than 4 px with the
    left button it starts a drag whose description is its modulation source id, which controls
    that accept the source turn into a new modulation when it is dropped on them. */
template <class Base>
class DraggableModulationSourceComponent : public Base
{
public:
    /** Base built from baseArguments; drags start in container (not owned, may be null) for sourceId (-1: none). */
    template <typename... BaseArguments>
    DraggableModulationSourceComponent (juce::DragAndDropContainer* container, int sourceId, BaseArguments&&... baseArguments)
        : Base (std::forward<BaseArguments> (baseArguments)...), dragContainer (container), modulationSourceId (sourceId)
    {
    }

    /** The instrument's id of the source this component stands for; -1 for none. */
    virtual int getModulationSourceId() { return modulationSourceId; }

    /** Starts the modulation drag once the mouse is more than 4 px from where it went down. */
    void mouseDrag (const juce::MouseEvent& e) override
    {
        const int id = getModulationSourceId();

        if (dragContainer == nullptr || id == -1 || ! e.mouseWasDraggedSinceMouseDown())
            return;

        if (juce::roundToInt (e.getDistanceFromDragStart()) <= 4 || e.mods.isPopupMenu())
            return;

        if (dragContainer->isDragAndDropActive())
            return;

        dragContainer->startDragging (juce::var (id), this, juce::ScaledImage(), false, nullptr, nullptr);
    }

protected:
    /** The container drags start in. */
    juce::DragAndDropContainer* dragContainer = nullptr;
    /** The source id given at construction. */
    int modulationSourceId = -1;
};
} // namespace Corvane::Common
