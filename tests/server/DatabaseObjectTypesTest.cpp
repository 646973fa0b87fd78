// Every database-backed object of the instrument program's tree and of the test instrument's, over
// 127.0.0.1: its digest lists the data types it is stored as, and one object of each class written
// to the library, then renamed, is whole again (name and stored form) once its row is copied back.

#include "RunningInstrument.h"
#include "WaitFor.h"

#include <map>
#include <set>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using Types = std::vector<std::int32_t>;

// Paths start at the root "|" and step down by name or index; this one leads to the voice of the
// first patch of the first track's program and is the prefix of the paths in the test instrument's
// `kinds`.
const std::string patchVoice = "|Current Performance|Object|Tracks|0|Object|Program|Patches|0|Object|Voice";

/** What each storable class is stored as, by its storage type name. */
const std::map<std::string, Types> storedAs {
    { "Performance", { SoundDatabase::DATA_TYPE_PERFORMANCE } },
    { "Program", { SoundDatabase::DATA_TYPE_PROGRAM, SoundDatabase::DATA_TYPE_PERFORMANCE } },
    { "MultiSampleSet", { SoundDatabase::DATA_TYPE_MULTISAMPLE_SET, SoundDatabase::DATA_TYPE_MULTISAMPLE } },
    { "WaveSequencer", { SoundDatabase::DATA_TYPE_WAVE_SEQUENCER } },
    { "StepSequencer", { SoundDatabase::DATA_TYPE_STEP_SEQUENCER } },
    { "ClassicVectorEG", { SoundDatabase::DATA_TYPE_CLASSIC_VECTOR_EG } },
    { "Effect", { SoundDatabase::DATA_TYPE_EFFECT } },
    { "RhythmicStepGeneratorMasterControl", { SoundDatabase::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_MASTER_CONTROL } },
    { "TimingLane", { SoundDatabase::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_TIMING_LANE } },
    { "RhythmicStepGeneratorLane", { SoundDatabase::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE } },
    { "SoundList", { SoundDatabase::DATA_TYPE_SOUND_LIST } },
    { "OrreryPhysics", { SoundDatabase::DATA_TYPE_ORRERY_PHYSICS } },
    { "Scale", { SoundDatabase::DATA_TYPE_SCALE } },
    { "RvxPianoType", { SoundDatabase::DATA_TYPE_PIANO_TYPE } },
};

// One parameter of the suite: which program to run, how to alter its tree first, and which classes
// must then be found in it.
struct Program
{
    // Ends up in the test's name, so it must be unique within the suite and hold only characters
    // that GoogleTest accepts there.
    const char* name;
    // A function rather than a string, so the path is worked out when the fixture asks for it and
    // not when the parameters are built.
    std::string (*path)();
    /** Objects whose "Type" chooses a stored class that the tree does not hold at its start. */
    std::vector<std::pair<std::string, std::int32_t>> kinds;
    /** The stored classes that its tree then holds. */
    std::set<std::string> holds;
};

// GoogleTest finds this by the argument's namespace when it prints a parameter; without it the
// struct would be shown as raw bytes.
void PrintTo (const Program& program, std::ostream* out) { *out << program.name; }

class DatabaseObjectTypesTest : public RunningInstrument, public ::testing::WithParamInterface<Program>
{
protected:
    std::string program() const override { return GetParam().path(); }

    QueryResult setValue (const std::string& path, const Value& value) { return client->setValue (path, value); }

    /** Every object of the tree, depth first. */
    std::vector<GetDigestResponse> everyObject()
    {
        GetDeepDigestRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo ("|");
        // One call brings the whole tree. A failed result is recorded but does not end the test,
        // which goes on with whatever digests the response holds; the comparison of classes at the
        // end then shows what is missing.
        GetDeepDigestResponse response;
        client->objects().GetDeepDigest (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK);
        return { response.digest().begin(), response.digest().end() };
    }

    // Empty until the test body connects; setValue() and everyObject() dereference it, so they may
    // be called only after that.
    std::unique_ptr<InstrumentConnection> client;
};

Value text (const std::string& s)
{
    Value value;
    value.set_string_value (s);
    return value;
}
} // namespace

