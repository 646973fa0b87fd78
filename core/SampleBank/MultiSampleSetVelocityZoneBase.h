#pragma once

#include "Object/ServerObject.h"
#include "Parameter/IntParameter.h"
#include "Parameter/SlopedDiscreteRange.h"
#include "Pool/PoolObject.h"

#include <cstdint>

namespace ZubiProtocolMessage
{
class MultiSampleSet_VelocityZone;
} // namespace ZubiProtocolMessage

namespace Corvane
{
class MultiSampleBase;

/** What both kinds of velocity zone share: "Level", the velocity range "Velocity Zone" with its
    fades (in fade-start mode) and "Detune", and the questions an oscillator asks of the zone it plays. */
class MultiSampleSetVelocityZoneBase : public ServerObject
{
public:
    /** A zone with its three children at their defaults (Level 100 %, velocities 1..127, no fades). */
    explicit MultiSampleSetVelocityZoneBase (const char* name);
    /** Detaches the children before they die. */
    ~MultiSampleSetVelocityZoneBase() override;

    /** The text the zone slot takes as its name until the user names it. */
    virtual const char* defaultName() const = 0;
    /** Whether the zone plays this velocity: inside the range and Level not 0. */
    virtual bool acceptsVelocity (std::int32_t velocity) const;
    /** The multisample it plays, or null. */
    virtual MultiSampleBase* getMultiSample() const { return nullptr; }
    /** The start offset kind (0..8). */
    virtual std::int32_t getStartOffset() const { return 0; }
    /** The alternate start offset kind (0..8). */
    virtual std::int32_t getAlternateStartOffset() const { return 0; }
    /** Whether the zone plays its samples backwards once. */
    virtual bool isReverseOneShot() const { return false; }
    /** The channel choice (0 stereo, 1 left, 2 right). */
    virtual std::int32_t getChannelSelect() const { return 0; }
    /** Whether a sample of the zone is a reverse sample. */
    virtual bool hasReverseSample() const { return false; }
    /** Whether both channels of a stereo sample play. */
    virtual bool playsBothChannels() const { return false; }
    /** Whether its samples need start caches (their bank is not resident). */
    virtual bool needsStartCaches() const { return false; }
    /** Takes the start caches (force: resolves again first). */
    virtual void activate (PoolObject::LoadStatusListener* tracker, bool force) { (void) tracker; (void) force; }
    /** Gives the start caches back. */
    virtual void deactivate() {}
    /** Lets go of the multisample it plays, whose bank is about to be deleted. */
    virtual void detachSampleData() {}
    /** Finds its multisample again by UUID once the bank has gone. */
    virtual void reattachSampleData() {}

    /** The range's fade gain times Level / 100. */
    float getGain (std::int32_t velocity) const;

    /** Writes Level, Detune and the velocity range. */
    void writeBaseToMessage (ZubiProtocolMessage::MultiSampleSet_VelocityZone& message) const;
    /** Reads Level, Detune and the velocity range. */
    void readBaseFromMessage (const ZubiProtocolMessage::MultiSampleSet_VelocityZone& message);

    /** "Level", 0..100 %. */
    IntParameter& getLevel() noexcept { return level; }
    /** "Velocity Zone". */
    SlopedDiscreteRange& getVelocityZone() noexcept { return velocityZone; }
    /** "Detune", -100..100 cents. */
    IntParameter& getDetune() noexcept { return detune; }

private:
    IntParameter level;
    SlopedDiscreteRange velocityZone { "Velocity Zone" };
    IntParameter detune;
};
} // namespace Corvane
