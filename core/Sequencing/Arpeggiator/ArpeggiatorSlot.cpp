/*
 * Sits between a channel's owner and the arpeggiator engine. Incoming messages first update a
 * private channel state, then notes and pedals are handled here, and the return value tells the
 * owner whether to pass the message on. Separately, each process() call copies the modulated
 * parameters into the engine's pending settings and gathers tempo as fractional engine ticks until
 * the engine's wait has passed. Notes the engine makes come back through noteOn() and noteOff()
 * and leave through send(). The pedal flags, the deferred note-offs and the tick accumulator are
 * shared between these paths, so activate() sets them up before the engine starts.
 */
#include "Sequencing/Arpeggiator/ArpeggiatorSlot.h"

#include "Bank/ArpeggiatorResolution.h"
#include "Catalogue/ArpeggiatorDescriptors.h"
#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "MIDI/MidiMessage.h"
#include "MIDI/MidiSyncManager.h"
#include "Object/ProductContext.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/PercentParameterDescriptor.h"
#include "Parameter/Descriptors/ScaledValueParameterDescriptor.h"
#include "Performance/ChannelValuesPrototype.h"
#include "Performance/Performance.h"
#include "Sequencing/Arpeggiator/ArpEventPool.h"
#include "Sequencing/Arpeggiator/ArpeggiatorTarget.h"
#include "System/Context.h"

#include <algorithm>
#include <cmath>

