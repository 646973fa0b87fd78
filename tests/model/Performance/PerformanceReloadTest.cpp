// A performance copies its instrument tracks' programs again from their rows of the sound
// database, and resets the sample selectors of a subtree.
#include "LiveTree.h"
#include "TemporaryFolder.h"
#include "TestProduct.h"

#include "Catalogue/PerformanceDescriptors.h"
#include "Catalogue/SampleBank/SampleBankChoiceLists.h"
#include "Library/SoundLibrary.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/InstrumentTrack.h"
#include "Parameter/IntParameter.h"
#include "Parameter/UuidParameter.h"
#include "Performance/Performance.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "SampleBank/MultiSampleSelectorParameterDescriptor.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

namespace CorvaneTest
{
namespace
{
using Lines = std::vector<std::string>;

/** Notes the product's reload calls: "about" or "reloaded", the track index and the program's name. */
struct ReloadWatchingProduct : TestProduct
{
    void programAboutToReload (Performance& performance, std::int32_t trackIndex, Program& program) override
    {
        note ("about", performance, trackIndex, program);
    }
    void programReloaded (Performance& performance, std::int32_t trackIndex, Program& program) override
    {
        note ("reloaded", performance, trackIndex, program);
    }
    void note (const char* what, Performance& performance, std::int32_t trackIndex, Program& program)
    {
        // The name is copied at the moment of the call, so an "about" line shows the name before
        // the copy and a "reloaded" line the one after it.
        calls.push_back (std::string (what) + " " + std::to_string (trackIndex) + " " + program.getNameParameter().getStoredValue());
        performances.push_back (&performance);
    }
    Lines calls;
    std::vector<Performance*> performances;
};

/** A performance whose tracks are aux, instrument, instrument, over an open sound library. */
struct ReloadFixture : ::testing::Test
{
    ReloadFixture()
    {
        // Another test may have left the process's library open, so it is closed before the one in
        // this folder is opened.
        SoundLibrary::getInstance()->close();
        EXPECT_TRUE (SoundLibrary::getInstance()->open (folder.path().string()));
        performance.getTracks().createChildren (0, 3, ChangeType::direct);
        // With the aux track at index 0, the instrument tracks sit at 1 and 2. An index that
        // counted instrument tracks alone would give 0 and 1 and be noticed.
        const std::int32_t types[] = { DynamicTrack::aux, DynamicTrack::instrument, DynamicTrack::instrument };
        for (std::int32_t i = 0; i < 3; ++i)
            slot (i).getTypeParameter().setValue (Value::makeInt (types[i]), ChangeType::direct);
    }

    // This body runs before the members are destroyed, so the library is closed by the time the
    // folder goes.
    ~ReloadFixture() override { SoundLibrary::getInstance()->close(); }

    DynamicTrack& slot (std::int32_t index) { return *static_cast<DynamicTrack*> (performance.getTracks().getChild (index)); }
    Program& program (std::int32_t index)
    {
        // The cast is unchecked, so the index must be 1 or 2: slot 0 holds an aux track, which is
        // not an InstrumentTrack.
        return static_cast<InstrumentTrack*> (slot (index).getTypedObject())->getProgramContainer().getProgram();
    }
    static void rename (Program& program, const std::string& name)
    {
        program.getNameParameter().setValue (Value::makeText (name), ChangeType::direct);
    }

    /** Track 1's program saved as "Stored Lead" with transpose 5, then edited. */
    std::int64_t saveThenEditTheFirstProgram()
    {
        auto& saved = program (1);
        rename (saved, "Stored Lead");
        saved.getTranspose().setValue (Value::makeInt (5), ChangeType::direct);
        // Target row 0 makes a new row holding "Stored Lead" and 5. The edits below stay in
        // memory, so a reload shows as "Edited" turning into "Stored Lead" and -7 into 5.
        const auto row = saved.writeToDatabase (0, nullptr);
        EXPECT_NE (row, 0);
        EXPECT_EQ (saved.getLoadedRowId(), row) << "a program is a copy of its row";
        rename (saved, "Edited");
        saved.getTranspose().setValue (Value::makeInt (-7), ChangeType::direct);
        return row;
    }

