/*
 * Builds the tree of global settings, carries each change to whatever it affects, and converts the
 * settings to and from their stored message. Changes arrive in childValueChanged, which
 * republishes the scale settings, acts on the engine, product or timers, and then calls the change
 * listener. Stored and default values take the same route with the loading flag set, so their
 * effects still happen but the listener stays quiet. Work on sounding performances goes through
 * the root's synchronous call queue and is skipped while the engine is not running. Two timers and
 * one polled meter run from the shared timer manager and must stop before the object goes.
 */
#include "System/SystemPreferences.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/SystemDescriptors.h"
#include "Catalogue/Performance/CentsParameterDescriptorTemplate.h"
#include "Catalogue/System/LinearTimeParameterDescriptor.h"
#include "Database/DatabaseSelectorParameterDescriptor.h"
#include "Database/SoundDatabase.pb.h"
#include "Engine/Engine.h"
#include "Engine/SharedTimerThreadManager.h"
#include "Object/ProductContext.h"
#include "Object/RecursiveSharedMutex.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/FixedStringListParameterDescriptor.h"
#include "Parameter/Descriptors/IntegerParameterDescriptor.h"
#include "Parameter/Descriptors/MidiChannelParameterDescriptor.h"
#include "Parameter/Descriptors/NameStringParameterDescriptor.h"
#include "Performance/Performance.h"
#include "Performance/PerformanceSelect.h"
#include "Performance/ProductBase.h"
#include "Performance/ScaleAndKey.h"
#include "Server/Server.h"
#include "System/Context.h"
#include "System/InstrumentPlatform.h"

#include <cmath>

