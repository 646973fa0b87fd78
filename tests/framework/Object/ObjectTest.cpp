/*
 * Exercises paths through a tree of named objects and the delivery of change notifications to
 * listeners. PathTree builds one fixed tree, and a shared table of lookups runs through both
 * getObjectByPath and ObjectPathResolver, which have to agree. The listener tests change a
 * parameter with setValue and compare the recorded events or call counts, with some listeners
 * adding or removing others in the middle of a delivery. The nodes are members or locals linked by
 * addChild, so scope decides how long they live.
 */
#include "LiveTree.h"

#include "Object/ObjectPathResolver.h"

#include <gtest/gtest.h>

using namespace CorvaneTest;
using Corvane::Object;

namespace
{
// A root "|" with "Perf" > "Voices" > "0" (with "Name"), "Perf" > "Object" > "Filter Matrix" > "3"
// (with "Type"), and a bare numbered "0" below "Perf".
struct PathTree
{
    // The bare "0" becomes the third child of "Perf". Display paths still number it 1, because
    // they count from the name and not from the position.
    PathTree()
    {
        product.server = &server;
        server.addChild (&perf);
        perf.addChild (&voices);
        voices.addChild (&voice);
        voice.addChild (&voiceName);
        perf.addChild (&generic);
        generic.addChild (&matrix);
        matrix.addChild (&row);
        row.addChild (&rowType);
        perf.addChild (&bare);
    }

    // Declaration order matters: server is built with product, and the two parameters with their
    // descriptors. Destruction runs the other way, so product and descriptors outlive the objects
    // that were given them.
    TestProductContext product;
    TextDescriptor text;
    RangeDescriptor types { "Types", 0, 9 };
    TestServer server { product };
    Node perf { "Perf" };
    Node voices { "Voices" };
    Node voice { "0" };
    TestParameter voiceName { "Name", text, Value::makeText ("Lead") };
    Node generic { "Object" };
    Node matrix { "Filter Matrix" };
    Node row { "3" };
    TestParameter rowType { "Type", types, Value::makeInt (7) };
    Node bare { "0" };
};

struct PathCase
{
    // The path is resolved from this object, and a null expected means that the lookup finds
    // nothing.
    Object* start;
    const char* path;
    Object* expected;
};

// The rows hold pointers into the tree and are valid only while it lives. Empty parts are skipped,
// so "Perf||Voices|" finds Voices, and a leading bar does not jump to the root: "|||" from the
// voice stays at the voice. ".." climbs one level, so "..|..|..|Object" from Name passes the
// voice, Voices and Perf before it goes down to Object. Climbing above the root, or one missing
// part, fails the whole lookup.
std::vector<PathCase> relativeLookups (PathTree& tree)
{
    return {
        { &tree.server, "|", &tree.server },
        { &tree.server, "", &tree.server },
        { &tree.voice, "|||", &tree.voice },
        { &tree.server, "|Perf|Voices|0", &tree.voice },
        { &tree.server, "Perf||Voices|", &tree.voices },
        { &tree.voiceName, "..|..|..|Object", &tree.generic },
        { &tree.voice, "..", &tree.voices },
        { &tree.server, "|Perf|Missing", nullptr },
        { &tree.server, "..|Perf", nullptr },
        { &tree.server, "|Perf|Object|Filter Matrix|3|Type", &tree.rowType },
        { &tree.server, "|Perf|Object|Filter Matrix|3|Type|Deeper", nullptr },
        { &tree.server, "|Perf|Voices|Missing|0", nullptr },
        { &tree.server, "|Perf|0", &tree.bare },
        { &tree.server, "|Perf|Voices|0|..|..|Object|Filter Matrix", &tree.matrix },
    };
}
} // namespace

