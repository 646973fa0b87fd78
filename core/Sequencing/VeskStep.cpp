/*
 * Resolves a step's multisample from its UUID and holds the start caches of its samples. A change
 * runs through a cycle: forgetMultiSample gives back the caches of the old start, findMultiSample
 * publishes the new multisample, and updateSampleState derives the dependent parameters and
 * registers the new starts. Single edits enter it through childValueAboutToChange and
 * childValueChanged, while readFromMessage sets `reading` to silence those hooks and runs the
 * cycle itself. `mutex` is recursive because these methods call one another while holding it;
 * `resolved` and `bankStreamed` are atomics, so their getters take no lock.
 */
#include "Sequencing/VeskStep.h"

#include "Catalogue/GenericDescriptors.h"
#include "Catalogue/PerformanceDescriptors.h"
#include "Catalogue/Performance/CentsParameterDescriptorTemplate.h"
#include "Catalogue/SampleBank/SampleBankChoiceLists.h"
#include "Catalogue/Sequencing/SequencingChoiceLists.h"
#include "Catalogue/Voice/TransposeOctaveParameterDescriptor.h"
#include "Catalogue/WaveSequencingDescriptors.h"
#include "Parameter/Descriptors/BoolParameterDescriptor.h"
#include "Parameter/Descriptors/TransposeSemitonesParameterDescriptor.h"
#include "Parameter/Descriptors/VolumeParameterDescriptor.h"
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
namespace zpm = ZubiProtocolMessage;
using W = WaveSequencingDescriptors;

namespace
{
// Start caches are loaded in the background; the patch's tracker hears of pending ones.
constexpr std::int32_t backgroundLoadMode = 2;
} // namespace

// The selector and start offset descriptors are members, not shared catalogue entries, because the
// valid offsets depend on this step's multisample. They are declared before the parameters that
// point to them and so are destroyed after them.
VeskStep::VeskStep (const char* name) : StorableServerObject (name)
{
    auto& toggle = GenericDescriptors::boolNonModulatable();
    addParameter (multiSample, "MultiSample", &selectorDescriptor, Value::makeUuid (Uuid()), 1);
    addParameter (channelSelect, "Channel Select", &PerformanceDescriptors::stereoChannelSelect(), Value::makeInt (0), 1);
    addParameter (startOffset, "Start Offset", &startOffsetDescriptor, Value::makeInt (0), 1);
    addParameter (reverseOneShot, "Reverse One-Shot", &toggle, Value::makeInt (0), 0);
    addParameter (octave, "Octave", &W::pitchOctave(), Value::makeInt (0), 1);
    addParameter (transpose, "Transpose", &W::sampleStepTranspose(), Value::makeInt (0), 1);
    addParameter (tune, "Tune", &W::sampleStepTune(), Value::makeInt (0), 1);
    addParameter (trim, "Trim", &PerformanceDescriptors::volumeDecibel(), Value::makeInt (0), 1);
    addParameter (hasReverseSample, "Has Reverse Sample", &toggle, Value::makeInt (0), 0);
    addParameter (fixedPitch, "Fixed Pitch", &W::fixedPitchSelect(), Value::makeInt (0), 1);
}

VeskStep::~VeskStep()
{
    // Must run while the offset and direction can still be read, since they determine which cached
    // frames are given back.
    forgetMultiSample (startOffset.getStoredInt(), reverseOneShot.getStoredInt() != 0, true);
    // Members die before the base detaches its children, so detach them now.
    removeChildrenInternal (0, getNumChildren(), false);
}

// These three values decide which sample frames are cached. Changing any other parameter, such as
// tune or trim, leaves the caches alone.
bool VeskStep::isChoiceParameter (const Object* child) const
{
    return child == &multiSample || child == &startOffset || child == &reverseOneShot;
}

std::int32_t VeskStep::getReferenceCount() const
{
    std::lock_guard lock (mutex);
    return referenceCount;
}

std::int32_t VeskStep::getChannelSelect() const { return channelSelect.isEnabled() ? channelSelect.getStoredInt() : 0; }

float VeskStep::getVoiceTrim (const SoundingVoiceVector* voices, std::int32_t lane) const
{
    // The gains come in groups of four, and the low two bits of the lane pick one: lane 6 reads
    // element 2.
    return trim.getModulatedGains4 (voices)[static_cast<std::size_t> (lane & 3)];
}