namespace Corvane
{
namespace
{
using Message = ZubiProtocolMessage::SystemPreferences;

// Delay between a change of "Server Name" and its announcement, so the name is not published from
// within the change itself.
constexpr std::int32_t serverNameDelayMs = 2000;
constexpr std::int32_t networkAddressPeriodMs = 1000;
constexpr std::int32_t extClockPeriodMs = 250;

Value intValue (std::int32_t value) { return Value::makeInt (value); }

// The base product's answers when no product exists (tests, tools).
bool productHasConvertPosition()
{
    // A missing product counts as having the setting, the opposite of productHasOrreryPhysics.
    auto* product = ProductBase::getInstance();
    return product == nullptr || product->hasConvertPositionSetting();
}

bool productHasOrreryPhysics()
{
    auto* product = ProductBase::getInstance();
    return product != nullptr && product->hasOrreryPhysics();
}
} // namespace

// The order matters: the children get their descriptors and initial values first, then the scale
// settings are published from them, and the timers come last because their callbacks use the
// finished object. The root, engine and timer manager are held by reference or plain pointer and
// must outlive the preferences.
SystemPreferences::SystemPreferences (ProductContext& rootContext, Engine* owningEngine, SharedTimerThreadManager& timerManager)
    : StorableServerObject ("System Preferences"),
      usingExtClock ("Using Ext Clock", GenericDescriptors::boolNonModulatable(), extClockPeriodMs,
                     [this] { return readExternalClockIndicator(); }),
      root (rootContext),
      engine (owningEngine),
      timers (timerManager)
{
    // Without an engine there is no test signal generator either, so the debug settings get null
    // for both.
    debugSettings = std::make_unique<DebugSettings> (root, engine, engine != nullptr ? &engine->getTestSignalGenerator() : nullptr);
    version = std::make_unique<VersionInformation>();

    auto* toggle = &GenericDescriptors::boolNonModulatable();
    auto* nameString = &GenericDescriptors::nameString();

    addParameter (serverName, "Server Name", nameString, Value::makeText (""), 1);
    addParameter (adhocSsid, "Ad-hoc SSID", nameString, Value::makeText (""), 1);
    addParameter (updateNetworkIpAddress, "Update Network IP Address", toggle, intValue (0), 1);
    addParameter (networkIpAddress, "Network IP Address", nameString, Value::makeText (""), 0);
    addParameter (networkIpNode, "Network IP Node", &SystemDescriptors::networkNode(), intValue (1), 1);

    addParameter (masterTune, "Master Tune", &SystemDescriptors::masterTune(), intValue (0), 1);
    addParameter (globalChannel, "Global Channel", &GenericDescriptors::midiChannel(), intValue (0), 1);
    addParameter (localControl, "Local Control", toggle, intValue (1), 1);
    addParameter (midiClockSource, "Midi Clock Source", &SystemDescriptors::midiClockSource(), intValue (3), 1);
    addParameter (hvtHoldTime, "HVT Hold Time", &SystemDescriptors::hvtHoldTime(), intValue (10), 1);
    usingExtClock.setEnabled (false);
    addChild (&usingExtClock);
    addParameter (autoPowerOff, "Auto Power Off", &SystemDescriptors::autoPowerOffTime(), intValue (1), 1);
    addParameter (autoLcdDarkState, "Auto LCD Dark State", toggle, intValue (0), 0);

    addParameter (usbGadgetMode, "USB Gadget Mode", &SystemDescriptors::usbGadgetMode(), intValue (1), 1);
    addParameter (velocityCurve, "Velocity Curve", &SystemDescriptors::velocityCurve(), intValue (3), 1);
    addParameter (aftertouchCurve, "Aftertouch Curve", &SystemDescriptors::aftertouchCurve(), intValue (2), 1);
    addParameter (aftertouchSource, "Aftertouch Source", &SystemDescriptors::aftertouchSource(), intValue (3), 1);
    // The product keeps its own copy of the aftertouch source, so it is given the initial value 3
    // here; the destructor sets that copy to 1.
    if (auto* product = ProductBase::getInstance())
        product->setAftertouchSource (aftertouchSource.getStoredValue());
    // Initialised even when the product lacks the setting, so that its stored value can be read in
    // any case. Whether it was added as a child is what isAttached later tests to tell the two
    // cases apart.
    convertPosition.initialise ("Convert Position", &SystemDescriptors::convertPosition(), intValue (0), 1);
    if (productHasConvertPosition())
        addChild (&convertPosition);
    addParameter (transpose, "Transpose", &SystemDescriptors::globalTranspose(), intValue (0), 1);
    addParameter (octaveShift, "Octave Shift", &SystemDescriptors::globalOctaveShift(), intValue (0), 1);
    addParameter (patchProgPerfTranspose, "Patch/Prog/Perf Transpose", &SystemDescriptors::patchProgPerfTranspose(), intValue (0), 1);
    addParameter (useGlobalScale, "Use Global Scale", toggle, intValue (0), 1);

    // Matches the initial 0 of "Use Global Scale"; childValueChanged enables or disables both when
    // that switch changes.
    scaleList.setEnabled (false);
    scale.setEnabled (false);
    addChild (&scaleList);
    addChild (&scale);

    orreryPhysics.initialise ("Orrery Physics CC Assignment", &SystemDescriptors::orreryPhysicsMidiProtocol(), intValue (1), 1);
    if (productHasOrreryPhysics())
        addChild (&orreryPhysics);

    addChild (debugSettings.get());
    addChild (version.get());

    // Hidden: clients never see it; the product reads it at start to select the performance again.
    lastSelectedPerformance.initialise (
        "Last Selected Performance",
        DatabaseSelectorParameterDescriptor::getDatabaseSelector (ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PERFORMANCE),
        Value::makeInt64 (0), 1);

    // Needs the convert position, transposition, octave shift and scale switch initialised above.
    // With the defaults it publishes a key offset of 0.
    publishScaleSettings();

    // The preferences join the tree after they are built.
    usingExtClock.start (timers, false, &root);

    // Only creates the timer; it starts when "Update Network IP Address" is switched on.
    networkAddressTimer = makeFunctionCallTimer (timers, [] { InstrumentPlatform::refreshNetworkAddress(); });
    serverNameTimer = makeFunctionCallTimer (timers, [this]
    {
        // The timer stops itself first, so one start leads to one announcement. This runs inside
        // the timer's own tick, hence false here where the destructor passes true.
        timers.stopTimer (*serverNameTimer, false);
        // applyServerName takes no lock of its own, so the timer thread takes the object-tree lock
        // for it.
        RecursiveSharedMutex::ScopedWriteLock lock (root.getObjectTreeLock());
        applyServerName();
    });
}

// The timers and the meter go first because their callbacks reach into this object and its root.
// The children are then detached while still alive, since they are members that are destroyed
// after this body ends.
SystemPreferences::~SystemPreferences()
{
    timers.stopTimer (*serverNameTimer, true);
    timers.stopTimer (*networkAddressTimer, true);
    usingExtClock.stopTimerAndWait();
    removeChildrenInternal (0, getNumChildren(), false);
    if (auto* product = ProductBase::getInstance())
        product->setAftertouchSource (1);
}

ProductContext* SystemPreferences::getProduct() const
{
    return &root;
}

// Polled every 250 ms by the "Using Ext Clock" meter. A root that is not a Context has no sync
// indicators and reads as 0.
std::int32_t SystemPreferences::readExternalClockIndicator() const
{
    auto* context = dynamic_cast<Context*> (&root);
    return context != nullptr ? context->getMidiSyncIndicators().usingExternalClock.load() : 0;
}

// Tells whether an optional setting was added for this product. Reading, writing, defaults and the
// key offset all depend on it for the convert position.
bool SystemPreferences::isAttached (const ServerObject& child) const
{
    return child.getParent() == this;
}

void SystemPreferences::setDirect (ServerObject& child, std::int32_t value)
{
    child.setValue (intValue (value), ChangeType::direct);
}

// Combines the transposition settings into one offset in semitones for the voices. With octave
// shift -1 and transpose 5 the offset is 12 * -1 + 5 = -7. When the convert position is attached
// and not 1, the offset is 0 whatever the two settings hold. Call it after a change to any of the
// five values it reads.
void SystemPreferences::publishScaleSettings() noexcept
{
    // "Post-MIDI", or a product without the setting: the keys arrive transposed by the system.
    const bool keysTransposed = ! isAttached (convertPosition) || convertPosition.getStoredValue() == 1;
    const auto keyOffset = keysTransposed ? 12 * octaveShift.getStoredValue() + transpose.getStoredValue() : 0;
    scaleSettings.publish (useGlobalScale.getStoredInt() != 0, keyOffset, patchProgPerfTranspose.getStoredValue() == 1);
}

//==============================================================================
void SystemPreferences::writeToMessage (Message& message)
{
    // The message should arrive empty: the scales are appended to its repeated field, so entries
    // already there would stay in front of them. Optional settings that are not attached leave
    // their fields unset.
    debugSettings->writeToMessage (*message.mutable_debug_settings());
    midiClockSource.writeToIntParameterMessage (*message.mutable_midi_clock_source());
    hvtHoldTime.writeToFloatParameterMessage (*message.mutable_hvt_hold_time_seconds());
    message.set_server_name (serverName.getStoredValue());
    message.set_adhoc_ssid (adhocSsid.getStoredValue());
    masterTune.writeToFloatParameterMessage (*message.mutable_master_tune_cents());
    globalChannel.writeToIntParameterMessage (*message.mutable_global_midi_channel());
    localControl.writeToBoolParameterMessage (*message.mutable_local_control());
    autoPowerOff.writeToIntParameterMessage (*message.mutable_auto_power_off_minutes());
    networkIpNode.writeToIntParameterMessage (*message.mutable_network_node());
    // The USB mode is kept by the platform and not in the message, so saving the preferences
    // applies it there; readFromMessage fetches it back the same way.
    InstrumentPlatform::setUsbGadgetMode (usbGadgetMode.getStoredValue());

    // A null UUID leaves the field unset, which readFromMessage takes as nothing to restore.
    if (const auto selected = getSelectedPerformanceUuid(); ! selected.isNull())
    {
        const auto& bytes = selected.getBytes();
        message.mutable_last_selected_performance_uuid()->set_value (std::string (reinterpret_cast<const char*> (bytes.data()), bytes.size()));
    }

    useGlobalScale.writeToBoolParameterMessage (*message.mutable_use_scale_selector());
    scale.writeToIntParameterMessage (*message.mutable_scale_selection());
    for (std::int32_t i = 0; i < scaleList.getNumChildren(); ++i)
        scaleList.getEntry (i)->writeToMessage (*message.add_scale_and_key());
    transpose.writeToIntParameterMessage (*message.mutable_transpose_semitones());
    octaveShift.writeToIntParameterMessage (*message.mutable_octave_shift());
    if (isAttached (convertPosition))
        convertPosition.writeToIntParameterMessage (*message.mutable_midi_convert_position());
    patchProgPerfTranspose.writeToIntParameterMessage (*message.mutable_patch_prog_perf_scale_transpose());
    velocityCurve.writeToIntParameterMessage (*message.mutable_velocity_curve_index());
    aftertouchCurve.writeToIntParameterMessage (*message.mutable_aftertouch_curve());
    aftertouchSource.writeToIntParameterMessage (*message.mutable_aftertouch_source());
    if (isAttached (orreryPhysics))
        orreryPhysics.writeToIntParameterMessage (*message.mutable_orrery_physics_midi_protocol());
}

// Absent fields follow two rules. Those guarded by a has_ test keep their child's present value;
// the unguarded ones are read regardless and fall back to the message's defaults, so a missing
// server name becomes an empty text. A new field needs a deliberate choice between the two.
void SystemPreferences::readFromMessage (const Message& message)
{
    // Fields of the empty instance count as absent, whatever the accessor answers.
    const bool real = &message != &Message::default_instance();
    // Holds back the change listener while values are applied; otherwise reading the file would
    // ask for it to be saved again.
    loading.store (true);

    debugSettings->readFromMessage (real && message.has_debug_settings() ? message.debug_settings()
                                                                         : ZubiProtocolMessage::DebugSettings::default_instance());

    if (real && message.has_midi_clock_source())
        midiClockSource.readFromIntParameterMessage (message.midi_clock_source());
    if (real && message.has_hvt_hold_time_seconds())
        hvtHoldTime.readFromFloatParameterMessage (message.hvt_hold_time_seconds());

    serverName.setValue (Value::makeText (message.server_name()), ChangeType::direct);
    adhocSsid.setValue (Value::makeText (message.adhoc_ssid()), ChangeType::direct);
    masterTune.readFromFloatParameterMessage (message.master_tune_cents());
    globalChannel.readFromIntParameterMessage (message.global_midi_channel());

    if (real && message.has_local_control())
        localControl.readFromBoolParameterMessage (message.local_control());
    if (real && message.has_auto_power_off_minutes())
        autoPowerOff.readFromIntParameterMessage (message.auto_power_off_minutes());
    if (real && message.has_last_selected_performance_uuid())
    {
        const auto& bytes = message.last_selected_performance_uuid().value();
        // The stored UUID finds the performance under its row id in this library (0: none).
        const auto rowId = lastSelectedPerformance.getParameterDescriptor()->convertValueFromStorage (
            Value::makeUuid (Uuid::fromBytes (bytes.data(), bytes.size())));
        // Taken after the UUID has been converted to a row id, so the lookup does not run under
        // the mutex. It guards the value against getLastSelectedPerformance on another thread.
        const std::lock_guard<std::mutex> lock (memberMutex);
        lastSelectedPerformance.storeValue (rowId);
    }

    useGlobalScale.readFromBoolParameterMessage (message.use_scale_selector());
    // The list takes exactly the message's length before its entries are read, so surplus scales
    // from earlier disappear and getEntry has an entry for every index.
    scaleList.setNumChildren (message.scale_and_key_size());
    for (std::int32_t i = 0; i < message.scale_and_key_size(); ++i)
        scaleList.getEntry (i)->readFromMessage (message.scale_and_key (i));

    // This is an index into the scale list, so it is read after the list has its entries.
    scale.readFromIntParameterMessage (message.scale_selection());
    transpose.readFromIntParameterMessage (message.transpose_semitones());
    octaveShift.readFromIntParameterMessage (message.octave_shift());
    networkIpNode.readFromIntParameterMessage (message.network_node());

    // Not part of the message: the platform is asked for the mode it holds.
    setDirect (usbGadgetMode, InstrumentPlatform::getUsbGadgetMode());

    if (real && message.has_midi_convert_position() && isAttached (convertPosition))
        convertPosition.readFromIntParameterMessage (message.midi_convert_position());
    if (real && message.has_patch_prog_perf_scale_transpose())
        patchProgPerfTranspose.readFromIntParameterMessage (message.patch_prog_perf_scale_transpose());
    if (real && message.has_velocity_curve_index())
        velocityCurve.readFromIntParameterMessage (message.velocity_curve_index());
    if (real && message.has_aftertouch_curve())
        aftertouchCurve.readFromIntParameterMessage (message.aftertouch_curve());
    if (real && message.has_aftertouch_source())
        aftertouchSource.readFromIntParameterMessage (message.aftertouch_source());
    if (real && message.has_orrery_physics_midi_protocol() && isAttached (orreryPhysics))
        orreryPhysics.readFromIntParameterMessage (message.orrery_physics_midi_protocol());

    // The flag must be cleared before the name is derived, as updateServerNameFromNode returns at
    // once while loading. This call also makes up for the derivation that was skipped when the
    // network node was read.
    loading.store (false);
    updateServerNameFromNode();
}

// Repeats the constructor's initial values by hand, so a changed default must be changed in both
// places. "Update Network IP Address" is left as it is, so a running address refresh goes on.
bool SystemPreferences::loadDefaultSettings()
{
    loading.store (true);
    setDirect (networkIpNode, 1);
    setDirect (masterTune, 0);
    setDirect (globalChannel, 0);
    setDirect (localControl, 1);
    setDirect (midiClockSource, 3);
    setDirect (hvtHoldTime, 10);
    setDirect (usingExtClock, 0);
    setDirect (autoPowerOff, 1);
    setDirect (autoLcdDarkState, 0);
    setDirect (usbGadgetMode, 1);
    setDirect (velocityCurve, 3);
    setDirect (aftertouchCurve, 2);
    setDirect (aftertouchSource, 3);
    if (isAttached (convertPosition))
        setDirect (convertPosition, 0);
    setDirect (transpose, 0);
    setDirect (octaveShift, 0);
    setDirect (patchProgPerfTranspose, 0);
    setDirect (useGlobalScale, 0);
    setDirect (scale, 0);
    if (isAttached (orreryPhysics))
        setDirect (orreryPhysics, 1);
    loading.store (false);
    updateServerNameFromNode();
    return true;
}

//==============================================================================
bool SystemPreferences::audioThreadsRun() const
{
    // Guards every callAndWait in this class: the caller blocks until the engine has run the
    // function, which needs the audio threads to be running.
    return engine != nullptr && engine->isRunning();
}

// Makes the transition manager reset its performances' note tracking on the engine, so keys
// pressed before a transposition change are not matched against the new one. Capturing the plain
// pointer works because the caller waits for the call to finish.
void SystemPreferences::resetNoteTrackingOnEngine()
{
    if (audioThreadsRun())
        if (auto* transitions = engine->getHvtManager())
            root.getSynchronousCallQueue().callAndWait ([transitions] { transitions->resetPerformancesSubRate(); });
}

void SystemPreferences::stopNotesAndResetControllersOnEngine()
{
    if (audioThreadsRun())
        if (auto* transitions = engine->getHvtManager())
            root.getSynchronousCallQueue().callAndWait ([transitions] {
                // A slot that is empty or holds something other than a performance fails the cast
                // and is passed over.
                for (std::int32_t slot = 0; slot < HvtManager::numSlots; ++slot)
                    if (auto* performance = dynamic_cast<Performance*> (transitions->getSlot (slot)))
                        performance->getMidiInput().stopNotes (false, false);
                // A pedal or a volume the keys left behind would otherwise hold or mute the sounds.
                transitions->resetPerformancesControllers();
            });
}

// Runs in three stages: publish the scale settings, carry out the effect of the one child that
// changed, then notify the listener unless loading. Children without a branch, such as the
// velocity curve, go straight to the last stage.
void SystemPreferences::childValueChanged (Object* child, std::int32_t)
{
    const auto value = child->getValue().toInt();

    // Published before the branches below, so that the new key offset is already in place when the
    // note tracking is reset.
    if (child == &useGlobalScale || child == &convertPosition || child == &transpose || child == &octaveShift || child == &patchProgPerfTranspose)
        publishScaleSettings();

    if (child == &serverName)
        timers.startTimer (*serverNameTimer, serverNameDelayMs);
    else if (child == &useGlobalScale)
    {
        scaleList.setEnabled (value != 0);
        scale.setEnabled (value != 0);
    }
    else if (child == &localControl)
    {
        // The keys no longer reach the sounds, so the notes they started would never end.
        if (value == 0)
            stopNotesAndResetControllersOnEngine();
    }
    else if (child == &convertPosition)
        resetNoteTrackingOnEngine();
    else if (child == &transpose || child == &octaveShift)
    {
        // The same condition as in publishScaleSettings: otherwise the key offset stays 0 and a
        // new transposition does not affect the tracked notes.
        if (! isAttached (convertPosition) || convertPosition.getStoredValue() == 1)
            resetNoteTrackingOnEngine();
    }
    else if (child == &midiClockSource)
    {
        // The root's sync manager goes before the engine at teardown; while the engine starts,
        // it takes the setting itself.
        if (auto* context = dynamic_cast<Context*> (&root); context != nullptr && context->isReady())
            context->getMidiSyncManager().setClockSource (static_cast<MidiClockSource> (value));
    }
    else if (child == &aftertouchSource)
    {
        if (auto* product = ProductBase::getInstance())
            product->setAftertouchSource (value);
    }
    else if (child == &masterTune)
    {
        if (auto* product = ProductBase::getInstance())
            product->setMasterTuneCents (masterTune.getStoredValue());
    }
    else if (child == &networkIpNode)
        updateServerNameFromNode();
    else if (child == &updateNetworkIpAddress)
    {
        // Switching on refreshes the address every 1000 ms until the switch goes off or the object
        // is destroyed.
        if (value != 0)
            timers.startTimer (*networkAddressTimer, networkAddressPeriodMs);
        else
            timers.stopTimer (*networkAddressTimer, true);
    }
    else if (child == &usingExtClock)
    {
        // Leaves before the listener, so an indicator change while the engine stops asks for no
        // save.
        if (engine != nullptr && engine->isStopping())
            return;
    }
    else if (child == &orreryPhysics)
    {
        // Input half sent in the old layout must not be read in the new one.
        if (audioThreadsRun())
            if (auto* transitions = engine->getHvtManager())
                root.getSynchronousCallQueue().callAndWait ([transitions] {
                    for (std::int32_t slot = 0; slot < HvtManager::numSlots; ++slot)
                        if (auto* performance = dynamic_cast<Performance*> (transitions->getSlot (slot)))
                            performance->resetPadMidiInput (slot);
                });
    }

    // Placed after the effects on purpose: loaded and default values must still reach the engine,
    // product and timers, and only the save request is dropped.
    if (loading.load())
        return;

    std::function<void()> listener;
    {
        // The listener is copied under the mutex and called outside it. The mutex is not
        // recursive, so a listener that called setChangeListener or getLastSelectedPerformance
        // would otherwise deadlock.
        const std::lock_guard<std::mutex> lock (memberMutex);
        listener = changeListener;
    }
    if (listener)
        listener();
}

//==============================================================================
float SystemPreferences::getMasterTuneSemitones() const noexcept
{
    // The stored value is in cents: -50 gives -0.5 semitones.
    return static_cast<float> (masterTune.getStoredValue()) * 0.01f;
}

std::int32_t SystemPreferences::getHvtHoldTicks() const noexcept
{
    // Each unit of the setting makes 48000 / 128 = 375 ticks, so the default 10 gives 3750. The
    // added 127 rounds a partial tick up.
    return (hvtHoldTime.getStoredValue() * 48000 + 127) / 128;
}

std::int32_t SystemPreferences::getAutoPowerOffMinutes() const noexcept
{
    // The stored value is a list position, not a time: 1 stands for 240 minutes, and any other
    // position gives 0.
    return autoPowerOff.getStoredValue() == 1 ? 240 : 0;
}

std::string SystemPreferences::getServerName() const
{
    return serverName.getStoredValue();
}

void SystemPreferences::applyServerName()
{
    // An empty name would announce a nameless service: the current announcement stays.
    if (getServerName().empty())
        return;

    // A root whose object server is missing or of another type has nowhere to announce the name,
    // and nothing happens.
    if (auto* server = dynamic_cast<Server*> (root.getObjectServer()))
        server->setServerName (getServerName());
}

// The derived name replaces whatever the user had entered. It is set as an ordinary change of
// "Server Name", so the announcement follows through the delay timer.
void SystemPreferences::updateServerNameFromNode()
{
    auto* product = ProductBase::getInstance();
    if (loading.load() || product == nullptr || ! product->derivesServerName())
        return;

    serverName.setValue (Value::makeText (product->getDefaultServerName (networkIpNode.getStoredValue())), ChangeType::direct);
}

// Expects F0 7F, a device number, 04, a sub-type, two data bytes and the closing byte, which is
// why eight bytes are the minimum. The device number is compared with the stored "Global Channel"
// unless it is 7F, which addresses all devices. The tree lock is taken only once a tuning message
// has been recognised.
void SystemPreferences::handleUniversalSysEx (const std::vector<std::uint8_t>& message)
{
    constexpr std::uint8_t allDevices = 0x7F;
    if (message.size() < 8 || message[0] != 0xF0 || message[1] != 0x7F || message[3] != 0x04)
        return;
    if (message[2] != allDevices && message[2] != globalChannel.getStoredValue())
        return;

    if (message[4] == 0x03)
    {
        // The two data bytes form a 14-bit number, low part first, with 8192 as the centre; the
        // factor is 100 / 8192 cents per step. Data bytes 00 60 give 96 * 128 = 12288, less 8192
        // is 4096, which makes 50 cents. The extremes round to -100 and 100.
        const auto fine = static_cast<float> ((message[6] * 128 + message[5]) - 8192) * 0.01220703125f;
        RecursiveSharedMutex::ScopedWriteLock lock (root.getObjectTreeLock());
        setDirect (masterTune, static_cast<std::int32_t> (std::lround (fine)));
    }
    else if (message[4] == 0x04)
    {
        RecursiveSharedMutex::ScopedWriteLock lock (root.getObjectTreeLock());
        // Coarse tuning uses the high data byte alone, in semitones around 64, so 67 gives 3. It
        // lands in "Transpose" and not in "Master Tune", so it follows the convert position like
        // any other transposition.
        setDirect (transpose, message[6] - 64);
    }
}

// A change already under way may have copied the previous listener and can still call it after
// this returns, so whatever that listener uses must live a little longer.
void SystemPreferences::setChangeListener (std::function<void()> listener)
{
    const std::lock_guard<std::mutex> lock (memberMutex);
    changeListener = std::move (listener);
}

// A root that is not a Context has no performance selection and yields a null UUID, so
// writeToMessage then stores none.
Uuid SystemPreferences::getSelectedPerformanceUuid() const
{
    auto* context = dynamic_cast<Context*> (&root);
    return context != nullptr ? context->getPerformanceSelect().getChosenPerformanceUuid() : Uuid();
}

std::int64_t SystemPreferences::getLastSelectedPerformance() const
{
    // Pairs with the lock in readFromMessage, which may be storing a new row id at the same time.
    const std::lock_guard<std::mutex> lock (memberMutex);
    return lastSelectedPerformance.getStoredValue();
}
} // namespace Corvane
