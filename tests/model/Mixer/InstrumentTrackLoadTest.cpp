// Program changes of a sounding instrument track in a running instrument root: the loader waits
// for the new program's samples on the engine's background task thread while the root lists the
// load in "Progress", and a stored track, newer changes or the track's end can overtake it.
#include "RunningRoot.h"
#include "SampleVoiceModel.h"

#include "Library/SoundLibrary.h"
#include "Object/EngineBase.h"
#include "Performance/PerformanceSelect.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Performance/ProgressManager.h"

#include <gtest/gtest.h>

namespace CorvaneTest
{
namespace
{
// The fixture runs a whole root with a driver rendering on its own thread, so the tests read
// engine state through onEngine, tree state under the tree lock, and use waitFor for whatever
// another thread brings about. One HeldSample decides how far a load gets: the loader stays at its
// wait until setLoadStatus lets it go on. Most tests call startLoading, do something that may
// overtake the load, release the sample, and then look at the program name, the pending counts and
// the progress list.
class InstrumentTrackLoadTest : public ::testing::Test, protected RunningRoot<>
{
protected:
    // The driver renders on its own thread here, as in the instrument program.
    InstrumentTrackLoadTest()
    {
        SampleVoiceModel::registerOnce();
        // The pointer is static and would outlive this fixture's sample, which is why the
        // destructor clears it.
        SamplePatch::sample = &sample;
        start ({ .stealsReactively = true, .rendersFirstPeriod = false });
        {
            Lock lock (tree());
            auto& tracks = performance->getTracks();
            if (tracks.getNumChildren() == 0)
                tracks.createChildren (0, 1, 2);
            slot().getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), 2);
        }
        driver->startDriver();
        // Selected once the periods run, so that the transitions' engine work waits for a period.
        waitFor ([this] { return context->getEngine()->hasBegunProcessing(); });
        context->getPerformanceSelect().selectPerformance (0);
    }

    ~InstrumentTrackLoadTest() override
    {
        // A loader still waiting wakes up and finds its samples loaded.
        sample.setLoadStatus (PoolObject::loaded);
        // Members are destroyed after this body, so the sample still exists while the root shuts
        // down, and the static pointer to it is cleared only afterwards.
        shutDown();
        SamplePatch::sample = nullptr;
    }

    RecursiveSharedMutex& tree() { return context->getObjectTreeLock(); }
    // Null when the slot holds nothing or another kind of track. Apart from sounding(), the
    // helpers dereference the result unchecked, so they need an instrument track in the slot.
    InstrumentTrack* track() { return dynamic_cast<InstrumentTrack*> (slot().getTypedObject()); }

    /** Reads engine-side state on the engine. */
    template <typename Function>
    bool onEngine (Function&& read)
    {
        Lock lock (tree());
        // The lambda writes this local by reference, which relies on callOnEngine returning only
        // after the lambda has run.
        bool result = false;
        context->getSynchronousCallQueue().callOnEngine ([&] { result = read(); });
        return result;
    }
    // True only for a sound in its active state in a slot that is active or deactivating. A fading
    // sound, no sound or no instrument track all give false, so this can be polled at any stage of
    // a change.
    bool sounding()
    {
        return onEngine ([this] {
            auto* instrument = track();
            auto* sound = instrument != nullptr ? instrument->getCurrentInstrumentSoundingData() : nullptr;
            return sound != nullptr && sound->getState() == HvtStateMachine::active && slot().isActiveOrDeactivating();
        });
    }
    bool changeRunningOrPending()
    {
        // Both are asked because a newer change can be pending behind the running one; the track
        // has settled when neither is left.
        return onEngine ([this] { return track()->hasCurrentProgramChange() || track()->hasPendingProgramChange(); });
    }
    std::size_t pendingSamples()
    {
        Lock lock (tree());
        return track()->getNumPending();
    }
    std::string programName()
    {
        Lock lock (tree());
        // The text is copied while the lock is held, since the view refers to a program that a
        // finishing change may replace.
        return std::string (track()->getProgramContainer().getProgram().getNameParameter().getValue().getTextView());
    }
    bool listedInProgress (const std::string& entry = "Loading Track Data")
    {
        Lock lock (tree());
        auto& folder = context->getProgressManager();
        for (std::int32_t i = 0; i < folder.getNumChildren(); ++i)
            if (folder.getChild (i)->getName() == entry)
                return true;
        return false;
    }
    // Builds a separate program with one patch of the sample kind and keeps just its bytes.
    // registerOnce() is called here for the type number it returns.
    std::string storedProgram (const char* name)
    {
        Program source ("Program", context.get(), nullptr);
        source.getNameParameter().setValue (Value::makeText (name), 2);
        source.getPatches().createChildren (0, 1, 2);
        source.getPatches().getSlot (0)->getTypeParameter().setValue (Value::makeInt (SampleVoiceModel::registerOnce()), 2);
        std::string bytes;
        EXPECT_TRUE (source.writeToBuffer (bytes));
        return bytes;
    }
    void requestProgram (const char* name)
    {
        const auto bytes = storedProgram (name);
        Lock lock (tree());
        // True means that the change was accepted, not that it is installed; the old program stays
        // readable until the load ends. A failed ASSERT leaves this helper alone, and the calling
        // test goes on.
        ASSERT_TRUE (track()->getProgramContainer().readFromBuffer (bytes));
    }
    /** The first change fades the sound, then its loader waits for the sample. */
    void startLoading (const char* name)
    {
        // The track has to sound first, because a track without a sound swaps its program without
        // asking for samples, and the pending count would never reach 1.
        ASSERT_TRUE (waitFor ([this] { return sounding(); })) << "the track sounds";
        requestProgram (name);
        ASSERT_TRUE (waitFor ([this] { return pendingSamples() == 1; })) << "the loader waits for the sample";
    }

