#pragma once

#include "Engine/SystemPreferences.pb.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Parameter/ObjectIndex.h"
#include "Parameter/ReadOnlyIntParameter.h"
#include "Performance/ScaleAndKeyList.h"
#include "Storage/StorableServerObject.h"
#include "System/DebugSettings.h"
#include "System/SystemMeters.h"
#include "System/SystemScaleSettings.h"
#include "System/TimedMeterValue.h"
#include "System/VersionInformation.h"
#include "Utility/Uuid.h"

#include <atomic>
#include <cstdint>
#include <functional>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace Corvane
{
class Engine;
class ProductContext;
class SharedThreadTimer;
class SharedTimerThreadManager;

/** "System Preferences": the instrument's one global settings object, below the server's root.
    It holds the network identity, the master tuning, MIDI and keyboard-response settings, the
    global transposition and scale, power and USB settings, and the debug settings and version
    information. A change may reach into the engine, the server's published name or the
    preferences file (a deferred save); stored and default values are applied with the loading
    flag set, which suppresses both the save and the server-name derivation. */
class SystemPreferences : public StorableServerObject<ZubiProtocolMessage::SystemPreferences, ServerObject, 0>
{
public:
    /** The preferences of the root (its tree lock, server and call queue) whose engine they act
        on (null: no engine part is touched); the timers run on `timers`. */
    SystemPreferences (ProductContext& root, Engine* engine, SharedTimerThreadManager& timers);

    /** Stops the timers and "Using Ext Clock", then lets the children go. */
    ~SystemPreferences() override;

    /** Writes every stored child into the message. */
    void writeToMessage (ZubiProtocolMessage::SystemPreferences& message) override;
    /** Reads the message; absent fields keep or clear their children as stored data demands. */
    void readFromMessage (const ZubiProtocolMessage::SystemPreferences& message) override;
    /** Applies the defaults (texts, scale list and debug settings keep theirs); answers true. */
    bool loadDefaultSettings() override;
    /** Acts on the engine, server or timers for the child, then asks for a deferred save. */
    void childValueChanged (Object* child, std::int32_t changeType) override;
    /** The root given at construction. */
    ProductContext* getProduct() const override;

    /** "Master Tune" in semitones, for every voice's pitch. */
    float getMasterTuneSemitones() const noexcept;
    /** The ticks (48 kHz / 128) a sound is held after a change: "HVT Hold Time" in half seconds. */
    std::int32_t getHvtHoldTicks() const noexcept;
    /** 240 when "Auto Power Off" is "4 Hours", else 0. */
    std::int32_t getAutoPowerOffMinutes() const noexcept;
    /** "Server Name". */
    std::string getServerName() const;
    /** Hands "Server Name" to the server at once; an empty name changes nothing. */
    virtual void applyServerName();
    /** Master fine and coarse tuning from universal real-time System Exclusive; anything else,
        or a message for another device, is ignored. */
    void handleUniversalSysEx (const std::vector<std::uint8_t>& message);
    /** Sets "Server Name" to the product's name for "Network IP Node", when the product derives
        it and nothing is loading. */
    void updateServerNameFromNode();
    /** Called once after the engine built everything; nothing to do. */
    void startUp() {}

    /** Sets the function called for a deferred save after each change (empty: none). */
    void setChangeListener (std::function<void()> listener);
    /** True while stored or default values are applied. */
    bool isLoading() const noexcept { return loading.load(); }
    /** Marks values as being applied (or not). */
    void setLoading (bool isBeingLoaded) noexcept { loading.store (isBeingLoaded); }

    /** "Last Selected Performance": the row id of the performance whose UUID was read from the
        stored preferences; 0 when none was read or no row of the sound database holds it. */
    std::int64_t getLastSelectedPerformance() const;
    /** The UUID of the performance that "|Current Performance" holds now, or the one whose load
        its "Select" waits for (null: none), which a write stores as the one selected last. */
    Uuid getSelectedPerformanceUuid() const;

    /** The debug settings. */
    DebugSettings& getDebugSettings() noexcept { return *debugSettings; }
    /** What the voices read of the global scale and of the keys' transposition. */
    const SystemScaleSettings& getScaleSettings() const noexcept { return scaleSettings; }

    ParameterBaseWithValue<std::string> serverName;   ///< "Server Name"
    ParameterBaseWithValue<std::string> adhocSsid;    ///< "Ad-hoc SSID"
    BoolParameter updateNetworkIpAddress;             ///< "Update Network IP Address"
    ReadOnlyStringParameter networkIpAddress;         ///< "Network IP Address"
    IntParameter networkIpNode;                       ///< "Network IP Node"
    IntParameter masterTune;                          ///< "Master Tune"
    IntParameter globalChannel;                       ///< "Global Channel"
    BoolParameter localControl;                       ///< "Local Control"
    IntParameter midiClockSource;                     ///< "Midi Clock Source"
    IntParameter hvtHoldTime;                         ///< "HVT Hold Time"
    SystemMeters::ComputedMeter usingExtClock;        ///< "Using Ext Clock", from the MIDI sync manager
    IntParameter autoPowerOff;                        ///< "Auto Power Off"
    ReadOnlyBoolParameter autoLcdDarkState;           ///< "Auto LCD Dark State"
    IntParameter usbGadgetMode;                       ///< "USB Gadget Mode"
    IntParameter velocityCurve;                       ///< "Velocity Curve"
    IntParameter aftertouchCurve;                     ///< "Aftertouch Curve"
    IntParameter aftertouchSource;                    ///< "Aftertouch Source"
    IntParameter convertPosition;                     ///< "Convert Position", when the product has it
    IntParameter transpose;                           ///< "Transpose"
    IntParameter octaveShift;                         ///< "Octave Shift"
    IntParameter patchProgPerfTranspose;              ///< "Patch/Prog/Perf Transpose"
    BoolParameter useGlobalScale;                     ///< "Use Global Scale"
    ScaleAndKeyList scaleList { true };               ///< "Scale List"
    ObjectIndex scale { "Scale", &scaleList };        ///< "Scale"
    IntParameter orreryPhysics;                       ///< "Orrery Physics CC Assignment", when the product has it
    SystemScaleSettings scaleSettings { scaleList, scale }; ///< published for the voices

    /** Every performance that the sound-transition manager keeps sounding stops all its notes
        and resets its controllers, on the engine; waits until the engine ran it. Nothing while
        the audio threads stop. */
    void stopNotesAndResetControllersOnEngine();

private:
    bool isAttached (const ServerObject& child) const;
    std::int32_t readExternalClockIndicator() const;
    bool audioThreadsRun() const;
    void resetNoteTrackingOnEngine();
    void setDirect (ServerObject& child, std::int32_t value);
    void publishScaleSettings() noexcept;

    ProductContext& root;
    Engine* engine;
    SharedTimerThreadManager& timers;
    std::atomic<bool> loading { false };
    std::unique_ptr<DebugSettings> debugSettings;
    std::unique_ptr<VersionInformation> version;
    std::unique_ptr<SharedThreadTimer> networkAddressTimer;
    std::unique_ptr<SharedThreadTimer> serverNameTimer;
    mutable std::mutex memberMutex;
    std::function<void()> changeListener;
    ParameterBaseWithValue<std::int64_t> lastSelectedPerformance;
};
} // namespace Corvane
