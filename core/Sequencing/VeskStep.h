#pragma once

#include "Catalogue/SampleBank/StartOffsetParameterDescriptor.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Parameter/ParameterBaseWithValue.h"
#include "Pool/PoolObject.h"
#include "SampleBank/MultiSampleSelectorParameterDescriptor.h"
#include "Sequencing/RhythmicStepGeneratorStepBase.h"
#include "Storage/StorableServerObject.h"
#include "SubRate/Components/RhythmicStepGenerator/RhythmicStepGenerator.pb.h"
#include "Utility/Uuid.h"

#include <atomic>
#include <cstdint>
#include <memory>
#include <mutex>

namespace Corvane
{
class MultiSampleBase;
class SoundingVoiceVector;

/** A step of the Sample lane: the multisample it plays (by UUID) with its channel, start offset,
    reverse play, octave, transpose, tune, trim and fixed-pitch mode. It resolves the multisample
    in the open sample banks, offers the start offsets and channel choice the multisample has,
    and holds the start caches of its samples while its bank plays from storage and its patch is
    live. The engine reads the resolved multisample and the values without the lock. The step
    holds the multisample's bank by a counted reference until it resolves again or goes. */
class VeskStep : public StorableServerObject<ZubiProtocolMessage::VeskStep, RhythmicStepGeneratorStepBase, 0>
{
public:
    /** A step without a multisample. */
    explicit VeskStep (const char* name);
    /** Gives its start caches back at once. */
    ~VeskStep() override;

    /** Resolves "MultiSample" in the open banks and hands the result to the Start Offset descriptor. */
    void findMultiSample();
    /** Resolves again (dropping the old multisample first when asked) and recomputes the state. */
    void refreshSample (bool forgetFirst);
    /** Recomputes the valid start offsets, what is enabled and "Has Reverse Sample", and takes
        the start caches when the step's patch is live. */
    void updateSampleState();
    /** Takes one set of start-cache references for every key zone's sample (streamed banks only). */
    void registerSampleStarts (PoolObject::LoadStatusListener* owner);
    /** Gives one set back for an offset and reverse setting; nothing when none are held. */
    void releaseSampleStarts (std::int32_t offset, bool reverse, bool immediate);
    /** Gives every held set back, then drops the resolved multisample. */
    void forgetMultiSample (std::int32_t offset, bool reverse, bool immediate);

    /** Forgets the multisample before one of the choice parameters changes. */
    void childValueAboutToChange (Object* child, const Value& newValue) override;
    /** Resolves and refreshes after one of them changed. */
    void childValueChanged (Object* child, std::int32_t changeType) override;
    /** Keeps the start that a browsed value plays fresh. */
    void childValueSuggested (ServerObject* child, const Value& value) override;

    /** Writes the sample reference and every value but "Has Reverse Sample". */
    void writeToMessage (ZubiProtocolMessage::VeskStep& message) override;
    /** Reads them back; resolves when the UUID changed and refreshes when the choice changed. */
    void readFromMessage (const ZubiProtocolMessage::VeskStep& message) override;

    /** The resolved multisample, or none. */
    MultiSampleBase* getMultiSample() const noexcept { return resolved.load (std::memory_order_acquire); }
    /** True when the multisample's bank plays from storage. */
    bool isBankStreamed() const noexcept { return bankStreamed.load (std::memory_order_acquire); }
    /** How many sets of start-cache references the step holds. */
    std::int32_t getReferenceCount() const;
    /** "Channel Select" when it is enabled, else 0. */
    std::int32_t getChannelSelect() const;
    /** "Trim" as a linear gain for one voice lane, routings included; 0 at minus infinity. */
    float getVoiceTrim (const SoundingVoiceVector* voices, std::int32_t lane) const;

    /** "MultiSample". */
    ParameterBaseWithValue<Uuid>& getMultiSampleParameter() noexcept { return multiSample; }
    /** "Channel Select". */
    IntParameter& getChannelSelectParameter() noexcept { return channelSelect; }
    /** "Start Offset". */
    IntParameter& getStartOffset() noexcept { return startOffset; }
    /** "Reverse One-Shot". */
    BoolParameter& getReverseOneShot() noexcept { return reverseOneShot; }
    /** "Octave". */
    IntParameter& getOctave() noexcept { return octave; }
    /** "Transpose". */
    IntParameter& getTranspose() noexcept { return transpose; }
    /** "Tune". */
    IntParameter& getTune() noexcept { return tune; }
    /** "Trim". */
    IntParameter& getTrim() noexcept { return trim; }
    /** "Has Reverse Sample". */
    BoolParameter& getHasReverseSample() noexcept { return hasReverseSample; }
    /** "Fixed Pitch". */
    IntParameter& getFixedPitch() noexcept { return fixedPitch; }
    /** The step's own start-offset descriptor. */
    StartOffsetParameterDescriptor& getStartOffsetDescriptor() noexcept { return startOffsetDescriptor; }

private:
    bool isChoiceParameter (const Object* child) const;
    template <typename Visit>
    void forEachStart (std::int32_t offset, bool reverse, Visit&& visit);

    StartOffsetParameterDescriptor startOffsetDescriptor;
    MultiSampleSelectorParameterDescriptor selectorDescriptor { *this };
    ParameterBaseWithValue<Uuid> multiSample;
    IntParameter channelSelect;
    IntParameter startOffset;
    BoolParameter reverseOneShot;
    IntParameter octave;
    IntParameter transpose;
    IntParameter tune;
    IntParameter trim;
    BoolParameter hasReverseSample;
    IntParameter fixedPitch;

    mutable std::recursive_mutex mutex;
    std::atomic<MultiSampleBase*> resolved { nullptr };
    std::shared_ptr<MultiSampleBase> held; // keeps the bank of `resolved`
    std::atomic<bool> bankStreamed { false };
    std::int32_t referenceCount = 0;
    bool reading = false;
};
} // namespace Corvane
