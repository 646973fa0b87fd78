/*
 * Manages the parameters, the fixed mixer cost and the meters of a three band equaliser, and
 * computes the coefficients that its kernel runs on. startSounding supplies the ledger that
 * activation draws on, so it comes before the first tick. Each tick then advances the activation,
 * feeds the meters from the kernel's peaks and writes the kernel's parameters. Switching the
 * equaliser off silences its effect at the next tick but keeps the cost for a delay, and
 * stopSounding gives the cost back at once. Changes to the ledger made by reserving, waiting and
 * releasing happen under the resource accounting mutex.
 */
#include "Mixer/ThreeBandEQ.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Modulation/LinearFrequencyParameterDescriptor.h"
#include "Catalogue/OscillatorDescriptors.h"
#include "Catalogue/ResourceAccountingMutex.h"
#include "Mixer/ThreeBandEQKernel.h"
#include "Mixer/Track.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/MinusInfinityGainDecibelParameterDescriptor.h"
#include "Parameter/ModulatedValues.h"

#include <initializer_list>
#include <mutex>

namespace Corvane
{
ThreeBandEQ::ThreeBandEQ (const char* name, bool isOwnedByTrack, Track* owningTrack, bool modulatable, bool midFrequencyAsChild,
                          double lowShelfHz, std::int32_t defaultMidFrequencyHz, double highShelfHz, float gainRangeDecibels)
    : StorableServerObject (name),
      coefficients (lowShelfHz, highShelfHz),
      defaultMidFrequency (defaultMidFrequencyHz),
      gainDescriptor ("3 Band EQ Gain", -gainRangeDecibels, gainRangeDecibels, modulatable, true),
      ownedByTrack (isOwnedByTrack),
      owner (owningTrack),
      midFrequencyIsChild (midFrequencyAsChild)
{
    // The modulatable flag picks the descriptors of trim and mid frequency here, and the gain
    // descriptor was built with the same flag, so all the continuous parameters agree on whether
    // they take modulation.
    auto& trimDescriptor = modulatable ? OscillatorDescriptors::eqTrimMajorRange() : OscillatorDescriptors::eqTrimMajorRangeNonMod();
    auto& midDescriptor = modulatable ? OscillatorDescriptors::threeBandEqMidFrequency() : OscillatorDescriptors::threeBandEqMidFrequencyNonMod();
    const auto zero = Value::makeInt (0);

    addChild (&meter);
    addParameter (enable, "Enable", &GenericDescriptors::boolNonModulatable(), zero, 1);
    addParameter (trim, "Trim", &trimDescriptor, zero, 1);
    addParameter (lowGain, "Low Gain", &gainDescriptor, zero, 1);
    // Without the child, the mid frequency is still initialised, because tick and writeToMessage
    // read it in either case. It then stays at its default: loading, resetting and enabling leave
    // it alone.
    if (midFrequencyIsChild)
        addParameter (midFrequency, "Mid Freq", &midDescriptor, Value::makeInt (defaultMidFrequency), 1);
    else
        midFrequency.initialise ("Mid Freq", &midDescriptor, Value::makeInt (defaultMidFrequency), 1);
    addParameter (midGain, "Mid Gain", &gainDescriptor, zero, 1);
    addParameter (highGain, "High Gain", &gainDescriptor, zero, 1);
    updateEnablement();
}

ThreeBandEQ::~ThreeBandEQ() { stopSounding(); }

void ThreeBandEQ::writeToMessage (ZubiProtocolMessage::ThreeBandEQ& message)
{
    enable.writeToBoolParameterMessage (*message.mutable_enable());
    trim.writeToFloatParameterMessage (*message.mutable_trim_db());
    lowGain.writeToFloatParameterMessage (*message.mutable_low_gain_db());
    midFrequency.writeToFloatParameterMessage (*message.mutable_mid_frequency_hz());
    midGain.writeToFloatParameterMessage (*message.mutable_mid_gain_db());
    highGain.writeToFloatParameterMessage (*message.mutable_high_gain_db());
}

void ThreeBandEQ::readFromMessage (const ZubiProtocolMessage::ThreeBandEQ& message)
{
    enable.readFromBoolParameterMessage (message.enable());
    trim.readFromFloatParameterMessage (message.trim_db());
    lowGain.readFromFloatParameterMessage (message.low_gain_db());
    // A message always carries a mid frequency, but an equaliser that does not expose it keeps its
    // own fixed one.
    if (midFrequencyIsChild)
        midFrequency.readFromFloatParameterMessage (message.mid_frequency_hz());
    midGain.readFromFloatParameterMessage (message.mid_gain_db());
    highGain.readFromFloatParameterMessage (message.high_gain_db());
}

void ThreeBandEQ::resetToDefaults()
{
    const auto zero = Value::makeInt (0);
    enable.setValue (zero, 2);
    trim.setValue (zero, 2);
    lowGain.setValue (zero, 2);
    if (midFrequencyIsChild)
        midFrequency.setValue (Value::makeInt (defaultMidFrequency), 2);
    midGain.setValue (zero, 2);
    highGain.setValue (zero, 2);

    // Defaults carry no routings.
    for (ParameterBase* parameter : std::initializer_list<ParameterBase*> { &enable, &trim, &lowGain, &midFrequency, &midGain, &highGain })
        parameter->removeChildren (0, parameter->getNumChildren(), true);
}

//==============================================================================
void ThreeBandEQ::startSounding (SystemCost& costLedger, const std::atomic<std::int32_t>* engineTicks, SharedTimerThreadManager& timers)
{
    // Set before the activation request, which counts a missing ledger as a refusal.
    ledger = &costLedger;
    setTickCounter (engineTicks);
    // A switched-off equaliser reserves nothing; tick makes the request once it is switched on.
    if (enable.getStoredInt() != 0)
        requestActivation();
    meter.start (timers);
}

void ThreeBandEQ::stopSounding()
{
    meter.stop();
    const std::lock_guard lock (resourceAccountingMutex());
    // The ledger is null if the equaliser never started sounding, which the destructor also has to
    // cope with.
    if (ledger != nullptr)
        tracker.release (*ledger);
    resetActivation();
}

void ThreeBandEQ::tick (const ModulationSourceData* voices, ThreeBandEQAudioRateParams& parameters, const ThreeBandEQKernel& kernel)
{
    pollActivation();

    const auto* track = owner.load();
    // An equaliser that belongs to a track asks for its cost only while that track exists, can
    // sound and is enabled. One that is not owned by a track has no such condition.
    const bool ownerLetsSound = ! ownedByTrack || (track != nullptr && track->canSound() && track->isEnabled());
    // This is where switching on takes effect, since childValueChanged only handles switching off.
    // It also brings the equaliser back after its track was disabled and enabled again.
    if (getActivationState() == inactive && enable.getStoredInt() != 0 && ownerLetsSound)
        requestActivation();

    meter.update (kernel.getInputPeaks(), kernel.getOutputPeaks());

    // Until the cost is committed the kernel is told to stay off, so a pending equaliser passes no
    // filtered signal.
    if (! isActiveOrDeactivating())
    {
        parameters.enabled = 0;
        return;
    }
    // The activation outlives the switch: during the deactivation delay the state still counts as
    // active, but the kernel must already be fading to the dry signal.
    const bool enabled = enable.getStoredInt() != 0;
    if (! enabled)
    {
        parameters.enabled = 0;
        return;
    }
    // Modulation may give several values; the bands use the first one, as there is one set of
    // coefficients for the whole signal.
    const auto band = [voices] (const IntParameter& parameter) { return static_cast<double> (ModulatedValues::ints (parameter, voices)[0]); };
    parameters = coefficients.compute (true, ModulatedValues::gain (trim, voices), band (lowGain), band (midFrequency), band (midGain),
                                       band (highGain));
}

void ThreeBandEQ::childValueChanged (Object* child, std::int32_t changeType)
{
    StorableServerObject::childValueChanged (child, changeType);
    // Other parameters need no action here because tick reads them afresh.
    if (child != &enable)
        return;

    updateEnablement();
    if (enable.getStoredInt() != 0)
        return;
    // The cost goes once the kernel's 24 ms fade to the dry signal is over.
    const std::lock_guard lock (resourceAccountingMutex());
    requestDeactivation (deactivationDelayTicks);
}

//==============================================================================
void ThreeBandEQ::requestActivation()
{
    const std::lock_guard lock (resourceAccountingMutex());
    bool mustWait = false;
    // A refusal leaves the activation unstarted. Otherwise the cost is only reserved at this point
    // and is committed by isDue or onActivate.
    if (ledger == nullptr || ! tracker.allocate (*ledger, fixedMixerCost, mustWait))
    {
        refuse();
        return;
    }
    startActivation (mustWait, activationDelayTicks);
}

bool ThreeBandEQ::isDue()
{
    const std::lock_guard lock (resourceAccountingMutex());
    // Both conditions must hold: the delay has run out and the ledger has room for the reserved
    // cost. If either fails, the reservation stands and a later poll asks again.
    if (! hasPassedDueTick() || ledger == nullptr || ! tracker.hasRoom (*ledger))
        return false;
    tracker.commit (*ledger);
    return true;
}

void ThreeBandEQ::onActivate()
{
    // isDue may have committed the cost already, so only a tracker that is still in the reserved
    // state commits here.
    if (ledger != nullptr && tracker.getState() == FixedCostAllocationTrackerBase::State::reserved)
        tracker.commit (*ledger);
}

void ThreeBandEQ::onDeactivate()
{
    const std::lock_guard lock (resourceAccountingMutex());
    if (ledger != nullptr)
        tracker.release (*ledger);
    resetActivation();
}

// For an equaliser owned by a track the whole track is disabled rather than playing on without it.
// Otherwise just the equaliser's own switch goes off, asynchronously, as requestActivation calls
// this with the accounting mutex held.
void ThreeBandEQ::refuse()
{
    if (auto* track = owner.load(); ownedByTrack && track != nullptr)
        track->disableForInsufficientCost ("Insufficient Fixed Cost For Track EQ");
    else
        enable.setValueAsync (Value::makeInt (0), 2);
}

void ThreeBandEQ::updateEnablement()
{
    // The other parameters follow the switch, which itself stays enabled so that it can be turned
    // on again.
    const bool on = enable.getStoredInt() != 0;
    trim.setEnabled (on);
    lowGain.setEnabled (on);
    if (midFrequencyIsChild)
        midFrequency.setEnabled (on);
    midGain.setEnabled (on);
    highGain.setEnabled (on);
}
} // namespace Corvane
