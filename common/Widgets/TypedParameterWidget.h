#pragma once

#include "common/Application/ApplicationContext.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/ParameterWidget.h"

namespace Corvane::Common
{
/** Joins a parameter widget with a component class T: the component follows the target's
    enablement, keeps a "name: value" tooltip, shows the parameter's help on hover, makes the
    parameter the page's modulation target when clicked, accepts dropped modulation sources and
    draws the modulation-target outline. */
template <typename T>
class TypedParameterWidget : public ParameterWidget, public T, public juce::DragAndDropTarget
{
public:
    /** Listens to connection, then builds T from arguments; manager may be null. */
    template <typename... Arguments>
    TypedParameterWidget (ModulationManagerComponent* manager, ParameterConnection* connection, Arguments&&... arguments)
        : ParameterWidget (connection), T (std::forward<Arguments> (arguments)...), modulationManager (manager)
    {
    }

    /** Clears the page's selection when this widget's parameter is the target. */
    ~TypedParameterWidget() override
    {
        if (modulationTargetEnabled && modulationManager != nullptr && connection != nullptr
            && modulationManager->getSelectedConnection() == connection)
            modulationManager->setSelectedConnection (nullptr, nullptr);
    }

    /** Whether a click selects the parameter and sources may be dropped. */
    void setModulationTargetEnabled (bool enabled) noexcept { modulationTargetEnabled = enabled; }
    /** Whether the widget draws the modulation-target outline. */
    void setShowsModulationHighlight (bool shows) noexcept { showsModulationHighlight = shows; }
    /** Whether a modulation source is dragged over the widget. */
    void setModulationDragOver (bool over) noexcept { modulationDragOver = over; }
    /** Whether the enabled state follows the target's. */
    void setFollowsTargetEnablement (bool follows) noexcept { followsTargetEnablement = follows; }
    /** Whether a modulation source is dragged over the widget. */
    bool isModulationDragOver() const noexcept { return modulationDragOver; }
    /** The page's modulation manager, or null. */
    ModulationManagerComponent* getModulationManager() const noexcept { return modulationManager; }

    //==============================================================================
    void connectionEnablementChanged (ParameterConnection&) override { followEnablement(); }
    void connectionValueChanged (ParameterConnection&) override { updateTooltip(); }
    void connectionModulatedPositionChanged (ParameterConnection&) override { this->repaint(); }
    void connectionModulationsChanged (ParameterConnection&) override { this->repaint(); }
    void connectionRangeChanged (ParameterConnection&) override { this->repaint(); }
    void connectionTargetChanged (ParameterConnection& changed) override
    {
        connectionEnablementChanged (changed);
        connectionValueChanged (changed);
    }

    /** Sets the tooltip to the parameter's name, ": " and its value text with unit. */
    void updateTooltip()
    {
        if (connection != nullptr)
            this->setTooltip (connection->getName() + ": " + connection->getText (true));
    }

    /** Makes the parameter the page's modulation target, or clears the target when this widget
        cannot be one; true when sourceId (0: none in particular) was considered. */
    virtual bool showAsModulationTarget (int sourceId)
    {
        if (modulationManager == nullptr)
            return false;

        if (! modulationTargetEnabled || connection == nullptr || ! this->isEnabled() || ! connection->isEnabled())
        {
            modulationManager->setSelectedConnection (nullptr, nullptr);
            return false;
        }

        modulationManager->setSelectedConnection (connection, this);

        if (! connection->isModulatable() && connection->getParentConnection() == nullptr)
            return false;

        const bool accepted = connection->canModulateFrom (sourceId);

        if (modulationManager->hasModulationList())
            modulationManager->showCannotModulateBy (! accepted, sourceId);

        return true;
    }

    //==============================================================================
    void mouseEnter (const juce::MouseEvent& event) override
    {
        T::mouseEnter (event);
        showHelpText (true);
    }

    void mouseExit (const juce::MouseEvent& event) override
    {
        T::mouseExit (event);
        showHelpText (false);
        endWheelGesture();
    }

    void mouseDown (const juce::MouseEvent& event) override
    {
        T::mouseDown (event);

        if (modulationTargetEnabled)
            showAsModulationTarget (0);
    }

