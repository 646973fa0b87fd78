/*
 * Tests how modulation sources are found, named, stored and announced across nested contexts.
 * Three contexts form a chain, patch inside program inside performance, and each knows only the
 * ids it owns; a lookup starts at one context and moves outward through the parents. The selector
 * descriptors of a context build their texts and validity on that lookup, and change notices
 * travel the other way, from outer contexts to inner ones. The last test moves a context to a new
 * parent while an engine thread is running.
 */
#include "Modulation/ComputedModulationSource.h"
#include "Modulation/ModulationContext.h"
#include "Object/ProductContext.h"
#include "Object/ServerObject.h"

#include <gtest/gtest.h>

#include <chrono>
#include <future>
#include <map>
#include <thread>

using namespace Corvane;

namespace
{
ModulationSource::Lanes silence (const ModulationSourceData&, std::int32_t) { return {}; }

/** A source of one kind with four outputs, standing for a modulator. */
class KindSource : public ComputedModulationSource
{
public:
    // The four suffixes make four outputs, which take consecutive ids. Id 313 is the third from
    // 311 and so reads "Performance LFO 1 3".
    KindSource (const char* name, std::int32_t sourceKind)
        : ComputedModulationSource (name, &silence, { " 1", " 2", " 3", " 4" }), kind (sourceKind)
    {
    }
    std::int32_t getKind() const override { return kind; }
    const std::int32_t kind;
};

/** A context owning a few blocks of four ids, and ending its offer at a given id. */
class TestContext : public ModulationContext
{
public:
    TestContext (ServerObject& owner, ModulationContext* parent, const char* name, std::int32_t lastId)
        : ModulationContext (owner, parent, name), lastId (lastId)
    {
    }
    ServerObject& getRootObject() const override { return getOwner(); }
    std::int32_t getLastSourceId() const override { return lastId; }
    // Null means that the id is not owned here, and the search then goes on in the parent.
    ModulationSource* findOwnSource (std::int32_t id) const override
    {
        const auto found = owned.find (id);
        return found != owned.end() ? found->second : nullptr;
    }
    // Maps a run of ids to one source, so the output is known only from the distance to the first
    // id.
    void own (std::int32_t firstId, std::int32_t count, ModulationSource& source)
    {
        for (std::int32_t id = firstId; id < firstId + count; ++id)
            owned[id] = &source;
    }

    const std::int32_t lastId;
    std::map<std::int32_t, ModulationSource*> owned;
};

struct Chain : ::testing::Test
{
    // The objects come before the contexts that are built on them, and so are destroyed after
    // them.
    ServerObject performanceObject { "Performance" }, programObject { "Program" }, patchObject { "Patch" };
    TestContext performance { performanceObject, nullptr, "Modulation Source Performance", 446 };
    TestContext program { programObject, &performance, "Modulation Source Program", 574 };
    TestContext patch { patchObject, &program, "Modulation Source Patch", 702 };
    KindSource lfo { "Performance LFO 1", ModulationSource::kindLFO };
    KindSource eg { "Patch EG 1", ModulationSource::kindEG };
    ComputedModulationSource macro { "Macro 1", &silence };

    Chain()
    {
        performance.own (311, 4, lfo);
        performance.own (256, 1, macro);
        patch.own (575, 4, eg);
    }
};

struct CountingListener : ParameterDescriptor::Listener
{
    void parameterDescriptorChanged (ParameterDescriptor&) override { ++changes; }
    int changes = 0;
};
} // namespace

TEST_F (Chain, IdsNotOwnedAreLookedUpOutward)
{
    EXPECT_EQ (findModulationSource (&patch, 575), &eg);
    EXPECT_EQ (findModulationSource (&patch, 312), &lfo);
    // The lookup never goes inward: the patch owns 575, but the performance cannot see it.
    EXPECT_EQ (findModulationSource (&performance, 575), nullptr);
    EXPECT_EQ (findModulationSource (nullptr, 311), nullptr);
    EXPECT_EQ (ModulationContext::findContextOwningSource (&patch, 311), &performance);
    EXPECT_EQ (ModulationContext::findContextOwningSource (&patch, 12), nullptr);
}

