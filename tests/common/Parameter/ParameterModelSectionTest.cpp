/*
 * Binds trees of parameter sections to objects and checks what each section then holds. A section
 * collects the paths of everything below it into one list, a single bulk lookup resolves that
 * list, and the answers are handed out by position, so collecting and binding must walk the tree
 * in the same order. The small tree used here packs the awkward cases together: a linked target, a
 * connection with no path, a subsection on its parent's own object and a followed group. Two tests
 * run against a fake instrument, one needs no connection, and the last uses the shared connection
 * fixture.
 */
#include "ConnectionTestSupport.h"

#include "FakeInstrument.h"

#include "common/Parameter/ParameterModelSectionWithMap.h"

#include "API/Client/SonavexClient.h"
#include "Object/ObjectDirectory.h"

using namespace CorvaneEditorTest;
using Corvane::Common::ParameterConnection;
using Corvane::Common::ParameterModelSection;

namespace
{
/** Counts the notifications of one section. */
struct SectionCounter : ParameterModelSection::Listener
{
    void sectionObjectsChanged (ParameterModelSection&) override { ++objectsChanged; }
    int objectsChanged = 0;
};

/** Below the root: connections "First" ("Knob 0", linked "Knob 1"), "Skipped" (no path) and
    "Last" ("Knob 2"); a subsection "Same" at "." with "Own" ("Knob 3"); a subsection "Mode"
    at "Mode" with no connections; and the followed group "Mode". */
class Tree : public ParameterModelSection
{
public:
    class Same : public ParameterModelSection
    {
    public:
        // Passing the parent only tells this section what is above it. The parent learns of the
        // subsection, and of its path, through addSubsection.
        explicit Same (ParameterModelSection* parentSection) : ParameterModelSection (parentSection, "Same")
        {
            addConnection (makeConnectionEntry (this, &own, "Own", "Knob 3"));
        }

        ParameterConnection own { false, true };
    };

    explicit Tree (Corvane::Common::ApplicationContext* owner) : ParameterModelSection (nullptr, "Tree")
    {
        auto first = makeConnectionEntry (this, &firstConnection, "First", "Knob 0");
        // An entry's first path names its target, and each further path names a linked target that
        // receives the same writes.
        first.paths.add ("Knob 1");
        addConnections (first, makeConnectionEntry (this, &skipped, "Skipped", ""), makeConnectionEntry (this, &last, "Last", "Knob 2"));
        // The path "." adds nothing to the base, so "Own" resolves to "|Knob 3" and not to
        // "|Same|Knob 3".
        addSubsection (&same, ".");
        addSubsection (&mode, "Mode");
        addFollowedGroup (group, "Mode");
        setContext (owner);
    }

    ParameterConnection firstConnection { false, true };
    ParameterConnection skipped { false, true };
    ParameterConnection last { false, true };
    // The base section of Tree is complete before its members are built, so this can be passed as
    // the parent here, ahead of the constructor body that files them.
    Same same { this };
    ParameterModelSection mode { this, "Mode" };
    ObjectGroupListener group { this };
};

class FakeContext : public Corvane::Common::ApplicationContext
{
public:
    // The client has to connect before the move, which leaves product null. The context is marked
    // connected whatever connectTo returned, so a test that relies on the connection checks
    // connectResult for 0 itself.
    explicit FakeContext (std::int32_t port)
    {
        auto product = std::make_unique<Corvane::Sonav8::SonavexClient>();
        connectResult = product->connectTo ("Section Test", "1.0", "127.0.0.1", port);
        setClient (std::move (product));
        setConnected (true);
    }

    juce::String getProductName() const override { return "sonavex"; }
    std::int32_t connectResult = -1;
};

/** A directory whose bulk lookup answers one entry too few. */
class ShortDirectory : public Corvane::ObjectDirectory
{
public:
    // The single lookups answer null and are not counted, so resolving paths one by one would bind
    // nothing and would not show in lookups.
    Corvane::ObjectReference<Corvane::Object> findObjectById (std::int64_t) override { return nullptr; }
    Corvane::ObjectReference<Corvane::Object> findObjectByPath (const std::string&) override { return nullptr; }
    void findObjectsByPaths (const std::vector<std::string>& paths, std::vector<Corvane::ObjectReference<Corvane::Object>>& objects) override
    {
        ++lookups;
        // Seven paths get six entries. The list must not be empty, because size() - 1 is unsigned
        // and would wrap.
        objects.resize (paths.size() - 1);
    }
    void collectObjectsBelowPath (const std::string&, std::vector<Corvane::ObjectReference<Corvane::Object>>&) override {}
    Corvane::FileSystemBase* getFileSystem() override { return nullptr; }
    Corvane::SoundLibraryBase* getSoundLibrary() override { return nullptr; }
    std::string getProductName() override { return {}; }
    std::string getProductNameCode() override { return {}; }
    std::string getProductVersion() override { return {}; }
    std::string getSystemArchitecture() override { return {}; }

