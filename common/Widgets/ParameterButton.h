#pragma once

#include "common/Widgets/TypedParameterWidget.h"

namespace Corvane::Common
{
/** A button bound to a parameter connection: it shows whether the index is the on index and a
    click writes the on or off index as one gesture (one undo transaction). */
template <typename ButtonType>
class ParameterButton : public TypedParameterWidget<ButtonType>
{
public:
    /** A button over connection, built from arguments; manager may be null. */
    template <typename... Arguments>
    ParameterButton (ModulationManagerComponent* manager, ParameterConnection* connection, Arguments&&... arguments)
        : TypedParameterWidget<ButtonType> (manager, connection, std::forward<Arguments> (arguments)...)
    {
        this->setWantsKeyboardFocus (false);
        this->setClickingTogglesState (true);
    }

    /** The index written when switched off and on. */
    void setIndices (int off, int on) noexcept
    {
        offIndex = off;
        onIndex = on;
    }

    /** Whether index shows as on. */
    virtual bool isOnIndex (int index) const { return index == onIndex; }

    void connectionValueChanged (ParameterConnection& changed) override
    {
        showState (changed.getIndex());
        this->updateTooltip();
    }

    void clicked() override
    {
        if (this->connection == nullptr)
            return;

        this->connection->beginGestureAndSetIndex (this->getToggleState() ? onIndex : offIndex);

        // Unbound, the write does nothing: show the connection's state again.
        if (this->connection->getObject() == nullptr)
            showState (this->connection->getIndex());
    }

protected:
    /** Sets the toggle state for index without notification. */
    virtual void showState (int index) { this->setToggleState (isOnIndex (index), juce::dontSendNotification); }

    /** Runs the enablement and value callbacks once, for a connection bound already. */
    void showConnection()
    {
        if (this->connection != nullptr)
        {
            this->connectionEnablementChanged (*this->connection);
            this->connectionValueChanged (*this->connection);
        }
    }

    /** Sets the outline the look-and-feel draws: orange while the parameter is modulated. */
    bool modulationOutlineWanted() { return this->highlightsModulatedParameters() && this->hasModulations(); }

    int offIndex = 0;
    int onIndex = 1;
};
} // namespace Corvane::Common
