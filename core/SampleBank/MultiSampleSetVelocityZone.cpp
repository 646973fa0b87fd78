/*
 * Resolves a UUID to a shared multisample, derives the dependent parameters from its key zones and
 * holds start caches for its samples. Control runs from resolve() through refresh() to precache(),
 * and release() undoes one precache(). Both walk the samples with the offsets in force at that
 * moment, so caches must be given back before a choice changes. The recursive mutex guards the
 * multisample and the hold counts, and lets these methods call one another while it is held.
 * Detaching sets the multisample and its count aside until reattachment shows whether the same one
 * came back.
 */
#include "SampleBank/MultiSampleSetVelocityZone.h"

#include "Catalogue/GenericDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Catalogue/SampleBank/SampleBankChoiceLists.h"
#include "SampleBank/MultiSampleBase.h"
#include "SampleBank/MultiSampleKeyZoneBase.h"
#include "SampleBank/SampleBankBase.h"
#include "SampleBank/SampleBankManager.h"
#include "SampleBank/SampleBankOwner.h"
#include "SampleBank/SampleBase.h"
#include "SampleBank/SampleDataSourceBase.h"
#include "SampleBank/SampleUsageTracker.h"

#include "Utility/ScopedFlag.h"

#include <utility>

namespace Corvane
{
namespace
{
// Start caches are taken to be loaded in the background (the tracker hears of pending ones).
constexpr std::int32_t backgroundLoadMode = 2;
} // namespace

MultiSampleSetVelocityZone::MultiSampleSetVelocityZone() : StorableServerObject ("Multisample Velocity Zone")
{
    auto& toggle = GenericDescriptors::boolNonModulatable();
    addParameter (multiSample, "MultiSample", &selectorDescriptor, Value::makeUuid (Uuid()), 1);
    addParameter (hasReverse, "Has Reverse Sample", &toggle, Value::makeInt (0), 0);
    addParameter (channelSelect, "Channel Select", &PerformanceDescriptors::stereoChannelSelect(), Value::makeInt (0), 1);
    // Both offsets share one descriptor, so a single type code decides which values either may
    // take.
    addParameter (startOffset, "Start Offset", &startOffsetDescriptor, Value::makeInt (0), 1);
    addParameter (alternateStartOffset, "Alternate Start Offset", &startOffsetDescriptor, Value::makeInt (0), 1);
    addParameter (reverseOneShot, "Reverse One-Shot", &toggle, Value::makeInt (0), 0);
}

MultiSampleSetVelocityZone::~MultiSampleSetVelocityZone()
{
    // A zone that goes while detached has no resolved multisample, so release() does nothing and
    // the next call gives back the holds set aside.
    release (true);
    releaseDetachedHolds();
    // Members die before the base detaches its children, so detach them now.
    removeChildrenInternal (0, getNumChildren(), false);
}

bool MultiSampleSetVelocityZone::acceptsVelocity (std::int32_t velocity) const
{
    return MultiSampleSetVelocityZoneBase::acceptsVelocity (velocity) && getMultiSample() != nullptr && ! hasReverseSample()
           && ! isReverseOneShot();
}

MultiSampleBase* MultiSampleSetVelocityZone::getMultiSample() const
{
    // The returned pointer carries no reference of its own. It relies on the zone, or another
    // holder, keeping the multisample.
    std::lock_guard lock (mutex);
    return resolved.get();
}

std::int32_t MultiSampleSetVelocityZone::getChannelSelect() const
{
    // refresh() disables the parameter when no stereo sample leaves the channel open. The stored
    // value survives that and counts again once the parameter is enabled.
    return channelSelect.isEnabled() ? channelSelect.getStoredInt() : 0;
}

bool MultiSampleSetVelocityZone::playsBothChannels() const
{
    // A disabled selector also reads as 0 from getChannelSelect(), so the enabled state has to be
    // tested here to tell the two cases apart.
    return channelSelect.isEnabled() && channelSelect.getStoredInt() == 0;
}

bool MultiSampleSetVelocityZone::needsStartCaches() const
{
    std::lock_guard lock (mutex);
    // needsCaches keeps its last value when the multisample goes, so it means something only
    // together with a resolved one.
    return resolved != nullptr && needsCaches;
}

std::int32_t MultiSampleSetVelocityZone::getActivationCount() const
{
    std::lock_guard lock (mutex);
    return activationCount;
}

void MultiSampleSetVelocityZone::activate (PoolObject::LoadStatusListener* tracker, bool force)
{
    std::lock_guard lock (mutex);
    // Without force the present multisample stays and each call adds one hold, which one
    // deactivate() gives back.
    if (! force)
    {
        precache (tracker);
        return;
    }
    resolved = nullptr;
    resolve();
    refresh();
}

void MultiSampleSetVelocityZone::deactivate()
{
    release (false);
}

void MultiSampleSetVelocityZone::detachSampleData()
{
    // Runs on the engine thread while the bank's remover holds the tree lock, which giving caches
    // back takes: the holds and the bank's reference wait for the reattachment, so that nothing
    // of the bank goes on the engine thread.
    std::lock_guard lock (mutex);
    // A second detach returns here and leaves the multisample and count already set aside
    // untouched.
    if (resolved == nullptr)
        return;
    // Pointer and count move together: with two holds, activationCount drops from 2 to 0 and
    // holdsWhileDetached becomes 2.
    detachedFrom = std::move (resolved);
    holdsWhileDetached = std::exchange (activationCount, 0);
}

void MultiSampleSetVelocityZone::reattachSampleData()
{
    std::lock_guard lock (mutex);
    resolve();
    // Found the same multisample: its bank stayed, and so did the holds. The old bank is held
    // until here, so its address cannot have been reused by another.
    const bool kept = resolved != nullptr && resolved == detachedFrom;
    // Taking the count back and clearing detachedFrom leaves releaseDetachedHolds() nothing to do,
    // and refresh() is told not to take the same caches twice. If another multisample was found,
    // the old holds are returned first and refresh() may then take new ones.
    if (kept)
    {
        activationCount = std::exchange (holdsWhileDetached, 0);
        detachedFrom.reset();
    }
    releaseDetachedHolds();
    refresh (! kept);
}

void MultiSampleSetVelocityZone::releaseDetachedHolds()
{
    std::lock_guard lock (mutex);
    // Each hold covers the full set of caches, so the walk is repeated per hold: two holds on
    // three forward samples with equal offset kinds make six releases.
    if (detachedFrom != nullptr)
        for (; holdsWhileDetached > 0; --holdsWhileDetached)
            forEachStartCache (*detachedFrom, [this] (SampleDataSourceBase& source, std::int64_t frame, bool reversed)
                               { source.releaseStartCache (this, frame, reversed, false); });
    holdsWhileDetached = 0;
    // The old bank may go here, with the tree lock of the caller that attaches again.
    detachedFrom.reset();
}

bool MultiSampleSetVelocityZone::isChoiceParameter (const Object* child) const
{
    // These four decide which frames are cached. "Channel Select" is left out because
    // forEachStartCache() does not read it, and "Has Reverse Sample" because refresh() derives it.
    return child == &multiSample || child == &startOffset || child == &alternateStartOffset || child == &reverseOneShot;
}

void MultiSampleSetVelocityZone::resolve()
{
    std::lock_guard lock (mutex);
    // Stays null when the owner, the manager or the multisample is not found, which clears an
    // earlier choice instead of keeping it.
    std::shared_ptr<MultiSampleBase> found;
    if (auto* owner = MultiSampleSelectorParameterDescriptor::findSampleBankOwner (*this))
        if (auto* manager = owner->getSampleBankManager())
            found = manager->holdMultiSample (multiSample.getValue().getUuid());
    resolved = std::move (found);

    // The type code must be set before isValidValue() is asked about an offset, since the valid
    // kinds depend on the multisample.
    startOffsetDescriptor.setTypeCode (resolved != nullptr ? resolved->getTypeCode() : -1);
}

void MultiSampleSetVelocityZone::refresh (bool takeCaches)
{
    std::lock_guard lock (mutex);
    // Without this, the values set below could come back through childValueChanged() and start
    // another resolve and refresh.
    const ScopedFlag suppress (suppressChanges);

    if (resolved == nullptr)
    {
        hasReverse.setValue (Value::makeInt (0), ChangeType::direct);
        return;
    }

    auto* bank = resolved->getBank();
    // A multisample without a bank is treated like one in a preloaded bank: no caches are taken
    // for it.
    needsCaches = bank != nullptr && ! bank->isPreloaded();
    // needsCaches has to be up to date by now, because MultiSampleSet::refreshAvailability() reads
    // it through needsStartCaches().
    ServerObject::refreshAvailability();

    // A kind offered by the former multisample may be unknown to this one. It falls back to 0
    // before precache() picks frames by it.
    for (auto* offset : { &startOffset, &alternateStartOffset })
        if (! startOffsetDescriptor.isValidValue (offset->getValue()))
            offset->setValue (Value::makeInt (0), ChangeType::direct);

    bool anyForward = false;
    bool anyReverse = false;
    bool anyFreeStereo = false;
    for (int i = 0; i < resolved->getNumKeyZones(); ++i)
    {
        auto* keyZone = resolved->getKeyZone (i);
        auto* sample = keyZone != nullptr ? keyZone->getSample() : nullptr;
        if (sample == nullptr)
            continue;
        (sample->isReverse() ? anyReverse : anyForward) = true;
        // A channel can be chosen only where a stereo sample sits in a key zone that does not fix
        // the channel itself. One such key zone is enough to enable the selector.
        auto* source = sample->getDataSource();
        if (source != nullptr && source->getNumChannels() == 2 && keyZone->getChannelSelect() == 0)
            anyFreeStereo = true;
    }

    // Offsets move the start of forward playback, so one forward sample among reverse ones is
    // enough to offer them, while a type code below 1 or reverse one-shot rules them out.
    const bool offsetsOffered = resolved->getTypeCode() >= 1 && ! isReverseOneShot() && anyForward;
    startOffset.setEnabled (offsetsOffered);
    alternateStartOffset.setEnabled (offsetsOffered);
    channelSelect.setEnabled (anyFreeStereo);
    hasReverse.setValue (Value::makeInt (anyReverse ? 1 : 0), ChangeType::direct);

    // This comes last because the offsets corrected above choose the frames. Without a live
    // tracker nothing is taken here, and the caches wait for activate().
    if (auto* tracker = SampleUsageTracker::findLiveTracker (*this); tracker != nullptr && takeCaches)
        precache (tracker);
}

// Taking, touching and giving back all share this walk, so they name the same source, frame and
// direction as long as the offsets and "Reverse One-Shot" stay the same. Changing one of them
// between taking and giving back would release frames that were never acquired.
template <typename Visit>
void MultiSampleSetVelocityZone::forEachStartCache (MultiSampleBase& multi, Visit&& visit)
{
    const auto startKind = startOffset.getStoredInt();
    const auto alternateKind = alternateStartOffset.getStoredInt();

    for (int i = 0; i < multi.getNumKeyZones(); ++i)
    {
        auto* keyZone = multi.getKeyZone (i);
        auto* sample = keyZone != nullptr ? keyZone->getSample() : nullptr;
        auto* source = sample != nullptr ? sample->getDataSource() : nullptr;
        if (source == nullptr)
            continue;

        // Reverse one-shot comes before the sample's own direction and begins at the alternate
        // end, whereas a reverse sample otherwise begins at its end frame.
        if (isReverseOneShot())
            visit (*source, std::int64_t (sample->getAlternateEnd()), true);
        else if (sample->isReverse())
            visit (*source, std::int64_t (sample->getEndFrame()), true);
        else
        {
            visit (*source, std::int64_t (sample->getStartFrame (startKind)), false);
            // Kinds 0 and 2 give two visits per forward sample. Kinds 2 and 2 name the same frame,
            // which is visited once so that one hold stays one acquisition.
            if (alternateKind != startKind)
                visit (*source, std::int64_t (sample->getStartFrame (alternateKind)), false);
        }
    }
}

void MultiSampleSetVelocityZone::precache (PoolObject::LoadStatusListener* tracker)
{
    std::lock_guard lock (mutex);
    if (resolved == nullptr || ! needsCaches)
        return;
    // Counts calls, not samples: a count of 1 stands for one walk over all key zones.
    ++activationCount;
    forEachStartCache (*resolved, [this, tracker] (SampleDataSourceBase& source, std::int64_t frame, bool reversed)
                       { source.acquireStartCache (this, frame, reversed, backgroundLoadMode, tracker); });
}

void MultiSampleSetVelocityZone::release (bool immediate)
{
    std::lock_guard lock (mutex);
    // The count check keeps a deactivation without an earlier activation from giving back caches
    // this zone does not hold.
    if (resolved == nullptr || ! needsCaches || activationCount <= 0)
        return;
    forEachStartCache (*resolved, [this, immediate] (SampleDataSourceBase& source, std::int64_t frame, bool reversed)
                       { source.releaseStartCache (this, frame, reversed, immediate); });
    --activationCount;
}

void MultiSampleSetVelocityZone::touch()
{
    std::lock_guard lock (mutex);
    if (resolved == nullptr || ! needsCaches)
        return;
    // Touching takes no hold and leaves activationCount alone, so it needs no matching release.
    forEachStartCache (*resolved, [] (SampleDataSourceBase& source, std::int64_t frame, bool reversed) { source.touchStartCache (frame, reversed); });
}

void MultiSampleSetVelocityZone::childValueAboutToChange (Object* child, const Value& newValue)
{
    StorableServerObject::childValueAboutToChange (child, newValue);
    // refresh() and readFromMessage() set the flag while they write parameters, because they look
    // after the multisample and caches themselves.
    if (suppressChanges || ! isChoiceParameter (child))
        return;
    std::lock_guard lock (mutex);
    // The old value is still in place, so the walk finds the frames that were taken. With the
    // multisample cleared after that, acceptsVelocity() refuses notes until childValueChanged()
    // has resolved the new choice.
    release (false);
    resolved = nullptr;
}

void MultiSampleSetVelocityZone::childValueChanged (Object* child, std::int32_t changeType)
{
    StorableServerObject::childValueChanged (child, changeType);
    if (suppressChanges || ! isChoiceParameter (child))
        return;
    std::lock_guard lock (mutex);
    // Resolving comes first, as it sets the type code against which refresh() checks both offsets.
    resolve();
    refresh();
}

void MultiSampleSetVelocityZone::childValueSuggested (ServerObject* child, const Value& value)
{
    StorableServerObject::childValueSuggested (child, value);
    if (! suppressChanges && isChoiceParameter (child))
        touch();
}

void MultiSampleSetVelocityZone::writeToMessage (ZubiProtocolMessage::MultiSampleSet_VelocityZone& message)
{
    writeBaseToMessage (message);
    auto& reference = *message.mutable_multisample_reference();
    const auto uuid = multiSample.getValue().getUuid();
    const auto& bytes = uuid.getBytes();
    // The UUID is stored as its raw bytes, which readFromMessage() hands back to
    // Uuid::fromBytes().
    reference.set_uuid (std::string (reinterpret_cast<const char*> (bytes.data()), bytes.size()));
    reference.set_channel_select (static_cast<ZubiProtocolMessage::SampleReference::ChannelSelect> (channelSelect.getStoredInt()));
    message.set_sample_start_offset (StartOffsetParameterDescriptor::toStorage (startOffset.getStoredInt()));
    message.set_alternate_sample_start_offset (StartOffsetParameterDescriptor::toStorage (alternateStartOffset.getStoredInt()));
    message.set_reverse_one_shot (isReverseOneShot());
}

void MultiSampleSetVelocityZone::readStartOffset (IntParameter& offset, std::int32_t stored)
{
    // An offset that the multisample does not offer reads as "Off".
    const auto kind = Value::makeInt (StartOffsetParameterDescriptor::fromStorage (stored));
    offset.setValue (startOffsetDescriptor.isValidValue (kind) ? kind : Value::makeInt (0), ChangeType::direct);
}

void MultiSampleSetVelocityZone::readFromMessage (const ZubiProtocolMessage::MultiSampleSet_VelocityZone& message)
{
    readBaseFromMessage (message);

    std::lock_guard lock (mutex);
    bool changed = false;
    {
        // Suppression spans all the writes, so several changed parameters lead to one refresh() at
        // the end instead of one each.
        const ScopedFlag suppress (suppressChanges);
        const auto previousUuid = multiSample.getValue().getUuid();
        const auto previousStart = startOffset.getStoredInt();
        const auto previousAlternate = alternateStartOffset.getStoredInt();
        const bool previousReverse = isReverseOneShot();

        // These defaults stand when the message has no reference, so an earlier multisample and
        // channel do not survive the load.
        Uuid uuid;
        std::int32_t channel = 0;
        if (message.has_multisample_reference())
        {
            const auto& bytes = message.multisample_reference().uuid();
            uuid = Uuid::fromBytes (bytes.data(), bytes.size());
            channel = message.multisample_reference().channel_select();
        }

        // The old choice's caches go with the old offsets, and the new multisample decides which
        // stored offsets it offers, so it is resolved before they are read.
        if (uuid != previousUuid)
        {
            release (false);
            multiSample.setValue (Value::makeUuid (uuid), ChangeType::direct);
            resolve();
        }
        channelSelect.setValue (Value::makeInt (channel), ChangeType::direct);
        reverseOneShot.setValue (Value::makeInt (message.reverse_one_shot() ? 1 : 0), ChangeType::direct);
        readStartOffset (startOffset, message.sample_start_offset());
        readStartOffset (alternateStartOffset, message.alternate_sample_start_offset());

        // The channel is not compared, because it has no part in choosing the multisample or the
        // cached frames. Reading a message with the same choice therefore skips refresh() and
        // keeps the holds as they are.
        changed = uuid != previousUuid || startOffset.getStoredInt() != previousStart
                  || alternateStartOffset.getStoredInt() != previousAlternate || isReverseOneShot() != previousReverse;
    }
    if (changed)
        refresh();
}
} // namespace Corvane
