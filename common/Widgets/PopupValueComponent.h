#pragma once

#include "common/Parameter/ParameterConnection.h"

#include <juce_gui_basics/juce_gui_basics.h>

namespace Corvane::Common
{
/** A small box that shows a parameter's value beside a control being dragged, for controls that
    show no value of their own. The owner shows it over an area when a drag begins and hides it on
    release; while shown it repaints with every value change. */
class PopupValueComponent : public juce::Component,
                            public ParameterConnection::Listener
{
public:
    /** A hidden box over connection (not owned, may be null); showName puts "name: " before the value. */
    PopupValueComponent (ParameterConnection* connection, bool showName);
    /** Leaves the connection and hides the box. */
    ~PopupValueComponent() override;

    /** Follows another connection (may be null), repainting when shown. */
    void setConnection (ParameterConnection* newConnection);
    /** Shows the box in parent, centred on area (parent coordinates) and kept inside the parent. */
    void showIn (juce::Component& parent, juce::Rectangle<int> area);
    /** Makes the box invisible and takes it out of the parent it was shown in. */
    void hide();
    /** The text the box shows. */
    juce::String getValueText() const;

    void paint (juce::Graphics& g) override;
    void connectionValueChanged (ParameterConnection&) override;

private:
    juce::Component::SafePointer<juce::Component> shownIn;
    ParameterConnection* connection = nullptr;
    bool showName = false;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (PopupValueComponent)
};
} // namespace Corvane::Common
