// Walks the instrument program's object tree over 127.0.0.1 as a careless client would, while a
// second client plays notes and a third reads digests: every object of the current performance and
// of the system preferences gets its parameters set to their ends, their defaults and beyond, its
// "Type" through every kind and back, children created, deleted and rearranged, and stored forms of
// other kinds read into it. It passes when every call is answered and the program still
// identifies itself at the end.
//
// ZUBI_WALK_SEED and ZUBI_WALK_SECONDS choose another seed and duration (scripts/walk-instrument).

#include "RunningInstrument.h"

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cstdlib>
#include <iostream>
#include <map>
#include <mutex>
#include <random>
#include <set>
#include <stop_token>
#include <thread>
#include <vector>

namespace CorvaneServerTest
{
namespace
{
using namespace ZubiProtocolMessage;
using Clock = std::chrono::steady_clock;

// Used for the undo manager and by the reading client; the walker itself starts from the roots
// below, which name the same path again.
const std::string performance = "|Current Performance|Object";
const char* const roots[] = { "|Current Performance|Object", "|System Preferences" };

// An unset or empty variable gives the fallback. Text that does not start with a number is read as
// 0 by strtoull and does not give the fallback, so a mistyped duration ends the walk at once.
std::uint64_t fromEnvironment (const char* name, std::uint64_t fallback)
{
    const char* text = std::getenv (name);
    return text != nullptr && *text != 0 ? std::strtoull (text, nullptr, 10) : fallback;
}

/** What the clients did, for the closing report. */
struct Tally
{
    // Atomic because all three clients add to it while they run; the set and the list below need
    // the mutex instead.
    std::atomic<std::uint64_t> calls { 0 };
    std::mutex mutex;
    // A set, so an object met again in a later pass counts once.
    std::set<std::string> reached;
    std::vector<std::string> unanswered;

    // Called from whichever thread the exception ended in, hence the lock.
    void failed (const std::string& who, const std::exception& error)
    {
        const std::lock_guard lock (mutex);
        unanswered.push_back (who + ": " + error.what());
    }
};

/** The client that edits: one pass visits every object of both trees in a random order. */
class Walker
{
public:
    Walker (InstrumentConnection& connection, std::uint32_t seed, Tally& counts) : client (connection), random (seed), tally (counts) {}

    void walk (Clock::time_point end)
    {
        // Each pass collects the trees anew, so children created in one pass are visited in the
        // next.
        while (Clock::now() < end)
        {
            auto objects = collect();
            std::shuffle (objects.begin(), objects.end(), random);
            for (const auto& object : objects)
            {
                // Checked before each object and not inside a visit, so the walk can run past the
                // end by the calls of one visit.
                if (Clock::now() >= end)
                    return;
                visit (object);
            }
        }
    }

private:
    std::vector<GetDigestResponse> collect()
    {
        std::vector<GetDigestResponse> objects;
        for (const auto* root : roots)
        {
            GetDeepDigestRequest request;
            *request.mutable_object_path() = InstrumentConnection::pathTo (root);
            GetDeepDigestResponse response;
            count (1);
            client.objects().GetDeepDigest (request, &response, InstrumentConnection::deadlineMs);
            for (const auto& digest : response.digest())
            {
                objects.push_back (digest);
                // Ids are kept over passes as material for setValues, which sends them as 64-bit
                // values; some belong to objects that have been deleted since.
                ids.push_back (digest.object_id());
            }
        }
        // Drops the oldest ids and keeps the latest 4096, so a long walk does not pile them up
        // without limit.
        if (ids.size() > 4096)
            ids.erase (ids.begin(), ids.end() - 4096);
        return objects;
    }

