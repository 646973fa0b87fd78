/*
 * Carries a voice from its start record into one lane of a four-voice vector, through start,
 * release, kill or steal, and back to free. prepare binds the record and fills the lane, start
 * opens the gate and hands the voice to the patch's model, and end gives the record back. In
 * start, release, kill, steal and retrigger the state moves only after the model was called, so
 * the model still sees the old one. Lane values, gates and the random seed live in the vector,
 * which neighbouring voices share.
 */
#include "Voice/Voice.h"

#include "Mixer/InstrumentTrack.h"
#include "Modulation/VectorEGPool/VectorEGPool.h"
#include "Performance/Performance.h"
#include "Performance/ProductBase.h"
#include "Performance/Program.h"
#include "Performance/ProgramPatchBase.h"
#include "Performance/ProgramSoundingState.h"
#include "Performance/VoiceModelBase.h"
#include "System/Context.h"
#include "Thread/TimeCounters.h"
#include "Voice/SoundingVoiceVector.h"
#include "Voice/VoiceCluster.h"
#include "Voice/VoicePoolServices.h"
#include "Voice/VoiceStartInfo.h"
#include "Voice/VoiceStartInfoPool.h"

#include <algorithm>

namespace Corvane
{
namespace
{
// Multiplier and increment of a 32-bit linear congruential generator.
constexpr std::uint32_t generatorMultiplier = 196314165u;
constexpr std::uint32_t generatorIncrement = 907633515u;

// The arithmetic is unsigned so that it wraps modulo 2^32; the same overflow in signed integers
// would be undefined. From state 0 the first value is the increment itself.
std::uint32_t stepGenerator (std::int32_t& state) noexcept
{
    const auto next = static_cast<std::uint32_t> (state) * generatorMultiplier + generatorIncrement;
    state = static_cast<std::int32_t> (next);
    return next;
}

// 0x80000000 gives 0.5. Narrowing to float rounds the topmost inputs up to 1.0, so both ends of 0
// to 1 can occur.
float unipolar (std::uint32_t x) noexcept { return static_cast<float> (static_cast<double> (x) * 0x1p-32); }
// Reads the same bits as a signed number: 0x80000000 gives -1 and 0x40000000 gives 0.5.
float bipolar (std::uint32_t x) noexcept { return static_cast<float> (static_cast<double> (static_cast<std::int32_t> (x)) * 0x1p-31); }

// The velocity a note message carries: 64 for a note-on of velocity 0, the data byte of 8n and
// 9n, else 0.
std::int32_t messageVelocity (const MidiMessage& message) noexcept
{
    // Drops the channel, so that 0x93 counts as a note-on just like 0x90.
    const auto kind = message.getByte (0) & 0xF0;
    if (kind == 0x90)
        return message.getByte (2) == 0 ? 64 : message.getByte (2);
    if (kind == 0x80)
        return message.getByte (2);
    return 0;
}

// Null when the record, its patch or the model is absent; callers then skip the model call but
// still make their own state changes.
VoiceModelBase* modelOf (const VoiceStartInfo* record) noexcept
{
    return record != nullptr && record->patch != nullptr ? record->patch->getVoiceModel() : nullptr;
}
} // namespace

// Keeps the pitch class: -1 becomes 11 and 130 becomes 118. The remainder of a negative number is
// negative or zero in C++, hence the added 12 and the second remainder.
std::int32_t Voice::foldNote (std::int32_t note) noexcept
{
    if (note < 0)
        return ((note % 12) + 12) % 12;
    if (note >= 128)
        return 116 + (note - 128) % 12;
    return note;
}

std::uint8_t Voice::computePatchVoiceTag (std::uint8_t patchByte, std::uint8_t slot) noexcept
{
    return ProgramPatchBase::pearsonHash (patchByte, slot);
}

const VoicePoolServices* Voice::getSystem() const noexcept { return vector->system; }

ProgramPatchBase* Voice::getPatch() const noexcept { return startInfo != nullptr ? startInfo->patch : nullptr; }

std::int32_t Voice::getNote() const noexcept { return vector->laneBlock.note[static_cast<std::size_t> (getLane())]; }
std::int32_t Voice::getSecondNote() const noexcept { return vector->laneBlock.secondNote[static_cast<std::size_t> (getLane())]; }
std::int32_t Voice::getVelocity() const noexcept { return vector->laneBlock.velocity[static_cast<std::size_t> (getLane())]; }
std::int32_t Voice::getReleaseVelocity() const noexcept { return vector->laneBlock.releaseVelocity[static_cast<std::size_t> (getLane())]; }

std::int32_t Voice::getMidiChannel() const noexcept
{
    if (startInfo == nullptr)
        return 255;
    const auto status = startInfo->noteMessage.getByte (0);
    // Status 0x93 gives channel 3. Bytes from 0xF0 up carry no channel, and bytes below 0x80 are
    // not status bytes.
    return status >= 0x80 && status < 0xF0 ? (status & 0x0F) : 255;
}

std::int32_t Voice::getVoiceWeight() const noexcept { return startInfo != nullptr ? startInfo->voiceWeight : 0; }

const ChannelValuesBase* Voice::getTrackChannelValues() const
{
    auto* owner = vector->getOwner();
    auto* sounding = owner != nullptr ? owner->getSoundingTrackData() : nullptr;
    return sounding != nullptr ? &sounding->getTrackChannelValues() : nullptr;
}

// Needs startInfo to be bound: prepare sets it first, and retrigger returns early without one. The
// record must be complete before the call, as the lane only gets a copy of its values.
void Voice::writeLaneValues()
{
    const auto lane = static_cast<std::size_t> (getLane());
    auto& block = vector->laneBlock;
    const auto& record = *startInfo;

    block.note[lane] = foldNote (record.noteMessage.getByte (1) + record.keyOffset);
    block.secondNote[lane] = foldNote (record.secondNoteMessage.getByte (1) + record.keyOffset);

    auto velocity = messageVelocity (record.noteMessage);
    // Index 255 stands for no chord, and the message velocity is used as it is. A chord voice
    // takes its zone velocity alone when fixed, else scales it: zone 100 struck at 64 gives 100 *
    // 64 / 127 = 50.4, cut to 50.
    if (record.chordIndex != 255)
    {
        auto* program = record.patch != nullptr ? record.patch->getProgram() : nullptr;
        const bool fixed = program != nullptr && program->getVoiceAssign().getChordProcessor().getFixedVelocity().getStoredInt() != 0;
        velocity = fixed ? record.zoneVelocity : static_cast<std::int32_t> (static_cast<float> (record.zoneVelocity) * (1.0f / 127.0f) * static_cast<float> (velocity));
    }
    block.velocity[lane] = std::clamp (velocity, 0, 127);

    // A retriggered voice comes through here too, so the value of its earlier release must go.
    block.releaseVelocity[lane] = 0;
    block.voiceRandom[lane] = record.random;
    vector->startPressure (getLane());

    // What the pan output reads of the lane: the note's gain, the random pan and the unison
    // spread, a share of "Unison Stereo Spread" to the side of the voice's unison position.
    auto& panLane = vector->lanes[lane];
    panLane.noteGain = record.gain;
    panLane.randomPan = record.random;
    auto* program = record.patch != nullptr ? record.patch->getProgram() : nullptr;
    // Turns percent into a fraction: a stored 50 with a side of -1 gives a spread amount of -0.5.
    // Without a program there is no spread.
    const auto spread = program != nullptr ? static_cast<float> (program->getVoiceAssign().getUnisonStereoSpread().getStoredInt()) * 0.01f : 0.0f;
    panLane.spreadAmount = spread * static_cast<float> (record.unisonSide);
}

// All draws step the one seed of the vector, so their order, and the order in which its voices are
// prepared, decides which lane gets which value.
void Voice::drawLaneRandoms()
{
    const auto lane = static_cast<std::size_t> (getLane());
    auto& block = vector->laneBlock;
    auto& seed = vector->vectorState.sharedSeed;
    block.uniformRandomA[lane] = unipolar (stepGenerator (seed));
    block.uniformRandomB[lane] = unipolar (stepGenerator (seed));
    block.bipolarRandomA[lane] = bipolar (stepGenerator (seed));
    block.bipolarRandomB[lane] = bipolar (stepGenerator (seed));
}

// The order matters: the record is bound before writeLaneValues and getPatch read it, and the
// state is set before reserveVectorEnvelopeRun copies it into vectorEG.
void Voice::prepare (VoiceStartInfo& record, bool legato)
{
    startInfo = &record;
    record.voice = this;
    releaseCounted = false;
    writeLaneValues();
    // True is stored as -1, a mask with all bits set.
    vector->laneBlock.legato[static_cast<std::size_t> (getLane())] = legato ? -1 : 0;
    vector->modulationVoiceData.legatoMask[static_cast<std::size_t> (getLane())] = legato ? -1 : 0;
    drawLaneRandoms();
    startCountdown = record.startDelay;
    state = prepared;
    reserveVectorEnvelopeRun();
}

void Voice::reserveVectorEnvelopeRun()
{
    // Cleared ahead of the early returns, so that no run of an earlier note remains. A null pool
    // makes start and end skip attach and detach.
    vectorEGPool = nullptr;
    vectorEG.run = nullptr;
    auto* product = ProductBase::getInstance();
    if (product == nullptr || ! product->hasVectorEnvelope())
        return;
    auto* patch = getPatch();
    auto* program = patch != nullptr ? patch->getProgram() : nullptr;
    auto* performance = program != nullptr ? program->getPerformance() : nullptr;
    auto* root = performance != nullptr ? dynamic_cast<Context*> (performance->getProduct()) : nullptr;
    if (root == nullptr)
        return;

    // Mono voices and those of an arpeggiating track follow the performance's shared run.
    bool sharedOnly = program->getVoiceAssign().isMonophonic();
    if (auto* track = dynamic_cast<InstrumentTrack*> (patch->getTrack()))
        if (auto* arpeggiator = track->getArpeggiator().getTypedObject())
            sharedOnly = sharedOnly || arpeggiator->isRunning();

    // Filled in before chooseRun receives the structure. The state in it is a copy, which start
    // and end refresh before they call the pool.
    vectorEG.lane = getLane();
    vectorEG.state = state;
    vectorEG.outputs = &vector->modulationVoiceData.vectorEGOutputs;
    vectorEG.cornerVolumes = &vector->vectorEGCornerVolumes;
    vectorEGPool = &root->getVectorEGPool();
    vectorEGPool->chooseRun (*performance, sharedOnly, vectorEG);
}

void Voice::start()
{
    // Read before the state is overwritten below, since state 2 is what tells that the note has
    // already ended.
    const bool releasedEarly = state == releasedBeforeStart;
    vector->gate[static_cast<std::size_t> (getLane())] = -1;
    if (auto* model = modelOf (startInfo))
        model->startVoice (*this);
    state = sounding;
    if (vectorEGPool != nullptr)
    {
        vectorEG.state = state;
        vectorEGPool->attach (vectorEG);
    }
    // Told before the deferred release runs, so the listener hears of the start of a note that has
    // already ended while the voice is still sounding.
    if (startInfo != nullptr && startInfo->listener != nullptr)
        startInfo->listener->voiceStarted (*this);
    if (releasedEarly)
        release (deferredReleaseVelocity);
}

// The velocity is stored first, so the model can read it from the lane during releaseVoice. Unlike
// steal, this leaves the gate alone.
void Voice::release (std::int32_t velocity)
{
    setReleaseVelocity (velocity);
    if (auto* model = modelOf (startInfo))
        model->releaseVoice (*this);
    vector->markChanged();
    state = released;
}

void Voice::setDeferredRelease (std::int32_t velocity) noexcept
{
    state = releasedBeforeStart;
    // Clamped here only to fit the byte; the cap of 64 is applied when start passes the value to
    // release. A velocity of 90 is kept as 90 and reaches the lane as 64.
    deferredReleaseVelocity = static_cast<std::uint8_t> (std::clamp (velocity, 0, 255));
}

void Voice::setReleaseVelocity (std::int32_t velocity) noexcept
{
    vector->laneBlock.releaseVelocity[static_cast<std::size_t> (getLane())] = std::min (velocity, 64);
}

void Voice::kill()
{
    if (auto* model = modelOf (startInfo))
        model->killVoice (*this);
    vector->markChanged();
    state = killed;
}

// Takes the same path as kill but also closes the gate, and does so after stealVoice, which still
// finds the gate as it was.
void Voice::steal()
{
    if (auto* model = modelOf (startInfo))
        model->stealVoice (*this);
    vector->markChanged();
    vector->gate[static_cast<std::size_t> (getLane())] = 0;
    state = stolen;
}

void Voice::sameNoteStruck (std::int32_t velocity)
{
    if (auto* model = modelOf (startInfo))
        model->sameNoteStruck (*this, velocity);
}

void Voice::holdChanged (std::int32_t releaseVelocity, std::int32_t holdKind)
{
    // In states 0 to 2 the model has not been given the voice by start yet, so there is nothing to
    // tell it.
    if (state < sounding)
        return;
    if (auto* model = modelOf (startInfo))
        model->holdChanged (*this, releaseVelocity, holdKind);
    vector->markChanged();
}

// Reuses the bound record for a new note: messages and chord offset first, then fresh randoms and
// gain, then the lane, the model and the pitch. A legato change skips the second step, so the
// seed, random value, gain and lane randoms of the running note stay.
void Voice::retrigger (const MidiMessage& noteMessage, const MidiMessage& secondNoteMessage, VoiceCluster& owner, bool legato, bool retriggerFlag)
{
    if (startInfo == nullptr)
        return;
    auto& record = *startInfo;
    record.noteMessage = noteMessage;
    record.secondNoteMessage = secondNoteMessage;
    record.retrigger = retriggerFlag;

    auto* patch = record.patch;
    auto* program = patch != nullptr ? patch->getProgram() : nullptr;
    const NoteAndVelocity* chordNote = nullptr;
    if (record.chordIndex != 255 && program != nullptr)
        chordNote = program->getVoiceAssign().getChordProcessor().getActiveNote (record.chordIndex);
    if (chordNote != nullptr)
    {
        auto& chord = program->getVoiceAssign().getChordProcessor();
        // Counted from the lowest chord note: 67 in a chord that starts at 60 gives an offset of
        // 7.
        record.keyOffset = static_cast<std::int8_t> (chordNote->getNote() - chord.getLowestNote());
        record.zoneVelocity = static_cast<std::uint8_t> (chordNote->getVelocity());
    }
    else
    {
        // A chord voice whose index yields no active note lands here too and plays the struck key
        // itself.
        record.keyOffset = 0;
        record.zoneVelocity = 127;
    }

    if (! legato)
    {
        // Without a seed source, the time stamp counter and a stack address are mixed into a new
        // seed; with one, the record's seed stays as it is.
        if (record.seedSource == nullptr)
        {
            const auto local = 0;
            const auto mixed = static_cast<std::uint32_t> (getTimeStampCounter() + reinterpret_cast<std::uintptr_t> (&local));
            record.seed = static_cast<std::int32_t> (mixed * generatorMultiplier + generatorIncrement);
        }
        if (auto* modelState = record.voiceModelState)
        {
            // The seed of a linked state wins over the record's own. Each of the four seeds is the
            // bitwise complement of five times the one before it: s = 1 gives 1, -6, 29 and -146.
            const auto s = static_cast<std::uint32_t> (modelState->linkedState != nullptr ? modelState->linkedState->seed : record.seed);
            modelState->seeds = { static_cast<std::int32_t> (s), static_cast<std::int32_t> (~(5u * s)), static_cast<std::int32_t> (25u * s + 4u),
                                  static_cast<std::int32_t> (0u - 125u * s - 21u) };
        }
        // Without a random source this takes one step of the shared seed, ahead of the four that
        // drawLaneRandoms takes.
        record.random = record.randomSource != nullptr ? record.randomSource->random : bipolar (stepGenerator (vector->vectorState.sharedSeed));
        if (patch != nullptr)
            record.gain = patch->getNoteOnGain (noteMessage, owner.signature.unisonVoices);
        drawLaneRandoms();
    }

    // Runs once the record is complete, and before the patch is asked for this voice's key and
    // pitch, so that getNote already returns the new note.
    writeLaneValues();
    // A re-pitched voice plays its new key, which key-following sources hear from here on.
    if (patch != nullptr)
        vector->lanes[static_cast<std::size_t> (getLane())].key = patch->getVoiceKey (*this)[0];
    if (auto* model = modelOf (startInfo))
        model->retriggerVoice (*this, legato);
    // Also turns a released voice back into a sounding one.
    state = sounding;
    if (patch != nullptr)
        vector->laneBlock.pitch[static_cast<std::size_t> (getLane())] = patch->getVoicePitch (*this);
}

bool Voice::countDown (std::int32_t elapsed) noexcept
{
    // Subtracts no more than is left, so the countdown stops at zero: 100 with 64 elapsed leaves
    // 36, and the next 64 takes off only 36 and returns true.
    startCountdown -= std::min (elapsed, startCountdown);
    return startCountdown <= 0;
}

bool Voice::isHeld() const
{
    auto* patch = getPatch();
    if (patch == nullptr)
        return false;
    // This is the folded note, and the Hold range includes both of its ends. Outside that range,
    // or with Hold off, the patch decides.
    const auto note = getNote();
    if (auto* program = patch->getProgram())
    {
        auto& assign = program->getVoiceAssign();
        if (assign.getHold().getStoredInt() != 0 && note >= assign.getHoldRange().getMin().getStoredInt()
            && note <= assign.getHoldRange().getMax().getStoredInt())
            return true;
    }
    return patch->isKeyHeld (note);
}

Voice* Voice::findRelatedVoice() const noexcept
{
    // hasStarted is also true for released, killed and stolen voices, so a voice that is already
    // ending can still be the one found.
    const auto* patch = getPatch();
    // New voices go to the front of both lists, so the older ones follow.
    for (auto* other = patchNoteNode.next; other != nullptr; other = other->patchNoteNode.next)
        if (other->hasStarted() && other->getPatch() == patch)
            return other;
    for (auto* other = clusterNode.next; other != nullptr; other = other->clusterNode.next)
        if (other->hasStarted() && other->getPatch() == patch)
            return other;
    return nullptr;
}

void Voice::assignPatchVoiceIndex (std::int32_t slot)
{
    patchVoiceIndex = slot;
    auto* patch = getPatch();
    // The cast turns slot -1 into 255. Without a patch the hash uses 0 for the patch byte.
    patchVoiceTag = computePatchVoiceTag (patch != nullptr ? patch->getPatchHash() : 0, static_cast<std::uint8_t> (slot));
}

void Voice::end()
{
    // A voice that ends while still waiting never reached startVoice, so its model is not asked to
    // finish it.
    if (state >= sounding)
        if (auto* model = modelOf (startInfo))
            model->endVoice (*this);

    if (auto* record = startInfo)
    {
        if (record->listener != nullptr)
        {
            // Unlinked before the call, so a nested end from inside voiceFreed would not notify it
            // twice. The record is still bound to the voice at this point and can be read by the
            // listener.
            auto* listener = record->listener;
            record->listener = nullptr;
            listener->voiceFreed (*this);
        }
        if (record->voiceModelState != nullptr)
        {
            record->voiceModelState->release();
            record->voiceModelState = nullptr;
        }
        record->voice = nullptr;
        // The record goes back after its links to listener, model state and voice are cleared, and
        // is not touched afterwards, because the pool may hand it out again.
        if (const auto* system = getSystem(); system != nullptr && system->startInfoPool != nullptr)
            system->startInfoPool->giveBack (*record);
    }
    if (vectorEGPool != nullptr)
    {
        // Passes on the state the voice ended in, before it turns to free below. Clearing the pool
        // pointer keeps a second end from detaching again.
        vectorEG.state = state;
        vectorEGPool->detach (vectorEG);
        vectorEGPool = nullptr;
    }
    startInfo = nullptr;
    state = free;
    vector->gate[static_cast<std::size_t> (getLane())] = 0;

    // This voice is already free here and so does not count as waiting. Neighbours in states 1 and
    // 2 have written their lane values in prepare, and a reset now would lose them before their
    // start.
    if (! vector->isActive())
    {
        for (auto* other : vector->voices)
            if (other->state == prepared || other->state == releasedBeforeStart)
                return;
        vector->resetLanes();
    }
}
} // namespace Corvane
