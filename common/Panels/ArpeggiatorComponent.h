#pragma once

#include "common/Panels/ComponentWithEnableButtonBase.h"
#include "common/Widgets/CopyableComponentBase.h"
#include "common/Widgets/KnobWithLabel.h"

#include <array>

namespace Corvane::Common
{
/** The "Arpeggiator" panel of a layer: its enable switch in the title, mode, note resolution,
    swing, octave range, gate, and the sync, sort and latch switches. */
class ArpeggiatorComponent : public CopyableComponentBase<ComponentWithEnableButtonBase>
{
public:
    /** A panel over arpeggiator. */
    ArpeggiatorComponent (ModulationManagerComponent* manager, ParameterModelSection& arpeggiator);
    ~ArpeggiatorComponent() override;

    void resized() override;
    /** Swing and Gate. */
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;

    /** The Mode pop-up. */
    PopupMenuLabel& getModeMenu() noexcept { return mode; }
    /** The note resolution. */
    WidgetWithLabel<NoteResolutionSlider>& getResolution() noexcept { return resolution; }
    /** Swing, Octave and Gate. */
    KnobWithLabel& getKnob (int index) noexcept { return *knobs[(size_t) index]; }
    /** Sync, Sort and Latch. */
    SimpleParameterTextButton& getSwitch (int index) noexcept { return *switches[(size_t) index]; }

private:
    PopupMenuLabel mode;
    WidgetWithLabel<NoteResolutionSlider> resolution;
    std::array<std::unique_ptr<KnobWithLabel>, 3> knobs;
    std::array<std::unique_ptr<SimpleParameterTextButton>, 3> switches;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (ArpeggiatorComponent)
};
} // namespace Corvane::Common