    HeldSample sample;
};
} // namespace

TEST_F (InstrumentTrackLoadTest, ARunningLoadIsListedInProgressAndTheProgramInstallsOnceItsSamplesHaveLoaded)
{
    EXPECT_FALSE (listedInProgress());
    startLoading ("Sampled");
    EXPECT_TRUE (listedInProgress());
    {
        Lock lock (tree());
        auto& reference = track()->getProgressReference();
        EXPECT_EQ (reference.getObjectId(), track()->getProgressItem().getId()) << "the entry names the track's item";
    }
    EXPECT_EQ (programName(), "Test Name") << "the old program until the samples are in";

    sample.setLoadStatus (PoolObject::loaded);
    EXPECT_TRUE (waitFor ([this] { return programName() == "Sampled"; }));
    // Checked without a wait: the entry has to be gone by the time the new name can be seen.
    EXPECT_FALSE (listedInProgress());
    EXPECT_TRUE (waitFor ([this] { return sounding(); })) << "the new sound plays";
}

TEST_F (InstrumentTrackLoadTest, TheSamplesALoadingTrackWaitsForShowInItsPerformancesProgressToo)
{
    const std::string performanceEntry = "Loading Performance Data";
    EXPECT_FALSE (listedInProgress (performanceEntry));
    startLoading ("Sampled");
    {
        Lock lock (tree());
        EXPECT_EQ (performance->getNumPending(), 1u) << "the performance watches the track's sample";
        // The one watched sample has not loaded, so the progress stands at 0; it goes to 100 when
        // that sample is in.
        EXPECT_EQ (performance->getProgressItem().getValue().getInt(), 0);
    }
    EXPECT_TRUE (listedInProgress (performanceEntry));

    sample.setLoadStatus (PoolObject::loaded);
    EXPECT_TRUE (waitFor ([this] { return programName() == "Sampled"; }));
    Lock lock (tree());
    EXPECT_EQ (performance->getNumPending(), 0u);
    EXPECT_EQ (performance->getProgressItem().getValue().getInt(), 100);
    EXPECT_FALSE (listedInProgress (performanceEntry));
}

TEST_F (InstrumentTrackLoadTest, AStoredTrackReadWhileAChangeLoadsWins)
{
    startLoading ("Loaded");
    {
        Lock lock (tree());
        ZubiProtocolMessage::Track stored;
        stored.mutable_instrument_track()->mutable_program()->set_name ("Stored");
        slot().readFromMessage (stored);
    }
    // Read while the loader is still waiting for its sample, so the stored name shows at once and
    // does not depend on the load.
    EXPECT_EQ (programName(), "Stored");
    sample.setLoadStatus (PoolObject::loaded);
    // The name is already "Stored", so it cannot show by itself that the load was dropped. Waiting
    // for the change to end gives the loaded program its chance to install before the name is read
    // again.
    ASSERT_TRUE (waitFor ([this] { return ! changeRunningOrPending(); }));
    EXPECT_EQ (programName(), "Stored") << "the loaded program was discarded";
    EXPECT_TRUE (waitFor ([this] { return sounding(); }));
}