    TestProductContext product;
    ReloadWatchingProduct productBase; // after the context: the process's product
    TemporaryFolder folder;
    // Declared last and so destroyed first, while the context it was built on still exists.
    Performance performance { "Performance", product };
};
} // namespace

TEST_F (ReloadFixture, TwoInstrumentTracksAndAnAuxTrackGiveTwoLinesEachAndTheSavedProgramIsCopiedInPlace)
{
    saveThenEditTheFirstProgram();
    // Tells a copy into the same object from a replacement by a new one.
    auto* const sameProgram = &program (1);
    rename (program (2), "Never Saved");
    // Read from elsewhere: it carries a UUID that no row of this database has.
    const auto lost = Uuid::parseOrNull ("0badc0de-0000-4000-8000-000000000001");
    // With a UUID but no row, this program is the missing case: the reload has something to look
    // for and does not find it.
    program (2).setDatabaseUuid (lost);
    ASSERT_EQ (program (2).getLoadedRowId(), 0);

    Lines before, after;
    // Both lists get one line for each instrument track, in track order: the name before the
    // reload, then the stored name or a note that the row is missing. The aux track adds no line.
    performance.reloadProgramsFromDatabase (&before, &after);

    EXPECT_EQ (before, (Lines { "Edited", "Never Saved" }));
    // Asserted, because the next two checks index into the list.
    ASSERT_EQ (after.size(), 2u);
    EXPECT_EQ (after[0], "Stored Lead");
    EXPECT_EQ (after[1], "(!!! missing in database !!! UUID: 0badc0de-0000-4000-8000-000000000001)");

    EXPECT_EQ (&program (1), sameProgram) << "copied in place, not a program change of the track";
    EXPECT_EQ (program (1).getTranspose().getStoredInt(), 5);
    EXPECT_EQ (program (2).getNameParameter().getStoredValue(), "Never Saved") << "a program without a row stays";

    // The index is the track's place in "Tracks"; only a program with a row is announced.
    EXPECT_EQ (productBase.calls, (Lines { "about 1 Edited", "reloaded 1 Stored Lead" }));
    EXPECT_EQ (productBase.performances, (std::vector<Performance*> { &performance, &performance }));
}

TEST_F (ReloadFixture, ASoundingPerformanceCopiesItsProgramWithItsEngineWorkSuspended)
{
    // Notes the suspension count at the moment a value changes, since the count is back to 0 once
    // the reload has returned.
    struct SuspensionWatch : Object::Listener
    {
        explicit SuspensionWatch (Performance& p) : performance (p) {}
        void objectValueChanged (Object*, std::int32_t) override { seen.push_back (performance.getSuspensionCount()); }
        Performance& performance;
        std::vector<std::int32_t> seen;
    };

    // Leaves 5 in the row and -7 in the program, so the copy really changes the value and the
    // listener is called.
    saveThenEditTheFirstProgram();
    EngineTicker ticker { product };
    ticker.start();
    performance.getMachine().activate();
    // The premise of the test: a performance that sounds does not allow direct changes.
    ASSERT_FALSE (performance.canApplyDirectly());

    SuspensionWatch watch (performance);
    program (1).getTranspose().addListener (&watch);
    // Null is accepted for either list when the names are not wanted.
    performance.reloadProgramsFromDatabase (nullptr, nullptr);
    // The watch lives on the stack and has to leave the parameter before it goes. The parameter is
    // still the same one, as the program is copied in place.
    program (1).getTranspose().removeListener (&watch);

    EXPECT_EQ (program (1).getTranspose().getStoredInt(), 5);
    // One entry with the value 1: the transpose changed once, inside a single suspension.
    EXPECT_EQ (watch.seen, (std::vector<std::int32_t> { 1 }));
    EXPECT_EQ (performance.getSuspensionCount(), 0);
    performance.getMachine().resetToIdle();
    ticker.stopThread (-1);
    // As at an engine's stop: the performance then goes without asking the engine.
    product.engine.setStopping (true);
}

namespace
{
/** A sample zone's selectors beside a value that is neither. */
struct Zone : ServerObject
{
    explicit Zone (const char* name) : ServerObject (name)
    {
        // The sample starts as null and both integers start at 2. After a reset the sample is set
        // and the channel select is 0, while a value that was left alone still shows 2.
        addParameter (multiSample, "Multi Sample", &selector, Value::makeUuid (Uuid()), 1);
        addParameter (channelSelect, "Channel Select", &PerformanceDescriptors::stereoChannelSelect(), Value::makeInt (2), 1);
        addParameter (other, "Other", &otherDescriptor, Value::makeInt (2), 1);
    }
    // The descriptors are declared ahead of the parameters that point to them, so they are
    // destroyed after them.
    MultiSampleSelectorParameterDescriptor selector { *this };
    RangeDescriptor otherDescriptor { "Other", 0, 3 };
    UuidParameter multiSample;
    IntParameter channelSelect;
    IntParameter other;
};
} // namespace

TEST (PerformanceSampleSelectors, EverySelectorOfTheSubtreeIsResetAndNothingOutsideIt)
{
    // Parents go first and let their children go without destroying them.
    Zone top ("Top"), nested ("Nested"), outside ("Outside");
    ServerObject group ("Group");
    ServerObject root ("Root");
    root.addChild (&top);
    root.addChild (&group);
    // One zone sits a level deeper, under a plain group, so a reset that looked at the root's own
    // children alone would miss it. The zone named "Outside" is not added to the tree.
    group.addChild (&nested);

    const auto sample = Uuid::parseOrNull ("0123abcd-0000-4000-8000-00000000000a");
    // A null sample would equal the starting value and prove nothing.
    ASSERT_FALSE (sample.isNull());
    Performance::resetSampleSelectors (root, sample);

    for (auto* zone : { &top, &nested })
    {
        EXPECT_EQ (zone->multiSample.getStoredValue(), sample) << zone->getName();
        EXPECT_EQ (zone->channelSelect.getStoredInt(), 0) << zone->getName();
        EXPECT_EQ (zone->other.getStoredInt(), 2) << zone->getName();
    }
    EXPECT_TRUE (outside.multiSample.getStoredValue().isNull());
    EXPECT_EQ (outside.channelSelect.getStoredInt(), 2);
}
} // namespace CorvaneTest
