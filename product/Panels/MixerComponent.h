#pragma once

#include "common/Panels/ComponentBase.h"
#include "common/Widgets/CopyableComponentBase.h"
#include "common/Widgets/DividerComponent.h"
#include "common/Widgets/KnobWithLabel.h"

#include <array>

namespace Corvane::Common
{
class ProgramParameterModel;
}

namespace Corvane::Sonavex
{
/** The "Mixer" panel of a layer: the amp part on the left, the program level, pan and random pan on
    the right. */
class MixerComponent : public Common::ComponentBase
{
public:
    /** The layer's amplifier: level with its LFO, velocity and key-track amounts. A right click
        anywhere inside it offers copy and paste of the amp section. */
    class AmpComponent : public Common::CopyableComponentBase<Common::ComponentWithModulationsBase>
    {
    public:
        /** The part over amp (may be null: nothing is bound). */
        AmpComponent (Common::ModulationManagerComponent* manager, Common::ParameterModelSection* amp);
        ~AmpComponent() override;

        void resized() override;
        /** Level, then Velocity Intensity. */
        void getModulatableConnections (juce::Array<Common::ParameterConnection*>& connections) override;

        /** The "Amp" knob. */
        Common::KnobWithLabel& getLevelKnob() noexcept { return level; }
        /** LFO, Vel and KT. */
        Common::WidgetWithLabel<Common::ValueSlider>& getSlider (int index) noexcept { return *sliders[(size_t) index]; }

    private:
        Common::KnobWithLabel level;
        std::array<std::unique_ptr<Common::WidgetWithLabel<Common::ValueSlider>>, 3> sliders;

        JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (AmpComponent)
    };

    /** A panel over program, its patch's "Amp" and "Output" sections. */
    MixerComponent (Common::ModulationManagerComponent* manager, Common::ProgramParameterModel& program);
    ~MixerComponent() override;

    void resized() override;
    /** Pan. */
    void getModulatableConnections (juce::Array<Common::ParameterConnection*>& connections) override;

    /** The program's level. */
    Common::KnobWithLabel& getProgramLevel() noexcept { return *programLevel; }
    /** Pan. */
    Common::WidgetWithLabel<Common::ValueSlider>& getPan() noexcept { return *pan; }
    /** "Random Pan". */
    Common::SimpleParameterTextButton& getRandomPan() noexcept { return *randomPan; }
    /** The amp part. */
    AmpComponent& getAmp() noexcept { return *amp; }
    /** The line between the parts. */
    Common::DividerComponent& getDivider() noexcept { return *divider; }

private:
    // Declared in reverse of the order they go: the amp part first.
    std::unique_ptr<Common::DividerComponent> divider;
    std::unique_ptr<Common::KnobWithLabel> programLevel;
    std::unique_ptr<Common::WidgetWithLabel<Common::ValueSlider>> pan;
    std::unique_ptr<Common::SimpleParameterTextButton> randomPan;
    std::unique_ptr<AmpComponent> amp;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (MixerComponent)
};
} // namespace Corvane::Sonavex