TEST_P (DatabaseObjectTypesTest, EveryDatabaseBackedObjectListsItsTypesAndRoundTripsThroughTheLibrary)
{
    client = connect ("Types Test");
    // These changes come before the tree is listed, since the list must already show the classes
    // they bring in. For the "Instrument" program `kinds` is empty and the tree is taken as it
    // starts.
    for (const auto& [path, type] : GetParam().kinds)
    {
        Value value;
        value.set_int_value (type);
        ASSERT_EQ (setValue (path + "|Type", value), RESULT_OK) << path;
        // An OK to the write is not taken as proof that the value can be read yet, so the digest
        // is polled until it shows the new type. The renames below wait in the same way.
        ASSERT_TRUE (CorvaneTest::waitFor ([&] { return client->digest (path + "|Type").value().int_value() == type; })) << path;
    }

    std::set<std::string> roundTripped;
    // The list is a snapshot taken once; the renames and copies inside the loop do not alter what
    // it goes through.
    for (const auto& object : everyObject())
    {
        const auto& path = object.full_path();
        const Types listed (object.database_type().begin(), object.database_type().end());
        const auto expected = storedAs.find (object.storage_type_name());
        if (expected == storedAs.end())
        {
            EXPECT_TRUE (listed.empty()) << path << " (" << object.storage_type_name() << ") lists types no stored class has";
            continue;
        }
        // Compared as vectors, so order counts: a Program must list its own type before the
        // performance type. The record check further down relies on the first entry being the type
        // that the object itself is saved as.
        EXPECT_EQ (listed, expected->second) << path;

        // One object of each class goes to the library and back.
        if (! roundTripped.insert (object.storage_type_name()).second)
            continue;
        const auto name = path + "|Name";
        ASSERT_EQ (client->digest (name).result(), RESULT_OK) << path << " has no name";
        // The name differs for each class, such as "Kept Effect", so finding it in the record
        // shows that the row holds this object and not one saved earlier in the loop.
        const auto stored = "Kept " + object.storage_type_name();
        ASSERT_EQ (setValue (name, text (stored)), RESULT_OK) << name;
        ASSERT_TRUE (CorvaneTest::waitFor ([&] { return client->digest (name).value().string_value() == stored; })) << name;

        WriteToDatabaseRequest save;
        *save.mutable_object_path() = InstrumentConnection::pathTo (path);
        WriteToDatabaseResponse saved;
        client->objects().WriteToDatabase (save, &saved, InstrumentConnection::deadlineMs);
        // Everything below needs the row, so a failed save is recorded and the loop goes on to the
        // next object. The class is already in `roundTripped` by then, so that set tells which
        // classes were found, not which were saved.
        EXPECT_EQ (saved.result(), RESULT_OK) << path;
        if (saved.result() != RESULT_OK || saved.database_row_id() <= 0)
            continue;

        // Taken while the object still carries the name it was saved under, as the reference for
        // the last check. It must not be empty, or two empty buffers would pass as equal.
        const auto storedForm = client->writeToBuffer (path);
        EXPECT_FALSE (storedForm.empty()) << path;

        ReadRecordRequest read;
        read.set_row_id (saved.database_row_id());
        ReadRecordResponse record;
        client->sounds().ReadRecord (read, &record, InstrumentConnection::deadlineMs);
        ASSERT_EQ (record.result(), RESULT_OK) << path;
        EXPECT_EQ (record.record().data_type(), expected->second.front()) << path;
        EXPECT_EQ (record.record().info().name(), stored) << path;

        // The object has to differ from its row before the copy; otherwise the name would match at
        // once and the copy would prove nothing.
        ASSERT_EQ (setValue (name, text ("Edited")), RESULT_OK) << name;
        ASSERT_TRUE (CorvaneTest::waitFor ([&] { return client->digest (name).value().string_value() == "Edited"; })) << name;
        CopyFromDatabaseRequest copy;
        *copy.mutable_object_path() = InstrumentConnection::pathTo (path);
        copy.set_database_row_id (saved.database_row_id());
        CopyFromDatabaseResponse copied;
        client->objects().CopyFromDatabase (copy, &copied, InstrumentConnection::deadlineMs);
        EXPECT_EQ (copied.result(), RESULT_OK) << path;
        EXPECT_TRUE (CorvaneTest::waitFor ([&] { return client->digest (name).value().string_value() == stored; }))
            << name << " reads " << client->digest (name).value().string_value();
        // Compared only after the wait for the name, so that the buffer is not taken while the
        // copy may still be under way.
        EXPECT_EQ (client->writeToBuffer (path), storedForm) << path << " differs from what was written";
    }

    // Equality of the sets fails both for a class that the tree lacks and for one it holds
    // unexpectedly. "Scale", for example, is in `storedAs` but in neither program's set, so its
    // appearance in a tree would fail here.
    EXPECT_EQ (roundTripped, GetParam().holds);
}

// The lambda at the end names each test after its program, so a failure reads ".../TestInstrument"
// instead of an index.
INSTANTIATE_TEST_SUITE_P (
    Programs, DatabaseObjectTypesTest,
    ::testing::Values (Program { "Instrument", &CorvaneTest::InstrumentProcess::programPath, {},
                                 { "ClassicVectorEG", "OrreryPhysics", "Performance", "Program", "RhythmicStepGeneratorLane",
                                   "RhythmicStepGeneratorMasterControl", "TimingLane" } },
                       Program { "TestInstrument", &CorvaneTest::InstrumentProcess::testInstrumentPath,
                                 { { patchVoice + "|Modulators|0", 7 }, { patchVoice + "|Oscillator|MultiSample Set|Velocity Layers|0", 1 } },
                                 { "ClassicVectorEG", "Effect", "MultiSampleSet", "OrreryPhysics", "Performance", "Program",
                                   "RhythmicStepGeneratorLane", "RhythmicStepGeneratorMasterControl", "SoundList", "StepSequencer",
                                   "TimingLane", "WaveSequencer" } }),
    [] (const ::testing::TestParamInfo<Program>& info) { return std::string (info.param.name); });
} // namespace CorvaneServerTest
