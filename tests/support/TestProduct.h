#pragma once

// The product of the tests that build instrument-side roots. Header-only, because only the suites
// that link the model may include it.

#include "MIDI/MidiMessage.h"
#include "Mixer/MainOutputBase.h"
#include "Object/ServerObject.h"
#include "Performance/MidiHook.h"
#include "Performance/ProductBase.h"

#include <algorithm>
#include <atomic>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

namespace CorvaneTest
{
/** A MIDI hook that notes which operation each offered message reached, and consumes the
    messages of the operations named in `consumed`. */
class RecordingMidiHook : public Corvane::MidiHook
{
public:
    /** The hook's operations. */
    enum Operation { noteOnOp, noteOffOp, pitchBendOp, controlChangeOp, channelPressureOp, polyPressureOp };

    /** One offered message. */
    struct Offer
    {
        Operation operation;
        std::uint8_t status;
        bool operator== (const Offer&) const = default;
    };

    /** Counts itself into `alive` (when given) while it exists. */
    explicit RecordingMidiHook (std::atomic<int>* aliveCount = nullptr) : alive (aliveCount)
    {
        if (alive != nullptr)
            ++*alive;
    }
    ~RecordingMidiHook() override
    {
        if (alive != nullptr)
            --*alive;
    }

    bool noteOn (const Corvane::MidiMessageContext&, const Corvane::MidiMessage& m, Corvane::Performance&) override { return offer (noteOnOp, m); }
    bool noteOff (const Corvane::MidiMessageContext&, const Corvane::MidiMessage& m, Corvane::Performance&) override { return offer (noteOffOp, m); }
    bool pitchBend (const Corvane::MidiMessageContext&, const Corvane::MidiMessage& m, Corvane::Performance&) override { return offer (pitchBendOp, m); }
    bool controlChange (const Corvane::MidiMessageContext&, const Corvane::MidiMessage& m, Corvane::Performance&) override
    {
        return offer (controlChangeOp, m);
    }
    bool channelPressure (const Corvane::MidiMessageContext&, const Corvane::MidiMessage& m, Corvane::Performance&) override
    {
        return offer (channelPressureOp, m);
    }
    bool polyPressure (const Corvane::MidiMessageContext&, const Corvane::MidiMessage& m, Corvane::Performance&) override
    {
        return offer (polyPressureOp, m);
    }

    /** Notes the program number. */
    void programChange (const Corvane::MidiMessage& m) override
    {
        std::lock_guard lock (mutex);
        programs.push_back (m.getByte (1));
    }
    /** Counts the message; takes it when `takesSystemExclusive` is set. */
    bool systemExclusive (const Corvane::MidiMessage&) override
    {
        ++systemExclusiveSeen;
        return takesSystemExclusive.load();
    }

    /** The program numbers of the program changes heard so far. */
    std::vector<int> getProgramChanges()
    {
        std::lock_guard lock (mutex);
        return programs;
    }

    /** Whether System Exclusive messages are taken (and so not handled further). */
    std::atomic<bool> takesSystemExclusive { false };
    /** The System Exclusive messages offered so far. */
    std::atomic<int> systemExclusiveSeen { 0 };

    /** What was offered so far (the engine thread adds, the test reads). */
    std::vector<Offer> getOffers()
    {
        std::lock_guard lock (mutex);
        return offers;
    }

    /** The operations whose messages are consumed. */
    std::vector<Operation> consumed;

private:
    bool offer (Operation operation, const Corvane::MidiMessage& message)
    {
        std::lock_guard lock (mutex);
        offers.push_back ({ operation, message.getByte (0) });
        return std::find (consumed.begin(), consumed.end(), operation) != consumed.end();
    }

    std::atomic<int>* alive;
    std::mutex mutex;
    std::vector<Offer> offers;
    std::vector<int> programs;
};

/** A product with the base's defaults and plain answers for what the base leaves open. */
class TestProduct : public Corvane::ProductBase
{
public:
    void initialiseSingletons() override {}
    void engineStarted (Corvane::Context&) override {}
    void engineStopping (Corvane::Context&) override {}
    std::string getProductName() override { return "Test Product"; }
    std::string getSystemArchitecture() override { return "test"; }
    std::unique_ptr<Corvane::ServerObject> createProductSettings (Corvane::Context&) override
    {
        return std::make_unique<Corvane::ServerObject> ("Test Settings");
    }
    std::unique_ptr<Corvane::MainOutputBase> createMainOutput (Corvane::ProductContext&) override { return nullptr; }
    /** A `RecordingMidiHook` (kept in `midiHook`) when `givesMidiHook` is set, else none. */
    std::unique_ptr<Corvane::MidiHook> createMidiHook (Corvane::Context&) override
    {
        if (! givesMidiHook)
            return nullptr;
        auto hook = std::make_unique<RecordingMidiHook> (&midiHooksAlive);
        midiHook = hook.get();
        return hook;
    }
    bool answerIdentityRequest (Corvane::Context& context, std::vector<std::uint8_t>& reply) override
    {
        makeIdentityReply (reply, context);
        return true;
    }
    bool answerDiscovery (Corvane::Context& context, std::vector<std::uint8_t>& reply, std::uint32_t requesterMuid) override
    {
        makeDiscoveryReply (reply, context, requesterMuid);
        return true;
    }
    bool getPropertyData (const Corvane::Midi::MidiCi::HeaderProperties& header, Corvane::Context& context,
                          PropertyReplies& replies, std::uint32_t requesterMuid) override
    {
        return answerFromResourceTable (header, context, replies, requesterMuid);
    }
    std::uint16_t getFamilyId() override { return familyId; }
    std::uint16_t getModelId() override { return 2; }
    /** Notes the resource of each ended subscription of the product's. */
    void subscriptionEnded (Corvane::Context&, const std::string& resource) override
    {
        std::lock_guard lock (endedMutex);
        endedSubscriptions.push_back (resource);
    }
    /** The resources of the ended subscriptions so far. */
    std::vector<std::string> getEndedSubscriptions()
    {
        std::lock_guard lock (endedMutex);
        return endedSubscriptions;
    }
    void getCalibrationData (std::string& bytes) override { bytes = calibration; }
    void setCalibrationData (const std::string& bytes) override { calibration = bytes; }

    std::string calibration;
    std::uint16_t familyId = 1;
    bool givesMidiHook = false;
    RecordingMidiHook* midiHook = nullptr; ///< the last one made; the engine owns it
    std::atomic<int> midiHooksAlive { 0 };

private:
    std::mutex endedMutex;
    std::vector<std::string> endedSubscriptions;
};
} // namespace CorvaneTest
