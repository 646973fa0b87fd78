#pragma once

#include "common/Panels/ComponentWithModulationsBase.h"
#include "common/Panels/EqComponent.h"
#include "common/Panels/InsertEffectComponent.h"
#include "common/Panels/ReverbEffectComponent.h"
#include "common/Widgets/DividerComponent.h"

#include <array>

namespace Corvane::Common
{
/** The "Effects" tab: from left to right a layer's three insert effects, the performance's
    "Master Reverb" and its "Master EQ", between thin dividers. */
class EffectsComponent : public ComponentWithModulationsBase
{
public:
    /** The tab over the layer's pre, modulation and delay effects and the performance's reverb and EQ. */
    EffectsComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager, EffectParameterModel& preEffect,
                      EffectParameterModel& modulationEffect, EffectParameterModel& delay, EffectParameterModel& reverb, EqParameterModel& eq);
    ~EffectsComponent() override;

    void resized() override;

    /** An effect panel: 0 Pre FX, 1 Mod FX, 2 Delay, 3 Master Reverb. */
    EffectComponent& getEffectPanel (int index) const;
    /** The EQ panel. */
    EqComponent& getEqPanel() const noexcept { return *eqPanel; }
    /** A divider (0 to 3). */
    DividerComponent& getDivider (int index) const noexcept { return *dividers[(size_t) index]; }

private:
    std::unique_ptr<InsertEffectComponent> preEffectPanel, modulationEffectPanel, delayPanel;
    std::unique_ptr<ReverbEffectComponent> reverbPanel;
    std::unique_ptr<EqComponent> eqPanel;
    std::array<std::unique_ptr<DividerComponent>, 4> dividers;

    JUCE_DECLARE_NON_COPYABLE_WITH_LEAK_DETECTOR (EffectsComponent)
};
} // namespace Corvane::Common
