#pragma once

#include "Engine/AudioThreadManager.h"
#include "Server/LogRateLimiter.h"
#include "Thread/Thread.h"

#include <array>
#include <atomic>
#include <cstdint>
#include <functional>
#include <iosfwd>

namespace Corvane
{
/** Stands in for the audio driver where no sound device is used: its thread renders a period of
    64 frames at 48000 Hz on absolute monotonic deadlines (period n at start + n x 4000000/3 ns,
    so the rate never drifts), with silent inputs. The load ratio is the render time over one
    period; the headroom is 5 minus the lateness in periods, at least 0, as for a device buffer of
    six periods. A call more than five periods late re-bases the deadlines and logs the loss, at
    most one line every 10 s.

    While the engine may rest (nothing sounds and nothing is due) the thread sleeps through up to
    `restPeriods` periods and renders the ones that passed back to back when it wakes: at the
    rest's end, or at once when someone hands the engine work, which then starts in the next
    period on the grid. The periods keep their count, their order and their rate on average.

    Step mode renders periods back to back on the calling thread, for tests and benchmarks. */
class NullAudioDriver : public Thread
{
public:
    /** Frames per second. */
    static constexpr std::int32_t sampleRate = 48000;
    /** Nanoseconds of one period, as a fraction: 4000000 / 3. */
    static constexpr std::int64_t periodNanosecondsTimesThree = 4000000;
    /** Periods of device buffer beyond the one being rendered. */
    static constexpr float bufferPeriods = 5.0f;
    /** The most periods one rest of an idle engine sleeps through (64 ms): fewer than the 75 a
        beat's "Tempo LED" is lit, so that a client sees it lit for a while at every beat. */
    static constexpr std::int64_t restPeriods = 48;

    /** A driver of the manager's periods; nothing runs yet. */
    explicit NullAudioDriver (AudioThreadManager& manager);

    /** Stops the driver and the audio threads. */
    ~NullAudioDriver() override;

    /** Starts the driver thread: it records itself as the period thread, starts the audio
        threads and renders periods until `stopDriver`. */
    void startDriver();

    /** Stops the driver thread, then the audio threads. Nobody renders from then on: work
        handed to the engine runs in place on its caller's thread. */
    void stopDriver();

    /** Step mode: renders `count` periods back to back on the calling thread (which becomes the
        period thread; the audio threads are started on the first call). From then on the engine's
        work waits for the steps of this thread, as it waits for the periods of a clock. */
    void renderPeriods (std::int32_t count);

    /** Step mode: the stepping thread is about to wait for something that the engine's work may
        hold up (the tree lock, which the sound transitions' timer holds while it hands work to the
        engine): until `resumeStepping` that work runs in place on its caller's thread. Called by
        the stepping thread, or while it does not step. */
    void pauseStepping();

    /** Step mode: ends `pauseStepping` once work running in place has ended. */
    void resumeStepping();

    /** Sets a function called on the period thread once, after the first period. */
    void setFirstPeriodCallback (std::function<void()> callback) { firstPeriodCallback = std::move (callback); }

    /** Periods rendered since the driver was made. */
    std::int64_t getPeriodsRendered() const noexcept { return periodsRendered.load(); }

    /** The largest lateness of a period's start seen, in periods. */
    double getLargestLateness() const noexcept { return largestLateness.load(); }

    /** The rests taken while the engine was idle (clocked mode). */
    std::int64_t getRestsTaken() const noexcept { return restsTaken.load(); }

    /** True while the thread sleeps through an idle engine's periods (clocked mode). */
    bool isResting() const noexcept { return inRest.load(); }

    /** Of those, the rests that work handed to the engine ended before their time. */
    std::int64_t getRestsEndedByWake() const noexcept { return restsEndedByWake.load(); }

    /** Periods given up by re-basing after falling too far behind. */
    std::int64_t getLostPeriods() const noexcept { return lostPeriods.load(); }

    /** The output of the last period, channel by channel. */
    const std::array<std::array<float, AudioThreadManager::framesPerPeriod>, AudioThreadManager::numChannels>& getOutput() const noexcept
    {
        return output;
    }

    /** The driver loop. */
    void run() override;

    /** Counts `lost` periods given up at `now` and writes the loss line to `log` unless one went
        out less than 10 s before; a line tells the periods skipped since the last one and how
        many lines it held back. Called by the driver thread. */
    void reportLoss (std::int64_t lost, LogRateLimiter::Clock::time_point now, std::ostream& log);

    /** The deadline of period n after a start, in nanoseconds of the monotonic clock. */
    static std::int64_t deadlineOf (std::int64_t startNanoseconds, std::int64_t period) noexcept
    {
        return startNanoseconds + period * periodNanosecondsTimesThree / 3;
    }

private:
    void renderOne (float lateness);
    void prepareThreads();

    AudioThreadManager& manager;
    std::array<std::array<float, AudioThreadManager::framesPerPeriod>, AudioThreadManager::numChannels> input {};
    std::array<std::array<float, AudioThreadManager::framesPerPeriod>, AudioThreadManager::numChannels> output {};
    std::array<const float*, AudioThreadManager::numChannels> inputPointers {};
    std::array<float*, AudioThreadManager::numChannels> outputPointers {};
    std::function<void()> firstPeriodCallback;
    float lastLoadRatio = 0.0f;
    std::atomic<std::int64_t> periodsRendered { 0 };
    std::atomic<std::int64_t> lostPeriods { 0 };
    std::atomic<std::int64_t> restsTaken { 0 };
    std::atomic<std::int64_t> restsEndedByWake { 0 };
    std::atomic<bool> inRest { false };
    std::atomic<double> largestLateness { 0.0 };
    bool threadsPrepared = false;
    // A starved machine would otherwise fill the log with one line a second.
    LogRateLimiter lossLog { 1, std::chrono::seconds (10) };
    std::int64_t unreportedLoss = 0;
};
} // namespace Corvane
