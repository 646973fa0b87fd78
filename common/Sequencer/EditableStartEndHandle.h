#pragma once

#include "common/Sequencer/StartEndHandle.h"
#include "common/Widgets/PopupValueComponent.h"

namespace Corvane::Common
{
class SequencerStepListComponentBase;

/** A loop or start/end handle the user drags along its row: each whole step width moved changes
    the position by one step, with the value shown in a popup under it. */
class EditableStartEndHandle : public StartEndHandle
{
public:
    /** A handle of handleType over connection in row. */
    EditableStartEndHandle (ModulationManagerComponent* manager, ParameterConnection* connection, int handleType,
                            SequencerStepListComponentBase& row);
    ~EditableStartEndHandle() override;

    /** Follows another connection (the row was rebound). */
    void rebind (ParameterConnection* newConnection);
    /** The value popup. */
    PopupValueComponent& getPopup() noexcept { return popup; }

    void mouseEnter (const juce::MouseEvent& event) override;
    void mouseExit (const juce::MouseEvent& event) override;
    void mouseDown (const juce::MouseEvent& event) override;
    void mouseDrag (const juce::MouseEvent& event) override;
    void mouseUp (const juce::MouseEvent& event) override;

private:
    SequencerStepListComponentBase& row;
    PopupValueComponent popup;
    int dragStartIndex = 0;
};
} // namespace Corvane::Common