TEST (ObjectPaths, FullPathsJoinNamesFromTheRoot)
{
    PathTree tree;
    EXPECT_EQ (tree.server.getFullPath(), "");
    EXPECT_EQ (tree.perf.getFullPath(), "|Perf");
    EXPECT_EQ (tree.voiceName.getFullPath(), "|Perf|Voices|0|Name");

    // The bar comes with the name and not with a parent: a detached "Loose" still gets one, while
    // an object with an empty name adds nothing.
    Node detached ("Loose");
    EXPECT_EQ (detached.getFullPath(), "|Loose");
    Node nameless ("");
    EXPECT_EQ (nameless.getFullPath(), "");
}

TEST (ObjectPaths, RelativeLookupTable)
{
    PathTree tree;

    for (const auto& c : relativeLookups (tree))
        EXPECT_EQ (c.start->getObjectByPath (c.path), c.expected) << c.path;
}

TEST (ObjectPaths, TheBulkResolverFindsWhatTheLinearSearchFinds)
{
    // A later sibling of the same name is never found, by either search.
    Node secondVoices ("Voices");
    // secondVoices is declared before the tree and so outlives it; perf never has a destroyed
    // child in its list.
    PathTree tree;
    tree.perf.addChild (&secondVoices);

    // One resolver for every case, so lookups after the first use the built name indexes.
    Corvane::ObjectPathResolver resolver;

    for (const auto& c : relativeLookups (tree))
    {
        EXPECT_EQ (resolver.resolve (*c.start, c.path), c.expected) << c.path;
        // The repeated call runs on a resolver that has just resolved the same path, so an answer
        // taken from its indexes has to match the linear search too.
        EXPECT_EQ (resolver.resolve (*c.start, c.path), c.start->getObjectByPath (c.path)) << c.path;
    }

    EXPECT_EQ (resolver.resolve (tree.server, "|Perf|Voices"), &tree.voices);
    // The length of 13 covers "|Perf", the NUL and "|Voices" (5 + 1 + 7). Without it the string
    // would end at the NUL and name Perf, which exists.
    EXPECT_EQ (resolver.resolve (tree.server, std::string ("|Perf\0|Voices", 13)), nullptr) << "a NUL names nothing";
}

TEST (ObjectPaths, DisplayPathsSkipGenericNamesAndNumberElements)
{
    PathTree tree;
    EXPECT_EQ (tree.bare.getDisplayPath (&tree.server), "Perf: 1");
    // A numeric name is shown one higher, so "0" becomes 1, and the value of the "Name" child,
    // "Lead", follows. For the row, "Object" and "Filter Matrix" are left out, "3" becomes 4 and
    // the value of its "Type" child, 7, follows. The object passed as the base is not part of the
    // result.
    EXPECT_EQ (tree.voice.getDisplayPath (&tree.server), "Perf: Voices: 1: Lead");
    EXPECT_EQ (tree.row.getDisplayPath (&tree.server), "Perf: 4: 7");
    EXPECT_EQ (tree.row.getDisplayPath (&tree.perf), "4: 7");
    // The only name between the base and the object is a generic one, so nothing is left to show.
    EXPECT_EQ (tree.generic.getDisplayPath (&tree.perf), "");

    // The root's empty name counts as the number 0.
    EXPECT_EQ (tree.bare.getDisplayPath (nullptr), "1: Perf: 1");
}

TEST (ObjectPaths, NameValidity)
{
    // An empty name is valid but a null one is not. The bar separates the parts of a path, so a
    // name that contained it could not be looked up. The comparison with generic names is
    // case-sensitive.
    EXPECT_TRUE (Corvane::isValidObjectName (""));
    EXPECT_TRUE (Corvane::isValidObjectName ("Level 2"));
    EXPECT_FALSE (Corvane::isValidObjectName (nullptr));
    EXPECT_FALSE (Corvane::isValidObjectName ("A|B"));
    EXPECT_FALSE (Corvane::isValidObjectName ("A\nB"));
    EXPECT_TRUE (Corvane::isGenericObjectName ("Object"));
    EXPECT_TRUE (Corvane::isGenericObjectName ("Filter Matrix"));
    EXPECT_FALSE (Corvane::isGenericObjectName ("object"));
}