TEST_F (InstrumentTrackLoadTest, OfThreeQuickChangesOnlyTheLastIsInstalled)
{
    startLoading ("First");
    // "First" is still held at the sample, so this change and the next arrive while a load is
    // running.
    requestProgram ("Second");
    requestProgram ("Third");
    sample.setLoadStatus (PoolObject::loaded);
    ASSERT_TRUE (waitFor ([this] { return programName() == "Third"; }));
    ASSERT_TRUE (waitFor ([this] { return ! changeRunningOrPending(); }));
    // Read again after all changes have ended, to catch an older program that installs late over
    // "Third".
    EXPECT_EQ (programName(), "Third");
    EXPECT_TRUE (waitFor ([this] { return sounding(); }));
}

TEST_F (InstrumentTrackLoadTest, ATrackDestroyedWhileItsProgramLoadsLeavesTheLoaderNothingToTouch)
{
    // The sample is not released within this test, so the progress entry can go away only through
    // the track's end.
    startLoading ("Orphan");
    {
        // As a client's edit is made: with the engine kept off the slot while its kind changes.
        Lock lock (tree());
        slot().runWithEngineSafety ([this] { slot().getTypeParameter().setValue (Value::makeInt (DynamicTrack::off), 2); });
    }
    // The loader woke up with the track's end; its program goes without being installed.
    EXPECT_TRUE (waitFor ([this] { return ! listedInProgress(); }));
    Lock lock (tree());
    EXPECT_EQ (track(), nullptr);
}
TEST_F (InstrumentTrackLoadTest, APerformanceRowGivesTheProgramOfItsFirstInstrumentTrackNamedByTheRowWhenItHasNone)
{
    TemporaryFolder libraryFolder;
    auto& library = *SoundLibrary::getInstance();
    ASSERT_TRUE (library.open (libraryFolder.path().string()));

    // A performance row whose first slot is an audio track and whose second plays `programName`.
    auto saveRow = [this] (const char* rowName, const char* programName)
    {
        Lock lock (tree());
        Performance source ("Performance", *context);
        source.getNameParameter().setValue (Value::makeText (rowName), 2);
        auto& tracks = source.getTracks();
        tracks.setNumChildren (2);
        // An audio track in the first slot makes sure that the program is found by the kind of
        // track and not by its position.
        static_cast<DynamicTrack*> (tracks.getChild (0))
            ->getTypeParameter()
            .setValue (Value::makeInt (DynamicTrack::audio), 2);
        auto& second = *static_cast<DynamicTrack*> (tracks.getChild (1));
        second.getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), 2);
        auto& instrument = static_cast<InstrumentTrack&> (*second.getTypedObject());
        instrument.getProgramContainer().getProgram().getNameParameter().setValue (Value::makeText (programName), 2);
        return source.writeToDatabase (0, nullptr);
    };
    struct Case
    {
        const char* rowName;
        const char* programName;
        const char* installed;
    };
    // A program with a name of its own keeps it: the second row gives "Own Name", not "Row
    // Ignored".
    for (const auto& c : { Case { "Row Named", "", "Row Named" }, Case { "Row Ignored", "Own Name", "Own Name" } })
    {
        const auto row = saveRow (c.rowName, c.programName);
        ASSERT_GT (row, 0);
        {
            Lock lock (tree());
            ASSERT_TRUE (track()->getProgramContainer().copyFromDatabase (row, true));
        }
        EXPECT_TRUE (waitFor ([&] { return programName() == c.installed; })) << c.rowName;
        // The change has to end before the next case begins, or the next request would overtake
        // this one.
        ASSERT_TRUE (waitFor ([this] { return ! changeRunningOrPending(); }));
        Lock lock (tree());
        EXPECT_EQ (track()->getLastProgramChangeFailure(), "") << c.rowName;
    }
    // The library is one shared instance opened on a temporary folder, so it is closed while the
    // folder object still exists.
    library.close();
}

TEST_F (InstrumentTrackLoadTest, TooLittleSampleMemorySwitchesTheTrackOffAndTheLoadStillCompletes)
{
    startLoading ("Starved");
    // This status ends the loader's wait just as a finished load does, though the sample never
    // came in.
    sample.setLoadStatus (PoolObject::notEnoughMemory);
    auto switchedOff = [this]
    {
        Lock lock (tree());
        return track()->getEnable().getStoredInt() == 0;
    };
    EXPECT_TRUE (waitFor (switchedOff)) << "the track switched itself off";
    EXPECT_TRUE (waitFor ([this] { return programName() == "Starved"; })) << "installed all the same";
    EXPECT_TRUE (waitFor ([this] { return ! listedInProgress() && ! changeRunningOrPending(); }));
}
} // namespace CorvaneTest