//==============================================================================
void VeskStep::findMultiSample()
{
    std::lock_guard lock (mutex);
    std::shared_ptr<MultiSampleBase> found;
    if (auto* owner = MultiSampleSelectorParameterDescriptor::findSampleBankOwner (*this))
        if (auto* manager = owner->getSampleBankManager())
            found = manager->holdMultiSample (multiSample.getValue().getUuid());
    // The new pointer is published while `found` still owns its target. The previous bank
    // reference goes only at the move below, once `resolved` no longer points into that bank. An
    // unknown UUID leaves both empty and the type code at -1.
    resolved.store (found.get(), std::memory_order_release);
    startOffsetDescriptor.setTypeCode (found != nullptr ? found->getTypeCode() : -1);
    held = std::move (found);
}

// Pass false when the old caches have already been given back, as childValueChanged does.
// updateSampleState can register a further set, so a set still held for another offset would later
// be released with the wrong frames.
void VeskStep::refreshSample (bool forgetFirst)
{
    std::lock_guard lock (mutex);
    if (forgetFirst)
        forgetMultiSample (startOffset.getStoredInt(), reverseOneShot.getStoredInt() != 0, false);
    findMultiSample();
    updateSampleState();
}

void VeskStep::updateSampleState()
{
    std::lock_guard lock (mutex);
    auto* multi = getMultiSample();
    // Without a multisample only "Has Reverse Sample" is cleared. The start offset and the enabled
    // states stay as they are, and no caches are taken.
    if (multi == nullptr)
    {
        const ScopedFlag guard (reading);
        hasReverseSample.setValue (Value::makeInt (0), ChangeType::direct);
        return;
    }

    {
        // The guard is needed because the start offset may be set below. Without it,
        // childValueAboutToChange would forget the multisample that is being examined here.
        const ScopedFlag guard (reading);
        auto* bank = multi->getBank();
        bankStreamed.store (bank != nullptr && ! bank->isPreloaded(), std::memory_order_release);
        ServerObject::refreshAvailability();

        startOffsetDescriptor.setTypeCode (multi->getTypeCode());
        // An offset that the new multisample does not offer falls back to 0. This comes before the
        // registration at the end, so the caches are taken for the corrected offset.
        if (! startOffsetDescriptor.isValidValue (startOffset.getValue()))
            startOffset.setValue (Value::makeInt (0), ChangeType::direct);

        bool anyForward = false, anyReverse = false, anyFreeStereo = false;
        for (int i = 0; i < multi->getNumKeyZones(); ++i)
        {
            auto* keyZone = multi->getKeyZone (i);
            auto* sample = keyZone != nullptr ? keyZone->getSample() : nullptr;
            if (sample == nullptr)
                continue;
            (sample->isReverse() ? anyReverse : anyForward) = true;
            // The direction above counts even for a sample without a data source. For the channel
            // choice, one two-channel source in a zone that does not select a channel itself is
            // enough.
            auto* source = sample->getDataSource();
            if (source != nullptr && source->getNumChannels() == 2 && keyZone->getChannelSelect() == 0)
                anyFreeStereo = true;
        }

        // The offset is enabled only where it can have an effect: forEachStart ignores it for
        // reverse play and for samples that are reversed themselves.
        startOffset.setEnabled (multi->getTypeCode() >= 1 && reverseOneShot.getStoredInt() == 0 && anyForward);
        channelSelect.setEnabled (anyFreeStereo);
        hasReverseSample.setValue (Value::makeInt (anyReverse ? 1 : 0), ChangeType::direct);
    }

    // Outside the guard, and only with a live tracker, a set of start caches is taken. Each call
    // adds another set and does not replace an earlier one.
    if (auto* tracker = SampleUsageTracker::findLiveTracker (*this))
        registerSampleStarts (tracker);
}

