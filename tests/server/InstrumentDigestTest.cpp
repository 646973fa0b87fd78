// The instrument program over 127.0.0.1: the digests of its meters and other values it sets itself
// tell clients that they cannot be edited, the activity monitor's CPU assignments are stored
// as "IntParameter" with their values, a routing as "Modulation", a track's output and sends as "OutputPath", and
// a timing lane's step list takes "TimingStep"; a client's change of a value the instrument sets
// itself is refused and leaves it as it was; the routings that voice components own show fewer
// children than a parameter's.

#include "RunningInstrument.h"
#include "WaitFor.h"

#include "Parameter/ParameterValue.pb.h"

#include <chrono>
#include <set>
#include <thread>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;

class InstrumentDigestTest : public RunningInstrument
{
protected:
    // Fetches the digests of a whole subtree in one call, as a snapshot that later changes do not
    // touch. A failed request is only recorded, because a function returning a value cannot use
    // ASSERT; the caller then goes on with whatever the response held. Loops over the result
    // therefore need a check that they met something.
    std::vector<GetDigestResponse> below (InstrumentConnection& client, const std::string& path)
    {
        GetDeepDigestRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo (path);
        GetDeepDigestResponse response;
        client.objects().GetDeepDigest (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_EQ (response.result(), RESULT_OK) << path;
        return { response.digest().begin(), response.digest().end() };
    }
};

/** The test instrument, whose patches play multisample sets and wave sequences. */
class TestInstrumentDigestTest : public InstrumentDigestTest
{
protected:
    // Selects the executable the inherited fixture runs, so tests on this class use the test
    // instrument while those on the base class keep the default program.
    std::string program() const override { return CorvaneTest::InstrumentProcess::testInstrumentPath(); }
};
} // namespace

TEST_F (InstrumentDigestTest, MetersAndTheValuesTheInstrumentSetsItselfAreNotEditable)
{
    auto client = connect ("Read-only Test");

    // The activity monitor's two settings are the only values below the meters a user sets.
    const std::set<std::string> settings { "|Meters|Activity Monitor|Enable", "|Meters|Activity Monitor|Update Interval" };
    int meters = 0;
    for (const auto& digest : below (*client, "|Meters"))
    {
        // Nodes that only group others carry no value and report themselves as editable, so they
        // are checked apart and not counted as meters.
        if (! digest.has_value())
        {
            EXPECT_TRUE (digest.value_editable()) << digest.full_path() << " has no value";
            continue;
        }
        ++meters;
        // Checks both directions at once: a path in the set must be editable and a path outside it
        // must not be. "|Meters|Activity Monitor|Enable" gives a count of 1 and expects true,
        // "|Meters|Tempo LED" gives 0 and expects false.
        EXPECT_EQ (digest.value_editable(), settings.count (digest.full_path()) == 1) << digest.full_path();
    }
    // Without a lower bound, an empty list would let the loop pass with nothing checked.
    EXPECT_GT (meters, 20);

    for (const auto* path :
         { "|Meters|Tempo LED", "|Meters|Voice Count", "|System Preferences|Version|Version", "|System Preferences|Network IP Address" })
    {
        const auto digest = client->digest (path);
        ASSERT_EQ (digest.result(), RESULT_OK) << path;
        EXPECT_TRUE (digest.has_value()) << path;
        EXPECT_FALSE (digest.value_editable()) << path;
    }
    // The counterexample: an ordinary performance value stays editable, so the flag is not simply
    // false everywhere.
    EXPECT_TRUE (client->digest ("|Current Performance|Object|Tempo").value_editable());

    // Storable and editable are separate properties: these assignments can be written out with a
    // type name although a client may not set them.
    for (const auto* group : { "Patch Before Voices CPU #", "Patch After Voices CPU #", "Voice Vector CPU #" })
    {
        const auto digest = client->digest (std::string ("|Meters|Activity Monitor|") + group + "|0");
        ASSERT_EQ (digest.result(), RESULT_OK) << group;
        EXPECT_TRUE (digest.is_storable()) << group;
        EXPECT_EQ (digest.storage_type_name(), "IntParameter") << group;
        EXPECT_FALSE (digest.value_editable()) << group;
    }
    const auto count = client->digest ("|Meters|Activity Monitor|# Patches Before Voices|0");
    EXPECT_EQ (count.storage_type_name(), "Unknown") << "a thread's count is not stored";
}

