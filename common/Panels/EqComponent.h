#pragma once

#include "common/Panels/ComponentWithEnableButtonBase.h"
#include "common/Panels/EqGraphicComponent.h"
#include "common/Widgets/CopyableComponentBase.h"
#include "common/Widgets/DividerComponent.h"
#include "common/Widgets/KnobWithLabel.h"

namespace Corvane::Common
{
class EqParameterModel;

/** The "Master EQ" panel: input trim, the drawn response with its band handles, and gain, Q and
    frequency of the four bands, with the band type of the low and the high band; the Q of those two
    shows only while they are peaks. */
class EqComponent : public CopyableComponentBase<ComponentWithEnableButtonBase>, public ParameterConnection::Listener
{
public:
    /** The knobs of the panel: gain, Q and frequency of each band in turn. */
    enum BandKnob
    {
        gainKnob,
        qKnob,
        frequencyKnob
    };

    /** The panel over the performance's EQ. */
    EqComponent (ModulationManagerComponent* manager, EqParameterModel& model);
    ~EqComponent() override;

    void resized() override;
    /** The input trim and every band knob. */
    void getModulatableConnections (juce::Array<ParameterConnection*>& connections) override;

    void connectionValueChanged (ParameterConnection&) override { resized(); }
    void connectionTargetChanged (ParameterConnection&) override { resized(); }

    /** A band's knob (band 0 low … 3 high). */
    KnobWithLabel& getKnob (int band, BandKnob knob) noexcept { return *knobs[(size_t) (band * 3 + knob)]; }
    /** The type selector of the low (0) or the high (1) band. */
    PopupMenuLabel& getTypeSelector (int which) noexcept { return which == 0 ? lowType : highType; }
    /** The input trim. */
    WidgetWithLabel<ValueSlider>& getInputTrim() noexcept { return inputTrim; }
    /** The drawn response. */
    EqGraphicComponent& getGraphic() noexcept { return *graphic; }
    /** A divider (0 to 2). */
    DividerComponent& getDivider (int index) noexcept { return dividers[(size_t) index]; }

private:
    WidgetWithLabel<ValueSlider> inputTrim;
    PopupMenuLabel lowType;
    std::array<std::unique_ptr<KnobWithLabel>, 12> knobs;
    PopupMenuLabel highType;
    std::array<DividerComponent, 3> dividers;
    std::unique_ptr<EqGraphicComponent> graphic;
    EqParameterModel& model;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EqComponent)
};
} // namespace Corvane::Common