TEST (ObjectPaths, DescendantsAndStorableAncestors)
{
    PathTree tree;
    EXPECT_TRUE (tree.voiceName.isDescendantOf (&tree.perf));
    // An object is not its own descendant, but the search for a storable ancestor does begin with
    // the object itself: the parameter returns itself. From the voice the search passes the root
    // and finds nothing.
    EXPECT_FALSE (tree.perf.isDescendantOf (&tree.perf));
    EXPECT_FALSE (tree.perf.isDescendantOf (&tree.voice));
    EXPECT_EQ (tree.voiceName.findStorableAncestor(), &tree.voiceName);
    EXPECT_EQ (tree.voice.findStorableAncestor(), nullptr);
}

//==============================================================================
namespace
{
// Runs an action of its own from inside one callback.
class ReactingListener : public Object::Listener
{
public:
    // May stay empty, in which case the listener just counts.
    std::function<void()> onChange;
    int calls = 0;

    void objectValueChanged (Object*, std::int32_t) override
    {
        // Counted before the action runs, so a call in which the listener removes itself is
        // included.
        ++calls;

        if (onChange)
            onChange();
    }
};

struct ListenerTree
{
    ListenerTree() { server.addChild (&param); }

    TestProductContext product;
    RangeDescriptor range { "Range", 0, 100 };
    TestServer server { product };
    TestParameter param { "P", range, Value::makeInt (0), false };
};
} // namespace

TEST (ObjectListeners, AddingTwiceKeepsOneEntryAndRemovingAnAbsentListenerDoesNothing)
{
    ListenerTree tree;
    RecordingListener a, b;
    tree.param.addListener (&a);
    tree.param.addListener (&a);
    tree.param.removeListener (&b);
    EXPECT_EQ (tree.param.getNumListenerEntries(), 1u);

    // One pair of events proves the single entry; two entries would have recorded four events.
    tree.param.setValue (Value::makeInt (5), 2);
    EXPECT_EQ (a.take(), (std::vector<std::string> { "aboutToChange P", "changed P 2" }));
    // The listener is declared after the tree and dies before it, so its entry is taken out while
    // both still exist.
    tree.param.removeListener (&a);
}

TEST (ObjectListeners, RemovalDuringDeliveryIsDeferredAndCompacted)
{
    ListenerTree tree;
    ReactingListener self, other, later;
    // Runs while the parameter is going through its listeners. self takes out itself and other,
    // which comes next, and the delivery must still reach later. Three entries shrink to one
    // afterwards.
    self.onChange = [&] { tree.param.removeListener (&self); tree.param.removeListener (&other); };
    tree.param.addListener (&self);
    tree.param.addListener (&other);
    tree.param.addListener (&later);

    tree.param.setValue (Value::makeInt (1), 2);
    EXPECT_EQ (self.calls, 1);
    EXPECT_EQ (other.calls, 0) << "a listener removed by an earlier one is skipped";
    EXPECT_EQ (later.calls, 1);
    EXPECT_EQ (tree.param.getNumListenerEntries(), 1u) << "the cleared entries are gone after the delivery";

    tree.param.setValue (Value::makeInt (2), 2);
    EXPECT_EQ (self.calls, 1);
    EXPECT_EQ (later.calls, 2);
    tree.param.removeListener (&later);
}

TEST (ObjectListeners, ListenerAddedDuringDeliveryHearsOnlyTheNextOne)
{
    ListenerTree tree;
    ReactingListener adder, added;
    // Runs on both changes, so the second one adds an entry that is already there. It is kept
    // once, and the single removal at the end is enough.
    adder.onChange = [&] { tree.param.addListener (&added); };
    tree.param.addListener (&adder);

    tree.param.setValue (Value::makeInt (1), 2);
    EXPECT_EQ (added.calls, 0);
    tree.param.setValue (Value::makeInt (2), 2);
    EXPECT_EQ (added.calls, 1);
    tree.param.removeListener (&adder);
    tree.param.removeListener (&added);
}

