/*
 * Turns the MIDI messages of one timbre into clusters of voices and moves the clusters between
 * holding lists as keys and pedals change. A note-on enters through onMidiMessage, is tried for
 * reuse in noteOn, then prepared and checked against the pool, and ends in startNote or waits in
 * queuedEvents for drainQueuedEvents. A note-off finds its cluster through the channel lists and
 * goes on to releaseCluster, where the pedals choose between holding and releasing. Patch lists,
 * note lists and counters mirror the same voices, so onVoiceFreed, onClusterEnded and
 * onClusterStolen must run to keep them in step.
 */
#include "Voice/TimbreVoiceAllocator.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "MIDI/MidiMessage.h"
#include "Object/ProductContext.h"
#include "Object/SynchronousCallQueue.h"
#include "Performance/ChannelValuesBase.h"
#include "Performance/DynamicProgramPatch.h"
#include "Performance/Program.h"
#include "Performance/ProgramPatchBase.h"
#include "Performance/ProgramSoundingState.h"
#include "Thread/TimeCounters.h"
#include "Voice/StealRequest.h"
#include "Voice/VoiceAllocatorRegistry.h"
#include "Voice/VoiceCluster.h"
#include "Voice/VoicePool.h"
#include "Voice/VoiceStartInfo.h"
#include "Voice/VoiceStartInfoPool.h"

#include <algorithm>