    void visit (const GetDigestResponse& object)
    {
        const auto& path = object.full_path();
        {
            const std::lock_guard lock (tally.mutex);
            // Noted before any edit, so an object counts as reached even if a call made for it
            // goes unanswered.
            tally.reached.insert (path);
        }

        // Without a descriptor there is no range to build values from, so such objects are left to
        // the steps below.
        if (object.value_editable() && object.value_descriptor_id() != 0)
        {
            if (object.name() == "Type")
                cycleKinds (path, object);
            else
                setValues (path, object);
        }

        if (chance (0.3))
            changeChildren (path, object);

        if (object.is_storable() && chance (0.3))
            moveStoredForms (path);

        if (chance (0.05))
            undoOrRedo();
    }

    // Asks for each descriptor once and answers later requests from the map. The reference stays
    // valid when more descriptors are added, as std::map does not move its elements.
    const GetParameterDescriptorDigestResponse& describe (std::int64_t id)
    {
        auto found = descriptors.find (id);
        if (found == descriptors.end())
        {
            GetParameterDescriptorDigestRequest request;
            request.set_value_descriptor_id (id);
            GetParameterDescriptorDigestResponse response;
            count (1);
            client.descriptors().GetDigest (request, &response, InstrumentConnection::deadlineMs);
            found = descriptors.emplace (id, response).first;
        }
        return found->second;
    }

    // The ends of the range, the value it had, and one beyond the range.
    void setValues (const std::string& path, const GetDigestResponse& object)
    {
        const auto& descriptor = describe (object.value_descriptor_id()).value_descriptor();
        const auto& current = object.value();
        std::vector<Value> values;

        switch (current.value_type_case())
        {
            case Value::kIntValue:
            {
                const auto low = descriptor.min_value().int_value(), high = descriptor.max_value().int_value();
                // For a range of 0 to 127 these are 0, 127, 128 and -1.
                for (const auto v : { low, high, high + 1, low - 1 })
                    values.emplace_back().set_int_value (v);
                break;
            }
            case Value::kInt64Value:
            {
                values.emplace_back().set_int_64_value (descriptor.max_value().int_64_value() + 1);
                values.emplace_back().set_int_64_value (0);
                // An id of some real object, which a plain number would hardly ever hit.
                if (! ids.empty())
                    values.emplace_back().set_int_64_value (ids[std::uniform_int_distribution<std::size_t> (0, ids.size() - 1) (random)]);
                break;
            }
            case Value::kFloatValue:
            {
                const auto low = descriptor.min_value().float_value(), high = descriptor.max_value().float_value();
                // For 0 to 1 the third value is 1 + 1 + 1 = 3. The added 1 keeps it above the top
                // even where both ends are equal.
                for (const auto v : { low, high, high + (high - low) + 1.0f, -1.0e30f })
                    values.emplace_back().set_float_value (v);
                break;
            }
            case Value::kStringValue:
                // Ten characters more than allowed: a limit of 32 gives 42. A negative limit is
                // taken as 0, since it would turn into a huge size in the cast.
                values.emplace_back().set_string_value (std::string (static_cast<std::size_t> (std::max (descriptor.max_text_length(), 0)) + 10, 'x'));
                values.emplace_back().set_string_value ("");
                break;
            case Value::kUuidValue:
            {
                std::string bytes (16, '\0');
                for (auto& byte : bytes)
                    byte = static_cast<char> (random());
                values.emplace_back().set_uuid_value (bytes);
                break;
            }
            default:
                // Other value types, and objects with no value set, get no calls at all.
                return;
        }

        std::shuffle (values.begin(), values.end(), random);
        // Added after the shuffle so that it always comes last and the object is left with the
        // value it had when it was collected.
        values.push_back (current);
        for (const auto& value : values)
        {
            count (1);
            client.setValue (path, value);
        }
    }

