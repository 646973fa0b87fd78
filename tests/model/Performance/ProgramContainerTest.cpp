/*
 * Tests that a track's program can be exchanged while the container holding it keeps the id, name
 * and path by which it is addressed. Reading a buffer or loading the defaults puts a new Program
 * object in place, whereas reading a stream and copying from the database leave the current object
 * there. The tests go through the performance to its track slot, the instrument track and then the
 * container. Every test runs under small patch limits that the fixture sets and resets.
 */
#include "LiveTree.h"
#include "TestVoiceModel.h"

#include "Catalogue/Performance/SynthLimits.h"
#include "Mixer/DynamicTrack.h"
#include "Mixer/InstrumentTrack.h"
#include "Performance/Performance.h"
#include "Performance/Program.h"
#include "Performance/ProgramContainer.h"
#include "Storage/CodedStreamInput.h"
#include "Storage/CodedStreamOutput.h"
#include "Storage/ObjectInfo.pb.h"

#include <gtest/gtest.h>

#include <sstream>

namespace CorvaneTest
{
namespace
{
/** A performance with one instrument track, whose container holds the track's program; ten
    patches a program, forty a performance. */
struct ContainerFixture : ::testing::Test
{
    ContainerFixture()
    {
        setLimits (40);
        TestVoiceModel::registerOnce();
        product.getSynchronousCallQueue().shutdown(); // no engine runs: engine calls run here
        // The slot must exist before it can be given a type, and the type is what makes its typed
        // object an instrument track. track() and container() rely on both steps.
        performance.getTracks().setNumChildren (1);
        slot().getTypeParameter().setValue (Value::makeInt (DynamicTrack::instrument), ChangeType::direct);
    }

    // The configuration is shared by the whole test program, so without this reset the small
    // limits would reach the tests of other fixtures.
    ~ContainerFixture() override { SynthLimits::setConfiguration (SynthLimits::Configuration {}); }

    static void setLimits (std::int32_t patchesPerPerformance)
    {
        SynthLimits::Configuration limits;
        limits.maxNumPatchesPerProgram = 10;
        limits.maxNumPatchesPerPerformance = patchesPerPerformance;
        SynthLimits::setConfiguration (limits);
    }

    // The accessors look their object up at every call, so they stay right after a read has
    // replaced it. They dereference the cast unchecked and need the slot as the constructor set it
    // up.
    DynamicTrack& slot() { return *dynamic_cast<DynamicTrack*> (performance.getTracks().getChild (0)); }
    InstrumentTrack& track() { return *dynamic_cast<InstrumentTrack*> (slot().getTypedObject()); }
    ProgramContainer& container() { return track().getProgramContainer(); }

    /** The stored form of a program named `name` with `numPatches` patches. */
    std::string storedProgram (const char* name, std::int32_t numPatches)
    {
        Program source ("Program", &product, nullptr);
        source.getNameParameter().setValue (Value::makeText (name), ChangeType::direct);
        source.getPatches().createChildren (0, numPatches, ChangeType::direct);
        std::string bytes;
        EXPECT_TRUE (source.writeToBuffer (bytes));
        return bytes;
    }

