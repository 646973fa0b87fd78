#pragma once

#include "Modulation/ModulatorBase.h"
#include "Modulation/ModulatorTrigger.h"
#include "Voice/Voice.h"
#include "Voice/SoundingVoiceVector.h"

#include <memory>

namespace Corvane
{
/** A modulator whose lanes start when its "Trigger" fires; `Block` is its block type, derived
    from `ModulatorWithTriggerBaseSubRateParams`. */
template <typename Block>
class ModulatorWithTriggerBase : public ModulatorBase
{
public:
    /** A modulator with its trigger as first child; the trigger's source resolves in `context`,
        and it offers "Trigger At Note-On" when asked. */
    ModulatorWithTriggerBase (const char* name, std::int32_t ticks, ModulationContext* context, bool withTriggerAtNoteOn)
        : ModulatorBase (name, ticks), trigger (std::make_unique<ModulatorTrigger> (context, withTriggerAtNoteOn, "Trigger"))
    {
        addChild (trigger.get());
    }

    /** Clears the lane, then starts it through `triggerLane` when the start condition holds
        (always on a shared block); false when the lane stays silent until a trigger. */
    bool startLane (const ModulationSourceData& data, ModulatorBaseSubRateParams& block, std::int32_t lane) override
    {
        auto& rows = static_cast<Block&> (block);
        const auto i = static_cast<std::size_t> (lane);
        rows.activeLanes[i] = allOnes;
        for (auto& output : rows.outputs)
            output.value[i] = output.companion[i] = 0.0f;
        rows.triggeredLanes[i] = 0;
        rows.lastTriggerValue[i] = 0.0f;
        rows.lastGateFlags[i] = 0;
        trigger->initLane (data, rows, lane);
        if (! rows.shared && ! trigger->isConditionMet (data, lane))
            return false;
        return triggerLane (data, rows, lane, false);
    }

    /** Prepares the voice, then hands the other voice's lane over when the start condition holds. */
    bool startVoiceFrom (const Voice& voice, ModulatorBaseSubRateParams& block, ModulatorBaseSubRateParams& other,
                         std::int32_t otherLane, std::int32_t modulatorIndex) override
    {
        ModulatorBase::startVoiceFrom (voice, block, other, otherLane, modulatorIndex);
        auto& rows = static_cast<Block&> (block);
        const auto& data = voice.getVoiceVector();
        trigger->initLane (data, rows, voice.getLane());
        if (! trigger->isConditionMet (data, voice.getLane()))
            return false;
        return handoverLane (data, rows, voice.getLane(), static_cast<Block&> (other), otherLane);
    }

    /** A non-legato note triggers the lane when the start condition holds. */
    void retriggerVoice (const Voice& voice, ModulatorBaseSubRateParams& block, bool legato) override
    {
        if (! legato && trigger->isConditionMet (voice.getVoiceVector(), voice.getLane()))
            triggerLane (voice.getVoiceVector(), static_cast<Block&> (block), voice.getLane(), true);
    }

    /** As `retriggerVoice`, handing the other voice's lane over. */
    void retriggerVoiceFrom (const Voice& voice, ModulatorBaseSubRateParams& block, ModulatorBaseSubRateParams& other,
                             std::int32_t otherLane, bool legato) override
    {
        if (! legato && trigger->isConditionMet (voice.getVoiceVector(), voice.getLane()))
            handoverLane (voice.getVoiceVector(), static_cast<Block&> (block), voice.getLane(), static_cast<Block&> (other), otherLane);
    }

    /** Fires a lane: `onLaneTriggered`; true. */
    virtual bool triggerLane (const ModulationSourceData& data, Block& block, std::int32_t lane, bool retrigger)
    {
        (void) retrigger;
        onLaneTriggered (data, block, lane);
        return true;
    }

    /** Marks the lane triggered. */
    virtual void onLaneTriggered (const ModulationSourceData& data, Block& block, std::int32_t lane)
    {
        (void) data;
        block.triggeredLanes[static_cast<std::size_t> (lane)] = allOnes;
    }

    /** Continues another voice's lane; nothing here (false). */
    virtual bool handoverLane (const ModulationSourceData& data, Block& block, std::int32_t lane, Block& other, std::int32_t otherLane)
    {
        (void) data, (void) block, (void) lane, (void) other, (void) otherLane;
        return false;
    }

    /** "Trigger". */
    ModulatorTrigger& getTrigger() const noexcept { return *trigger; }

private:
    std::unique_ptr<ModulatorTrigger> trigger;
};
} // namespace Corvane