// Calls `visit` with the source, first frame and direction for each key zone that has a sample
// with data. Reverse play begins at the alternate end, a reversed sample at its end frame, and a
// forward sample at the start frame for `offset`. The multisample must not be null, so callers
// check that first.
template <typename Visit>
void VeskStep::forEachStart (std::int32_t offset, bool reverse, Visit&& visit)
{
    auto* multi = getMultiSample();
    for (int i = 0; i < multi->getNumKeyZones(); ++i)
    {
        auto* keyZone = multi->getKeyZone (i);
        auto* sample = keyZone != nullptr ? keyZone->getSample() : nullptr;
        auto* source = sample != nullptr ? sample->getDataSource() : nullptr;
        if (source == nullptr)
            continue;

        if (reverse)
            visit (*source, std::int64_t (sample->getAlternateEnd()), true);
        else if (sample->isReverse())
            visit (*source, std::int64_t (sample->getEndFrame()), true);
        else
            visit (*source, std::int64_t (sample->getStartFrame (offset)), false);
    }
}

void VeskStep::registerSampleStarts (PoolObject::LoadStatusListener* owner)
{
    std::lock_guard lock (mutex);
    if (getMultiSample() == nullptr || ! isBankStreamed())
        return;
    // The count is of sets, not samples: a multisample with three key zones adds three
    // acquisitions but one to the count. Two zones with the same sample acquire it twice and
    // release it twice.
    ++referenceCount;
    forEachStart (startOffset.getStoredInt(), reverseOneShot.getStoredInt() != 0,
                  [this, owner] (SampleDataSourceBase& source, std::int64_t frame, bool reversed)
                  { source.acquireStartCache (this, frame, reversed, backgroundLoadMode, owner); });
}

// `offset` and `reverse` must be the values the set was acquired with, because the frames are
// worked out from them again. A call without a set held changes nothing.
void VeskStep::releaseSampleStarts (std::int32_t offset, bool reverse, bool immediate)
{
    std::lock_guard lock (mutex);
    if (getMultiSample() == nullptr || ! isBankStreamed() || referenceCount <= 0)
        return;
    forEachStart (offset, reverse, [this, immediate] (SampleDataSourceBase& source, std::int64_t frame, bool reversed)
                  { source.releaseStartCache (this, frame, reversed, immediate); });
    --referenceCount;
}

// The loop condition repeats the early-return tests of releaseSampleStarts. Without them, a call
// that returned early would leave the count above zero and the loop would not end. With two sets
// held it runs twice.
void VeskStep::forgetMultiSample (std::int32_t offset, bool reverse, bool immediate)
{
    std::lock_guard lock (mutex);
    // Every held set goes: once the multisample is dropped nothing could give them back.
    while (referenceCount > 0 && getMultiSample() != nullptr && isBankStreamed())
        releaseSampleStarts (offset, reverse, immediate);
    referenceCount = 0;
    // Readers must see no multisample before the counted reference that keeps its bank is dropped.
    resolved.store (nullptr, std::memory_order_release);
    held.reset();
    startOffsetDescriptor.setTypeCode (-1);
}

//==============================================================================
void VeskStep::childValueAboutToChange (Object* child, const Value& newValue)
{
    StorableServerObject::childValueAboutToChange (child, newValue);
    if (reading || ! isChoiceParameter (child))
        return;
    // This has to happen before the change, while the parameters still hold the offset and
    // direction of the acquired caches.
    forgetMultiSample (startOffset.getStoredInt(), reverseOneShot.getStoredInt() != 0, false);
}

void VeskStep::childValueChanged (Object* child, std::int32_t changeType)
{
    StorableServerObject::childValueChanged (child, changeType);
    if (reading || ! isChoiceParameter (child))
        return;
    // The old multisample was already forgotten in childValueAboutToChange, so nothing is dropped
    // first here.
    refreshSample (false);
}

void VeskStep::childValueSuggested (ServerObject* child, const Value& value)
{
    StorableServerObject::childValueSuggested (child, value);
    if (! isChoiceParameter (child))
        return;
    std::lock_guard lock (mutex);
    if (getMultiSample() == nullptr || ! isBankStreamed())
        return;
    // Touching takes no reference, so `referenceCount` is unchanged and nothing has to be given
    // back later.
    forEachStart (startOffset.getStoredInt(), reverseOneShot.getStoredInt() != 0,
                  [] (SampleDataSourceBase& source, std::int64_t frame, bool reversed) { source.touchStartCache (frame, reversed); });
}

