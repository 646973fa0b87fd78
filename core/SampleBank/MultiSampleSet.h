#pragma once

#include "Library/DatabaseObject.h"
#include "Parameter/ParameterBaseWithValue.h"
#include "Pool/PoolObject.h"
#include "SampleBank/DynamicMultiSampleSetVelocityZoneList.h"
#include "Storage/OlderTypeVersions.h"
#include "Storage/StorableServerObject.h"
#include "Utility/Uuid.h"

#include "Bank/PCM/MultiSampleSet.pb.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <string>

namespace Corvane
{
class MultiSampleSetVelocityZoneBase;

/** What a PCM oscillator plays: a named, ordered list of velocity zones, each playing one
    multisample of a sample bank or a wave sequence. It is stored whole and can take a sound
    database row of a plain multisample as a set of one zone. It is saved to and loaded from the
    sound library as a database object. */
class MultiSampleSet : public StorableServerObject<ZubiProtocolMessage::MultiSampleSet, DatabaseObject<ServerObject>, 1>,
                       public OlderTypeVersions
{
public:
    /** Sound database data types of rows. */
    enum DataType : std::int32_t
    {
        dataTypeSample = 1,
        dataTypeMultiSample = 2,
        dataTypeMultiSampleSet = 3
    };

    /** An empty set named by its owner ("MultiSample Set" in a PCM oscillator). */
    explicit MultiSampleSet (const char* name);
    /** Detaches the children before they die. */
    ~MultiSampleSet() override;

    /** "Name". */
    ParameterBaseWithValue<std::string>& getNameParameter() noexcept { return nameParameter; }
    /** "Velocity Layers". */
    DynamicMultiSampleSetVelocityZoneList& getZones() noexcept { return zones; }
    /** The number of zones. */
    std::int32_t getNumZones() const { return zones.getNumChildren(); }
    /** The typed zone of the slot at an index, or null. */
    MultiSampleSetVelocityZoneBase* getZone (std::int32_t index) const;
    /** The first zone in list order that plays the velocity, or null. */
    MultiSampleSetVelocityZoneBase* findZoneForVelocity (std::int32_t velocity) const;
    /** Whether a zone needs start caches (its bank is not resident). */
    bool hasStreamedZones() const noexcept { return streamedZones.load(); }

    /** Recomputes whether a zone needs start caches. */
    void refreshAvailability() override;

    /** The oscillator's activation: when a zone needs start caches or when forced, activates
        every zone that needs them (every zone when forced, which resolves its multisample again). */
    void activate (PoolObject::LoadStatusListener* tracker, bool force = false);
    /** When a zone needs start caches, deactivates every zone that needs them. */
    void deactivate();
    /** Every zone lets go of its multisample before a bank goes. */
    void detachSampleData();
    /** Every zone finds its multisample again once the bank has gone. */
    void reattachSampleData();

    /** How long the set waits for the patch's voices to stop before it checks again. */
    static constexpr std::chrono::milliseconds voiceStopPollInterval { 24 };

    /** At once when the engine may be changed directly. Otherwise, counted as a user of the
        tree meanwhile, stops the owning patch's voices on the engine side until none sound or
        wait, then hands the change to the parent chain. */
    void runWithEngineSafety (const std::function<void()>& function) override;

    /** The message's current version (1). */
    std::int32_t getTypeVersion() const override { return ZubiProtocolMessage::MultiSampleSet::CURRENT_VERSION; }
    /** 0: sets were once saved under version 0 in the same form; they load, and save as 1. */
    std::int32_t getOldestReadableTypeVersion() const override { return ZubiProtocolMessage::MultiSampleSet::INITIAL_VERSION; }

    /** Multisample sets and multisamples, ended by 0. */
    const std::int32_t* getDatabaseDataTypes() const override;
    /** A user's copy goes through the undo manager. Otherwise a set row is loaded as stored, a
        multisample row becomes a set of one zone playing it, a sample row (or no row) fails and a
        row of any other type changes nothing. */
    bool copyFromDatabase (std::int64_t rowId, bool applyDirectly) override;

    /** Writes the name, the zones in order and the copied-from UUID. */
    void writeToMessage (ZubiProtocolMessage::MultiSampleSet& message) override;
    /** Reads the name, resizes the zone list to the stored zones and reads each, then the UUID. */
    void readFromMessage (const ZubiProtocolMessage::MultiSampleSet& message) override;

private:
    ParameterBaseWithValue<std::string> nameParameter;
    DynamicMultiSampleSetVelocityZoneList zones { "Velocity Layers" };
    std::atomic<bool> streamedZones { false };
};
} // namespace Corvane
