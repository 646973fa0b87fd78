#pragma once

// A whole instrument root whose engine runs on a `NullAudioDriver`, for the tests that render the
// engine's periods themselves. Header-only, because only the suites that link the model may
// include it.
//
// The test's thread is the engine: the engine's work waits for its steps. The sound transitions'
// timer holds the tree lock while it hands work to the engine, so the test's thread takes that
// lock through `editLocked`, which lets the timer's work run in place while it waits; and it stops
// stepping (the driver goes) before its teardown takes the lock. A change that waits for periods
// (a structural change of a live performance waits for its voices to stop) goes through
// `editWhileRendering`.

#include "TemporaryFolder.h"
#include "TestProduct.h"
#include "WaitFor.h"

#include "Engine/Engine.h"
#include "Engine/NullAudioDriver.h"
#include "Engine/SystemCost.h"
#include "File/FileSystem.h"
#include "MIDI/MidiMessage.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/InstrumentTrack.h"
#include "Mixer/SoundingInstrumentTrackData.h"
#include "Object/RecursiveSharedMutex.h"
#include "Performance/Performance.h"
#include "Performance/PerformanceSelect.h"
#include "Performance/TrackList.h"
#include "System/Context.h"
#include "Thread/CpuInfo.h"
#include "Voice/VoicePool.h"

#include <atomic>
#include <chrono>
#include <cstdint>
#include <memory>
#include <thread>
#include <utility>

namespace CorvaneTest
{
/** Owns a root and its engine on a null driver: sets the processor the ledger's limits come from
    (and puts the previous one back), gives the root a file system in a temporary folder, and
    tears down in order (driver, engine, root). `Product` is the product the root builds on. */
template <typename Product = TestProduct>
class RunningRoot
{
public:
    /** The tree's write lock. */
    using Lock = Corvane::RecursiveSharedMutex::ScopedWriteLock;

    /** How `start` runs the engine. */
    struct Start
    {
        /** Whether a period that runs long sheds voices; off, the figures stay those of the notes
            on a busy machine. */
        bool stealsReactively = false;
        /** Renders one period at once: the engine's periods count as running from there, so the
            transitions' timer hands its engine work to the next rendered period instead of
            running it beside one. */
        bool rendersFirstPeriod = true;
        /** Builds the root's "Meters", as a root with a port does (no server starts). */
        bool withMeters = false;
    };

    RunningRoot()
    {
        Corvane::CpuInfo::getInstance().initialise (3000.0, 2);
        Corvane::FileSystem::getInstance()->initialise (folder.path().string(), true);
    }

    virtual ~RunningRoot()
    {
        shutDown();
        Corvane::CpuInfo::getInstance().initialise (previousCpu.first, previousCpu.second);
    }

    RunningRoot (const RunningRoot&) = delete;
    RunningRoot& operator= (const RunningRoot&) = delete;

    /** Makes the root, starts its engine without a preferences file and
        puts the null driver on its audio threads; `performance` is the default performance. */
    void start (Start how = {})
    {
        Corvane::Context::Options rootOptions;
        if (how.withMeters)
            rootOptions.port = 50000; // never bound: the start flag is clear
        context = std::make_unique<Corvane::Context> (rootOptions);
        Corvane::Engine::StartOptions options;
        options.server = &context->getServer();
        options.usesPreferencesFile = false;
        context->startEngine (options);
        if (! how.stealsReactively)
            ledger().setReactiveStealingEnabled (false);
        driver = std::make_unique<Corvane::NullAudioDriver> (*context->getAudioThreadManager());
        if (how.rendersFirstPeriod)
            driver->renderPeriods (1);
        // Found once: the lookup takes the tree lock, which the transitions' timer holds while it
        // waits for a period.
        performance = &context->getDefaultPerformance();
    }

    /** Takes the driver away and stops the engine; the root stays. */
    void stopEngine()
    {
        driver.reset();
        if (context != nullptr)
            context->stopEngine();
    }

    /** Stops the engine and deletes the root: for tests whose own state must outlive the root. */
    void shutDown()
    {
        stopEngine();
        context.reset();
    }

    /** Renders periods until `done`; false after the event deadline. */
    template <typename Condition>
    bool renderUntil (Condition&& done)
    {
        return waitFor ([&] {
            driver->renderPeriods (1);
            return done();
        });
    }

    /** Runs `edit` on another thread under the tree lock while this thread renders periods, for
        edits that wait for periods to pass. */
    template <typename Edit>
    void editWhileRendering (Edit&& edit)
    {
        std::atomic<bool> done { false };
        std::thread editor ([&] {
            Lock lock (context->getObjectTreeLock());
            edit();
            done = true;
        });
        while (! done)
        {
            driver->renderPeriods (1);
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        editor.join();
    }

    /** Runs `edit` on this thread under the tree lock. While the thread waits for the lock the
        engine's work runs in place, since whoever holds the lock may be waiting for it. */
    template <typename Edit>
    void editLocked (Edit&& edit)
    {
        if (driver != nullptr)
            driver->pauseStepping();
        Lock lock (context->getObjectTreeLock());
        if (driver != nullptr)
            driver->resumeStepping();
        edit();
    }

    /** Selects the default performance, through `editWhileRendering`: the selection takes the
        tree lock. */
    void selectDefaultPerformance()
    {
        editWhileRendering ([this] { context->getPerformanceSelect().selectPerformance (0); });
    }

    /** The default performance's track holder at `index`. */
    Corvane::DynamicTrack& slot (std::int32_t index = 0)
    {
        return *static_cast<Corvane::DynamicTrack*> (performance->getTracks().getChild (index));
    }
    /** The instrument track that the holder at `index` holds. */
    Corvane::InstrumentTrack& track (std::int32_t index = 0)
    {
        return static_cast<Corvane::InstrumentTrack&> (*slot (index).getTypedObject());
    }
    /** What the instrument track at `index` sounds, while it sounds. */
    Corvane::SoundingInstrumentTrackData* sound (std::int32_t index = 0) { return track (index).getCurrentInstrumentSoundingData(); }
    /** The root's voices. */
    Corvane::VoicePool& pool() { return context->getVoicePool(); }
    /** The engine's cost ledger. */
    Corvane::SystemCost& ledger() { return *static_cast<Corvane::Engine*> (context->getEngine())->getSystemCost(); }

    /** A three-byte message to instrument track 0, as the performance hands it on between two
        periods. */
    void send (std::uint8_t status, int note, int velocity)
    {
        const std::uint8_t bytes[] = { status, static_cast<std::uint8_t> (note), static_cast<std::uint8_t> (velocity) };
        track().handleMidiMessage (0, Corvane::MidiMessage (bytes, 3));
    }

    /** The processor before this root, put back at the end. */
    const std::pair<double, std::int32_t> previousCpu { Corvane::CpuInfo::getInstance().getClockMegahertz(),
                                                        Corvane::CpuInfo::getInstance().getProcessorType() };
    TemporaryFolder folder;                            ///< the root's file system
    Product product;                                   ///< made before the root, which builds on it
    std::unique_ptr<Corvane::Context> context;         ///< the root, once started
    std::unique_ptr<Corvane::NullAudioDriver> driver;  ///< renders the periods the test asks for
    Corvane::Performance* performance = nullptr;       ///< the default performance
};
} // namespace CorvaneTest