    TestProductContext product;
    Performance performance { "Performance", product };
};
} // namespace

TEST_F (ContainerFixture, TheContainerStandsForTheProgramUnderTheTrack)
{
    auto& program = container().getProgram();
    EXPECT_EQ (track().getChildByName ("Program"), &container());
    EXPECT_EQ (program.getId(), container().getId());
    EXPECT_EQ (program.getFullPath(), container().getFullPath());
    EXPECT_EQ (container().getChildByName ("Patches"), &program.getPatches());
    EXPECT_EQ (container().getNumChildren(), 13);
    EXPECT_EQ (program.getModulationContext()->getParent(), &performance);
    EXPECT_EQ (program.getTrack(), &track());

    // The object information is the program's: what a client sets on the container names it.
    ZubiProtocolMessage::ObjectInfo info;
    info.set_name ("Tour Bright Lead");
    info.set_author ("Ann");
    container().setObjectInfo (info);
    EXPECT_EQ (container().getObjectInfo(), program.getObjectInfo());
    EXPECT_EQ (program.getObjectInfo()->author(), "Ann");
    EXPECT_EQ (program.getNameParameter().getValue().getTextView(), "Tour Bright Lead");

    // Without a container the program answers with the id of its own base object, where the one
    // above answered with its container's.
    Program detached ("Program", &product, nullptr);
    EXPECT_EQ (detached.getId(), detached.ServerObject::getId());
}

TEST_F (ContainerFixture, AProgramChangeKeepsTheContainersIdNameAndPath)
{
    const auto id = container().getId();
    const auto path = container().getFullPath();
    // Kept to compare addresses and not to be dereferenced, as the read below puts another program
    // in its place.
    auto* before = &container().getProgram();

    ASSERT_TRUE (container().readFromBuffer (storedProgram ("Warm Pad", 2)));
    auto& after = container().getProgram();
    EXPECT_NE (&after, before);
    EXPECT_EQ (container().getId(), id);
    EXPECT_EQ (container().getFullPath(), path);
    EXPECT_STREQ (container().getName(), "Program");
    EXPECT_EQ (after.getId(), id);
    EXPECT_EQ (after.getFullPath(), path);
    EXPECT_EQ (dynamic_cast<ServerObject*> (container().getChildByName ("Name"))->getValue().getTextView(), "Warm Pad");
    EXPECT_EQ (track().getNumPatches(), 2);
    EXPECT_EQ (after.getModulationContext()->getParent(), &performance);

    // Bytes that hold no program change nothing.
    EXPECT_FALSE (container().readFromBuffer ("\xFF\xFF\xFF"));
    // The failed read left the program in place, so the reference taken above is still valid here.
    EXPECT_EQ (&container().getProgram(), &after);

    // The defaults replace the program too.
    ASSERT_TRUE (container().loadDefaultSettings());
    // The reference `after` is of no use from here on, so the new program is reached through the
    // track and the container.
    EXPECT_EQ (track().getNumPatches(), 0);
    EXPECT_EQ (container().getProgram().getId(), id);
}

TEST_F (ContainerFixture, AnAdoptedProgramIsTrimmedToWhatThePerformanceAllows)
{
    setLimits (3);
    // Counted against the limit, this patch would leave room for 3 - 1 = 2 of the five incoming
    // ones. A program may still have ten, so it is the performance's limit that cuts.
    container().getProgram().getPatches().createChildren (0, 1, ChangeType::direct);

    // The outgoing program's patch does not count against the incoming one.
    ASSERT_TRUE (container().readFromBuffer (storedProgram ("Wide", 5)));
    EXPECT_EQ (track().getNumPatches(), 3);
}

TEST_F (ContainerFixture, AStreamReadsIntoTheCurrentProgramAndCopyingFromTheDatabaseChangesNoProgram)
{
    auto* current = &container().getProgram();
    Program source ("Program", &product, nullptr);
    source.getNameParameter().setValue (Value::makeText ("Streamed"), ChangeType::direct);
    std::ostringstream stream;
    {
        // The output is closed and destroyed before the bytes are taken from the stream, so
        // nothing can still wait in a buffer of its own.
        CodedStreamOutput output;
        output.openStdStream (stream);
        source.writeToStream (output);
        ASSERT_TRUE (output.close());
    }
    const auto bytes = stream.str();
    CodedStreamInput input;
    ASSERT_TRUE (input.openBuffer (bytes.data(), static_cast<std::int32_t> (bytes.size())));
    ASSERT_TRUE (container().readFromStream (input));
    // The address is unchanged, unlike after readFromBuffer, so pointers to the program survive a
    // stream read.
    EXPECT_EQ (&container().getProgram(), current);
    EXPECT_EQ (current->getNameParameter().getValue().getTextView(), "Streamed");

    container().copyFromDatabase (1, false);
    EXPECT_EQ (&container().getProgram(), current);
}

TEST_F (ContainerFixture, TheTracksStoredFormCarriesItsProgram)
{
    container().getProgram().getNameParameter().setValue (Value::makeText ("Kept"), ChangeType::direct);
    container().getProgram().getPatches().createChildren (0, 2, ChangeType::direct);
    ZubiProtocolMessage::Track message;
    slot().writeToMessage (message);
    EXPECT_EQ (message.instrument_track().program().patch_size(), 2);

    // Emptied so that the two patches counted below can come only from the message. The name is
    // left alone and shows that the read does not lose it.
    container().getProgram().getPatches().setNumChildren (0);
    slot().readFromMessage (message);
    EXPECT_EQ (track().getNumPatches(), 2);
    EXPECT_EQ (container().getProgram().getNameParameter().getValue().getTextView(), "Kept");
}
} // namespace CorvaneTest