TEST_F (TestInstrumentDigestTest, TheActivityMonitorsCpuAssignmentsAreStoredWithTheirValues)
{
    auto client = connect ("Activity Monitor Test");
    const std::string monitor = "|Meters|Activity Monitor";
    const auto setInt = [&] (const std::string& path, std::int32_t v)
    {
        Value value;
        value.set_int_value (v);
        return client->setValue (path, value);
    };
    // Asks the instrument anew on each call, so polling sees fresh values. The search text ends in
    // a bar, which keeps entries such as "Voice Vector CPU #|0" and leaves out the group node
    // "Voice Vector CPU #" itself.
    const auto assignments = [&]
    {
        std::vector<GetDigestResponse> found;
        for (const auto& digest : below (*client, monitor))
            if (digest.full_path().find ("CPU #|") != std::string::npos)
                found.push_back (digest);
        return found;
    };

    ASSERT_EQ (setInt (monitor + "|Update Interval", 10), RESULT_OK);
    ASSERT_EQ (setInt (monitor + "|Enable", 1), RESULT_OK);
    // The four notes are held until the wait below ends, so that there are sounding voices to
    // assign while the monitor runs.
    for (const auto key : { 60, 64, 67, 72 })
        client->note (1, key, 100);
    // The outcome is kept and asserted only after the monitor is off and the notes are released,
    // so a timeout does not skip that clean-up.
    const bool assigned = CorvaneTest::waitFor ([&]
    {
        for (const auto& digest : assignments())
            if (digest.value().int_value() != 0)
                return true;
        return false;
    });
    // Stopped, so that the values stay while they are read.
    ASSERT_EQ (setInt (monitor + "|Enable", 0), RESULT_OK);
    // A note with velocity 0 is a note-off in MIDI, so this releases the four keys.
    for (const auto key : { 60, 64, 67, 72 })
        client->note (1, key, 0);
    ASSERT_TRUE (assigned) << "no patch or voice vector was assigned to a thread";
    // Leaves time for an update already under way to arrive. The digest and the stored form are
    // read by separate requests, and a change between them would make equal values look different.
    std::this_thread::sleep_for (std::chrono::milliseconds (200));

    int nonZero = 0;
    const auto all = assignments();
    EXPECT_GT (all.size(), 3u);
    for (const auto& digest : all)
    {
        SCOPED_TRACE (digest.full_path());
        ZubiProtocolMessage::IntParameter stored;
        ASSERT_TRUE (stored.ParseFromString (client->writeToBuffer (digest.full_path())));
        EXPECT_EQ (stored.value(), digest.value().int_value()) << "the stored form holds the value";
        // An assignment of 0 equals the default of an unset integer field, so it says little about
        // whether the value was stored. At least one non-zero assignment has to take part in the
        // comparison.
        nonZero += digest.value().int_value() != 0 ? 1 : 0;
    }
    EXPECT_GT (nonZero, 0);
}

