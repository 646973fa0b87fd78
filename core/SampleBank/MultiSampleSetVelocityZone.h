#pragma once

#include "Catalogue/SampleBank/StartOffsetParameterDescriptor.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Parameter/ParameterBaseWithValue.h"
#include "SampleBank/MultiSampleSelectorParameterDescriptor.h"
#include "SampleBank/MultiSampleSetVelocityZoneBase.h"
#include "Storage/StorableServerObject.h"
#include "Utility/Uuid.h"

#include "Bank/PCM/MultiSampleSet.pb.h"

#include <cstdint>
#include <memory>
#include <mutex>

namespace Corvane
{
class SampleBase;

/** A velocity zone that plays one multisample of a loaded sample bank. It resolves the
    multisample from "MultiSample" through the product's bank manager, offers the start offsets
    the multisample has, and holds the start caches of its samples while it is active.

    The zone holds the bank of its multisample by a counted reference from the moment it
    resolves until it resolves again or goes, and a detached zone holds it until it is attached
    again: the start caches it took are given back into the bank they came from, which a
    replaced bank therefore outlives. */
class MultiSampleSetVelocityZone
    : public StorableServerObject<ZubiProtocolMessage::MultiSampleSet_VelocityZone, MultiSampleSetVelocityZoneBase, 0>
{
public:
    /** A zone named "Multisample Velocity Zone" without a multisample. */
    MultiSampleSetVelocityZone();
    /** Gives the start caches back at once and detaches the children. */
    ~MultiSampleSetVelocityZone() override;

    /** "MultiSample Zone ". */
    const char* defaultName() const override { return "MultiSample Zone "; }
    /** The base rule, and a resolved multisample, no reverse sample and no reverse one-shot. */
    bool acceptsVelocity (std::int32_t velocity) const override;
    /** The resolved multisample, or null. */
    MultiSampleBase* getMultiSample() const override;
    /** "Start Offset". */
    std::int32_t getStartOffset() const override { return startOffset.getStoredInt(); }
    /** "Alternate Start Offset". */
    std::int32_t getAlternateStartOffset() const override { return alternateStartOffset.getStoredInt(); }
    /** "Reverse One-Shot". */
    bool isReverseOneShot() const override { return reverseOneShot.getStoredInt() != 0; }
    /** "Channel Select" when enabled, else 0. */
    std::int32_t getChannelSelect() const override;
    /** "Has Reverse Sample". */
    bool hasReverseSample() const override { return hasReverse.getStoredInt() != 0; }
    /** "Channel Select" enabled and stereo. */
    bool playsBothChannels() const override;
    /** The multisample's bank is not resident. */
    bool needsStartCaches() const override;
    /** Takes the start caches; with force, resolves and refreshes first. */
    void activate (PoolObject::LoadStatusListener* tracker, bool force) override;
    /** Gives the start caches back (not immediately). */
    void deactivate() override;
    /** Forgets the multisample and its start-cache holds, which stay with the bank's caches. */
    void detachSampleData() override;
    /** Resolves and refreshes: the same multisample found again keeps its holds, another one
        is precached when the zone is live. */
    void reattachSampleData() override;

    /** Writes the base part, the multisample reference, both start offsets and "Reverse One-Shot". */
    void writeToMessage (ZubiProtocolMessage::MultiSampleSet_VelocityZone& message) override;
    /** Reads them back, resolving and refreshing when the choice changed. */
    void readFromMessage (const ZubiProtocolMessage::MultiSampleSet_VelocityZone& message) override;

    /** Releases the caches of the current choice before one of the four choice parameters changes. */
    void childValueAboutToChange (Object* child, const Value& newValue) override;
    /** Resolves and refreshes after one of them changed. */
    void childValueChanged (Object* child, std::int32_t changeType) override;
    /** Keeps the caches of the current choice fresh while a value is browsed. */
    void childValueSuggested (ServerObject* child, const Value& value) override;

    /** How many times the start caches are held. */
    std::int32_t getActivationCount() const;

    /** "MultiSample". */
    ParameterBaseWithValue<Uuid>& getMultiSampleParameter() noexcept { return multiSample; }
    /** "Channel Select". */
    IntParameter& getChannelSelectParameter() noexcept { return channelSelect; }
    /** "Start Offset". */
    IntParameter& getStartOffsetParameter() noexcept { return startOffset; }
    /** "Alternate Start Offset". */
    IntParameter& getAlternateStartOffsetParameter() noexcept { return alternateStartOffset; }
    /** "Reverse One-Shot". */
    BoolParameter& getReverseOneShotParameter() noexcept { return reverseOneShot; }
    /** "Has Reverse Sample". */
    BoolParameter& getHasReverseSampleParameter() noexcept { return hasReverse; }
    /** The zone's own start-offset descriptor. */
    StartOffsetParameterDescriptor& getStartOffsetDescriptor() noexcept { return startOffsetDescriptor; }

private:
    bool isChoiceParameter (const Object* child) const;
    void resolve();
    void refresh (bool takeCaches = true);
    void precache (PoolObject::LoadStatusListener* tracker);
    void release (bool immediate);
    void touch();
    void readStartOffset (IntParameter& offset, std::int32_t stored);
    void releaseDetachedHolds();
    template <typename Visit>
    void forEachStartCache (MultiSampleBase& multiSample, Visit&& visit);

    StartOffsetParameterDescriptor startOffsetDescriptor;
    MultiSampleSelectorParameterDescriptor selectorDescriptor { *this };
    ParameterBaseWithValue<Uuid> multiSample;
    BoolParameter hasReverse;
    IntParameter channelSelect;
    IntParameter startOffset;
    IntParameter alternateStartOffset;
    BoolParameter reverseOneShot;

    mutable std::recursive_mutex mutex;
    std::shared_ptr<MultiSampleBase> resolved;
    bool needsCaches = false;
    std::int32_t activationCount = 0;
    std::shared_ptr<MultiSampleBase> detachedFrom;
    std::int32_t holdsWhileDetached = 0;
    bool suppressChanges = false;
};
} // namespace Corvane
