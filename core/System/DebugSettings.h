#pragma once

#include "Engine/DebugSettings.pb.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Storage/StorableServerObject.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <vector>

namespace Corvane
{
class Engine;
class ProductContext;
class SoftwareMidiThru;
class TestSignalGenerator;

/** "Debug Settings": service and tuning switches for the keyboard scanner, voice allocation, the
    audio threads and MIDI, below the system preferences. Only "Keyboard Type", "Enable Progress"
    and "Always Load Original Program" are stored; the others start from their defaults. Most
    switches act at once on a part of the engine. */
class DebugSettings : public StorableServerObject<ZubiProtocolMessage::DebugSettings, ServerObject, 0>
{
public:
    /** The settings of the root whose engine they act on (null: no engine part is touched), with
        the engine's test signal generator as their last child when there is one. */
    DebugSettings (ProductContext& root, Engine* engine, TestSignalGenerator* testSignalGenerator);

    /** Detaches the children before they go. */
    ~DebugSettings() override;

    /** Writes the three stored values. */
    void writeToMessage (ZubiProtocolMessage::DebugSettings& message) override;
    /** Reads the three stored values; an absent field reads as 0. */
    void readFromMessage (const ZubiProtocolMessage::DebugSettings& message) override;
    /** Acts on the engine part that the child sets. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** Copies the three stealing switches into the voice pool and the cost ledger; called once at
        engine start. */
    void applyVoiceStealingSwitches();

    /** The forced in-track MIDI channel that performances route their tracks' MIDI to (-1: none). */
    static std::int32_t getForcedInTrackMidiChannel() noexcept { return forcedInTrackMidiChannel.load(); }
    /** Whether piano-type parameters may be edited. */
    static bool isPianoTypeEditEnabled() noexcept { return pianoTypeEditEnabled.load(); }

    IntParameter keyboardType;                 ///< "Keyboard Type"
    IntParameter keyContactIntervalBias;       ///< "Key Contact Interval Bias"
    IntParameter keyContactIntervalOffset;     ///< "Key Contact Interval Offset"
    IntParameter lastOnVelocity;               ///< "Last On Velocity"
    IntParameter lastOnInterval;               ///< "Last On Interval"
    IntParameter lastOffVelocity;              ///< "Last Off Velocity"
    IntParameter lastOffInterval;              ///< "Last Off Interval"
    BoolParameter enableProgress;              ///< "Enable Progress"
    IntParameter maxVoicesToStart;             ///< "Max Number of Voices to Start"
    BoolParameter predictiveStealing;          ///< "Enable Predictive Voice Stealing"
    BoolParameter reactiveStealing;            ///< "Enable Reactive Stealing"
    BoolParameter fixedCostStealing;           ///< "Enable Fixed Cost Stealing"
    IntParameter synthesisLimit;               ///< "Synthesis Predictive CPU% Limit"
    IntParameter fixedSynthesisLimit;          ///< "Fixed Synthesis Predictive CPU% Limit"
    IntParameter reactiveLimit;                ///< "Reactive CPU% Limit"
    IntParameter forceInTrackMidiChannel;      ///< "Force In-Track MIDI Channel"
    BoolParameter pianoTypeEdit;               ///< "Enable Piano Type Edit"
    BoolParameter panic;                       ///< "Panic"
    std::vector<std::unique_ptr<SoftwareMidiThru>> midiThrus; ///< "MIDI Thru 1", "MIDI Thru 2"
    BoolParameter externalMidiInput;           ///< "Enable External MIDI Input"
    BoolParameter externalMidiOutput;          ///< "Enable External MIDI Output"
    BoolParameter alwaysLoadOriginalProgram;   ///< "Always Load Original Program"
    BoolParameter voiceLoadBalancing;          ///< "Voice Load Balancing"
    BoolParameter balancedVoiceVectors;        ///< "Balanced Voice Vector Allocation"
    IntParameter forceSynthesisThread;         ///< "Force Synthesis Thread"

private:
    ProductContext& root;
    Engine* engine;

    static std::atomic<std::int32_t> forcedInTrackMidiChannel;
    static std::atomic<bool> pianoTypeEditEnabled;
};
} // namespace Corvane