TEST_F (Chain, APatchLevelSelectorsValidityAndTexts)
{
    const auto& descriptor = patch.getSourceDescriptor();
    EXPECT_EQ (descriptor.getMaxInt(), 702);
    EXPECT_STREQ (descriptor.getName(), "Modulation Source Patch");
    EXPECT_STREQ (patch.getFilteredSourceDescriptor (2).getName(), "Modulation Source Patch LFO");

    struct Case
    {
        std::int32_t id;
        bool valid;
        const char* text;
    };
    // Validity and text are separate answers. Ids 267 and 441 are valid without an owner and 270
    // and 315 are not, yet all four read "Unused".
    for (const auto& c : { Case { 0, true, "Off" }, Case { 68, true, "CC 64: Damper" }, Case { 256, true, "Macro 1" },
                           Case { 267, true, "Unused" }, Case { 270, false, "Unused" }, Case { 313, true, "Performance LFO 1 3" },
                           Case { 315, false, "Unused" }, Case { 441, true, "Unused" }, Case { 578, true, "Patch EG 1 4" } })
    {
        EXPECT_EQ (descriptor.isValidValue (Value::makeInt (c.id)), c.valid) << c.id;
        EXPECT_EQ (descriptor.convertValueToText (Value::makeInt (c.id)), c.text) << c.id;
    }
    EXPECT_TRUE (descriptor.isValidValue (Value::makeText ("x")));
    EXPECT_EQ (descriptor.convertTextToValue ("CC 64: Damper").getInt(), 68);
    EXPECT_EQ (descriptor.convertTextToValue ("Patch EG 1 2").getInt(), 576);
    // A bare number is taken as an id, while a text that matches nothing falls back to 0, which is
    // Off.
    EXPECT_EQ (descriptor.convertTextToValue ("139").getInt(), 139);
    EXPECT_EQ (descriptor.convertTextToValue ("No Such Source").getInt(), 0);
}

TEST_F (Chain, StoredFormAndValueGroups)
{
    const auto& descriptor = performance.getSourceDescriptor();
    // Stored numbers differ from selector ids: id 314 is stored as 1000, and a stored 313 reads as
    // 439. Numbers without a counterpart become 0 in either direction, so they end up as Off.
    EXPECT_EQ (descriptor.convertValueToStorage (Value::makeInt (314)).getInt(), 1000);
    EXPECT_EQ (descriptor.convertValueToStorage (Value::makeInt (274)).getInt(), 0);
    EXPECT_EQ (descriptor.convertValueFromStorage (Value::makeInt (313)).getInt(), 439) << "the caller adds the output";
    EXPECT_EQ (descriptor.convertValueFromStorage (Value::makeInt (271)).getInt(), 0);

    const std::pair<std::int32_t, std::int32_t> groups[] = { { 84, 0 }, { 86, 3 }, { 139, 0 }, { 140, 4 }, { 310, 2 },
                                                             { 311, 0 }, { 260, 1 }, { 308, 1 }, { 1, 2 }, { 243, 0 } };
    for (const auto& [id, group] : groups)
        EXPECT_EQ (descriptor.getValueGroup (Value::makeInt (id)), group) << id;
    EXPECT_STREQ (descriptor.getValueGroupName (4), "CC +/-");
}

