#pragma once

#include "Engine/SharedThreadTimer.h"
#include "Object/ServerObject.h"
#include "Parameter/BoolParameter.h"
#include "Parameter/IntParameter.h"
#include "Parameter/ReadOnlyIntParameter.h"
#include "Storage/StorableServerObject.h"

#include "Parameter/ParameterValue.pb.h"

#include <array>
#include <cstdint>
#include <memory>
#include <vector>

namespace Corvane
{
class SharedTimerThreadManager;

/** "Activity Monitor" below the meters: while "Enable" is set it shows, every "Update Interval"
    milliseconds, which synthesis thread runs each patch slot and voice vector and how many each
    thread runs. A CPU assignment is n + 1 while in use on thread n, -(n + 1) when last assigned
    to thread n, 0 when never assigned. */
class ActivityMonitor : public ServerObject, public SharedThreadTimer
{
public:
    /** Number of synthesis threads. */
    static constexpr std::int32_t numSynthesisThreads = 3;

    /** Where the monitor reads the threads of patch slots and voice vectors (snapshots): the
        root answers from the patch slot manager's records and the voice pool's vectors. */
    class Sources
    {
    public:
        /** Nothing to release. */
        virtual ~Sources() = default;
        /** True while the patch slot is in use. */
        virtual bool isPatchSlotInUse (std::int32_t slot) const = 0;
        /** The slot's synthesis thread before voices (below 0: never assigned). */
        virtual std::int32_t getThreadBeforeVoices (std::int32_t slot) const = 0;
        /** The slot's synthesis thread after voices (below 0: never assigned). */
        virtual std::int32_t getThreadAfterVoices (std::int32_t slot) const = 0;
        /** True while the voice vector is active. */
        virtual bool isVoiceVectorActive (std::int32_t vector) const = 0;
        /** The vector's synthesis thread (below 0: never assigned). */
        virtual std::int32_t getVoiceVectorThread (std::int32_t vector) const = 0;
    };

    /** A read-only CPU assignment, stored as an "IntParameter" holding its value. */
    class CpuAssignmentParameter : public StorableServerObject<ZubiProtocolMessage::IntParameter, ReadOnlyIntParameter, 0>
    {
    public:
        /** Writes the value. */
        void writeToMessage (ZubiProtocolMessage::IntParameter& message) override { writeToIntParameterMessage (message); }
        /** Reads the value; the next update sets it again. */
        void readFromMessage (const ZubiProtocolMessage::IntParameter& message) override { readFromIntParameterMessage (message); }
    };

    /** The monitor over these sources, for this many patch slots and voice vectors; disabled. */
    ActivityMonitor (SharedTimerThreadManager& timers, const Sources& sources, std::int32_t numPatchSlots, std::int32_t numVoiceVectors);

    /** Stops the timer, waiting for a running update. */
    ~ActivityMonitor() override;

    /** Starts the timer with the interval when "Enable" is set, stops it when cleared;
        an interval change while enabled restarts it. */
    void childValueChanged (Object* child, std::int32_t changeType) override;

    /** Updates every count and assignment. */
    void timerCallback() override;

    /** The encoded assignment of a thread: n + 1 in use, -(n + 1) not in use, 0 for no thread. */
    static std::int32_t encodeAssignment (std::int32_t thread, bool inUse) noexcept;

    /** "Enable". */
    BoolParameter enable;
    /** "Update Interval" in milliseconds. */
    IntParameter updateInterval;

private:
    /** A named folder of read-only values named by index. */
    template <typename Parameter>
    struct Group
    {
        Group (const char* name, std::int32_t count, ParameterDescriptor& descriptor);
        std::unique_ptr<ServerObject> folder;
        std::vector<std::unique_ptr<Parameter>> values;
    };

    static void set (ReadOnlyIntParameter& parameter, std::int32_t value);
    void applyTimerState();

    SharedTimerThreadManager& timers;
    const Sources& sources;
    Group<ReadOnlyIntParameter> patchesBeforeVoices, patchesAfterVoices, voiceVectors;
    Group<CpuAssignmentParameter> patchBeforeCpu, patchAfterCpu, voiceVectorCpu;
};
} // namespace Corvane
