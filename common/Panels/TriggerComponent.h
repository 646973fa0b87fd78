#pragma once

#include "common/Widgets/WidgetWithLabel.h"

namespace Corvane::Common
{
/** The trigger strip of an envelope or LFO: the trigger source, its threshold and, where the
    section has one, the "Note On" switch. */
class TriggerComponent : public juce::Component
{
public:
    /** A strip over the source and value connections, and the note-on connection when not null. */
    TriggerComponent (ModulationManagerComponent* manager, ParameterConnection* source, ParameterConnection* value,
                      ParameterConnection* noteOn, const juce::String& sourceCaption, const juce::String& valueCaption);

    void resized() override;

    /** The source pop-up with its caption. */
    WidgetWithLabel<PopupMenuLabelModSource>& getSourceWidget() noexcept { return sourceWidget; }
    /** The threshold edit with its caption. */
    WidgetWithLabel<ValueEdit>& getValueWidget() noexcept { return valueWidget; }
    /** The "Note On" switch, or null. */
    SimpleParameterTextButton* getNoteOnButton() noexcept { return noteOnButton.get(); }

private:
    WidgetWithLabel<PopupMenuLabelModSource> sourceWidget;
    WidgetWithLabel<ValueEdit> valueWidget;
    std::unique_ptr<SimpleParameterTextButton> noteOnButton;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (TriggerComponent)
};
} // namespace Corvane::Common
