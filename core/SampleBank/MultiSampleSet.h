#pragma once

#include "Parameter/ParameterBaseWithValue.h"
#include "Pool/PoolObject.h"
#include "SampleBank/DynamicMultiSampleSetVelocityZoneList.h"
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
    database row of a plain multisample as a set of one zone.

    Stand-in for the database object base of the sound library: it keeps the loaded UUID and row
    id itself and reads rows through its product's sample-bank owner. */
class MultiSampleSet : public StorableServerObject<ZubiProtocolMessage::MultiSampleSet, ServerObject, 1>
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

    /** How long the set waits for the patch's voices to stop before it checks again. */
    static constexpr std::chrono::milliseconds voiceStopPollInterval { 24 };

    /** At once when the engine may be changed directly. Otherwise, counted as a user of the
        tree meanwhile, stops the owning patch's voices on the engine side until none sound or
        wait, then hands the change to the parent chain. */
    void runWithEngineSafety (const std::function<void()>& function) override;

    /** Multisample sets and multisamples, ended by 0. */
    const std::int32_t* getDatabaseDataTypes() const override;
    /** The UUID of the loaded database row. */
    Uuid getLoadedUuid() const override { return loadedUuid; }
    /** The id of the loaded database row. */
    std::int64_t getLoadedRowId() const override { return loadedRowId; }
    /** Remembers the UUID of the database row. */
    void setDatabaseUuid (const Uuid& uuid) override { loadedUuid = uuid; }
    /** A multisample row becomes a set of one zone playing it; a sample row fails; a row of any
        other type (or no row) changes nothing. */
    bool copyFromDatabase (std::int64_t rowId, bool applyDirectly) override;

    /** Writes the name, the zones in order and the loaded UUID. */
    void writeToMessage (ZubiProtocolMessage::MultiSampleSet& message) override;
    /** Reads the name, resizes the zone list to the stored zones and reads each, then the UUID. */
    void readFromMessage (const ZubiProtocolMessage::MultiSampleSet& message) override;

private:
    ParameterBaseWithValue<std::string> nameParameter;
    DynamicMultiSampleSetVelocityZoneList zones { "Velocity Layers" };
    Uuid loadedUuid;
    std::int64_t loadedRowId = 0;
    std::atomic<bool> streamedZones { false };
};
} // namespace Corvane