TEST_F (TestInstrumentDigestTest, ValuesTheInstrumentSetsItselfRefuseAClientsChange)
{
    auto client = connect ("Read-only Change Test");
    const std::string track = "|Current Performance|Object|Tracks|0|Object";
    const std::string layers = track + "|Program|Patches|0|Object|Voice|Oscillator|MultiSample Set|Velocity Layers";
    // The patch's multisample zone, and a wave-sequence zone beside it with one sample step.
    ASSERT_EQ (client->createChildren (layers, 1, 1).result(), RESULT_OK);
    Value waveSequence;
    waveSequence.set_int_value (1);
    // The change of type is what gives the new zone its wave sequence, so the step list's path can
    // only be waited for after this line.
    ASSERT_EQ (client->setValue (layers + "|1|Type", waveSequence), RESULT_OK);
    const std::string sampleSteps = layers + "|1|Object|Wave Sequence|Value Lanes|0|Object|Step List";
    // An accepted change need not show in the object tree at once. Creating a step before the list
    // answers would address a path that does not exist yet.
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return client->digest (sampleSteps).result() == RESULT_OK; }));
    ASSERT_EQ (client->createChildren (sampleSteps, 0, 1).result(), RESULT_OK);

    Value text;
    text.set_string_value ("changed");
    // The paths mix text and number values from the track, both kinds of zone, the preferences and
    // the meters. The two sample paths rely on the zone and the step created above.
    for (const auto& path :
         { track + "|Gate Led", layers + "|0|Object|Has Reverse Sample", sampleSteps + "|0|Has Reverse Sample",
           std::string ("|System Preferences|Auto LCD Dark State"), std::string ("|Meters|Tempo LED"),
           std::string ("|System Preferences|Version|Version"), std::string ("|System Preferences|Version|Builder") })
    {
        SCOPED_TRACE (path);
        const auto before = client->digest (path);
        ASSERT_EQ (before.result(), RESULT_OK);
        EXPECT_FALSE (before.value_editable());
        Value change = text;
        // The refused change must have the value's own kind and differ from it, or keeping the old
        // value would prove nothing. Text values get "changed"; for numbers 0 becomes 1 and
        // anything else, such as 5, becomes 0.
        if (! before.value().has_string_value())
            change.set_int_value (before.value().int_value() == 0 ? 1 : 0);
        EXPECT_EQ (client->setValue (path, change), RESULT_WRONG_PARAMETER);
        // Comparing the serialized messages covers text and numbers alike, and also which kind of
        // value is set.
        EXPECT_EQ (client->digest (path).value().SerializeAsString(), before.value().SerializeAsString()) << "the value stays";
    }
}

TEST_F (TestInstrumentDigestTest, AVoiceComponentsOwnRoutingsShowASourceAndAnIntensityAndAParametersRoutingsTwoChildrenMore)
{
    auto client = connect ("Routing Children");
    // Reduces the subtree to the names of direct children. For a path P, "P|Source" yields
    // "Source", while "P|Intensity Modulations|0" is left out because another bar follows the
    // first name. Including the bar in the prefix keeps out siblings whose names merely begin like
    // P.
    const auto childrenOf = [&] (const std::string& path)
    {
        std::set<std::string> names;
        for (const auto& digest : below (*client, path))
            if (const auto& full = digest.full_path(); full.size() > path.size() + 1 && full.compare (0, path.size() + 1, path + "|") == 0
                                                         && full.find ('|', path.size() + 1) == std::string::npos)
                names.insert (full.substr (path.size() + 1));
        return names;
    };
    const std::string voice = "|Current Performance|Object|Tracks|0|Object|Program|Patches|0|Object|Voice";
    // These routings belong to the voice's components and are there without being created. The
    // sets are compared whole, so an extra child fails the test as much as a lacking one.
    for (const auto& routing : { voice + "|Filter|Object|Frequency Key Track Modulation", voice + "|Pitch|Tune EG Modulation",
                                 voice + "|Amp|Level Key Track Modulation" })
        EXPECT_EQ (childrenOf (routing), (std::set<std::string> { "Source", "Intensity", "Intensity Modulations" })) << routing;

    // A routing of a parameter, and an intensity modulation of a component's routing, which is one.
    const std::set<std::string> parameterRouting { "Source", "Intensity", "Intensity Mod Source", "Notes" };
    // Both kinds of routing have Source and Intensity. Beyond these, a component's own has
    // "Intensity Modulations", while one created under a parameter has "Intensity Mod Source" and
    // "Notes".
    for (const auto& parent : { voice + "|Filter|Object|Frequency", voice + "|Filter|Object|Frequency EG Modulation|Intensity Modulations" })
    {
        // These parents are lists to which a routing is added at index 0, so the new one is found
        // at the parent's path followed by "|0".
        ASSERT_EQ (client->createChildren (parent, 0, 1).result(), RESULT_OK) << parent;
        EXPECT_EQ (childrenOf (parent + "|0"), parameterRouting) << parent;
    }
}