TEST (ObjectListeners, ObserverHearsAfterListenersAndOnlyOfPublishedObjects)
{
    ListenerTree tree;
    std::vector<std::string> order;

    // The three listeners write their tags into one log, which makes the order between them
    // visible. The log is held by reference and has to be declared before them.
    struct Tagged : Object::Listener
    {
        Tagged (std::vector<std::string>& log, std::string name) : events (log), tag (std::move (name)) {}
        void objectValueChanged (Object*, std::int32_t) override { events.push_back (tag); }
        std::vector<std::string>& events;
        std::string tag;
    } first (order, "first"), second (order, "second"), observer (order, "observer");

    // Set on the product and not on the parameter, so it could hear of any object there. It hears
    // nothing of this one until markPublished is called.
    tree.product.setNotificationObserver (&observer);
    tree.param.addListener (&first);
    tree.param.addListener (&second);

    tree.param.setValue (Value::makeInt (1), 2);
    EXPECT_EQ (order, (std::vector<std::string> { "first", "second" }));

    tree.param.markPublished();
    EXPECT_TRUE (tree.server.isPublished()) << "publishing marks every ancestor";
    order.clear();
    tree.param.setValue (Value::makeInt (2), 2);
    EXPECT_EQ (order, (std::vector<std::string> { "first", "second", "observer" }));

    // The observer is a local that dies before the tree, so the product must let go of it first.
    tree.product.setNotificationObserver (nullptr);
    tree.param.removeListener (&first);
    tree.param.removeListener (&second);
}

TEST (ObjectListeners, ParentHookGetsTheNewValueBeforeTheListeners)
{
    struct Parent : Node
    {
        Parent() : Node ("Parent") {}
        void childValueAboutToChange (Object* child, const Value& newValue) override
        {
            // Reads the child's value during the hook. "old 0" next to the new value 9 shows that
            // the hook runs before the value is stored.
            seen.push_back ("hook " + std::string (child->getName()) + " " + newValue.toString() + " old " + child->getValue().toString());
        }
        void childValueChanged (Object*, std::int32_t type) override { seen.push_back ("hook changed " + std::to_string (type)); }
        std::vector<std::string> seen;
    };

    TestProductContext product;
    RangeDescriptor range ("Range", 0, 100);
    TestServer server (product);
    Parent parent;
    TestParameter param ("P", range, Value::makeInt (0), false);
    server.addChild (&parent);
    parent.addChild (&param);
    RecordingListener listener;
    param.addListener (&listener);

    param.setValue (Value::makeInt (9), 2);
    EXPECT_EQ (parent.seen, (std::vector<std::string> { "hook P 9 old 0", "hook changed 2" }));
    EXPECT_EQ (listener.take(), (std::vector<std::string> { "aboutToChange P", "changed P 2" }));
    param.removeListener (&listener);
}

TEST (ObjectListeners, RenameEnablementAndRemovalWithBadArgumentsSendNothing)
{
    ListenerTree tree;
    Node a ("A"), b ("B");
    tree.server.addChild (&a);
    tree.server.addChild (&b);
    RecordingListener listener;
    tree.server.addListener (&listener);
    a.addListener (&listener);

    // Neither call changes anything: the name is the same and the object is already enabled.
    a.rename ("A");
    a.setEnabled (true);
    // The root has three children here, P, A and B. A count of 0, a start of -1 and a start of 3,
    // one past the last index, are all refused.
    EXPECT_FALSE (tree.server.removeChildren (1, 0, false));
    EXPECT_FALSE (tree.server.removeChildren (-1, 1, false));
    EXPECT_FALSE (tree.server.removeChildren (3, 1, false));
    EXPECT_TRUE (listener.take().empty());

    a.rename ("Renamed");
    a.setEnabled (false);
    // The listener is registered with both the root and A, yet two events arrive and not four: the
    // root's listeners are not told of a child's rename or enablement.
    EXPECT_EQ (listener.take(), (std::vector<std::string> { "renamed Renamed", "enablement Renamed" }));

    a.removeListener (&listener);
    tree.server.removeListener (&listener);
    // Takes A and B out before they are destroyed, since both are declared after the tree and die
    // first.
    tree.server.removeChildren (1, 2, false);
}
