/*
 * Supplies the default behaviour modulators inherit, so that a concrete type overrides just what
 * differs. A voice starts either afresh through startLane or from another voice through
 * startVoiceFrom, and both mark its lane in the block's activeLanes. The note, shared-state and
 * message hooks do nothing here. Derived types use runOnEngineThread to bring a change over to the
 * engine thread.
 */
#include "Modulation/ModulatorBase.h"

#include "Object/ProductContext.h"
#include "Object/SynchronousCallQueue.h"

#include "Voice/Voice.h"

namespace Corvane
{
ModulatorBase::ModulatorBase (const char* name, std::int32_t ticks) : ServerObject (name), tickCount (ticks) {}

const char* ModulatorBase::getDisplayTypeName() const { return getModulatorTypeName(); }
std::int32_t ModulatorBase::getKind() const { return 4; }
bool ModulatorBase::hasSharedState() const { return false; }
bool ModulatorBase::isSharedStateActive() const { return false; }
bool ModulatorBase::wantsVoiceHandover (const Voice&) const { return false; }

// The other voice's block and lane go unread here, so no state is carried over; a type that truly
// continues another voice must override this.
bool ModulatorBase::startVoiceFrom (const Voice& voice, ModulatorBaseSubRateParams& block, ModulatorBaseSubRateParams&,
                                    std::int32_t, std::int32_t modulatorIndex)
{
    // Virtual, so an override can set up the lane before it is marked active.
    prepareVoice (voice, block, modulatorIndex);
    block.activeLanes[static_cast<std::size_t> (voice.getLane())] = allOnes;
    return true;
}

void ModulatorBase::releaseVoice (const Voice&, ModulatorBaseSubRateParams&) {}
void ModulatorBase::retriggerVoice (const Voice&, ModulatorBaseSubRateParams&, bool) {}
void ModulatorBase::retriggerVoiceFrom (const Voice&, ModulatorBaseSubRateParams&, ModulatorBaseSubRateParams&, std::int32_t, bool) {}
void ModulatorBase::processShared (const ModulationSourceData&, ModulatorBaseSubRateParams&) {}
bool ModulatorBase::isActive (const ModulationSourceData&) const { return true; }
bool ModulatorBase::hasOutput (std::int32_t outputIndex) const { return outputIndex == 0; }
std::string ModulatorBase::getOutputName (std::int32_t) const { return {}; }
void ModulatorBase::incrementUseCount() {}
void ModulatorBase::decrementUseCount() {}
void ModulatorBase::writeToModulator (ZubiProtocolMessage::Modulator&) {}
void ModulatorBase::readFromModulator (const ZubiProtocolMessage::Modulator&) {}
bool ModulatorBase::needsLargeStorage() const { return false; }
void ModulatorBase::prepareVoice (const Voice&, ModulatorBaseSubRateParams&, std::int32_t) {}

bool ModulatorBase::startLane (const ModulationSourceData&, ModulatorBaseSubRateParams& block, std::int32_t lane)
{
    block.activeLanes[static_cast<std::size_t> (lane)] = allOnes;
    return true;
}
// The step has finished on return in both branches, so it may capture the caller's locals by
// reference.
void ModulatorBase::runOnEngineThread (const std::function<void()>& step)
{
    // Without a product there is no queue to wait on, so the step runs at once.
    auto* product = getProduct();
    if (product == nullptr || canApplyDirectly())
        step();
    else
        product->getSynchronousCallQueue().callAndWait (step);
}

} // namespace Corvane