TEST_F (InstrumentDigestTest, ARoutingIsStoredAsModulationAndStepListsNameTheirSteps)
{
    auto client = connect ("Storable Test");
    const std::string hold = "|Current Performance|Object|Hold";
    ASSERT_EQ (client->createChildren (hold, 0, 1).result(), RESULT_OK);
    const auto routing = client->digest (hold + "|0");
    ASSERT_EQ (routing.result(), RESULT_OK);
    EXPECT_TRUE (routing.is_storable());
    EXPECT_EQ (routing.storage_type_name(), "Modulation");
    const auto stored = client->writeToBuffer (hold + "|0");
    EXPECT_FALSE (stored.empty());
    // The written form goes back into the routing it came from, which shows that the instrument
    // accepts its own output for this type.
    EXPECT_EQ (client->readFromBuffer (hold + "|0", stored, true), RESULT_OK);

    // Every timing lane's step list takes timing steps, which a paste of more steps than are
    // selected creates.
    int lists = 0;
    // Walks the whole object tree and picks the lanes by their storage type, so no path to a lane
    // is fixed here. The list is complete before the loop starts, and the requests inside do not
    // alter it.
    for (const auto& digest : below (*client, "|"))
    {
        if (digest.storage_type_name() != "TimingLane")
            continue;
        const auto steps = client->digest (digest.full_path() + "|Step List");
        ASSERT_EQ (steps.result(), RESULT_OK) << digest.full_path();
        EXPECT_EQ (steps.child_storage_type_name(), "TimingStep") << digest.full_path();
        // Asks whether the list would accept the type without creating a step, so the lanes stay
        // as they were.
        CanCreateTypeRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo (digest.full_path() + "|Step List");
        request.set_storage_type_name ("TimingStep");
        CanCreateTypeResponse response;
        client->objects().CanCreateType (request, &response, InstrumentConnection::deadlineMs);
        EXPECT_TRUE (response.can_create_type()) << digest.full_path();
        ++lists;
    }
    // Fails if the walk met no timing lane, since the checks above would then never have run.
    EXPECT_GT (lists, 0);
}
TEST_F (InstrumentDigestTest, ATracksOutputAndItsSendsAreWrittenAndReadOnTheirOwn)
{
    auto client = connect ("Output Path Test");
    const std::string track = "|Current Performance|Object|Tracks|0|Object";
    ASSERT_EQ (client->createChildren (track + "|Sends", 0, 1).result(), RESULT_OK);

    // One value that stands for the whole path: `changed` is appended to `path`, and `stored` and
    // `edited` must differ, or reading back could not be told from doing nothing.
    struct Path
    {
        std::string path, changed;
        std::int32_t stored, edited;
    };
    for (const auto& p : { Path { track + "|Output", "|Volume", -120, -300 }, Path { track + "|Sends|0", "|Routing", 1, 0 } })
    {
        SCOPED_TRACE (p.path);
        const auto digest = client->digest (p.path);
        ASSERT_EQ (digest.result(), RESULT_OK);
        EXPECT_TRUE (digest.is_storable());
        EXPECT_EQ (digest.storage_type_name(), "OutputPath") << "the message's own name, as every nested message's";

        Value value;
        value.set_int_value (p.stored);
        ASSERT_EQ (client->setValue (p.path + p.changed, value), RESULT_OK);
        // The buffer is written only once the digest shows the new value; otherwise it might hold
        // the one from before. For the output this means waiting for -120.
        ASSERT_TRUE (CorvaneTest::waitFor ([&] { return client->digest (p.path + p.changed).value().int_value() == p.stored; }));
        const auto stored = client->writeToBuffer (p.path);
        ASSERT_FALSE (stored.empty());

        value.set_int_value (p.edited);
        ASSERT_EQ (client->setValue (p.path + p.changed, value), RESULT_OK);
        // The edit must have taken effect before the stored path is read back, or it could arrive
        // late and replace the restored value. The output goes from -120 to -300 and back to -120.
        ASSERT_TRUE (CorvaneTest::waitFor ([&] { return client->digest (p.path + p.changed).value().int_value() == p.edited; }));
        ASSERT_EQ (client->readFromBuffer (p.path, stored, true), RESULT_OK);
        EXPECT_TRUE (CorvaneTest::waitFor ([&] { return client->digest (p.path + p.changed).value().int_value() == p.stored; }))
            << "the stored path is read back";
        // Writing the path again must give the same bytes, which extends the check from the one
        // edited value to everything the stored form holds.
        EXPECT_EQ (client->writeToBuffer (p.path), stored);
    }
}
} // namespace CorvaneServerTest