    void cycleKinds (const std::string& path, const GetDigestResponse& object)
    {
        const auto& descriptor = describe (object.value_descriptor_id()).value_descriptor();
        // At most 65 kinds are tried, so one type with a very wide range cannot use up the whole
        // walk.
        const auto low = descriptor.min_value().int_value(), high = std::min (descriptor.max_value().int_value(), low + 64);
        std::vector<std::int32_t> kinds;
        for (auto kind = low; kind <= high; ++kind)
            kinds.push_back (kind);
        for (auto kind = high; kind >= low; --kind)
            kinds.push_back (kind);
        // For 0 to 2 the order is 0, 1, 2, 2, 1, 0 and then the kind it had. Going up and down
        // enters each kind from both neighbours, and the repeat at the top sets a kind that is
        // already set.
        kinds.push_back (object.value().int_value());

        for (const auto kind : kinds)
        {
            Value value;
            value.set_int_value (kind);
            count (1);
            client.setValue (path, value);
        }
    }

    void changeChildren (const std::string& path, const GetDigestResponse& object)
    {
        CanCreateChildRequest canRequest;
        *canRequest.mutable_object_path() = InstrumentConnection::pathTo (path);
        CanCreateChildResponse can;
        count (1);
        client.objects().CanCreateChildObject (canRequest, &can, InstrumentConnection::deadlineMs);
        // The count from the digest, not from the program's present state. The steps below do not
        // refresh it after creating or deleting, so their indices may no longer match the real
        // children.
        const auto children = object.child_id_size();

        if (can.can_create_child())
        {
            count (1);
            // The upper end is the count itself, one past the last child, so adding at the end is
            // tried too. One or two children are created.
            client.createChildren (path, std::uniform_int_distribution<std::int32_t> (0, children) (random), 1 + static_cast<std::int32_t> (random() % 2));
        }

        if (children > 0 && chance (0.5))
        {
            DeleteChildRequest request;
            *request.mutable_object_path() = InstrumentConnection::pathTo (path);
            request.set_start_index (std::uniform_int_distribution<std::int32_t> (0, children - 1) (random));
            request.set_num_objects (1);
            request.set_change_type (OBJECT_CHANGED_BY_USER_ACTION);
            DeleteChildResponse response;
            count (1);
            client.objects().DeleteChildObject (request, &response, InstrumentConnection::deadlineMs);
        }

        // A single child has no other order, and the upper bound keeps the requests short.
        if (children > 1 && children <= 256 && chance (0.5))
        {
            std::vector<std::int32_t> order (static_cast<std::size_t> (children));
            for (std::int32_t i = 0; i < children; ++i)
                order[static_cast<std::size_t> (i)] = i;
            // Shuffling 0 to n - 1 keeps every index exactly once, so the list is a true
            // permutation of the counted children.
            std::shuffle (order.begin(), order.end(), random);
            RearrangeChildRequest request;
            *request.mutable_object_path() = InstrumentConnection::pathTo (path);
            for (const auto index : order)
                request.add_index (index);
            request.set_change_type (OBJECT_CHANGED_BY_USER_ACTION);
            RearrangeChildResponse response;
            count (1);
            client.objects().RearrangeChildObject (request, &response, InstrumentConnection::deadlineMs);
        }
    }

    // Takes the object's stored form, and reads a form taken from any object (most often one of
    // another kind) into it.
    void moveStoredForms (const std::string& path)
    {
        count (1);
        if (auto form = client.writeToBuffer (path); ! form.empty())
        {
            // Fills up to 64 forms, then replaces one at random, so forms from early in the walk
            // can stay in use while memory stays bounded.
            if (forms.size() < 64)
                forms.push_back (std::move (form));
            else
                forms[random() % forms.size()] = std::move (form);
        }
        if (forms.empty())
            return;

        // A copy, so that cutting it short does not damage the form kept for later.
        auto form = forms[random() % forms.size()];
        // The remainder is always below the size, so at least one byte goes: a form of 100 bytes
        // is cut to between 0 and 99.
        if (chance (0.2) && ! form.empty())
            form.resize (random() % form.size()); // cut short
        count (1);
        client.readFromBuffer (path, form, chance (0.5));
    }