    int lookups = 0;
};
} // namespace

TEST (ParameterModelSection, OneCheckpointAndOneBulkLookupBindTheTreeInPathOrder)
{
    CorvaneClientTest::FakeInstrument instrument ({}, 0);
    FakeContext context (instrument.getPort());
    ASSERT_EQ (context.connectResult, 0);
    // The tree is declared after the instrument and the context, so it is destroyed before either
    // of them.
    Tree tree (&context);
    SectionCounter counter, sameCounter;
    tree.addListener (&counter);
    tree.same.addListener (&sameCounter);

    std::vector<std::string> paths;
    tree.collectObjectPaths ("", paths);
    // "Skipped" takes no place in the list: "|Knob 2" directly follows the two paths of "First".
    // The empty string is the object of "Same" itself, which is the base path unchanged. "|Mode"
    // comes twice, once for the subsection and once for the followed group.
    EXPECT_EQ (paths, (std::vector<std::string> { "|Knob 0", "|Knob 1", "|Knob 2", "", "|Knob 3", "|Mode", "|Mode" }));

    const auto root = context.getClient()->getObject ("|");
    ASSERT_NE (root, nullptr);
    // The count is read after getObject, so the difference covers the re-bind alone.
    const int before = instrument.counts.objectMultipleDigests.load();
    tree.rebindObjects (root);
    EXPECT_EQ (instrument.counts.objectMultipleDigests.load() - before, 1);

    EXPECT_EQ (tree.firstConnection.getObject()->getName(), std::string ("Knob 0"));
    ASSERT_EQ (tree.firstConnection.getLinkedTargets().size(), 1u);
    EXPECT_EQ (tree.firstConnection.getLinkedTargets()[0]->getName(), std::string ("Knob 1"));
    // A connection without a path stays unbound and must not shift the answers of those after it,
    // which the next check on "Last" confirms.
    EXPECT_EQ (tree.skipped.getObject(), nullptr);
    EXPECT_EQ (tree.last.getObject()->getName(), std::string ("Knob 2"));
    EXPECT_EQ (tree.same.own.getObject()->getName(), std::string ("Knob 3"));
    EXPECT_EQ (tree.mode.getObject()->getName(), std::string ("Mode"));
    EXPECT_EQ (tree.group.getObject(), tree.mode.getObject()) << "the followed group comes with the same lookup";
    EXPECT_EQ (counter.objectsChanged, 2); // the unbinding pass and the binding pass
    EXPECT_EQ (sameCounter.objectsChanged, 2);

    // Writes of the first connection go to its target and its linked target.
    const int writes = instrument.counts.setValue.load();
    tree.firstConnection.setIndex (99);
    EXPECT_TRUE (eventually ([&] { return instrument.counts.setValue.load() - writes == 2; }));

    // Two triggers before the message loop runs make one re-bind.
    tree.triggerAsyncUpdate();
    tree.triggerAsyncUpdate();
    // One re-bind adds two notifications and takes the count from 2 to 4. Two separate re-binds
    // would have made it 6.
    runMessageLoopFor (100);
    EXPECT_EQ (counter.objectsChanged, 4);

    // The counters are declared after the tree and so are destroyed first. They must be removed
    // before that.
    tree.removeListener (&counter);
    tree.same.removeListener (&sameCounter);
}

