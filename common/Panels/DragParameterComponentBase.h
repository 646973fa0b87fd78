#pragma once

#include "common/Parameter/ParameterConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <span>

namespace Corvane::Common
{
/** The base of the drawn editors whose handles the user drags: it tracks the handle under the
    mouse, holds one change gesture per drag on that handle's connection, and drags vertically by
    default. A derived class says where its handles are, draws them and usually maps the drag. */
class DragParameterComponentBase : public juce::Component, public ParameterConnection::Listener
{
public:
    /** Look-and-feel colour of the drawing's background. */
    static constexpr int backgroundColourId = 32;

    /** A graphic with no handle under the mouse. */
    DragParameterComponentBase();

    /** The connection of the handle at the event's position (modifiers may decide), or null. */
    virtual ParameterConnection* getConnectionAt (const juce::MouseEvent& e) = 0;
    /** Opens the change gesture (and so the undo transaction) of the current connection. */
    virtual void beginDrag();
    /** Closes the change gesture of the current connection. */
    virtual void endDrag();
    /** Fills the whole component with the background colour. */
    virtual void paintBackground (juce::Graphics& g);

    void mouseMove (const juce::MouseEvent& e) override;
    void mouseExit (const juce::MouseEvent& e) override;
    void mouseDown (const juce::MouseEvent& e) override;
    /** Up by the component's height sweeps the whole range, from the value at the press. */
    void mouseDrag (const juce::MouseEvent& e) override;
    void mouseUp (const juce::MouseEvent& e) override;

    void connectionValueChanged (ParameterConnection&) override { repaint(); }
    void connectionModulatedPositionChanged (ParameterConnection&) override { repaint(); }
    void connectionTargetChanged (ParameterConnection&) override { repaint(); }

    /** The position a graphic draws: 0 for null, else the modulated position when there is one,
        else the normalised value. */
    static float getDisplayValue (ParameterConnection* connection);

    /** The connection under the mouse or being dragged, or null. */
    ParameterConnection* getCurrentConnection() const noexcept { return currentConnection; }
    /** Whether a press on a handle opened a gesture that is not closed yet. */
    bool isDragging() const noexcept { return dragging; }
    /** Switches the mouse handling on or off. */
    void setInteractionEnabled (bool enabled) noexcept { interactionEnabled = enabled; }
    /** Whether the mouse handling is on. */
    bool isInteractionEnabled() const noexcept { return interactionEnabled; }

protected:
    /** The plain normalised value of the current connection at the press. */
    float getStartValue() const noexcept { return startValue; }
    /** Writes startValue + delta / height, clamped, to the current connection. */
    void dragBy (int delta);
    /** Hears the connections (null entries are skipped). */
    void attachTo (std::span<ParameterConnection* const> connections);
    /** Closes an open drag and stops hearing the connections, before a rebinding or the end. */
    void detachFrom (std::span<ParameterConnection* const> connections);
    /** Makes another handle the current one while hovering (a modifier key may switch handles). */
    void setCurrentConnection (ParameterConnection* connection) noexcept { currentConnection = connection; }

private:
    ParameterConnection* currentConnection = nullptr;
    float startValue = 0.0f;
    bool interactionEnabled = true;
    bool dragging = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (DragParameterComponentBase)
};
} // namespace Corvane::Common