namespace Corvane
{
namespace
{
// Each kind of list links clusters through a node of its own, so one cluster can stand in a
// holding, low note, high note and note list at the same time.
LinkedListNode<VoiceCluster>& holdingNodeOf (VoiceCluster& cluster) noexcept { return cluster.holdingNode; }
LinkedListNode<VoiceCluster>& lowNoteNodeOf (VoiceCluster& cluster) noexcept { return cluster.lowNoteNode; }
LinkedListNode<VoiceCluster>& highNoteNodeOf (VoiceCluster& cluster) noexcept { return cluster.highNoteNode; }
LinkedListNode<VoiceCluster>& noteNodeOf (VoiceCluster& cluster) noexcept { return cluster.noteNode; }
LinkedListNode<VoiceCluster>& stolenNodeOf (VoiceCluster& cluster) noexcept { return cluster.stolenNode; }
LinkedListNode<Voice>& delayedNodeOf (Voice& voice) noexcept { return voice.delayedStartNode; }

enum MonoPriority : std::int32_t
{
    lowPriority = 0,
    highPriority = 1,
    lastPriority = 2,
    duoPriority = 3
};

// A note-on of velocity 0 passes this test too. Use isSoundingNoteOn where such a message must
// count as a note-off.
bool isNoteOnMessage (const MidiMessage& message) noexcept { return message.getRawDataSize() >= 3 && (message.getByte (0) & 0xF0) == 0x90; }
bool isNoteOffMessage (const MidiMessage& message) noexcept { return message.getRawDataSize() >= 3 && (message.getByte (0) & 0xF0) == 0x80; }
bool isSoundingNoteOn (const MidiMessage& message) noexcept { return isNoteOnMessage (message) && message.getByte (2) > 0; }

/** The channel of a channel message, -1 for anything else. */
std::int32_t channelOf (const MidiMessage& message) noexcept
{
    const auto status = message.getByte (0);
    // Status 0x93 gives channel 3. A system status such as 0xF8 gives -1, which callers must test
    // before they index channelSlots.
    return status >= 0x80 && status < 0xF0 ? (status & 0x0F) : -1;
}

/** 64 for a note-on of velocity 0, the data byte of a note-on or note-off, else 0. */
std::int32_t noteVelocityOf (const MidiMessage& message) noexcept
{
    if (isNoteOnMessage (message))
        return message.getByte (2) == 0 ? 64 : message.getByte (2);
    return isNoteOffMessage (message) ? message.getByte (2) : 0;
}

/** 64 for a note-on of velocity 0, the data byte of a note-off, else 0. */
std::int32_t releaseVelocityOf (const MidiMessage& message) noexcept
{
    if (isNoteOnMessage (message))
        return message.getByte (2) == 0 ? 64 : 0;
    return isNoteOffMessage (message) ? message.getByte (2) : 0;
}

// Wraps the note to 7 bits but clamps the velocity: note 130 becomes 2, velocity 130 becomes 127.
MidiMessage makeNoteOn (std::int32_t status, std::int32_t note, std::int32_t velocity) noexcept
{
    const std::uint8_t bytes[] = { static_cast<std::uint8_t> (status), static_cast<std::uint8_t> (note & 0x7F),
                                   static_cast<std::uint8_t> (std::clamp (velocity, 0, 127)) };
    return MidiMessage (bytes, 3);
}

// Compares stamps across the wrap of the 32-bit counter: 2147483647 is earlier than -2147483648,
// because the unsigned difference reads as -1. The answer holds while the two stamps lie less than
// half the counter's range apart.
bool isEarlier (std::int32_t stamp, std::int32_t other) noexcept
{
    return static_cast<std::int32_t> (static_cast<std::uint32_t> (stamp) - static_cast<std::uint32_t> (other)) < 0;
}

// Groups eight neighbouring notes into a band numbered 1 to 16: note 60 gives 60 >> 3 = 7, so band
// 8. Band 0 is never returned, so bandCounts needs an index 16.
std::int32_t bandOf (std::int32_t note) noexcept { return ((note & 127) >> 3) + 1; }
} // namespace

TimbreVoiceAllocator::ChannelSlot::ChannelSlot() : low (&lowNoteNodeOf), high (&highNoteNodeOf) {}

// countedNotes is indexed by a cluster's index, so that index must stay below the pool's voice
// count. cutScratch keeps this size and limits collect, while startNote can enlarge placedVoices.
TimbreVoiceAllocator::TimbreVoiceAllocator (VoicePool& voicePool, VoiceAllocatorRegistry* allocatorRegistry)
    : pool (voicePool),
      registry (allocatorRegistry),
      holding (&holdingNodeOf),
      notes (&noteNodeOf),
      stolenClusters (&stolenNodeOf),
      delayedStarts (&delayedNodeOf),
      countedNotes (static_cast<std::size_t> (voicePool.getNumVoices()), 0),
      cutScratch (static_cast<std::size_t> (std::max (voicePool.getNumVoices(), 1))),
      placedVoices (static_cast<std::size_t> (std::max (voicePool.getNumVoices(), 128)))
{
    // One slot exists from the start, and resizeChannelSlots never goes below one, so channel 0
    // can be looked up even with no program attached.
    channelSlots.push_back (std::make_unique<ChannelSlot>());
    if (registry != nullptr)
        registry->add (*this);
}

TimbreVoiceAllocator::~TimbreVoiceAllocator()
{
    if (registry != nullptr)
        registry->remove (*this);
    // Queued notes give their start records back and no longer count as pending.
    while (! queuedEvents.empty())
    {
        auto& event = queuedEvents.front();
        // Mirrors the counting in onMidiMessage and queueEvent: sounding note-ons were added to
        // the registry's count, note-offs were not. A count left behind would make other timbres
        // of the registry queue notes that could start at once.
        if (isSoundingNoteOn (event.message) && registry != nullptr && registry->pendingNoteOns.load (std::memory_order_relaxed) > 0)
            registry->pendingNoteOns.fetch_sub (1, std::memory_order_relaxed);
        giveBackRecords (event);
        queuedEvents.popFront();
    }
    // No cluster of the pool may keep pointing at a gone timbre.
    killAll();
    // When endCluster returns false, the cluster is unlinked here so that the loop still ends.
    // When it returns true, the cluster must have left the list already.
    while (auto* cluster = stolenClusters.first (0))
        if (! pool.endCluster (*cluster))
            stolenClusters.remove (*cluster);
    // Comes after killAll because it clears patchLists and track, which onVoiceFreed and
    // onClusterEnded use while voices are being ended.
    detach();
    for (std::int32_t list = 0; list < numHoldingStates; ++list)
        while (auto* cluster = holding.first (list))
            holding.remove (*cluster);
    while (auto* cluster = stolenClusters.first (0))
        stolenClusters.remove (*cluster);
    while (auto* voice = delayedStarts.first (0))
        delayedStarts.remove (*voice);
    for (auto& slot : channelSlots)
        clearNoteLists (*slot);
    for (int note = 0; note < 128; ++note)
        while (auto* cluster = notes.first (note))
            notes.remove (*cluster);
}

//==============================================================================
std::int32_t TimbreVoiceAllocator::now() const noexcept { return pool.getServices().getStamp(); }

Program* TimbreVoiceAllocator::getProgram() const noexcept { return track != nullptr ? track->getSoundingProgram() : nullptr; }

bool TimbreVoiceAllocator::isMono() const
{
    auto* program = getProgram();
    return program != nullptr && program->getVoiceAssign().isMonophonic();
}

// While this is true, notes are queued instead of started, and drainQueuedEvents leaves the queue
// alone.
bool TimbreVoiceAllocator::isWaiting() const
{
    return track != nullptr && (track->getSoundingActivationState() == DelayedActivationBase::pendingActivation || track->isPerformanceBusy());
}

// Relies on keyHeld to released being one unbroken range of list numbers, as do the other loops
// over it. The cut list must stay outside that range, or cutList would refill the list it is
// emptying.
std::int32_t TimbreVoiceAllocator::clustersHeldOrReleased() const noexcept
{
    std::int32_t total = 0;
    for (std::int32_t list = keyHeld; list <= released; ++list)
        total += holding.size (list);
    return total;
}

// The cluster itself is skipped, and so are clusters whose holding list lies outside keyHeld to
// released, such as cut ones.
bool TimbreVoiceAllocator::hasOtherClusterOfNote (VoiceCluster& cluster) const noexcept
{
    const auto note = cluster.getNote() & 127;
    for (auto* other = notes.first (note); other != nullptr; other = notes.next (*other))
        if (other != &cluster && holding.listOf (*other) >= keyHeld && holding.listOf (*other) <= released)
            return true;
    return false;
}

// A null patch is a valid key: rebuildPatchLists also makes lists for a slot without a patch, and
// this finds the first of them.
PatchVoiceLists* TimbreVoiceAllocator::findPatchLists (const ProgramPatchBase* patch) const noexcept
{
    for (auto& lists : patchLists)
        if (lists->patch == patch)
            return lists.get();
    return nullptr;
}

//==============================================================================
void TimbreVoiceAllocator::attach (ProgramSoundingState& newTrack)
{
    if (track != nullptr)
        detach();
    track = &newTrack;
    // The program is remembered so that detach takes the listener off the same object, whatever
    // getProgram returns by then.
    listenedProgram = getProgram();
    if (listenedProgram != nullptr)
        listenedProgram->getPatches().addListener (this);
    rebuildPatchLists();
}

// May be called repeatedly, since without a track it does nothing. Voices are not ended here, so a
// caller that needs them gone calls killAll first.
void TimbreVoiceAllocator::detach()
{
    if (track == nullptr)
        return;
    for (auto* type : listenedTypes)
        type->removeListener (this);
    listenedTypes.clear();
    if (listenedProgram != nullptr)
        listenedProgram->getPatches().removeListener (this);
    listenedProgram = nullptr;
    patchLists.clear();
    track = nullptr;
}

void TimbreVoiceAllocator::rebuildPatchLists()
{
    for (auto* type : listenedTypes)
        type->removeListener (this);
    listenedTypes.clear();

    // Lists of patches that are still present are moved over with their voices, so adding or
    // reordering patches loses no playing voice. The lists of patches that are gone are destroyed
    // with this vector after the swap.
    std::vector<std::unique_ptr<PatchVoiceLists>> rebuilt;
    if (listenedProgram != nullptr)
    {
        auto& patches = listenedProgram->getPatches();
        for (std::int32_t i = 0; i < patches.getNumChildren(); ++i)
        {
            auto* slot = patches.getSlot (i);
            auto* patch = slot != nullptr ? slot->getPatch() : nullptr;
            std::unique_ptr<PatchVoiceLists> lists;
            // Entries moved out earlier in the loop are null, hence the test. Until the swap,
            // patchLists may contain such nulls, so findPatchLists must not be called in between.
            for (auto& existing : patchLists)
                if (existing != nullptr && existing->patch == patch)
                {
                    lists = std::move (existing);
                    break;
                }
            if (lists == nullptr)
                lists = std::make_unique<PatchVoiceLists> (patch);
            rebuildPatchChannels (*lists);
            if (slot != nullptr)
            {
                // objectValueAboutToChange and objectValueChanged react to the parameters in
                // listenedTypes, which has to match the listeners really added so that they can
                // all be removed again.
                slot->getTypeParameter().addListener (this);
                listenedTypes.push_back (&slot->getTypeParameter());
            }
            rebuilt.push_back (std::move (lists));
        }
    }
    patchLists.swap (rebuilt);
    resizeChannelSlots();
}

void TimbreVoiceAllocator::rebuildPatchChannels (PatchVoiceLists& lists)
{
    lists.rebuildChannels (lists.patch != nullptr ? lists.patch->getNumMidiChannels() : 1);
}

// The list nodes live in the clusters, which outlast the slot. They must be unlinked before a slot
// is destroyed, or they would still refer to its lists.
void TimbreVoiceAllocator::clearNoteLists (ChannelSlot& slot) noexcept
{
    for (int note = 0; note < 128; ++note)
    {
        while (auto* cluster = slot.low.first (note))
            slot.low.remove (*cluster);
        while (auto* cluster = slot.high.first (note))
            slot.high.remove (*cluster);
    }
}

void TimbreVoiceAllocator::resizeChannelSlots()
{
    // The patch with the most channels sets the number of slots: patches with 1 and 16 channels
    // give 16. Slots are added and dropped at the end, so the lower channels keep their notes.
    std::int32_t wanted = 1;
    for (auto& lists : patchLists)
        wanted = std::max (wanted, lists->getNumChannels());
    while (static_cast<std::int32_t> (channelSlots.size()) > wanted)
    {
        clearNoteLists (*channelSlots.back());
        channelSlots.pop_back();
    }
    while (static_cast<std::int32_t> (channelSlots.size()) < wanted)
        channelSlots.push_back (std::make_unique<ChannelSlot>());
}

//==============================================================================
void TimbreVoiceAllocator::objectValueAboutToChange (Object* object)
{
    // A patch's voice model is about to be replaced: none of its voices may outlive it.
    if (std::find (listenedTypes.begin(), listenedTypes.end(), object) == listenedTypes.end())
        return;
    // With a product, the voices are ended through its engine call queue. A program without one,
    // or no program at all, ends them directly.
    if (auto* product = listenedProgram != nullptr ? listenedProgram->getProduct() : nullptr)
        product->getSynchronousCallQueue().callOnEngine ([this] { killAll(); });
    else
        killAll();
}

void TimbreVoiceAllocator::objectValueChanged (Object* object, std::int32_t)
{
    // The lists are rebuilt only after the change, because the patch found through the slot may
    // then be a different one.
    if (std::find (listenedTypes.begin(), listenedTypes.end(), object) != listenedTypes.end())
        rebuildPatchLists();
}

void TimbreVoiceAllocator::objectChildAdded (Object* parent, std::int32_t, std::int32_t)
{
    if (listenedProgram != nullptr && parent == &listenedProgram->getPatches())
        rebuildPatchLists();
}

void TimbreVoiceAllocator::objectChildRemoved (Object* parent, std::int32_t, std::int32_t)
{
    if (listenedProgram != nullptr && parent == &listenedProgram->getPatches())
        rebuildPatchLists();
}

void TimbreVoiceAllocator::objectChildRearranged (Object* parent, const std::vector<std::int32_t>&)
{
    if (listenedProgram != nullptr && parent == &listenedProgram->getPatches())
        rebuildPatchLists();
}

void TimbreVoiceAllocator::objectDeleted (Object* object)
{
    // The object is going away, so its pointer is dropped without removeListener. Otherwise the
    // next rebuild or detach would call into a deleted object.
    listenedTypes.erase (std::remove (listenedTypes.begin(), listenedTypes.end(), object), listenedTypes.end());
}

//==============================================================================
void TimbreVoiceAllocator::onMidiMessage (const MidiMessage& message)
{
    if (track == nullptr || message.getRawDataSize() < 1)
        return;

    const bool noteOnMessage = isNoteOnMessage (message);
    // Note-offs are queued along with note-ons, so that a release cannot overtake the note it
    // belongs to.
    if ((noteOnMessage || isNoteOffMessage (message)) && isWaiting())
    {
        NoteEvent event;
        event.stamp = now();
        event.message = message;
        event.fromMidiQueue = true;
        queuedEvents.pushBack (event);
        // Only sounding note-ons count as pending. drainQueuedEvents and the destructor apply the
        // same test before they count down, and the two sides must stay equal.
        if (noteOnMessage && message.getByte (2) > 0 && registry != nullptr)
            registry->pendingNoteOns.fetch_add (1, std::memory_order_relaxed);
        return;
    }

    const auto status = message.getByte (0);
    if ((status & 0xF0) == 0xB0)
    {
        // The message only tells which controller moved. The value comes from the track, which
        // must therefore have taken in the message before this runs. The damper is down from 80
        // and the sostenuto from 64, so a damper value of 79 counts as up.
        const auto& values = track->getTrackChannelValues();
        if (message.getByte (1) == 64)
            setDamper (values.controllers[64].value >= 80);
        else if (message.getByte (1) == 66)
            setSostenuto (values.controllers[66].value >= 64);
        return;
    }

    const auto channel = channelOf (message);
    // This check is what allows noteOff to index channelSlots without one of its own.
    if (channel < 0 || channel >= getNumChannelSlots())
        return;

    if (isSoundingNoteOn (message))
    {
        // A mono note that loses to a key already held starts nothing. With low priority and note
        // 48 held, note 60 is dropped here.
        if (isMono() && isMonoNoteMasked (message.getByte (1)))
            return;
        noteOn (message, false);
    }
    else if (noteOnMessage || isNoteOffMessage (message))
        noteOff (message);
}

void TimbreVoiceAllocator::noteOn (const MidiMessage& message, bool retrigger)
{
    // The event is a member reused from note to note, so it is reset first. Requests or flags of
    // the previous note would otherwise leak into this one.
    auto& event = scratchEvent;
    event = NoteEvent();
    event.stamp = now();
    event.message = message;
    event.retrigger = retrigger;

    const bool mono = isMono();
    // In mono, legato needs a key that is still held. In poly, the first note after all keys were
    // up opens a chord, and notes within 30 ms of it count as part of that chord: at 30 ms legato
    // is still refused, at 31 ms it is allowed.
    if (mono)
        event.legatoAllowed = ! holding.isEmpty (keyHeld);
    else if (holding.isEmpty (keyHeld))
    {
        chordStartTime = getMillisecondCounter();
        event.legatoAllowed = false;
    }
    else
        event.legatoAllowed = getMillisecondCounter() - chordStartTime > 30;

    // Reuse comes before prepareNoteOn, so a re-pitched cluster takes no start records and needs
    // no capacity check.
    if (mono ? tryMonoReuse (event) : tryPolyReuse (event))
        return;

    auto* program = getProgram();
    auto* records = pool.getServices().startInfoPool;
    if (program == nullptr || records == nullptr)
        return;
    // A failed preparation may already have filled some requests, so their records go back to the
    // pool.
    if (! program->prepareNoteOn (message, event, *records))
    {
        giveBackRecords (event);
        return;
    }

    const bool reuseAllowed = ! mono && program->allowsPolyReuse();
    // 0 means the note fits now, 1 that it has to wait for capacity, and any other result drops it
    // with its records.
    switch (pool.checkCapacity (event, this, message, reuseAllowed))
    {
        case 0:
            // Even a note that fits is queued while the registry counts pending note-ons, so that
            // it does not start ahead of notes that are already waiting.
            if (registry != nullptr && registry->pendingNoteOns.load (std::memory_order_relaxed) > 0)
                queueEvent (event);
            else
                startNote (event);
            break;
        case 1:
            queueEvent (event);
            break;
        default:
            giveBackRecords (event);
            break;
    }
    noteStarted = true;
}

void TimbreVoiceAllocator::queueEvent (NoteEvent& event)
{
    auto& queued = queuedEvents.pushBack (event);
    // Marks the event as already prepared: drainQueuedEvents then hands it to startNote with its
    // records, instead of sending the message through onMidiMessage again.
    queued.fromMidiQueue = false;
    if (registry != nullptr)
        registry->pendingNoteOns.fetch_add (1, std::memory_order_relaxed);
}

void TimbreVoiceAllocator::giveBackRecords (NoteEvent& event)
{
    auto* records = pool.getServices().startInfoPool;
    for (std::int32_t i = 0; i < event.requestCount; ++i)
    {
        auto& request = event.requests[static_cast<std::size_t> (i)];
        for (auto* record = request.first; record != nullptr;)
        {
            // The link is read before the record is given back, since the pool may then use the
            // record for something else. A record that has a voice belongs to that voice and stays
            // out.
            auto* next = record->nextInRequest;
            if (records != nullptr && record->voice == nullptr)
                records->giveBack (*record);
            record = next;
        }
        request = PatchRequest {};
    }
    event.requestCount = 0;
}

// Handles queued events from the front until the queue is empty, the front one is not due or the
// deadline has passed, and returns how many were handled. Because only the front is looked at,
// events never overtake each other.
std::int32_t TimbreVoiceAllocator::drainQueuedEvents (std::uint64_t deadline)
{
    if (! active || track == nullptr || isWaiting())
        return 0;

    std::int32_t processed = 0;
    while (! queuedEvents.empty())
    {
        auto& front = queuedEvents.front();
        // An event has to be strictly older than the current stamp: one stamped 100 is handled
        // from 101 on.
        if (! isEarlier (front.stamp, now()) || getTimeStampCounter() >= deadline)
            break;

        // Taken out first: handling it may queue further events.
        drainedEvent = std::move (front);
        queuedEvents.popFront();

        const bool soundingNoteOn = isSoundingNoteOn (drainedEvent.message);
        // Counted down before the event is handled. If it still counted as pending, noteOn would
        // find a waiting note, namely this one, and queue it again.
        if (soundingNoteOn && registry != nullptr && registry->pendingNoteOns.load (std::memory_order_relaxed) > 0)
            registry->pendingNoteOns.fetch_sub (1, std::memory_order_relaxed);
        if (drainedEvent.fromMidiQueue)
            onMidiMessage (drainedEvent.message);
        else if (soundingNoteOn)
            startNote (drainedEvent);
        ++processed;
    }
    return processed;
}

//==============================================================================
void TimbreVoiceAllocator::addCluster (VoiceCluster& cluster, std::int32_t channel, std::int32_t note)
{
    holding.moveTo (cluster, keyHeld);
    // A new cluster enters the low list only, and repitchCluster fills the high one. With a
    // channel outside the slots, the cluster is held and counted by note, but noteOff cannot find
    // it.
    if (channel >= 0 && channel < getNumChannelSlots())
        channelSlots[static_cast<std::size_t> (channel)]->low.moveTo (cluster, note & 127);
    notes.moveTo (cluster, note & 127);
}

// Starts the voices of a prepared event. Room is made first, then the main cluster is taken and
// entered, then each patch request is placed. Each start record ends up with a voice or back in
// its pool.
void TimbreVoiceAllocator::startNote (NoteEvent& event)
{
    auto* program = getProgram();
    const auto note = static_cast<std::int32_t> (event.message.getByte (1));
    const auto channel = channelOf (event.message);
    if (program == nullptr || channel < 0 || channel >= getNumChannelSlots())
    {
        giveBackRecords (event);
        return;
    }
    auto& assign = program->getVoiceAssign();

    // Mono cuts everything that is held or released. In poly, one place is kept for the new note:
    // with a maximum of 4 and 4 clusters present, 4 - 4 + 1 = 1 is cut. A maximum of 0 means no
    // limit.
    if (isMono())
        for (std::int32_t list = keyHeld; list <= released; ++list)
            cutList (list);
    else if (const auto maximum = assign.getMaxNumNotes().getStoredInt(); maximum > 0)
        if (const auto excess = clustersHeldOrReleased() - maximum + 1; excess > 0)
            cutClusters (excess);

    // A note that finds no cluster is dropped with its start records.
    auto* cluster = pool.takeCluster();
    if (cluster == nullptr)
    {
        giveBackRecords (event);
        return;
    }
    ++bandCounts[static_cast<std::size_t> (bandOf (note))];
    // Stored as note + 1, so that 0 can mean "not counted": note 0 is stored as 1. uncount turns
    // it back.
    countedNotes[static_cast<std::size_t> (cluster->index)] = static_cast<std::uint8_t> (note + 1);
    lowestNote = std::min (lowestNote, note);

    const auto velocity = noteVelocityOf (event.message);
    // Runs before the cluster joins the note list, so the new note is never a candidate for its
    // own cut.
    applySameNoteLimit (note, false, velocity);
    cluster->begin (this, event.message, false, event.signature);
    addCluster (*cluster, channel, note);

    const bool singleTrigger = assign.getSingleTrigger().getStoredInt() != 0;
    auto& slotLows = *channelSlots[static_cast<std::size_t> (channel)];
    (void) slotLows;

    for (std::int32_t r = 0; r < event.requestCount; ++r)
    {
        auto& request = event.requests[static_cast<std::size_t> (r)];
        auto* patch = request.patch;
        auto* lists = findPatchLists (patch);
        const auto state = patch != nullptr ? patch->getActivationState() : DelayedActivationBase::inactive;
        auto* channelLists = lists != nullptr ? lists->getChannel (channel) : nullptr;
        // A channel beyond the patch's arrays has no list to go to: that patch starts nothing.
        if (state < DelayedActivationBase::pendingActivation || state > DelayedActivationBase::pendingDeactivation || channelLists == nullptr)
        {
            giveBackRequest (request);
            continue;
        }

        const auto group = std::clamp (patch->getNoteGroup (note), 0, 127);
        // Applies when this patch already plays the note on this channel. Policy 0 leaves the
        // patch out of the new note, 1 cuts the old voices first, and 2 or more lets both sound.
        // Single trigger lowers 2 or more to 1.
        if (! channelLists->isEmpty (note))
        {
            auto policy = patch->getSameNoteRetrigger (note, channel, group);
            if (singleTrigger && policy >= 2)
                policy = 1;
            if (policy == 0)
            {
                giveBackRequest (request);
                continue;
            }
            if (policy == 1)
                cutVoices (collect (channelLists->first (note), [channelLists] (Voice& v) { return channelLists->next (v); }));
        }

        // Notes of one non-zero group exclude each other. If note 46 is playing in group 1 and
        // note 42 of that group starts, all voices of the group are cut. When only the same note
        // is found there, the policy above has already decided.
        if (group != 0)
        {
            bool otherNote = false;
            for (auto* voice = lists->groups.first (group); voice != nullptr; voice = lists->groups.next (*voice))
                if (voice->isInUse() && voice->getState() <= Voice::released && voice->getNote() != note)
                    otherNote = true;
            if (otherNote)
                cutVoices (collect (lists->groups.first (group), [lists] (Voice& v) { return lists->groups.next (v); }));
        }

        // placeVoices writes its result here, so the array has to hold one entry per record before
        // the call.
        if (static_cast<std::size_t> (request.recordCount) > placedVoices.size())
            placedVoices.resize (static_cast<std::size_t> (request.recordCount));
        pool.placeVoices (request, placedVoices.data());

        std::int32_t index = 0;
        for (auto* record = request.first; record != nullptr; ++index)
        {
            auto* next = record->nextInRequest;
            auto* voice = index < request.recordCount ? placedVoices[static_cast<std::size_t> (index)] : nullptr;
            // No voice was found for this record. It goes back to its pool and the rest of the
            // request carries on.
            if (voice == nullptr)
            {
                if (record->voice == nullptr && pool.getServices().startInfoPool != nullptr)
                    pool.getServices().startInfoPool->giveBack (*record);
                record = next;
                continue;
            }

            // Each voice counted here is counted down in onVoiceFreed, and the track hears that
            // its last voice is gone when the count is 0.
            ++voiceCount;
            record->retrigger = event.retrigger;
            voice->prepare (*record, event.legatoAllowed);
            // Mode 0 starts at once and mode 1 waits in delayedStarts until processDelayedStarts
            // has counted it down. A voice of any other mode stays prepared until releaseVoices
            // queues it when the key is let go.
            if (record->startMode == 0)
                pool.queueStart (*voice);
            else if (record->startMode == 1)
                delayedStarts.moveTo (*voice, 0);
            lists->addVoice (*voice);
            if (group != 0)
                lists->groups.moveToFront (*voice, group);

            VoiceCluster* own = nullptr;
            // The record carries a note of its own, so its voice gets a secondary cluster filed
            // under that channel and note. If the pool has no cluster left, the voice joins the
            // main cluster instead.
            if (record->ownCluster)
            {
                const auto ownNote = static_cast<std::int32_t> (record->noteMessage.getByte (1));
                const auto ownChannel = channelOf (record->noteMessage);
                applySameNoteLimit (ownNote, true, velocity);
                own = pool.takeCluster();
                if (own != nullptr)
                {
                    own->begin (this, record->noteMessage, true, event.signature);
                    addCluster (*own, ownChannel, ownNote);
                    own->addVoice (*voice);
                    if (auto* ownLists = lists->getChannel (ownChannel))
                        ownLists->moveToFront (*voice, ownNote & 127);
                }
            }
            if (own == nullptr)
            {
                cluster->addVoice (*voice);
                channelLists->moveToFront (*voice, note);
            }
            record = next;
        }
    }

    // A main cluster whose patches all left the note out keeps no voice: it goes back at once.
    if (cluster->getNumVoices() == 0)
    {
        // The same applies when every voice went to a cluster of its own, so the main cluster must
        // not be used after this.
        pool.endCluster (*cluster);
        return;
    }

    // One patch with a reuse level below 2, a trigger on key-off or a delay is enough to bar the
    // whole cluster from being re-pitched outside legato.
    bool reusable = true;
    for (auto* voice = cluster->getFirstVoice(); voice != nullptr && reusable; voice = VoiceCluster::getNextVoice (*voice))
    {
        auto* patch = voice->getPatch();
        reusable = patch != nullptr && patch->getReuseLevel() >= 2
                   && ! (patch->hasTriggerOnKeyOff() && patch->getTriggerOnKeyOff().getStoredInt() != 0)
                   && patch->getDelay().getStoredInt() == 0;
    }
    cluster->reusable = reusable;
}

void TimbreVoiceAllocator::giveBackRequest (PatchRequest& request)
{
    auto* records = pool.getServices().startInfoPool;
    for (auto* record = request.first; record != nullptr;)
    {
        auto* next = record->nextInRequest;
        if (records != nullptr && record->voice == nullptr)
            records->giveBack (*record);
        record = next;
    }
    // Emptying the request keeps a later giveBackRecords from returning the same records twice.
    request.first = request.last = nullptr;
    request.recordCount = 0;
}

// Makes room for one more cluster of a note by cutting one when the limit is reached. Main and
// secondary clusters are counted apart, so layers with their own notes do not use up the places of
// played notes.
void TimbreVoiceAllocator::applySameNoteLimit (std::int32_t note, bool secondary, std::int32_t velocity)
{
    const auto limit = std::min (SynthLimits::getMaxNumSameNoteClusters(), static_cast<std::int32_t> (maxSameNoteClusters));
    if (limit <= 0)
        return;

    std::array<VoiceCluster*, maxSameNoteClusters> collected {};
    std::int32_t count = 0;
    for (auto* cluster = notes.first (note & 127); cluster != nullptr && count < limit; cluster = notes.next (*cluster))
    {
        if (cluster->secondary != secondary)
            continue;
        collected[static_cast<std::size_t> (count++)] = cluster;
        // Started voices of the main clusters are also told that their note was struck again, even
        // when nothing has to be cut.
        if (! secondary)
            for (auto* voice = cluster->getFirstVoice(); voice != nullptr; voice = VoiceCluster::getNextVoice (*voice))
                if (voice->hasStarted())
                    voice->sameNoteStruck (velocity);
    }
    if (count < limit)
        return;

    const auto gain = track != nullptr ? track->getTrackOutputGain() : 1.0f;
    VoiceCluster* quietest = nullptr;
    float quietestLevel = 0.0f;
    for (std::int32_t i = 0; i < count; ++i)
    {
        auto* cluster = collected[static_cast<std::size_t> (i)];
        const auto level = cluster->computeLevel (holding.listOf (*cluster), gain);
        // The quietest cluster goes, and of two equally quiet ones the older: with levels 0.3, 0.1
        // and 0.1, the earlier of the last two is cut.
        if (quietest == nullptr || level < quietestLevel || (level == quietestLevel && isEarlier (cluster->startStamp, quietest->startStamp)))
        {
            quietest = cluster;
            quietestLevel = level;
        }
    }
    if (quietest != nullptr)
        cutCluster (*quietest);
}

//==============================================================================
void TimbreVoiceAllocator::noteOff (const MidiMessage& message)
{
    // The channel must be a valid slot index, which onMidiMessage has checked.
    const auto channel = channelOf (message);
    const auto note = static_cast<std::int32_t> (message.getByte (1)) & 127;
    auto& slot = *channelSlots[static_cast<std::size_t> (channel)];
    // The high list is used only when the low one has nothing. A cluster playing 48 and 67 in duo
    // mode stands under 48 in the low list and 67 in the high one, so letting go of either key
    // finds it.
    auto* lookup = &slot.low;
    if (slot.low.isEmpty (note))
        lookup = &slot.high;

    if (lookup->isEmpty (note))
    {
        // The note-on may still be queued: the note-off goes behind it.
        for (std::int32_t i = 0; i < queuedEvents.size(); ++i)
        {
            auto& queued = queuedEvents.at (i);
            if (isSoundingNoteOn (queued.message) && channelOf (queued.message) == channel && queued.message.getByte (1) == note
                && ! queued.claimedByNoteOff)
            {
                // The claim pairs each note-off with one queued note-on. A second note-off for the
                // same note moves on to the next unclaimed one, or is dropped if there is none.
                queued.claimedByNoteOff = true;
                NoteEvent off;
                // One stamp later than the note-on, so that it is not due before it. The unsigned
                // addition lets the counter wrap without signed overflow.
                off.stamp = static_cast<std::int32_t> (static_cast<std::uint32_t> (queued.stamp) + 1u);
                off.message = message;
                off.fromMidiQueue = true;
                queuedEvents.pushBack (off);
                break;
            }
        }
        return;
    }

    // One note-off releases a single main cluster but all secondary clusters of the note, so a key
    // struck twice needs two note-offs.
    bool mainReleased = false;
    for (auto* cluster = lookup->first (note); cluster != nullptr;)
    {
        // Read first, because releaseCluster takes the cluster out of this list.
        auto* next = lookup->next (*cluster);
        if (cluster->secondary)
            releaseCluster (*cluster, message);
        else if (! mainReleased)
        {
            mainReleased = true;
            releaseCluster (*cluster, message);
        }
        cluster = next;
    }
}

void TimbreVoiceAllocator::releaseCluster (VoiceCluster& cluster, const MidiMessage& message)
{
    // Once its key is up, the cluster must not be found by another note-off, even if a pedal keeps
    // it sounding.
    removeFromChannelLists (cluster);
    // In mono, with other keys still down, the sound goes on at one of those notes instead of
    // being released or held by a pedal.
    if (isMono() && track != nullptr && ! track->getTrackChannelValues().heldNotes.empty())
    {
        monoReturn (cluster, message);
        return;
    }

    const auto velocity = releaseVelocityOf (message);
    std::int32_t holdKind = 0;
    // Sostenuto wins over the damper, so a note it covers goes on sounding when only the damper is
    // lifted.
    if (sostenutoNotes.test (static_cast<std::size_t> (cluster.getNote() & 127)))
        holdKind = 1;
    else if (damperDown)
        holdKind = 2;

    for (auto* voice = cluster.getFirstVoice(); voice != nullptr; voice = VoiceCluster::getNextVoice (*voice))
        voice->holdChanged (velocity, holdKind);

    if (holdKind == 1)
        holding.moveTo (cluster, sostenutoHeld);
    else if (holdKind == 2)
        holding.moveTo (cluster, damperHeld);
    else
        releaseVoices (cluster, velocity);
}

void TimbreVoiceAllocator::releaseVoices (VoiceCluster& cluster, std::int32_t velocity)
{
    // Releases voice by voice, because voices of one cluster can be in different states. If one of
    // them is still held, the cluster goes to partlyHeld instead of released.
    bool partly = false;
    for (auto* voice = cluster.voices.last; voice != nullptr;)
    {
        // Read before the voice is touched, since freeing it can take it out of the cluster.
        auto* older = voice->clusterNode.previous;
        const auto* record = voice->getStartInfo();
        const auto mode = record != nullptr ? record->startMode : 0;
        if (voice->isHeld() && mode != 2)
            partly = true;
        else if (voice->getState() == Voice::prepared || voice->getState() == Voice::releasedBeforeStart)
        {
            // What happens to a voice that has not sounded yet depends on its start mode. Mode 0
            // is already queued, so it only remembers the release. Mode 1 is still waiting out its
            // delay and is freed. The rest were waiting for this release and start now.
            if (mode == 0)
            {
                voice->setDeferredRelease (velocity);
                countRelease (*voice);
            }
            else if (mode == 1)
                pool.freeVoice (*voice, false);
            else
            {
                voice->setReleaseVelocity (velocity);
                pool.queueStart (*voice);
            }
        }
        else if (voice->getState() == Voice::sounding)
        {
            voice->release (velocity);
            countRelease (*voice);
        }
        voice = older;
    }

    // Freeing the last voice can send the cluster back to the pool. A cluster on the free list
    // must not be entered as holding again.
    if (! pool.getClusterUsage().isIn (cluster, VoicePool::freeList))
        holding.moveTo (cluster, partly ? partlyHeld : released);
}

void TimbreVoiceAllocator::releaseHeldList (std::int32_t list)
{
    // Every pass moves the cluster out of the list (or back to the pool), so this ends.
    for (auto guard = holding.size (list); guard > 0; --guard)
    {
        auto* cluster = holding.first (list);
        if (cluster == nullptr)
            break;
        // A pedal has no release velocity, so the one from the strike is used: a note played at
        // 100 is released with 100.
        releaseVoices (*cluster, noteVelocityOf (cluster->noteMessage));
        if (holding.isIn (*cluster, list))
            holding.moveTo (*cluster, released);
    }
}

void TimbreVoiceAllocator::setDamper (bool down)
{
    // Only a change has an effect, so repeated controller messages on the same side of the
    // threshold release nothing twice.
    if (down == damperDown)
        return;
    damperDown = down;
    if (down)
        return;

    // Notes that sostenuto covers move to its list before the rest are released. Without this
    // step, lifting the damper would end them although the sostenuto pedal is still down.
    if (sostenutoDown)
        for (auto* cluster = holding.first (damperHeld); cluster != nullptr;)
        {
            auto* next = holding.next (*cluster);
            if (sostenutoNotes.test (static_cast<std::size_t> (cluster->getNote() & 127)))
                holding.moveTo (*cluster, sostenutoHeld);
            cluster = next;
        }
    releaseHeldList (damperHeld);
}

void TimbreVoiceAllocator::setSostenuto (bool down)
{
    if (down == sostenutoDown)
        return;
    sostenutoDown = down;
    if (down)
    {
        // With the damper down, all 128 notes are covered. Otherwise only the keys held at this
        // moment are: with 60 and 64 down, note 67 struck later is not sustained.
        if (damperDown)
            sostenutoNotes.set();
        else
        {
            sostenutoNotes.reset();
            if (track != nullptr)
                for (auto note : track->getTrackChannelValues().heldNotes)
                    sostenutoNotes.set (static_cast<std::size_t> (note & 127));
        }
        return;
    }

    // The damper takes over what sostenuto held if it is still down. Otherwise those clusters are
    // released now.
    sostenutoNotes.reset();
    if (! damperDown)
        releaseHeldList (sostenutoHeld);
    else
        while (auto* cluster = holding.first (sostenutoHeld))
            holding.moveTo (*cluster, damperHeld);
}

void TimbreVoiceAllocator::refreshPedals()
{
    if (track == nullptr)
        return;
    const auto& values = track->getTrackChannelValues();
    setDamper (values.controllers[64].value >= 80);
    setSostenuto (values.controllers[66].value >= 64);
}

//==============================================================================
template <typename Next>
std::int32_t TimbreVoiceAllocator::collect (Voice* first, Next next)
{
    // Cutting a voice changes the list it is in, so the voices are copied into cutScratch before
    // the first cut. The scratch array is shared: a result must be cut before the next collect,
    // and voices beyond its size are left out.
    std::int32_t count = 0;
    for (auto* voice = first; voice != nullptr && count < static_cast<std::int32_t> (cutScratch.size()); voice = next (*voice))
        cutScratch[static_cast<std::size_t> (count++)] = voice;
    return count;
}

void TimbreVoiceAllocator::cutVoices (std::int32_t collected)
{
    for (std::int32_t i = 0; i < collected; ++i)
        cutVoice (*cutScratch[static_cast<std::size_t> (i)]);
}

// A voice that has not started is freed on the spot. A started one is killed and leaves the patch
// lists at once, so same-note and group checks no longer see it. Voices in other states are left
// as they are.
void TimbreVoiceAllocator::cutVoice (Voice& voice)
{
    const auto state = voice.getState();
    if (state == Voice::prepared || state == Voice::releasedBeforeStart)
        pool.freeVoice (voice, false);
    else if (state == Voice::sounding || state == Voice::released)
    {
        voice.kill();
        for (auto& lists : patchLists)
            lists->removeVoice (voice);
    }
}

void TimbreVoiceAllocator::cutCluster (VoiceCluster& cluster)
{
    cutVoices (collect (cluster.getFirstVoice(), [] (Voice& v) { return VoiceCluster::getNextVoice (v); }));
    // If all its voices were freed, the cluster may be on the pool's free list already. Otherwise
    // it waits in the cut list until it ends.
    if (! pool.getClusterUsage().isIn (cluster, VoicePool::freeList))
        holding.moveTo (cluster, cut);
    // Also ends the loop in tryPolyReuse that cuts clusters while a note has too many.
    removeFromNoteLookups (cluster);
}

void TimbreVoiceAllocator::cutClusters (std::int32_t count)
{
    // The least noticeable clusters go first: released ones, then those kept by pedals, and keys
    // still held last. Fewer than count are cut if the lists run out.
    static constexpr std::int32_t order[] = { released, partlyHeld, damperHeld, sostenutoHeld, keyHeld };
    for (auto list : order)
        while (count > 0)
        {
            auto* cluster = holding.first (list);
            if (cluster == nullptr)
                break;
            cutCluster (*cluster);
            --count;
        }
}

void TimbreVoiceAllocator::cutList (std::int32_t list)
{
    while (auto* cluster = holding.first (list))
        cutCluster (*cluster);
}

// Works on voices through the patch lists and, unlike cutList, does not move the clusters to
// another holding list.
void TimbreVoiceAllocator::cutAllVoices()
{
    for (auto& lists : patchLists)
        cutVoices (collect (lists->getNewestVoice(), [&lists] (Voice& v) { return lists->getNextVoice (v); }));
}

void TimbreVoiceAllocator::resetControllers()
{
    cutAllVoices();
    refreshPedals();
}

//==============================================================================
void TimbreVoiceAllocator::removeFromChannelLists (VoiceCluster& cluster)
{
    // All slots are searched, because a cluster may stand in a low list, a high list, both or
    // neither.
    for (auto& slot : channelSlots)
    {
        slot->low.remove (cluster);
        slot->high.remove (cluster);
    }
}

void TimbreVoiceAllocator::removeFromNoteLookups (VoiceCluster& cluster)
{
    removeFromChannelLists (cluster);
    notes.remove (cluster);
}

void TimbreVoiceAllocator::recomputeLowestNote()
{
    // With no cluster left, the value is 127, so the next note can only lower it or match it.
    lowestNote = 127;
    for (std::int32_t list = keyHeld; list <= released; ++list)
        for (auto* cluster = holding.first (list); cluster != nullptr; cluster = holding.next (*cluster))
            lowestNote = std::min (lowestNote, cluster->getNote() & 127);
}

void TimbreVoiceAllocator::uncount (VoiceCluster& cluster)
{
    auto& counted = countedNotes[static_cast<std::size_t> (cluster.index)];
    // The entry is cleared on the first call, so a cluster is never counted down twice. An entry
    // of 61 stands for note 60 and lowers band 8.
    if (counted == 0)
        return;
    const auto note = counted - 1;
    counted = 0;
    auto& band = bandCounts[static_cast<std::size_t> (bandOf (note))];
    band = std::max (0, band - 1);
    if (note == lowestNote)
        recomputeLowestNote();
}

void TimbreVoiceAllocator::onClusterEnded (VoiceCluster& cluster)
{
    // The cluster has to leave the holding lists before uncount, which may recompute the lowest
    // note from them and would otherwise still find it.
    holding.remove (cluster);
    stolenClusters.remove (cluster);
    removeFromNoteLookups (cluster);
    uncount (cluster);
    if (voiceCount == 0 && track != nullptr)
        track->lastVoiceGone();
}

void TimbreVoiceAllocator::onClusterStolen (VoiceCluster& cluster)
{
    // A stolen cluster is no longer held or findable by note, but it stays in stolenClusters and
    // in the note counts until onClusterEnded.
    holding.remove (cluster);
    stolenClusters.moveTo (cluster, 0);
    removeFromNoteLookups (cluster);
    if (voiceCount == 0 && track != nullptr)
        track->lastVoiceGone();
}

void TimbreVoiceAllocator::onVoiceFreed (Voice& voice)
{
    // The voice has given its start record back already: it leaves every patch's lists.
    for (auto& lists : patchLists)
        lists->removeVoice (voice);
    // Otherwise processDelayedStarts would go on counting down and could queue a freed voice.
    delayedStarts.remove (voice);
    voiceCount = std::max (0, voiceCount - 1);
    uncountRelease (voice);
}

void TimbreVoiceAllocator::countRelease (Voice& voice) noexcept
{
    // The flag on the voice makes this count once per release, even if a deferred release is
    // followed by a real one. uncountRelease relies on the same flag.
    if (! voice.releaseCounted)
    {
        voice.releaseCounted = true;
        ++releasedVoiceCount;
    }
}

void TimbreVoiceAllocator::uncountRelease (Voice& voice) noexcept
{
    if (voice.releaseCounted)
    {
        voice.releaseCounted = false;
        releasedVoiceCount = std::max (0, releasedVoiceCount - 1);
    }
}

void TimbreVoiceAllocator::onVoiceStolen (Voice& voice)
{
    // voiceCount stays as it is, because the voice is counted down when onVoiceFreed runs.
    for (auto& lists : patchLists)
        lists->removeVoice (voice);
}

//==============================================================================
void TimbreVoiceAllocator::processDelayedStarts()
{
    if (! active)
        return;
    const auto stamp = now();
    // Time since the previous call, taken as an unsigned difference so that it stays right when
    // the stamp wraps.
    const auto elapsed = static_cast<std::int32_t> (static_cast<std::uint32_t> (stamp) - static_cast<std::uint32_t> (lastPeriodStamp));
    lastPeriodStamp = stamp;
    const bool busy = track != nullptr && track->isPerformanceBusy();

    for (auto* voice = delayedStarts.first (0); voice != nullptr;)
    {
        auto* next = delayedStarts.next (*voice);
        auto* patch = voice->getPatch();
        // countDown stands first so that the delay keeps running while the patch is pending or the
        // performance is busy. A voice whose delay ends in that time starts on a later call.
        if (voice->countDown (elapsed) && (patch == nullptr || patch->getActivationState() != DelayedActivationBase::pendingActivation) && ! busy)
        {
            delayedStarts.remove (*voice);
            pool.queueStart (*voice);
        }
        voice = next;
    }
}

void TimbreVoiceAllocator::activate()
{
    active = true;
    // Without this, the first period would count the whole inactive time as elapsed and delayed
    // voices would start too early.
    lastPeriodStamp = now();
}

void TimbreVoiceAllocator::deactivate()
{
    killAll();
    active = false;
}

void TimbreVoiceAllocator::stealAll (StealRequest& request)
{
    for (std::int32_t list = keyHeld; list < numHoldingStates; ++list)
        for (auto* cluster = holding.first (list); cluster != nullptr;)
        {
            // Read first, because stealing can move the cluster to another list.
            auto* next = holding.next (*cluster);
            pool.stealCluster (request, *cluster);
            cluster = next;
        }
}

void TimbreVoiceAllocator::killAll()
{
    for (std::int32_t list = keyHeld; list < numHoldingStates; ++list)
        while (auto* cluster = holding.first (list))
            if (! pool.endCluster (*cluster))
                holding.remove (*cluster);

    for (auto* cluster = stolenClusters.first (0); cluster != nullptr;)
    {
        auto* next = stolenClusters.next (*cluster);
        // Stolen clusters that are not yet back in the pool stay listed, so that onClusterEnded or
        // the destructor can deal with them.
        if (pool.getClusterUsage().isIn (*cluster, VoicePool::freeList))
            stolenClusters.remove (*cluster);
        cluster = next;
    }
}

std::int32_t TimbreVoiceAllocator::countPatchVoices (const ProgramPatchBase& patch) const noexcept
{
    const auto* lists = findPatchLists (&patch);
    return lists != nullptr ? lists->getNumVoices() : 0;
}

Voice* TimbreVoiceAllocator::findSoundingVoice (ProgramPatchBase& patch, bool strict) const
{
    auto* lists = findPatchLists (&patch);
    if (lists == nullptr)
        return nullptr;
    for (auto* voice = lists->getNewestVoice(); voice != nullptr; voice = lists->getNextVoice (*voice))
    {
        // Strict accepts the newest voice in the sounding state. Otherwise any voice past its
        // start will do, released ones included, unless the patch calls it done.
        if (strict ? voice->getState() == Voice::sounding : (voice->getState() > Voice::releasedBeforeStart && ! patch.isVoiceDone (*voice, true)))
            return voice;
    }
    return nullptr;
}

//==============================================================================
// Reuse and mono voice assignment

bool TimbreVoiceAllocator::isMonoNoteMasked (std::int32_t note) const
{
    // Tells whether a new mono note loses to the keys already down. Low priority masks notes above
    // the lowest key and high priority notes below the highest. Last priority never masks.
    auto* program = getProgram();
    if (program == nullptr || track == nullptr)
        return false;
    const auto& held = track->getTrackChannelValues().heldNotes;
    if (held.empty())
        return false;
    const auto lowest = static_cast<std::int32_t> (*std::min_element (held.begin(), held.end()));
    const auto highest = static_cast<std::int32_t> (*std::max_element (held.begin(), held.end()));
    auto& assign = program->getVoiceAssign();

    switch (assign.getMonoPriority().getStoredInt())
    {
        case lowPriority:
            return lowest < note;
        case highPriority:
            return highest > note;
        case duoPriority:
            // When two notes can share a cluster, only notes strictly between the outer keys are
            // masked: with 48 and 67 held, 60 is dropped and 72 plays. Otherwise duo behaves like
            // low priority.
            if (assign.getMonoLegato().getStoredInt() != 0 || program->allowsPolyReuse())
                return lowest < note && note < highest;
            return lowest < note;
        default:
            return false;
    }
}

// Every voice must have started and be sounding or released. Legato lets sounding voices through
// regardless of the cluster's reusable flag, but a released voice still needs it.
bool TimbreVoiceAllocator::isRepitchable (VoiceCluster& cluster, bool legato) const
{
    for (auto* voice = cluster.getFirstVoice(); voice != nullptr; voice = VoiceCluster::getNextVoice (*voice))
    {
        const auto state = voice->getState();
        if (state != Voice::sounding && state != Voice::released)
            return false;
        if (! ((legato && state == Voice::sounding) || cluster.reusable))
            return false;
    }
    return true;
}

bool TimbreVoiceAllocator::tryMonoReuse (NoteEvent& event)
{
    auto* program = getProgram();
    if (program == nullptr || track == nullptr || ! program->allowsMonoReuse())
        return false;

    VoiceCluster* candidate = nullptr;
    for (std::int32_t list = keyHeld; list <= released && candidate == nullptr; ++list)
        candidate = holding.first (list);
    // A different signature means that the cluster was started under another voice setup, so it
    // cannot take over this note.
    if (candidate == nullptr || candidate->signature != program->getVoiceSignature())
        return false;

    auto& assign = program->getVoiceAssign();
    const auto priority = assign.getMonoPriority().getStoredInt();
    bool legato = event.legatoAllowed && assign.getMonoLegato().getStoredInt() != 0;
    // A retrigger comes from monoReturn, when a key was let go while others stay down. In duo mode
    // the remaining notes then carry on as legato.
    if (priority == duoPriority && event.retrigger)
        legato = true;
    if (! isRepitchable (*candidate, legato))
        return false;

    const auto& held = track->getTrackChannelValues().heldNotes;
    const auto eventNote = static_cast<std::int32_t> (event.message.getByte (1));
    const auto lowest = held.empty() ? eventNote : static_cast<std::int32_t> (*std::min_element (held.begin(), held.end()));
    const auto highest = held.empty() ? eventNote : static_cast<std::int32_t> (*std::max_element (held.begin(), held.end()));
    auto low = eventNote, high = eventNote;
    if (priority == lowPriority)
        low = high = lowest;
    else if (priority == highPriority)
        low = high = highest;
    else if (priority == duoPriority)
    {
        // Duo spreads over the outer keys: with 48, 55 and 67 held, the cluster plays 48 and 67.
        low = lowest;
        high = highest;
    }
    else
        low = high = held.empty() ? 0 : static_cast<std::int32_t> (held.back());

    repitchCluster (*candidate, channelOf (event.message), low, high, noteVelocityOf (event.message), legato, event.retrigger);
    return true;
}

// Returns true when an existing cluster took the note. On false the note has to be started
// normally, but clusters may have been cut on the way to make room for it.
bool TimbreVoiceAllocator::tryPolyReuse (NoteEvent& event)
{
    auto* program = getProgram();
    if (program == nullptr || ! program->allowsPolyReuse())
        return false;

    auto& assign = program->getVoiceAssign();
    const auto maximum = assign.getMaxNumNotes().getStoredInt();
    if (maximum > 0)
        if (const auto total = clustersHeldOrReleased(); total > maximum)
            cutClusters (total - maximum);

    const auto note = static_cast<std::int32_t> (event.message.getByte (1)) & 127;
    const auto sameNoteLimit = SynthLimits::getMaxNumSameNoteClusters();
    // Single trigger allows one cluster per note, so striking a key again always aims at the
    // cluster already there.
    const auto limit = assign.getSingleTrigger().getStoredInt() != 0 ? 1 : sameNoteLimit;
    VoiceCluster* candidate = nullptr;
    if (limit > 0)
    {
        while (notes.size (note) > limit)
            cutCluster (*notes.first (note));
        if (notes.size (note) == limit)
            candidate = notes.first (note);
    }

    if (candidate == nullptr)
    {
        const auto total = clustersHeldOrReleased();
        if (maximum > 0)
        {
            if (total < maximum)
                return false;
            // With the maximum reached, released clusters are tried first and held keys last.
            for (std::int32_t list = released; list >= keyHeld && candidate == nullptr; --list)
                candidate = holding.first (list);
        }
        else
        {
            if (total < sameNoteLimit)
                return false;
            // Without a maximum, only a released cluster is taken, and only if all its started
            // voices are done, so nothing audible is interrupted.
            for (auto* cluster = holding.first (released); cluster != nullptr && candidate == nullptr; cluster = holding.next (*cluster))
            {
                bool finished = true;
                for (auto* voice = cluster->getFirstVoice(); voice != nullptr && finished; voice = VoiceCluster::getNextVoice (*voice))
                    if (voice->hasStarted() && voice->getPatch() != nullptr)
                        finished = voice->getPatch()->isVoiceDone (*voice, true);
                if (finished)
                    candidate = cluster;
            }
        }
        if (candidate == nullptr)
            return false;
    }

    if (candidate->signature == program->getVoiceSignature() && isRepitchable (*candidate, false))
    {
        repitchCluster (*candidate, channelOf (event.message), note, note, noteVelocityOf (event.message), false, false);
        return true;
    }
    // The candidate cannot be re-pitched, so it is cut to free its place and the caller starts the
    // note with new voices.
    cutCluster (*candidate);
    return false;
}

void TimbreVoiceAllocator::monoReturn (VoiceCluster& cluster, const MidiMessage& message)
{
    auto* program = getProgram();
    // The caller has checked that there is a track and at least one held note; both are used here
    // without a test.
    const auto& values = track->getTrackChannelValues();
    const auto& held = values.heldNotes;
    auto returnNote = static_cast<std::int32_t> (held.back());
    const auto priority = program != nullptr ? program->getVoiceAssign().getMonoPriority().getStoredInt() : lastPriority;
    // After letting go of 60 with 48 and 55 still down, low and duo return to 48 and high to 55.
    // Last priority returns to the newest held key.
    if (priority == lowPriority || priority == duoPriority)
        returnNote = *std::min_element (held.begin(), held.end());
    else if (priority == highPriority)
        returnNote = *std::max_element (held.begin(), held.end());

    const auto velocity = releaseVelocityOf (message);
    for (auto* voice = cluster.getFirstVoice(); voice != nullptr; voice = VoiceCluster::getNextVoice (*voice))
        voice->holdChanged (velocity, 0);

    const auto channel = std::max (channelOf (message), 0);
    // Goes straight to noteOn, past the masking and waiting checks of onMidiMessage. The retrigger
    // flag marks a return, not a new strike.
    noteOn (makeNoteOn (0x90 | channel, returnNote, std::min<std::int32_t> (values.lastNoteOnVelocity, 127)), true);
}

void TimbreVoiceAllocator::repitchCluster (VoiceCluster& cluster, std::int32_t channel, std::int32_t low, std::int32_t high, std::int32_t velocity,
                                           bool legato, bool retrigger)
{
    low &= 127;
    high &= 127;
    const auto status = 0x90 | (channel >= 16 || channel < 0 ? 0x0F : channel);
    // Read before the cluster's message is replaced, because the counters below need the old note.
    const auto oldLow = cluster.getNote() & 127;
    cluster.noteMessage = makeNoteOn (status, low, std::min (velocity, 127));
    cluster.secondNoteMessage = makeNoteOn (status, high, std::min (velocity, 127));

    // The old entries go first. If the new channel has no slot, the cluster must not stay listed
    // under its former note.
    removeFromChannelLists (cluster);
    if (channel >= 0 && channel < getNumChannelSlots())
    {
        auto& slot = *channelSlots[static_cast<std::size_t> (channel)];
        slot.low.moveTo (cluster, low);
        slot.high.moveTo (cluster, high);
    }
    holding.moveTo (cluster, keyHeld);
    notes.moveTo (cluster, low);

    if (low != oldLow)
    {
        auto& counted = countedNotes[static_cast<std::size_t> (cluster.index)];
        // Moves the cluster between bands only when needed: 60 to 62 stays in band 8, 60 to 67
        // goes from band 8 to 9.
        if (counted != 0 && bandOf (low) != bandOf (oldLow))
        {
            auto& oldBand = bandCounts[static_cast<std::size_t> (bandOf (oldLow))];
            oldBand = std::max (0, oldBand - 1);
            ++bandCounts[static_cast<std::size_t> (bandOf (low))];
        }
        if (counted != 0)
            counted = static_cast<std::uint8_t> (low + 1);
        if (low < lowestNote)
            lowestNote = low;
        else if (oldLow == lowestNote)
            recomputeLowestNote();
    }

    const auto* values = track != nullptr ? &track->getTrackChannelValues() : nullptr;
    // Runs from the last voice to the first. As each one is put at the front of the channel list,
    // the first voice of the cluster ends up in front.
    for (auto* voice = cluster.voices.last; voice != nullptr;)
    {
        auto* newer = voice->clusterNode.previous;
        auto* patch = voice->getPatch();
        if (patch != nullptr)
        {
            if (auto* lists = findPatchLists (patch))
            {
                lists->addVoice (*voice);
                if (auto* channelLists = lists->getChannel (channel))
                    channelLists->moveToFront (*voice, low);
                if (const auto group = std::clamp (patch->getNoteGroup (low), 0, 127); group != 0)
                    lists->groups.moveToFront (*voice, group);
            }
            const auto t = patch->getTransposeSemitones();
            const auto adjusted = std::min (values != nullptr ? patch->getAdjustedVelocity (velocity, *values) : velocity, 127);
            // The transposition goes only into the messages for the voice, while the lists stay
            // keyed by the played note. Note 60 with +12 sounds 72 but is still found under 60.
            // Legato applies only to voices that are sounding.
            voice->retrigger (makeNoteOn (status, (low + t) & 0x7F, adjusted), makeNoteOn (status, (high + t) & 0x7F, adjusted), cluster,
                              legato && voice->getState() == Voice::sounding, retrigger);
            // A re-pitched voice plays a held note again.
            if (voice->getState() != Voice::released && voice->getState() != Voice::releasedBeforeStart)
                uncountRelease (*voice);
        }
        voice = newer;
    }
}

bool TimbreVoiceAllocator::reuseForSteal (VoiceCluster& cluster, const MidiMessage& message)
{
    auto* program = getProgram();
    // Clusters that are already cut are refused. Legato is off here, so the cluster must be marked
    // reusable. On false it is left unchanged for the caller to steal.
    if (program == nullptr || holding.isIn (cluster, cut) || cluster.signature != program->getVoiceSignature() || ! isRepitchable (cluster, false))
        return false;
    repitchCluster (cluster, channelOf (message), message.getByte (1), message.getByte (1), noteVelocityOf (message), false, false);
    return true;
}
} // namespace Corvane