namespace Corvane
{
namespace zpm = ZubiProtocolMessage;

namespace
{
constexpr std::int32_t ticksPerQuarterNote = 480;
// MIDI clock runs at 24 per quarter note, so 480 / 24 = 20; this must change together with the
// grid above.
constexpr std::int32_t ticksPerMidiClock = 20;
constexpr std::size_t reservedNoteOffs = 128;

// Clamps before narrowing, so a value that modulation pushes out of range saturates instead of
// wrapping: -5 becomes 0, not 251.
std::uint8_t asByte (std::int32_t value) { return static_cast<std::uint8_t> (std::clamp (value, 0, 255)); }
} // namespace

// The slot is still under construction when this runs, so its reference is stored but must not be
// used here.
ArpeggiatorSlot::ArpeggiatorSlotChannelValues::ArpeggiatorSlotChannelValues (ArpeggiatorSlot& owner, ProductContext* context)
    : ChannelValues (context, 0), slot (owner)
{
}

// Looked up from the slot on each call rather than cached, so the answer follows the slot's
// current place in the object tree.
Performance* ArpeggiatorSlot::ArpeggiatorSlotChannelValues::getPerformance() const { return Performance::findParentPerformance (&slot); }

//==============================================================================
ArpeggiatorSlot::ArpeggiatorSlot (ArpeggiatorTarget* arpeggiatorTarget, bool ownerActive)
    : StorableServerObject ("Arpeggiator"),
      target (arpeggiatorTarget),
      channelValues (*this, nullptr),
      engine (ArpEventPool::getProductPool())
{
    addParameter (enable, "Enable", &GenericDescriptors::boolNonModulatable(), Value::makeInt (0), 1);
    addParameter (sort, "Sort", &GenericDescriptors::boolModulatable(), Value::makeInt (1), 1);
    addParameter (latch, "Latch", &GenericDescriptors::boolModulatable(), Value::makeInt (0), 1);
    addParameter (syncNotes, "Sync Notes", &GenericDescriptors::boolModulatable(), Value::makeInt (1), 1);
    addParameter (keyboard, "Keyboard", &GenericDescriptors::boolModulatable(), Value::makeInt (0), 1);
    addParameter (gate, "Gate", &GenericDescriptors::percentUnsignedModulatable(), Value::makeInt (80), 1);
    addParameter (velocity, "Velocity", &ArpeggiatorDescriptors::arpVelocity(), Value::makeInt (127), 1);
    addParameter (useKeyVelocity, "Use Key Velocity", &GenericDescriptors::boolNonModulatable(), Value::makeInt (1), 1);
    addParameter (swing, "Swing", &GenericDescriptors::percentSignedModulatable(), Value::makeInt (0), 1);
    addParameter (octave, "Octave", &ArpeggiatorDescriptors::arpOctave(), Value::makeInt (0), 1);
    addParameter (resolution, "Resolution", &ArpeggiatorDescriptors::arpResolution(), Value::makeInt (3), 1);
    addParameter (stepLengthModulation, "Step Length Modulation", &ArpeggiatorDescriptors::arpStepMod(), Value::makeInt (0), 1);
    addParameter (mode, "Mode", &ArpeggiatorDescriptors::arpMode(), Value::makeInt (0), 1);
    addChild (&scanZone);

    // The engine gets its grid and owner before activate() can start it; activate() also reads
    // "Enable", so the parameters must be registered by then.
    engine.setTicksPerQuarterNote (ticksPerQuarterNote);
    engine.setOwner (this);
    useKeyVelocity.setEnabled (false);
    stepLengthModulation.setEnabled (false);
    // Room for 128 waiting note-offs up front, so push_back() in the message path does not
    // allocate until more than that have gathered.
    deferredNoteOffs.reserve (reservedNoteOffs);

    // Calls into the target for its filter flags and channel values, so a target given with
    // ownerActive set must already be able to answer them.
    if (ownerActive)
        activate();
}

ArpeggiatorSlot::~ArpeggiatorSlot()
{
    // The engine is a member and is destroyed after this body, later than the parameters declared
    // below it. Detaching it first keeps it from calling back into a slot that is being torn down.
    engine.setOwner (nullptr);
}

//==============================================================================
std::int32_t ArpeggiatorSlot::modulatedResolution (std::int32_t r, std::int32_t m) noexcept
{
    if (m <= 0)
        return r;
    // Takes m/64 off the index, then restores the parity of r, so modulation moves between indices
    // of the same kind, odd or even. With m = 32, r = 6 gives 6 - 3 = 3 and then 2, while r = 7
    // gives 7 - 3 = 4 and then 5.
    auto shortened = r - ((r * m) >> 6);
    shortened = (r & 1) != 0 ? (shortened | 1) : (shortened & ~1);
    return std::min (shortened, 7);
}

double ArpeggiatorSlot::engineTicksPerSubRateTick (std::int64_t clockIncrement) noexcept
{
    // Dividing by 2^32 turns the 32.32 fixed-point increment into MIDI clocks. The fallback
    // increment 274877907 is 0.064 clocks, so it yields 0.064 * 20 = 1.28 engine ticks.
    return static_cast<double> (clockIncrement) * ticksPerMidiClock / 4294967296.0;
}

std::int32_t ArpeggiatorSlot::getPerformanceSlot() const
{
    const auto* performance = channelValues.getPerformance();
    // Without a performance, or with a negative engine slot, slot 0 is used, so callers always get
    // an index of at least 0.
    return performance != nullptr ? std::max (performance->getEngineSlot(), 0) : 0;
}

std::int64_t ArpeggiatorSlot::getClockIncrement()
{
    // Only a product that is a Context has a sync manager; with another product, or none, the
    // fallback tempo keeps the arpeggiator moving.
    if (auto* root = dynamic_cast<Context*> (getProduct()))
        return root->getMidiSyncManager().getSlotPosition (getPerformanceSlot()).delta;
    return fallbackClockIncrement;
}

std::int32_t ArpeggiatorSlot::getSubRateTick() const
{
    const auto* product = getProduct();
    return product != nullptr ? product->getSubRatePeriod() : 0;
}

bool ArpeggiatorSlot::findSyncPhase (std::int32_t performanceSlot, std::int32_t periodClocks, double& clocksToBoundary) const
{
    // The tempo-locked sequences that sound in a performance slot are its running wave sequences.
    if (auto* root = dynamic_cast<const Context*> (getProduct()))
        return root->getWaveSequencerStatePool().getDistanceToNextBeatMultiple (periodClocks, performanceSlot, clocksToBoundary, false);
    // Without a system root clocksToBoundary is left as the caller set it, so it may be read only
    // after a true result.
    return false;
}

// Runs on every processed tick, because controllers can move the modulated values without any
// parameter being edited. Octaves and mode are not written here; childValueChanged() delivers
// those.
void ArpeggiatorSlot::writeSettings()
{
    // The slot's own channel state is the modulation data: its controllers move the settings.
    const auto lane0 = [this] (const ModulatableIntParameterBase& parameter) { return parameter.getModulatedIntValues (channelValues)[0]; };

    auto& s = engine.getPendingSettings();
    s.sort = asByte (lane0 (sort));
    s.latch = asByte (lane0 (latch));
    // The engine's flag has the opposite sense: "Sync Notes" off means free running.
    s.freeRunning = lane0 (syncNotes) == 0 ? 1 : 0;
    s.keyboard = asByte (lane0 (keyboard));
    s.gate = asByte (lane0 (gate));
    s.swing = static_cast<std::int8_t> (std::clamp (lane0 (swing), -100, 100));
    s.keyTop = asByte (lane0 (scanZone.getKeyTop()));
    s.keyBottom = asByte (lane0 (scanZone.getKeyBottom()));
    s.velocityTop = asByte (lane0 (scanZone.getVelocityTop()));
    s.velocityBottom = asByte (lane0 (scanZone.getVelocityBottom()));
    // 128 lies just above the MIDI velocity range and so can mark "use the key's own velocity" in
    // the same field as a fixed velocity.
    s.velocity = useKeyVelocity.getStoredInt() != 0 ? 128 : asByte (lane0 (velocity));
    // The base index is clamped to 0..7 before the step length modulation is applied to it.
    s.resolutionIndex = modulatedResolution (std::clamp (lane0 (resolution), 0, 7), lane0 (stepLengthModulation));
    s.changed = 1;
}

void ArpeggiatorSlot::process()
{
    // A disabled slot whose engine still runs must go on, since the stop() below is what ends its
    // sounding notes; only after that does the early return apply.
    const bool enabled = enable.getStoredInt() != 0;
    if (! enabled && ! engine.isRunning())
        return;

    channelValues.updateSmoothedValues();
    if (active != 0)
    {
        // Called on every tick, which relies on start() acting only on a stopped engine and stop()
        // only on a running one.
        if (enabled)
            engine.start();
        else
            engine.stop();
    }
    writeSettings();

    accumulator += engineTicksPerSubRateTick (getClockIncrement());
    // The comparison is strict, so with wait at 0 the engine advances as soon as any time has
    // gathered.
    if (static_cast<double> (wait) < accumulator)
    {
        double whole = 0.0;
        // Only whole ticks go to the engine and the fraction stays behind, so no time is lost to
        // rounding. At 1.28 ticks per call and a wait of 0, the first call advances by 1 and keeps
        // 0.28.
        accumulator = std::modf (accumulator, &whole);
        wait = engine.advance (static_cast<std::int32_t> (whole));
        // Applied after advance(), so getSyncOffset() still gives the offset while the engine
        // runs. An offset of 0.5 clocks takes 10 ticks off the accumulator and so delays the next
        // advance; a negative one brings it forward. Clearing it makes each offset count once.
        if (syncOffset != 0.0)
        {
            accumulator -= syncOffset * ticksPerMidiClock;
            syncOffset = 0.0;
        }
    }
}

//==============================================================================
void ArpeggiatorSlot::send (std::uint8_t status, std::int32_t key, std::int32_t velocityValue)
{
    if (target == nullptr)
        return;
    // A velocity with bit 7 set, such as the marker 128, goes out as 127, since a MIDI data byte
    // has only seven bits.
    const std::uint8_t bytes[3] = { status, static_cast<std::uint8_t> (key & 0x7F),
                                    static_cast<std::uint8_t> ((velocityValue & 0x80) != 0 ? 127 : velocityValue) };
    target->sendMidiMessage (MidiMessage (bytes, 3));
}

void ArpeggiatorSlot::noteOn (std::int32_t key, std::int32_t velocityValue) { send (0x90, key, velocityValue); }

void ArpeggiatorSlot::noteOff (std::int32_t key, std::int32_t velocityValue) { send (0x80, key, velocityValue); }

// Empties the list from its end, handing each key to the engine and then to the target. The
// engine's answer is ignored, so the target gets a note-off for each entry that was not cancelled.
void ArpeggiatorSlot::releaseDeferredNoteOffs()
{
    while (! deferredNoteOffs.empty())
    {
        const auto entry = deferredNoteOffs.back();
        deferredNoteOffs.pop_back();
        // The low 32 bits hold the key and the high 32 bits the release velocity, so key 60 at
        // velocity 64 is (64 << 32) | 60. Low bits all set read back as -1, the mark of an entry
        // cancelled by a new press.
        const auto key = static_cast<std::int32_t> (static_cast<std::uint32_t> (entry & 0xFFFFFFFFu));
        const auto releaseVelocity = static_cast<std::int32_t> (entry >> 32);
        if (key == -1)
            continue;
        engine.noteOff (key, releaseVelocity);
        send (0x80, key, releaseVelocity);
    }
}

bool ArpeggiatorSlot::handleMidiMessage (const MidiMessage& message)
{
    // The channel state must take the message first, because the pedal branches below read the
    // controller values and held notes from it.
    channelValues.processMidiMessage (message);

    const auto status = static_cast<std::uint8_t> (message.getByte (0) & 0xF0);
    const auto data1 = static_cast<std::int32_t> (message.getByte (1) & 0x7F);
    const auto data2 = static_cast<std::int32_t> (message.getByte (2) & 0x7F);
    const bool stopped = ! engine.isRunning();

    if (status == 0x90 && data2 > 0)
    {
        bool restarted = false;
        const bool passOn = engine.noteOn (data1, data2, restarted, getPerformanceSlot(), syncOffset);
        // The restarted arpeggio begins on its own grid: with no wait and no leftover ticks, the
        // next process() with a running tempo advances the engine at once.
        if (restarted)
        {
            wait = 0;
            accumulator = 0.0;
        }
        // The key is down again, so its earlier release must not fire when the damper rises and
        // cut the new press short. The entry is overwritten rather than erased, which avoids
        // shifting the others.
        if (damperDown != 0)
            for (auto& entry : deferredNoteOffs)
                if (static_cast<std::int32_t> (static_cast<std::uint32_t> (entry & 0xFFFFFFFFu)) == data1)
                {
                    entry = (entry & 0xFFFFFFFF00000000ull) | 0xFFFFFFFFull;
                    break;
                }
        return passOn;
    }

    if (status == 0x80 || status == 0x90)
    {
        // A note-on reaches this branch only with velocity 0, which MIDI defines as a note-off; it
        // carries no release velocity, so the middle value 64 is used.
        const auto releaseVelocity = status == 0x90 ? 64 : data2;
        // The mask is two 64-bit words: key 70 is found in word 1, bit 6.
        const bool heldBySostenuto = (sostenutoMask[static_cast<std::size_t> (data1 >> 6)] >> (data1 & 63) & 1u) != 0;
        if (heldBySostenuto || damperDown != 0)
        {
            deferredNoteOffs.push_back ((static_cast<std::uint64_t> (releaseVelocity) << 32) | static_cast<std::uint32_t> (data1));
            // A running engine keeps the note-off from the owner until the pedal releases it; with
            // the engine stopped, the owner gets it right away.
            return stopped;
        }
        return engine.noteOff (data1, releaseVelocity);
    }

    if (status == 0xB0 && data1 == 64)
    {
        // The damper counts as down from 80, the sostenuto below from 64. activate() and isIdle()
        // test the same limits, and all three places must agree.
        const std::uint8_t down = channelValues.controllers[64].value >= 80 ? 1 : 0;
        // A continuous pedal sends many values; only a crossing of the limit changes anything.
        if (down == damperDown)
            return stopped;
        damperDown = down;
        if (down == 0)
        {
            releaseDeferredNoteOffs();
            // If the press went to the owner, the release must go there too, even if the engine
            // has started since. Otherwise the owner's damper would stay down.
            if (damperPassPending != 0)
            {
                damperPassPending = 0;
                return true;
            }
            return stopped;
        }
        if (! stopped)
            return false;
        damperPassPending = 1;
        return true;
    }

    if (status == 0xB0 && data1 == 66)
    {
        const std::uint8_t down = channelValues.controllers[66].value >= 64 ? 1 : 0;
        if (down == sostenutoDown)
            return stopped;
        sostenutoDown = down;
        if (down != 0)
        {
            if (stopped)
                sostenutoPassPending = 1;
            // Sostenuto holds the keys that are down at the moment it is pressed, so the mask is
            // built afresh here and later presses do not join it. With the damper already down,
            // all 128 keys are marked.
            sostenutoMask = {};
            if (damperDown != 0)
                sostenutoMask = { ~0ull, ~0ull };
            else
                for (const auto key : channelValues.heldNotes)
                    sostenutoMask[static_cast<std::size_t> ((key & 0x7F) >> 6)] |= 1ull << (key & 63);
            return stopped;
        }
        sostenutoMask = {};
        // While the damper is still down it goes on holding the deferred note-offs, and its own
        // release sends them.
        if (damperDown == 0)
            releaseDeferredNoteOffs();
        if (sostenutoPassPending != 0)
        {
            sostenutoPassPending = 0;
            return true;
        }
        return stopped;
    }

    return true;
}

//==============================================================================
void ArpeggiatorSlot::reset()
{
    // Stopping comes first so that sounding notes end at the target. The active flag is left
    // alone, so a later process() starts the engine again if "Enable" is on.
    engine.stop();
    channelValues.copyAll (*ChannelValuesPrototype::getInstance());
    sostenutoMask = {};
    deferredNoteOffs.clear();
    damperDown = sostenutoDown = damperPassPending = sostenutoPassPending = 0;
}

void ArpeggiatorSlot::clearPolyPressure() { channelValues.polyPressure.fill (0); }

void ArpeggiatorSlot::resetEngine()
{
    // The order matters: this call ends the sounding notes with note-offs, whereas setting the
    // grid clears the note table without reporting. Swapped, the target would be left with hanging
    // notes.
    engine.restartStepClock (true, true);
    engine.setTicksPerQuarterNote (ticksPerQuarterNote);
    channelValues.heldNotes.clear();
}

void ArpeggiatorSlot::clearNotes()
{
    // Sounding notes are ended before the inner engine's state is reset, in the same order as in
    // resetEngine().
    engine.restartStepClock (true, true);
    engine.getEngine().resetState (ticksPerQuarterNote, true);
    channelValues.heldNotes.clear();
}

void ArpeggiatorSlot::activate()
{
    active = 1;
    wait = 0;
    accumulator = 0.0;
    const auto& defaults = *ChannelValuesPrototype::getInstance();
    const ChannelValuesBase* owner = target != nullptr ? target->getOwnerChannelValues() : nullptr;
    // Must come before the pedals are read below, as it fills the controller values. Without a
    // target or owner state, the prototype's defaults are used.
    channelValues.initialise (target != nullptr ? target->getMidiFilterFlags() : MidiFilterFlags {}, defaults, owner != nullptr ? *owner : defaults);
    sostenutoMask = {};
    // A pedal already down here was pressed before the slot took over, so its release is marked to
    // pass on to the owner.
    damperDown = damperPassPending = channelValues.controllers[64].value >= 80 ? 1 : 0;
    sostenutoDown = sostenutoPassPending = channelValues.controllers[66].value >= 64 ? 1 : 0;
    deferredNoteOffs.clear();
    if (enable.getStoredInt() != 0)
        engine.start();
}

void ArpeggiatorSlot::deactivate()
{
    if (active == 0)
        return;
    // The engine has to be stopped here, because process() no longer starts or stops it once the
    // active flag is 0.
    engine.stop();
    active = 0;
}

// Uses the same fallbacks as activate() but leaves the pedal flags, the deferred note-offs and the
// engine as they are.
void ArpeggiatorSlot::refreshMidiFilterFlags()
{
    const auto& defaults = *ChannelValuesPrototype::getInstance();
    const ChannelValuesBase* owner = target != nullptr ? target->getOwnerChannelValues() : nullptr;
    channelValues.setMidiFilterFlags (target != nullptr ? target->getMidiFilterFlags() : MidiFilterFlags {}, owner != nullptr ? *owner : defaults);
}

bool ArpeggiatorSlot::isIdle() const
{
    // Looks at the channel state only, not at whether the engine is running or notes are sounding.
    return channelValues.heldNotes.empty() && channelValues.controllers[64].value < 80 && channelValues.controllers[66].value < 64;
}

//==============================================================================
void ArpeggiatorSlot::runOnEngine (const std::function<void()>& function)
{
    // Without a product there is no call queue, so the change is applied directly on the calling
    // thread.
    if (auto* product = getProduct())
        product->getSynchronousCallQueue().callOnEngine (function);
    else
        function();
}

void ArpeggiatorSlot::childValueChanged (Object* child, std::int32_t changeType)
{
    if (child == &octave)
    {
        // The value is read here and captured by copy, so the queued call does not touch the
        // parameter.
        const auto value = octave.getStoredInt();
        runOnEngine ([this, value] {
            auto& s = engine.getPendingSettings();
            s.octaves = value;
            s.changed = 1;
        });
    }
    else if (child == &mode)
    {
        const auto value = mode.getStoredInt();
        runOnEngine ([this, value] { engine.setMode (value); });
    }

    StorableServerObject::childValueChanged (child, changeType);
}

//==============================================================================
void ArpeggiatorSlot::writeToMessage (zpm::Arpeggiator& message)
{
    enable.writeToIntParameterMessage (*message.mutable_on_off());
    sort.writeToIntParameterMessage (*message.mutable_sort());
    latch.writeToIntParameterMessage (*message.mutable_latch());
    syncNotes.writeToIntParameterMessage (*message.mutable_sync_notes());
    keyboard.writeToIntParameterMessage (*message.mutable_keyboard());
    gate.writeToFloatParameterMessage (*message.mutable_gate_percent());
    velocity.writeToFloatParameterMessage (*message.mutable_velocity());
    useKeyVelocity.writeToIntParameterMessage (*message.mutable_velocity_use_key());
    swing.writeToFloatParameterMessage (*message.mutable_swing());
    octave.writeToIntParameterMessage (*message.mutable_octave());
    // Only tempo_resolution is written, never the older resolution field; its presence is how
    // readFromMessage() recognises the newer form.
    resolution.writeToIntParameterMessage (*message.mutable_tempo_resolution());
    mode.writeToIntParameterMessage (*message.mutable_mode());
    auto& zone = *message.mutable_scan_zone_params();
    scanZone.getKeyBottom().writeToIntParameterMessage (*zone.mutable_scan_zone_key_bottom());
    scanZone.getKeyTop().writeToIntParameterMessage (*zone.mutable_scan_zone_key_top());
    scanZone.getVelocityBottom().writeToFloatParameterMessage (*zone.mutable_scan_zone_velocity_bottom());
    scanZone.getVelocityTop().writeToFloatParameterMessage (*zone.mutable_scan_zone_velocity_top());
    stepLengthModulation.writeToFloatParameterMessage (*message.mutable_step_length_mod());
}

void ArpeggiatorSlot::readFromMessage (const zpm::Arpeggiator& message)
{
    // Protobuf getters return this shared instance for an unset submessage, so comparing addresses
    // detects an arpeggiator that was not stored.
    const bool isDefault = &message == &zpm::Arpeggiator::default_instance();

    enable.readFromIntParameterMessage (message.on_off());
    sort.readFromIntParameterMessage (message.sort());
    latch.readFromIntParameterMessage (message.latch());
    if (isDefault || ! message.has_sync_notes())
    {
        // Sounds from before "Sync Notes" synchronised their notes.
        syncNotes.setValue (Value::makeInt (1), ChangeType::direct);
        // The message has no routings for this parameter, so an empty list is read in their place.
        syncNotes.readModulations (zpm::ModulationList {});
    }
    else
        syncNotes.readFromIntParameterMessage (message.sync_notes());
    keyboard.readFromIntParameterMessage (message.keyboard());
    gate.readFromFloatParameterMessage (message.gate_percent());
    velocity.readFromFloatParameterMessage (message.velocity());
    useKeyVelocity.readFromIntParameterMessage (message.velocity_use_key());
    swing.readFromFloatParameterMessage (message.swing());
    octave.readFromIntParameterMessage (message.octave());
    if (isDefault || ! message.has_tempo_resolution())
    {
        // The older field is read first and its value then replaced by the converted index, so the
        // order must stay. Index 0 is used when the conversion finds none.
        resolution.readFromIntParameterMessage (message.resolution());
        resolution.setValue (Value::makeInt (fallbackArpeggiatorResolutionIndex (message).value_or (0)), ChangeType::direct);
    }
    else
        resolution.readFromIntParameterMessage (message.tempo_resolution());
    mode.readFromIntParameterMessage (message.mode());
    const auto& zone = message.scan_zone_params();
    scanZone.getKeyBottom().readFromIntParameterMessage (zone.scan_zone_key_bottom());
    scanZone.getKeyTop().readFromIntParameterMessage (zone.scan_zone_key_top());
    scanZone.getVelocityBottom().readFromFloatParameterMessage (zone.scan_zone_velocity_bottom());
    scanZone.getVelocityTop().readFromFloatParameterMessage (zone.scan_zone_velocity_top());
    stepLengthModulation.readFromFloatParameterMessage (message.step_length_mod());
}
} // namespace Corvane