TEST (ParameterModelSection, ALookupOfTheWrongLengthLeavesTheTreeUnboundUntilItsNextUpdate)
{
    CorvaneClientTest::FakeInstrument instrument ({}, 0);
    FakeContext context (instrument.getPort());
    Tree tree (&context);
    // The tree is bound once in the normal way, so the null objects further down show that the
    // failed lookup cleared them.
    tree.rebindObjects (context.getClient()->getObject ("|"));
    ASSERT_NE (tree.last.getObject(), nullptr);

    ShortDirectory directory;
    // From here the bulk lookup is answered by the short directory, while the root object still
    // comes from the client.
    context.setSecondConnection (&directory);
    SectionCounter counter;
    tree.addListener (&counter);
    tree.rebindObjects (context.getClient()->getObject ("|"));
    EXPECT_EQ (directory.lookups, 1);
    EXPECT_EQ (tree.last.getObject(), nullptr);
    EXPECT_EQ (tree.firstConnection.getObject(), nullptr);
    EXPECT_EQ (tree.same.own.getObject(), nullptr);
    EXPECT_EQ (tree.group.getObject(), nullptr);
    // Only the unbinding pass has notified. The binding pass would have made this 2.
    EXPECT_EQ (counter.objectsChanged, 1);

    // Not connected: nothing happens at all.
    context.setConnected (false);
    tree.rebindObjects (context.getClient()->getObject ("|"));
    EXPECT_EQ (directory.lookups, 1);
    EXPECT_EQ (counter.objectsChanged, 1);

    // The next update, even one of a subsection, binds the whole tree again from the section
    // whose lookup failed.
    context.setConnected (true);
    context.setSecondConnection (nullptr);
    // No root is passed in, so the tree has to work from the object it was last given.
    tree.same.triggerAsyncUpdate();
    EXPECT_TRUE (eventually ([&] { return tree.last.getObject() != nullptr; }));
    EXPECT_NE (tree.same.own.getObject(), nullptr);
    EXPECT_NE (tree.firstConnection.getObject(), nullptr);

    // Once bound, a subsection's update binds only that subsection.
    const auto bound = counter.objectsChanged;
    tree.same.triggerAsyncUpdate();
    runMessageLoopFor (100);
    EXPECT_EQ (counter.objectsChanged, bound);
    tree.removeListener (&counter);
}

TEST (ParameterModelSection, LookupsByNameAndPath)
{
    Tree tree (nullptr);
    EXPECT_EQ (tree.getConnection ("Last"), &tree.last);
    EXPECT_EQ (tree.getConnection ("Own"), nullptr); // only this section's own connections
    // Names are followed through the subsections, so "Same" is found although its path is ".".
    EXPECT_EQ (tree.getConnection ("Same|Own"), &tree.same.own);
    EXPECT_EQ (tree.getConnection ("Mode|Own"), nullptr);
    EXPECT_EQ (tree.getSubsection ("Same"), &tree.same);
    EXPECT_EQ (tree.getSubsection ("."), nullptr); // names, not paths
    EXPECT_EQ (tree.getSubsectionByPath ({ "Same" }), &tree.same);
    EXPECT_EQ (tree.getConnectionByPath ({}), nullptr);
    EXPECT_EQ (tree.same.getHostParameterPrefix(), "Tree Same ");

    Corvane::Common::ParameterModelSectionWithMap mapped (nullptr, "Root");
    mapped.buildConnectionMap (tree);
    // Full names start with the name of the section the map was built from, not with "Root", the
    // name of the section that holds the map.
    EXPECT_EQ (mapped.findConnectionByFullName ("Tree|Same|Own"), &tree.same.own);
    EXPECT_EQ (mapped.findConnectionByFullName ("Tree|First"), &tree.firstConnection);
    EXPECT_EQ (mapped.findConnectionByFullName ("Own"), nullptr);
}

TEST_F (ConnectionTest, SectionsBindToTheRealInstrumentAndRepointSubsections)
{
    class Patch : public ParameterModelSection
    {
    public:
        explicit Patch (Corvane::Common::ApplicationContext* owner) : ParameterModelSection (nullptr, "Patch")
        {
            addConnection (makeConnectionEntry (this, &level, "Level", "Patch|Level"));
            addSubsection (&amp, "Patch|Amp");
            setContext (owner);
        }

        class Amp : public ParameterModelSection
        {
        public:
            explicit Amp (ParameterModelSection* p) : ParameterModelSection (p, "Amp")
            {
                // The path is relative to the subsection's own object: below "Patch|Amp" it
                // resolves to "|Patch|Amp|Volume", and after the re-pointing to "|Patch|Volume".
                addConnection (makeConnectionEntry (this, &volume, "Volume", "Volume"));
            }
            ParameterConnection volume { false, true };
        };

        ParameterConnection level { false, true };
        Amp amp { this };
    };

    Patch patch (context.get());
    patch.rebindObjects (remote ("|"));
    ASSERT_NE (patch.level.getObject(), nullptr);
    EXPECT_EQ (patch.level.getIndex(), 100);
    EXPECT_EQ (patch.amp.volume.getIndex(), 90);
    EXPECT_EQ (patch.level.getContext(), context.get());

    // Re-pointing the subsection at another object re-binds it there.
    patch.setSubsectionPath (&patch.amp, "Patch");
    EXPECT_TRUE (eventually ([&] { return patch.amp.getObject() != nullptr && patch.amp.getObject()->getName() == std::string ("Patch"); }));
    EXPECT_TRUE (eventually ([&] { return patch.amp.volume.getObject() == nullptr; })); // "Patch|Volume" does not exist

    // A null root unbinds the section.
    patch.rebindObjects (nullptr);
    EXPECT_EQ (patch.level.getObject(), nullptr);
}
