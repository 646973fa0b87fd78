#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Widgets/KnobWithLabel.h"

namespace Corvane::Common
{
class LayerParameterModel;

/** The layer's part of the "Keyboard & Setup" tab: its volume, octave and tune, and its MIDI
    reception (the global or its own channel, damper and other controllers). */
class LayerSetupComponent : public ComponentWithModulationsBase
{
public:
    /** The setup of layer's controls. */
    LayerSetupComponent (ModulationManagerComponent* manager, LayerParameterModel& layer);
    ~LayerSetupComponent() override;

    void resized() override;
    /** The "Vol" slider's connection. */
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;

    /** The heading. */
    juce::Label& getHeading() noexcept { return heading; }
    /** The "Vol" slider. */
    WidgetWithLabel<ValueSlider>& getVolume() noexcept { return volume; }
    /** The "Octave" knob. */
    KnobWithLabel& getOctaveKnob() noexcept { return octave; }
    /** The "Tune" knob. */
    KnobWithLabel& getTuneKnob() noexcept { return tune; }
    /** The Use Global / Layer MIDI Channel toggle. */
    SimpleParameterTextButton& getMidiChannelToggle() noexcept { return useGlobalChannel; }
    /** The "Receive Damper" toggle. */
    SimpleParameterTextButton& getDamperToggle() noexcept { return damper; }
    /** The "Receive Other CCs" toggle. */
    SimpleParameterTextButton& getOtherControllersToggle() noexcept { return otherControllers; }
    /** The channel pop-up. */
    PopupMenuLabel& getChannel() noexcept { return channel; }

private:
    juce::Label heading { "Layer Setup", "Layer Setup" };
    WidgetWithLabel<ValueSlider> volume;
    KnobWithLabel octave, tune;
    SimpleParameterTextButton useGlobalChannel, damper, otherControllers;
    PopupMenuLabel channel;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (LayerSetupComponent)
};
} // namespace Corvane::Common
