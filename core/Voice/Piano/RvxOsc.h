#pragma once

#include "Voice/PcmOsc/PcmOsc.h"

namespace Corvane
{
/** A piano oscillator: a sample oscillator with a second set, "Una Corda MultiSample Set", which
    a lane plays instead of the main set while its voice's una-corda flag is set. Both sets are
    stored in the oscillator's message, the second as its alternate set. */
class RvxOsc : public PcmOsc
{
public:
    /** An oscillator named "Oscillator" (its piano type renames it) with two empty sets. */
    explicit RvxOsc (const char* name = "Oscillator");
    /** Detaches the una-corda set before it dies. */
    ~RvxOsc() override;

    /** Writes the oscillator and the una-corda set (as the alternate set). */
    void writeToMessage (ZubiProtocolMessage::PcmOsc& message) override;
    /** Reads both; a missing set reads as an empty one. */
    void readFromMessage (const ZubiProtocolMessage::PcmOsc& message) override;

    /** Unless active: activates the una-corda set, then the main set, and becomes active. */
    void activate (PoolObject::LoadStatusListener* tracker, bool force) override;
    /** When active: deactivates the una-corda set, then the main set, and becomes inactive. */
    void deactivate() override;
    /** Both sets' zones let go of their multisamples. */
    void detachSampleData() override;
    /** Both sets' zones find their multisamples again. */
    void reattachSampleData() override;
    /** The zone slot at the lane's zone index, from the una-corda set when the lane's una-corda
        flag is set, else from the main set; null when there is none. */
    DynamicMultiSampleSetVelocityZone* zoneForLane (const PcmVoiceState& state, std::int32_t lane) override;

    /** "Una Corda MultiSample Set". */
    MultiSampleSet& getUnaCordaMultiSampleSet() noexcept { return unaCordaSet; }
    /** Whether `activate` ran without a `deactivate` since. */
    bool isPianoOscActive() const noexcept { return pianoActive; }

    /** Activates a set's zones that need start caches (every zone when forced); nothing for a
        disabled set unless forced. */
    static void activateSet (MultiSampleSet& set, PoolObject::LoadStatusListener* tracker, bool force);
    /** Deactivates an enabled set's zones that need start caches. */
    static void deactivateSet (MultiSampleSet& set);

private:
    MultiSampleSet unaCordaSet { "Una Corda MultiSample Set" };
    bool pianoActive = false;
};
} // namespace Corvane