//==============================================================================
void VeskStep::writeToMessage (zpm::VeskStep& message)
{
    auto& reference = *message.mutable_multisample();
    const auto uuid = multiSample.getValue().getUuid();
    const auto& bytes = uuid.getBytes();
    // The UUID is stored as raw bytes with an explicit length, since a zero byte would otherwise
    // end the string early.
    reference.set_uuid (std::string (reinterpret_cast<const char*> (bytes.data()), bytes.size()));
    // Writes the stored channel, not getChannelSelect(), which would report 0 while the parameter
    // is disabled and so lose the choice.
    reference.set_channel_select (static_cast<zpm::SampleReference::ChannelSelect> (channelSelect.getStoredInt()));
    startOffset.writeToIntParameterMessage (*message.mutable_start_offset());
    reverseOneShot.writeToBoolParameterMessage (*message.mutable_reverse());
    octave.writeToIntParameterMessage (*message.mutable_octave());
    transpose.writeToIntParameterMessage (*message.mutable_transpose_semitones());
    tune.writeToFloatParameterMessage (*message.mutable_tune_cents());
    trim.writeToFloatParameterMessage (*message.mutable_trim_db());
    getProbabilityParameter().writeToFloatParameterMessage (*message.mutable_probability_unsigned_percent());
    message.set_fixed_pitch_select (static_cast<zpm::FixedPitchSelect> (fixedPitch.getStoredInt()));
}

void VeskStep::readFromMessage (const zpm::VeskStep& message)
{
    std::lock_guard lock (mutex);
    Uuid previousUuid;
    std::int32_t previousOffset = 0;
    bool previousReverse = false;
    bool uuidChanged = false;
    {
        const ScopedFlag guard (reading);
        // The previous values are taken before anything is overwritten. With the hooks silenced,
        // they are the only record of which frames the held caches belong to.
        previousUuid = multiSample.getValue().getUuid();
        previousOffset = startOffset.getStoredInt();
        previousReverse = reverseOneShot.getStoredInt() != 0;

        Uuid uuid;
        std::int32_t channel = 0;
        if (message.has_multisample())
        {
            const auto& bytes = message.multisample().uuid();
            uuid = Uuid::fromBytes (bytes.data(), bytes.size());
            channel = message.multisample().channel_select();
        }
        // The UUID is set first because findMultiSample reads it from the parameter.
        // forgetMultiSample works from `resolved`, so it still releases the old multisample's
        // caches.
        multiSample.setValue (Value::makeUuid (uuid), ChangeType::direct);
        uuidChanged = uuid != previousUuid;
        if (uuidChanged)
        {
            forgetMultiSample (previousOffset, previousReverse, false);
            // Resolving here gives the start offset descriptor the new type code before the offset
            // itself is read.
            findMultiSample();
        }

        channelSelect.setValue (Value::makeInt (channel), ChangeType::direct);
        startOffset.readFromIntParameterMessage (message.start_offset());
        reverseOneShot.readFromBoolParameterMessage (message.reverse());
        octave.readFromIntParameterMessage (message.octave());
        transpose.readFromIntParameterMessage (message.transpose_semitones());
        tune.readFromFloatParameterMessage (message.tune_cents());
        trim.readFromFloatParameterMessage (message.trim_db());
        fixedPitch.setValue (Value::makeInt (static_cast<std::int32_t> (message.fixed_pitch_select())), ChangeType::direct);
        if (&message != &zpm::VeskStep::default_instance() && message.has_probability_unsigned_percent())
            getProbabilityParameter().readFromFloatParameterMessage (message.probability_unsigned_percent());
    }

    const bool choiceChanged = startOffset.getStoredInt() != previousOffset || (reverseOneShot.getStoredInt() != 0) != previousReverse;
    // The same UUID may have found nothing earlier, for instance because its bank was not open, so
    // reading the message again retries the lookup.
    const bool neverResolved = ! uuidChanged && getMultiSample() == nullptr && ! multiSample.getValue().getUuid().isNull();
    if (! uuidChanged && (choiceChanged || neverResolved))
    {
        // The references held are those of the old start: give them back before taking the new.
        forgetMultiSample (previousOffset, previousReverse, false);
        findMultiSample();
    }
    // If the UUID stays and the offset goes from 1 to 2, the caches for 1 have been released above
    // and those for 2 are registered here. If nothing relevant changed, the held caches stay
    // untouched.
    if (uuidChanged || choiceChanged || neverResolved)
        updateSampleState();
}
} // namespace Corvane