TEST_F (Chain, AFilteredDescriptorAcceptsOffAndSourcesOfItsKind)
{
    const auto& lfoOnly = patch.getFilteredSourceDescriptor (ModulationSource::kindLFO);
    EXPECT_TRUE (lfoOnly.isValidValue (Value::makeInt (0)));
    // The sources belong to the performance, two levels out, so the filter has to work on the
    // whole chain and not just on what the patch owns.
    for (std::int32_t id = 311; id <= 314; ++id)
        EXPECT_TRUE (lfoOnly.isValidValue (Value::makeInt (id))) << id;
    EXPECT_FALSE (lfoOnly.isValidValue (Value::makeInt (575))) << "an envelope";
    EXPECT_FALSE (lfoOnly.isValidValue (Value::makeInt (68))) << "a controller is of another kind";
    EXPECT_TRUE (patch.getFilteredSourceDescriptor (ModulationSource::kindEG).isValidValue (Value::makeInt (575)));
}

TEST_F (Chain, ChangesOfOuterSourcesReachInnerDescriptorsUntilTheParentChanges)
{
    CountingListener full, filtered;
    patch.getSourceDescriptor().addListener (&full);
    patch.getFilteredSourceDescriptor (1).addListener (&filtered);

    // The notice passes through the program to reach the patch, and each descriptor reports it
    // exactly once.
    performance.notifySourcesChanged();
    EXPECT_EQ (full.changes, 1);
    EXPECT_EQ (filtered.changes, 1);

    // Takes the program out of the patch's chain. The performance is now the direct parent, so its
    // sources stay visible while notices from the program no longer arrive.
    patch.setParent (&performance);
    EXPECT_EQ (findModulationSource (&patch, 256), &macro);
    program.notifySourcesChanged();
    EXPECT_EQ (full.changes, 1) << "no longer inside the program";
    performance.notifySourcesChanged();
    EXPECT_EQ (full.changes, 2);

    // The listeners are locals and die before the descriptors in the fixture, so they have to be
    // removed first.
    patch.getSourceDescriptor().removeListener (&full);
    patch.getFilteredSourceDescriptor (1).removeListener (&filtered);
}

namespace
{
class ProductRoot : public ServerObject
{
public:
    explicit ProductRoot (ProductContext& productContext) : ServerObject ("Root"), product (productContext) {}
    // Lets a context owned by this object reach the product, and with it the thread registry and
    // the call queue.
    ProductContext* getProduct() const override { return &product; }
    ProductContext& product;
};
} // namespace

TEST_F (Chain, SetParentRunsOnTheEngineThread)
{
    ProductContext product;
    ProductRoot root (product);
    TestContext owned (root, nullptr, "Modulation Source Program", 574);

    // Shared between the test and the engine thread. Holding back mayProcess keeps the queued call
    // pending for as long as the test wants to look at it.
    std::atomic<bool> mayProcess { false }, stop { false };
    std::thread engine ([&]
    {
        product.getAudioThreadRegistry().registerEngineThread();
        product.getAudioThreadRegistry().setRunning (true);
        while (! stop.load())
        {
            if (mayProcess.load())
                product.getSynchronousCallQueue().processPending();
            std::this_thread::sleep_for (std::chrono::milliseconds (1));
        }
        product.getAudioThreadRegistry().setRunning (false);
    });

    // Without this wait the call could come before the engine counts as running, and the handover
    // would not be tested.
    while (! product.getAudioThreadRegistry().isRunning())
        std::this_thread::sleep_for (std::chrono::milliseconds (1));
    // Runs on a thread of its own because setParent() blocks until the engine has processed the
    // queue; called here directly, it would never get to the line that allows processing.
    auto done = std::async (std::launch::async, [&] { owned.setParent (&performance); });
    EXPECT_EQ (done.wait_for (std::chrono::milliseconds (30)), std::future_status::timeout) << "waits for the engine";
    EXPECT_EQ (owned.getParent(), nullptr);
    mayProcess.store (true);
    // Returns once the engine has made the change, so the parent can be read right after it.
    done.get();
    EXPECT_EQ (owned.getParent(), &performance);
    EXPECT_EQ (findModulationSource (&owned, 311), &lfo);

    stop.store (true);
    engine.join();
}