    void undoOrRedo()
    {
        const auto manager = client.digest (performance).undo_manager_id();
        // Covers both the digest just fetched and the undo or redo that follows in either branch.
        count (2);
        if (chance (0.6))
        {
            UndoRequest request;
            request.set_undo_manager_id (manager);
            UndoResponse response;
            client.undo().Undo (request, &response, InstrumentConnection::deadlineMs);
        }
        else
        {
            RedoRequest request;
            request.set_undo_manager_id (manager);
            RedoResponse response;
            client.undo().Redo (request, &response, InstrumentConnection::deadlineMs);
        }
    }

    bool chance (double p) { return std::uniform_real_distribution<double> (0.0, 1.0) (random) < p; }
    void count (std::uint64_t calls) { tally.calls += calls; }

    // Held by reference, so the connection and the tally have to outlive the walker; the test
    // declares both before it.
    InstrumentConnection& client;
    std::mt19937 random;
    Tally& tally;
    std::map<std::int64_t, GetParameterDescriptorDigestResponse> descriptors;
    std::vector<std::int64_t> ids;
    std::vector<std::string> forms;
};

/** The client that plays: notes on every channel (most on the first), controllers and bends. */
void play (InstrumentConnection& client, std::uint32_t seed, Tally& tally, std::stop_token stop)
{
    std::mt19937 random (seed);
    // Channel and key of each note still sounding. The same pair can be in it twice, as keys are
    // picked without looking here.
    std::vector<std::pair<std::int32_t, std::int32_t>> held;
    while (! stop.stop_requested())
    {
        // One throw from 0 to 99 decides the channel and the action: below 50 starts a note, 50 to
        // 89 ends a held one, 90 to 94 sends a controller and 95 to 99 a pitch bend. With nothing
        // held, every throw starts a note.
        const auto dice = random() % 100;
        const auto channel = dice < 70 ? 1 : 1 + static_cast<std::int32_t> (random() % 16);
        if (dice < 50 || held.empty())
        {
            const auto key = static_cast<std::int32_t> (random() % 128);
            // Velocity runs from 1 to 127. Zero is left out because that is how the code below
            // ends a note.
            client.note (channel, key, 1 + static_cast<std::int32_t> (random() % 127));
            held.emplace_back (channel, key);
        }
        else if (dice < 90)
        {
            const auto index = random() % held.size();
            client.note (held[index].first, held[index].second, 0);
            held.erase (held.begin() + static_cast<std::ptrdiff_t> (index));
        }
        else
        {
            // A MIDI status byte has the message kind in its upper half and the channel, counted
            // from 0, in its lower half: a controller on channel 3 is 0xB0 | 2 = 0xB2.
            const auto status = static_cast<char> ((dice < 95 ? 0xB0 : 0xE0) | (channel - 1));
            const char controllers[] = { 1, 7, 11, 64, 66, 74, 123 };
            const auto first = dice < 95 ? controllers[random() % sizeof (controllers)] : static_cast<char> (random() % 128);
            client.rawMidi (std::string { status, first, static_cast<char> (random() % 128) });
        }
        ++tally.calls;
        // Ends the oldest note once 25 are held, so no more than 24 go into the next round.
        if (held.size() > 24)
        {
            client.note (held.front().first, held.front().second, 0);
            held.erase (held.begin());
            ++tally.calls;
        }
    }
    // Ends what still sounds after the stop request. An exception in the loop skips this, as it
    // leaves the function straight away.
    for (const auto& [channel, key] : held)
        client.note (channel, key, 0);
}

/** The client that reads: deep digests of the performance and digests of what it finds there. */
void read (InstrumentConnection& client, std::uint32_t seed, Tally& tally, std::stop_token stop)
{
    std::mt19937 random (seed);
    while (! stop.stop_requested())
    {
        GetDeepDigestRequest request;
        *request.mutable_object_path() = InstrumentConnection::pathTo (performance);
        GetDeepDigestResponse deep;
        client.objects().GetDeepDigest (request, &deep, InstrumentConnection::deadlineMs);
        ++tally.calls;

        GetMultipleDigestsRequest several;
        GetModulatedValuesAndSourcesRequest modulated;
        // Picks 32 paths with repeats allowed. If the deep digest came back empty nothing is
        // added, and the two calls below go out with empty lists.
        for (int i = 0; i < 32 && deep.digest_size() > 0; ++i)
        {
            const auto& path = deep.digest (static_cast<int> (random() % static_cast<std::uint32_t> (deep.digest_size()))).full_path();
            *several.add_object_path() = InstrumentConnection::pathTo (path);
            *modulated.add_object_path() = InstrumentConnection::pathTo (path);
        }
        GetMultipleDigestsResponse digests;
        client.objects().GetMultipleDigests (several, &digests, InstrumentConnection::deadlineMs);
        GetModulatedValuesAndSourcesResponse values;
        client.objects().GetModulatedValuesAndSources (modulated, &values, InstrumentConnection::deadlineMs);
        tally.calls += 2;
    }
}

using InstrumentTreeWalk = RunningInstrument;
} // namespace

TEST_F (InstrumentTreeWalk, EveryCallIsAnsweredWhileOneClientEditsOnePlaysAndOneReads)
{
    // A seed fixes the random numbers each client draws, but not how the three clients' calls
    // interleave, so a repeated run need not meet the same states.
    const auto seed = static_cast<std::uint32_t> (fromEnvironment ("ZUBI_WALK_SEED", 50));
    const auto seconds = fromEnvironment ("ZUBI_WALK_SECONDS", 60);
    const auto end = Clock::now() + std::chrono::seconds (seconds);
    Tally tally;

    // Turns an exception into an entry in the tally. Without it, one that left a thread's function
    // would end the whole test program through std::terminate.
    auto guarded = [&tally] (const std::string& who, auto&& work)
    {
        try
        {
            work();
        }
        catch (const std::exception& error)
        {
            tally.failed (who, error);
        }
    };

    {
        // The connection is made here on the test's own thread, before the player starts, and the
        // thread's function then keeps it alive. Each client has its own seed, as one generator
        // must not be shared between threads.
        std::jthread player ([&, client = std::shared_ptr (connect ("Player"))] (std::stop_token stop)
                             { guarded ("player", [&] { play (*client, seed + 1, tally, stop); }); });
        std::jthread reader ([&, client = std::shared_ptr (connect ("Reader"))] (std::stop_token stop)
                             { guarded ("reader", [&] { read (*client, seed + 2, tally, stop); }); });
        auto editor = connect ("Walker");
        Walker walker (*editor, seed, tally);
        // Runs on the test's own thread and sets the length of the run. When the block ends, each
        // jthread asks its client to stop and joins it, so the tally can be read below without the
        // lock.
        guarded ("walker", [&] { walker.walk (end); });
    }

    bool identifies = false;
    // A new connection, so the program must still accept a client after the walk and not merely
    // serve the old ones. If this throws, identifies stays false and the error is listed as well.
    guarded ("identification", [&] { identifies = connect ("Last Look")->identifies(); });

    std::cout << "tree walk: seed " << seed << ", " << seconds << " s, " << tally.calls.load() << " calls, "
              << tally.reached.size() << " objects reached" << std::endl;
    RecordProperty ("seed", static_cast<int> (seed));
    RecordProperty ("calls", std::to_string (tally.calls.load()));
    RecordProperty ("objects", static_cast<int> (tally.reached.size()));

    for (const auto& failure : tally.unanswered)
        ADD_FAILURE() << failure;
    const auto& output = instrument->getOutput();
    EXPECT_TRUE (identifies) << output;
    // A sanitizer build reports without stopping when it is told to go on.
    for (const auto* report : { "runtime error:", "AddressSanitizer", "LeakSanitizer" })
        EXPECT_EQ (output.find (report), std::string::npos) << output;
    // Guards against an empty success: if the trees came back with few objects or none, no call
    // could fail and the other checks would pass.
    EXPECT_GT (tally.reached.size(), 100u);
}
} // namespace CorvaneServerTest