    void paint (juce::Graphics& g) override
    {
        T::paint (g);
        paintModulationHighlight (g);
    }

    //==============================================================================
    bool isInterestedInDragSource (const juce::DragAndDropTarget::SourceDetails& details) override
    {
        if (modulationManager == nullptr || ! modulationTargetEnabled)
            return false;

        const int sourceId = (int) details.description;
        return showAsModulationTarget (sourceId) && connection->canModulateFrom (sourceId);
    }

    void itemDragEnter (const juce::DragAndDropTarget::SourceDetails&) override { setDragOver (true); }
    void itemDragExit (const juce::DragAndDropTarget::SourceDetails&) override { setDragOver (false); }

    void itemDropped (const juce::DragAndDropTarget::SourceDetails& details) override
    {
        if (! modulationTargetEnabled || connection == nullptr)
            return;

        modulationDragOver = false;
        connection->addModulation ((int) details.description);

        if (modulationManager != nullptr)
            modulationManager->setSelectedConnection (connection, this);
    }

protected:
    /** The enabled state becomes the target's, when it follows it. */
    void followEnablement()
    {
        if (followsTargetEnablement && connection != nullptr)
            this->setEnabled (connection->isEnabled());
    }

    /** The look-and-feel's outline when this widget is the page's target or a source hovers. */
    void paintModulationHighlight (juce::Graphics& g)
    {
        if (modulationManager == nullptr || connection == nullptr || ! showsModulationHighlight)
            return;

        if (! connection->isModulatable() && connection->getParentConnection() == nullptr)
            return;

        if (modulationManager->getSelectedComponent() != this && ! modulationDragOver)
            return;

        if (auto* lookAndFeel = dynamic_cast<CommonLookAndFeel*> (&this->getLookAndFeel()))
            lookAndFeel->drawModulationTargetOutline (g, *this);
    }

    /** Whether the look-and-feel draws modulated parameters in the modulation colour. */
    bool highlightsModulatedParameters()
    {
        auto* lookAndFeel = dynamic_cast<CommonLookAndFeel*> (&this->getLookAndFeel());
        return lookAndFeel != nullptr && lookAndFeel->highlightsModulatedParameters();
    }

    /** Takes a wheel event once per time stamp, with no button held and a vertical delta, and
        opens the wheel gesture (one undo transaction until the mouse leaves) on the first. */
    bool acceptWheelEvent (const juce::MouseEvent& event, const juce::MouseWheelDetails& wheel)
    {
        if (event.eventTime == lastWheelEventTime)
            return false;

        lastWheelEventTime = event.eventTime;

        if (event.mods.isAnyMouseButtonDown() || wheel.deltaY == 0.0f)
            return false;

        if (! wheelGestureOpen)
        {
            wheelGestureOpen = true;
            connection->beginChangeGesture();
        }

        return true;
    }

    /** Closes an open wheel gesture. */
    void endWheelGesture()
    {
        if (! wheelGestureOpen)
            return;

        wheelGestureOpen = false;

        if (connection != nullptr)
            connection->endChangeGesture();
    }

    /** Moves the index by steps, stopping at the ends of the index range. */
    void stepIndex (int steps)
    {
        const auto [low, high] = connection->getIndexRange();
        connection->setIndex (juce::jlimit (low, high, connection->getIndex() + steps));
    }

    /** Hands the parameter's help (or an empty text) to the context's help display. */
    void showHelpText (bool entering)
    {
        if (connection == nullptr)
            return;

        if (auto* context = connection->getContext())
            context->showHelpText (entering ? connection->getHelpText() : juce::String());
    }

    ModulationManagerComponent* modulationManager = nullptr;
    bool modulationTargetEnabled = true;
    bool showsModulationHighlight = true;
    bool modulationDragOver = false;
    bool followsTargetEnablement = true;
    bool wheelGestureOpen = false;
    juce::Time lastWheelEventTime;

private:
    void setDragOver (bool over)
    {
        if (modulationTargetEnabled && connection != nullptr)
        {
            modulationDragOver = over;
            this->repaint();
        }
    }
};
} // namespace Corvane::Common
