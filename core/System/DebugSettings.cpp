#include "System/DebugSettings.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/SystemDescriptors.h"
#include "Engine/AudioThreadManager.h"
#include "Engine/Engine.h"
#include "System/SystemPreferences.h"
#include "Engine/SystemCost.h"
#include "Engine/TestSignalGenerator.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/MidiChannelParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Parameter/Descriptors/VelocityParameterDescriptor.h"
#include "Performance/GlobalProgressItem.h"
#include "System/Context.h"
#include "System/SoftwareMidiThru.h"
#include "Voice/Piano/RvxPianoType.h"
#include "Voice/VoicePool.h"

namespace Corvane
{
namespace
{
// The voice pool's own limit of voices started per period, for roots without a pool.
constexpr std::int32_t voicePoolMaxVoicesToStart = 2;

Value intValue (std::int32_t value) { return Value::makeInt (value); }

bool isOn (const ServerObject& parameter) { return parameter.getValue().toInt() != 0; }
} // namespace

std::atomic<std::int32_t> DebugSettings::forcedInTrackMidiChannel { -1 };
std::atomic<bool> DebugSettings::pianoTypeEditEnabled { false };

DebugSettings::DebugSettings (ProductContext& rootContext, Engine* owningEngine, TestSignalGenerator* testSignalGenerator)
    : StorableServerObject ("Debug Settings"), root (rootContext), engine (owningEngine)
{
    auto* toggle = &GenericDescriptors::boolNonModulatable();
    auto* percent = &GenericDescriptors::percentUnsigned();
    auto* velocity = &GenericDescriptors::nonModulatableVelocity();

    addParameter (keyboardType, "Keyboard Type", &SystemDescriptors::keyboardType(), intValue (0), 1);
    addParameter (keyContactIntervalBias, "Key Contact Interval Bias", &SystemDescriptors::keyContactIntervalBias(), intValue (1), 1);
    addParameter (keyContactIntervalOffset, "Key Contact Interval Offset", &SystemDescriptors::keyContactIntervalOffset(), intValue (0), 1);
    addParameter (lastOnVelocity, "Last On Velocity", velocity, intValue (100), 1);
    addParameter (lastOnInterval, "Last On Interval", &SystemDescriptors::keyContactInterval(), intValue (0), 1);
    addParameter (lastOffVelocity, "Last Off Velocity", velocity, intValue (64), 1);
    addParameter (lastOffInterval, "Last Off Interval", &SystemDescriptors::keyContactInterval(), intValue (0), 1);
    addParameter (enableProgress, "Enable Progress", toggle, intValue (1), 1);
    auto* context = dynamic_cast<Context*> (&root);
    addParameter (maxVoicesToStart, "Max Number of Voices to Start", &SystemDescriptors::maxNumberOfVoicesToStart(),
                  intValue (context != nullptr ? context->getVoicePool().getMaxStartsPerPeriod() : voicePoolMaxVoicesToStart), 1);
    addParameter (predictiveStealing, "Enable Predictive Voice Stealing", toggle, intValue (1), 1);
    addParameter (reactiveStealing, "Enable Reactive Stealing", toggle, intValue (1), 1);
    addParameter (fixedCostStealing, "Enable Fixed Cost Stealing", toggle, intValue (1), 1);
    addParameter (synthesisLimit, "Synthesis Predictive CPU% Limit", &SystemDescriptors::totalSynthesisThreshold(), intValue (275), 1);
    addParameter (fixedSynthesisLimit, "Fixed Synthesis Predictive CPU% Limit", percent, intValue (65), 1);
    addParameter (reactiveLimit, "Reactive CPU% Limit", percent, intValue (82), 1);
    addParameter (forceInTrackMidiChannel, "Force In-Track MIDI Channel", &GenericDescriptors::nullableMidiChannel(), intValue (-1), 1);
    addParameter (pianoTypeEdit, "Enable Piano Type Edit", toggle, intValue (pianoTypeEditEnabled.load() ? 1 : 0), 1);
    addParameter (panic, "Panic", toggle, intValue (0), 1);

    // Roots without MIDI devices (engine tests) get routes without selectors.
    for (const auto* name : { "MIDI Thru 1", "MIDI Thru 2" })
    {
        midiThrus.push_back (std::make_unique<SoftwareMidiThru> (name, context != nullptr ? &context->getMidiDeviceManager() : nullptr,
                                                                 context != nullptr ? &context->getSharedTimerThreadManager() : nullptr));
        addChild (midiThrus.back().get());
    }

    addParameter (externalMidiInput, "Enable External MIDI Input", toggle, intValue (1), 1);
    addParameter (externalMidiOutput, "Enable External MIDI Output", toggle, intValue (1), 1);
    addParameter (alwaysLoadOriginalProgram, "Always Load Original Program", toggle, intValue (0), 1);
    addParameter (voiceLoadBalancing, "Voice Load Balancing", toggle, intValue (1), 1);
    addParameter (balancedVoiceVectors, "Balanced Voice Vector Allocation", toggle, intValue (1), 1);
    addParameter (forceSynthesisThread, "Force Synthesis Thread", &SystemDescriptors::synthesisThread(), intValue (-1), 1);

    if (testSignalGenerator != nullptr)
        addChild (testSignalGenerator);
}

DebugSettings::~DebugSettings()
{
    removeChildrenInternal (0, getNumChildren(), false);
}

void DebugSettings::writeToMessage (ZubiProtocolMessage::DebugSettings& message)
{
    message.set_keyboard_type (static_cast<ZubiProtocolMessage::DebugSettings_KeyboardType> (keyboardType.getStoredValue()));
    message.set_enable_progress (isOn (enableProgress));
    message.set_always_load_original_program (isOn (alwaysLoadOriginalProgram));
}

void DebugSettings::readFromMessage (const ZubiProtocolMessage::DebugSettings& message)
{
    keyboardType.setValue (intValue (message.keyboard_type()), ChangeType::direct);
    enableProgress.setValue (intValue (message.enable_progress() ? 1 : 0), ChangeType::direct);
    alwaysLoadOriginalProgram.setValue (intValue (message.always_load_original_program() ? 1 : 0), ChangeType::direct);
}

void DebugSettings::applyVoiceStealingSwitches()
{
    if (auto* context = dynamic_cast<Context*> (&root))
        context->getVoicePool().setPredictiveStealing (isOn (predictiveStealing));
    if (auto* cost = engine != nullptr ? engine->getSystemCost() : nullptr)
    {
        cost->setReactiveStealingEnabled (isOn (reactiveStealing));
        cost->setFixedCostStealingEnabled (isOn (fixedCostStealing));
    }
}

void DebugSettings::childValueChanged (Object* child, std::int32_t changeType)
{
    StorableServerObject::childValueChanged (child, changeType);

    auto* cost = engine != nullptr ? engine->getSystemCost() : nullptr;
    const auto value = child->getValue().toInt();

    if (child == &forceInTrackMidiChannel)
        forcedInTrackMidiChannel.store (value);
    else if (child == &enableProgress)
        GlobalProgressItem::setReportingEnabled (value != 0);
    else if (child == &pianoTypeEdit)
    {
        pianoTypeEditEnabled.store (value != 0);
        RvxPianoType::setPianoTypeEditEnabled (value != 0);
    }
    else if (child == &panic)
    {
        if (value == 0)
            return;

        if (engine != nullptr)
            if (auto* preferences = engine->getSystemPreferences())
                preferences->stopNotesAndResetControllersOnEngine();

        panic.setValue (intValue (0), ChangeType::direct);
    }
    else if (cost != nullptr && child == &reactiveStealing)
        cost->setReactiveStealingEnabled (value != 0);
    else if (cost != nullptr && child == &fixedCostStealing)
        cost->setFixedCostStealingEnabled (value != 0);
    else if (cost != nullptr && child == &fixedSynthesisLimit)
        cost->setFixedSynthesisLimitPercent (static_cast<float> (value));
    else if (cost != nullptr && child == &synthesisLimit)
        cost->setSynthesisLimitPercent (static_cast<float> (value));
    else if (cost != nullptr && child == &reactiveLimit)
        cost->setReactiveLimitPercent (static_cast<float> (value));
    else if (child == &maxVoicesToStart || child == &predictiveStealing || child == &balancedVoiceVectors)
    {
        if (auto* context = dynamic_cast<Context*> (&root))
        {
            auto& pool = context->getVoicePool();
            if (child == &maxVoicesToStart)
                pool.setMaxStartsPerPeriod (value);
            else if (child == &predictiveStealing)
                pool.setPredictiveStealing (value != 0);
            else
                pool.setBalancedVectors (value != 0);
        }
    }
    else if (child == &voiceLoadBalancing || child == &forceSynthesisThread)
    {
        auto* context = dynamic_cast<Context*> (&root);
        if (context != nullptr && child == &forceSynthesisThread)
            context->getVoicePool().setThreadOverride (value);
        auto* threads = context != nullptr ? context->getAudioThreadManager() : nullptr;
        if (threads == nullptr)
            return;

        if (child == &voiceLoadBalancing)
            threads->getLoadBalancer().setEnabled (value != 0);
        else
            threads->getLoadBalancer().setForcedThread (value);
    }
}
} // namespace Corvane
