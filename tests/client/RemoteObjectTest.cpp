// Remote objects: reading, setting and hearing values, following the instrument's tree, the
// descriptor cache and the remote undo manager.
#include "ClientTestFixture.h"

#include "API/Client/RemoteParameterDescriptor.h"
#include "API/Client/RemoteUndoManager.h"
#include "API/Message/ServerMessages.pb.h"
#include "Parameter/Descriptors/ObjectIdParameterDescriptor.h"
#include "Parameter/ParameterBaseWithValue.h"
#include "Undo/ChangeListener.h"

#include <atomic>
#include <cstdio>
#include <cstdlib>
#include <deque>
#include <future>
#include <mutex>
#include <thread>

namespace CorvaneClientTest
{
namespace
{
using Corvane::Client;
using Corvane::ObjectReference;
using Corvane::RemoteObject;
using Corvane::Value;

/** Records what an object's listeners are told. */
struct RecordingObjectListener : Corvane::Object::Listener
{
    void objectDeleted (Corvane::Object*) override
    {
        // The thread id is stored before the count goes up, so a test that waits for deleted to
        // reach 1 reads the id that belongs to it.
        deletedOnThread.store (Corvane::Thread::getCurrentThreadId());
        ++deleted;
    }
    void objectRenamed (Corvane::Object*) override { ++renamed; }
    void objectValueChanged (Corvane::Object* object, std::int32_t) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        values.push_back (object->getValue().getInt());
    }
    // Index and count share one number: two children at index 1 give 102, one child at index 0
    // gives 1. The starting value of -1 means that no notice came. The parts stay apart for counts
    // below 100.
    void objectChildAdded (Corvane::Object*, std::int32_t index, std::int32_t count) override { added.store (index * 100 + count); }
    void objectChildRemoved (Corvane::Object*, std::int32_t index, std::int32_t count) override { removed.store (index * 100 + count); }
    void objectChildRearranged (Corvane::Object*, const std::vector<std::int32_t>&) override { ++rearranged; }
    void objectChildChanged (Corvane::Object*, std::int32_t index, Corvane::Object*) override { changedIndex.store (index); }

    std::vector<std::int32_t> valuesSeen()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return values;
    }

    // Guards values alone; the other members are atomics, since the client thread writes them
    // while the test thread polls.
    std::mutex mutex;
    std::vector<std::int32_t> values;
    std::atomic<int> deleted { 0 };
    std::atomic<int> renamed { 0 };
    std::atomic<int> added { -1 };
    std::atomic<int> removed { -1 };
    std::atomic<int> rearranged { 0 };
    std::atomic<int> changedIndex { -1 };
    std::atomic<std::uint32_t> deletedOnThread { 0 };
};

struct CountingChangeListener : Corvane::ChangeListener
{
    void broadcasterChanged (Corvane::ChangeBroadcaster&) override { ++changes; }
    std::atomic<int> changes { 0 };
};

/** A group whose children are made and deleted at run time, without undo, and whose stored type
    name and database types can change. */
class GrowingGroup : public Corvane::ServerObject
{
public:
    GrowingGroup() : ServerObject ("Group") {}
    // The children come from new in createChildrenInternal, hence true, where callers that own
    // their objects pass false. The body runs before the members go, so names still holds the text
    // the children point to.
    ~GrowingGroup() override { removeChildren (0, getNumChildren(), true); }

    const char* getTypeName() const override { return typeName.c_str(); }
    // The list ends with a 0. The pointer leads into the vector, so it may not be kept across a
    // change of databaseTypes.
    const std::int32_t* getDatabaseDataTypes() const override { return databaseTypes.data(); }
    bool hasDynamicChildren() const override { return true; }

    std::int32_t createChildren (std::int32_t index, std::int32_t count, std::int32_t) override
    {
        // Whatever change type the caller names, internal is passed on; this is what keeps the
        // creation out of undo.
        return ServerObject::createChildren (index, count, Corvane::ChangeType::internal);
    }

    bool deleteChildren (std::int32_t index, std::int32_t count, std::int32_t) override
    {
        return ServerObject::deleteChildren (index, count, Corvane::ChangeType::internal);
    }

    std::int32_t createChildrenInternal (std::int32_t index, std::int32_t count) override
    {
        std::vector<ServerObject*> made;

        for (std::int32_t i = 0; i < count; ++i)
        {
            // names only ever grows, so a number is not used twice: with two items made, the next
            // are "Item 3" and "Item 4", even after a deletion.
            names.push_back ("Item " + std::to_string (names.size() + 1));
            made.push_back (new ServerObject (names.back().c_str()));
        }

        insertChildren (made.data(), count, index);
        return count;
    }

    // Walks the live tree, so a caller has to hold the tree lock, as groupChildIds does through
    // changeTree.
    std::vector<std::int64_t> childIds() const
    {
        std::vector<std::int64_t> ids;

        for (std::int32_t i = 0; i < getNumChildren(); ++i)
            ids.push_back (getChild (i)->getId());

        return ids;
    }

    std::string typeName = "Group";
    std::vector<std::int32_t> databaseTypes { 5, 0 };

private:
    // A deque leaves its elements in place on push_back. In a vector the strings could move as it
    // grows, and the pointers the children hold would dangle.
    std::deque<std::string> names; // the objects keep pointers to their names
};

/** Holds the client thread inside a value notification until it is opened. */
struct ClientThreadGate : Corvane::Object::Listener
{
    void objectValueChanged (Corvane::Object*, std::int32_t) override
    {
        // Only the first notice finds closed set and waits; later ones pass straight through. It
        // also keeps the two promises to a single use, as a second set_value or get_future would
        // throw.
        if (closed.exchange (false))
        {
            entered.set_value();
            opened.get_future().wait();
        }
    }

    std::atomic<bool> closed { true };
    std::promise<void> entered;
    std::promise<void> opened;
};

/** The fixture's tree with, below "|Empty", a "Group" of two items and "Aliases" holding object
    ids: "To Level" names the level, "Text" holds a text instead. */
class RemoteObjectTree : public ClientTestFixture
{
protected:
    void SetUp() override
    {
        ClientTestFixture::SetUp();

        // A fatal failure in the fixture's SetUp only returns from that function, so it is checked
        // here before level and empty are used.
        if (HasFatalFailure())
            return;

        group = std::make_unique<GrowingGroup>();
        aliases = std::make_unique<Corvane::ServerObject> ("Aliases");
        toLevel = std::make_unique<Corvane::ParameterBaseWithValue<std::int64_t>>();
        text = std::make_unique<Corvane::ParameterBaseWithValue<std::string>>();
        // The alias holds the level's id as its value; the second parameter shares the descriptor
        // but holds a text, for the case of an alias that names nothing.
        aliases->addParameter (*toLevel, "To Level", &aliasDescriptor, Value::makeInt64 (level->getId()), 1);
        aliases->addParameter (*text, "Text", &aliasDescriptor, Value::makeText ("abc"), 1);
        changeTree ([&]
        {
            group->createChildrenInternal (0, 2);
            // The order counts: the group becomes child 0 of "|Empty", the index that the test of
            // a child changed in place sends.
            Corvane::ServerObject* mounted[] = { group.get(), aliases.get() };
            empty->insertChildren (mounted, 2, 0);
        });
        // The notices from mounting have to be through the client first, or they could reach the
        // listeners of a test.
        ASSERT_TRUE (client->checkpoint (CorvaneTest::eventDeadlineMs));
    }

    void TearDown() override
    {
        // group is null when SetUp ended early. Otherwise the objects are first taken out of the
        // tree with false, which leaves them to their owners, and only then destroyed, all before
        // the fixture takes its tree down.
        if (group != nullptr)
            changeTree ([&]
            {
                empty->removeChildren (0, empty->getNumChildren(), false);
                text.reset();
                toLevel.reset();
                aliases.reset();
                group.reset();
            });

        ClientTestFixture::TearDown();
    }

    /** The ids of the group's children on the instrument, read under the tree lock. */
    std::vector<std::int64_t> groupChildIds()
    {
        std::vector<std::int64_t> ids;
        changeTree ([&] { ids = group->childIds(); });
        return ids;
    }

    /** Hands a crafted notification to the listeners of the object, on this thread. */
    void dispatch (std::int64_t objectId, ZubiProtocolMessage::ServerPublishMessage message)
    {
        message.set_object_id (objectId);
        client->dispatchServerMessage (message);
    }

    // Declared before the parameters that refer to it, so it is destroyed after them.
    Corvane::ObjectIdParameterDescriptor aliasDescriptor { "Client Test Alias" };
    std::unique_ptr<GrowingGroup> group;
    std::unique_ptr<Corvane::ServerObject> aliases;
    std::unique_ptr<Corvane::ParameterBaseWithValue<std::int64_t>> toLevel;
    std::unique_ptr<Corvane::ParameterBaseWithValue<std::string>> text;
};
} // namespace

//==============================================================================
TEST_F (ClientTestFixture, RemoteObjectsReadTheInstrumentsTree)
{
    auto root = client->getObject ("");
    ASSERT_NE (root, nullptr);
    // "" and "|" both name the root, and both calls answer with the same proxy.
    EXPECT_EQ (client->getObject ("|"), root);
    EXPECT_EQ (root->getFullPath(), "");
    EXPECT_EQ (root->getNumChildren(), 5) << "\"Progress\", \"Current Performance\" and the three objects of the fixture";

    auto levelProxy = client->getObject ("|Section|Level");
    ASSERT_NE (levelProxy, nullptr);
    EXPECT_STREQ (levelProxy->getName(), "Level");
    EXPECT_EQ (levelProxy->getFullPath(), "|Section|Level");
    EXPECT_EQ (levelProxy->getId(), level->getId());
    EXPECT_EQ (levelProxy->getValue(), Value::makeInt (64));
    EXPECT_EQ (levelProxy->getTextForValue (Value::makeInt (64)), "64");
    EXPECT_EQ (levelProxy->getParameterDescriptor()->getMaxInt(), 127);
    // Looking up by id or by path leads to the one proxy already made for the object, so equality
    // here means the same object.
    EXPECT_EQ (client->getObjectById (level->getId()), levelProxy);
    EXPECT_EQ (client->findObjectByPath ("|Section|Level").get(), levelProxy.get());

    auto* sectionProxy = levelProxy->getParent();
    ASSERT_NE (sectionProxy, nullptr);
    EXPECT_STREQ (sectionProxy->getName(), "Section");
    EXPECT_EQ (sectionProxy->getChild (0), levelProxy.get());
    EXPECT_EQ (sectionProxy->getChild (-1), nullptr);
    EXPECT_EQ (sectionProxy->getChild (sectionProxy->getNumChildren()), nullptr);
    EXPECT_EQ (levelProxy->getDisplayPath (root.get()), "Section: Level");

    EXPECT_EQ (client->getObject ("|No Such Object"), nullptr);
    EXPECT_EQ (client->getObjectById (0), nullptr);

    std::vector<ObjectReference<Corvane::Object>> below;
    // The object at the path itself is part of the result and comes first.
    ASSERT_TRUE (client->fetchObjectsBelowPath ("|Bank", below));
    ASSERT_EQ (below.size(), 7u); // Bank, 3 entries, 3 levels
    EXPECT_EQ (below[0]->getFullPath(), "|Bank");
}

TEST_F (ClientTestFixture, RemoteObjectsSetAndHearValues)
{
    auto levelProxy = client->getObject ("|Section|Level");
    ASSERT_NE (levelProxy, nullptr);
    RecordingObjectListener listener;
    levelProxy->addListener (&listener);

    // A change made on the instrument reaches the proxy's listeners.
    changeTree ([&] { level->setValue (Value::makeInt (70), Corvane::ChangeType::direct); });
    // The change reaches the proxy on the client thread, so it has to be waited for; a check right
    // away would depend on timing.
    ASSERT_TRUE (eventually ([&] { return levelProxy->getValue() == Value::makeInt (70); }));
    EXPECT_EQ (levelProxy->getTextForValue (Value::makeInt (70)), "70");

    // A change made through the proxy reaches the instrument and comes back.
    levelProxy->setValue (Value::makeInt (90), Corvane::ChangeType::userAction);
    ASSERT_TRUE (eventually ([&] { return levelProxy->getValue() == Value::makeInt (90); }));
    EXPECT_EQ (level->getValue(), Value::makeInt (90));
    // The proxy may show 90 before its listener has been called, so the list is read only after
    // the checkpoint.
    ASSERT_TRUE (client->checkpoint (CorvaneTest::eventDeadlineMs));
    EXPECT_EQ (listener.valuesSeen(), (std::vector<std::int32_t> { 70, 90 }));

    levelProxy->removeListener (&listener);
}

//==============================================================================
TEST_F (ClientTestFixture, RenamesMovePathsBelowTheRenamedObject)
{
    auto entry = client->getObject ("|Bank|A");
    // Fetched before the rename: the test is about the path of a proxy that exists already, not
    // one built afterwards.
    auto entryLevel = client->getObject ("|Bank|A|Level");
    ASSERT_NE (entryLevel, nullptr);
    RecordingObjectListener listener;
    entry->addListener (&listener);

    changeTree ([&] { bankEntries[0]->rename ("Alpha"); });
    ASSERT_TRUE (eventually ([&] { return listener.renamed.load() == 1; }));
    EXPECT_STREQ (entry->getName(), "Alpha");
    EXPECT_EQ (entry->getFullPath(), "|Bank|Alpha");
    EXPECT_EQ (entryLevel->getFullPath(), "|Bank|Alpha|Level");
    // The proxy is now registered under its new path, and the old path must no longer lead to it.
    EXPECT_EQ (client->lookUpObjectByPath ("|Bank|Alpha|Level"), entryLevel.get());
    EXPECT_EQ (client->lookUpObjectByPath ("|Bank|A|Level"), nullptr);

    // The same name again changes nothing.
    changeTree ([&] { bankEntries[0]->rename ("Alpha"); });
    // Nothing is expected to happen, so there is no state to poll for. After the checkpoint a
    // notice would have been heard, and the count of 1 means something.
    ASSERT_TRUE (client->checkpoint (CorvaneTest::eventDeadlineMs));
    EXPECT_EQ (listener.renamed.load(), 1);
    EXPECT_EQ (entryLevel->getFullPath(), "|Bank|Alpha|Level");

    entry->removeListener (&listener);
}

TEST_F (ClientTestFixture, ChildrenAddedRemovedRearrangedAndReplacedAreFollowed)
{
    auto bankProxy = client->getObject ("|Bank");
    ASSERT_NE (bankProxy, nullptr);
    RecordingObjectListener listener;
    bankProxy->addListener (&listener);
    const std::vector<std::int64_t> ids { bankEntries[0]->getId(), bankEntries[1]->getId(), bankEntries[2]->getId() };
    ASSERT_EQ (bankProxy->getChildIds(), ids);

    // As in the notices, entry i is the new position of child i: A goes to 2, B to 0 and C to 1,
    // so the order becomes B, C, A.
    changeTree ([&] { bank->rearrangeChildren ({ 2, 0, 1 }); });
    ASSERT_TRUE (eventually ([&] { return listener.rearranged.load() == 1; }));
    EXPECT_EQ (bankProxy->getChildIds(), (std::vector<std::int64_t> { ids[1], ids[2], ids[0] }));

    changeTree ([&] { bank->removeChildren (0, 1, false); });
    ASSERT_TRUE (eventually ([&] { return listener.removed.load() == 1; }));
    EXPECT_EQ (bankProxy->getChildIds(), (std::vector<std::int64_t> { ids[2], ids[0] }));

    // extra and replacement live on this stack while the tree points to them, so the tree has to
    // let go of both before the test ends.
    Corvane::ServerObject extra ("D");
    Corvane::ServerObject* extraPointer = &extra;
    changeTree ([&] { bank->insertChildren (&extraPointer, 1, 1); });
    ASSERT_TRUE (eventually ([&] { return listener.added.load() == 101; }));
    EXPECT_EQ (bankProxy->getChildIds(), (std::vector<std::int64_t> { ids[2], extra.getId(), ids[0] }));

    // A replaced child takes what was registered below it out of the directory.
    auto oldLevel = client->getObject ("|Bank|C|Level");
    ASSERT_NE (oldLevel, nullptr);
    // The new child has the old name, so "|Bank|C" still exists. The lookup below it finds nothing
    // only if the old child's entries were really taken out.
    Corvane::ServerObject replacement ("C");
    changeTree ([&] { bank->replaceChild (0, &replacement, false); });
    ASSERT_TRUE (eventually ([&] { return listener.changedIndex.load() == 0; }));
    EXPECT_EQ (client->lookUpObjectByPath ("|Bank|C|Level"), nullptr);
    EXPECT_EQ (bankProxy->getChildIds()[0], replacement.getId());

    changeTree ([&]
    {
        bank->removeChildren (0, bank->getNumChildren(), false);
        Corvane::ServerObject* originals[] = { bankEntries[0].get(), bankEntries[1].get(), bankEntries[2].get() };
        bank->insertChildren (originals, 3, 0);
    });
    ASSERT_TRUE (client->checkpoint (CorvaneTest::eventDeadlineMs));
    bankProxy->removeListener (&listener);
}

TEST_F (ClientTestFixture, DeletedObjectsAreTrackedAndReleasedProxiesDieOnTheClientThread)
{
    auto extra = std::make_unique<Corvane::ServerObject> ("Temporary");
    auto* extraPointer = extra.get();
    changeTree ([&] { empty->insertChildren (&extraPointer, 1, 0); });
    ASSERT_TRUE (client->checkpoint (CorvaneTest::eventDeadlineMs));

    auto proxy = client->getObject ("|Empty|Temporary");
    ASSERT_NE (proxy, nullptr);
    const auto id = proxy->getId();
    RecordingObjectListener listener;
    proxy->addListener (&listener);

    // A server object leaves its parent before it tells its listeners that it goes, so the
    // server cannot find its publisher then: the notice is published here on its behalf.
    changeTree ([&] { extra.reset(); });
    ZubiProtocolMessage::ServerPublishMessage deleted;
    deleted.set_object_id (id);
    // Calling the mutable accessor is enough to mark the message as a deletion notice; no field of
    // it is filled in.
    deleted.mutable_object_deleted();
    server().publish (deleted);
    ASSERT_TRUE (eventually ([&] { return listener.deleted.load() == 1; }));
    // The proxy lives on while it is held, and an id of 0 tells that its object is gone.
    EXPECT_EQ (proxy->getId(), 0);
    EXPECT_EQ (client->lookUpObjectById (id), nullptr);
    EXPECT_EQ (client->getObject ("|Empty|Temporary"), nullptr);

    // The last release on another thread: the proxy is deleted later, on the client thread.
    auto levelProxy = client->getObject ("|Section|Pan");
    RecordingObjectListener panListener;
    // levelProxy holds "|Section|Pan" here. Its listener is not removed later, since the proxy
    // tells of its own deletion and is gone after that.
    levelProxy->addListener (&panListener);
    std::thread releasing ([&] { levelProxy.reset(); });
    releasing.join();
    ASSERT_TRUE (eventually ([&] { return panListener.deleted.load() == 1; }));
    EXPECT_EQ (panListener.deletedOnThread.load(), static_cast<std::uint32_t> (client->getThreadId()));
}

TEST_F (ClientTestFixture, RemoteUndoManagerFollowsTheInstrumentsStatus)
{
    auto levelProxy = client->getObject ("|Section|Level");
    auto panProxy = client->getObject ("|Section|Pan");
    ASSERT_NE (levelProxy, nullptr);
    auto undo = levelProxy->getRemoteUndoManager();
    ASSERT_NE (undo, nullptr);
    // Objects under the same undo manager share one proxy for it.
    EXPECT_EQ (panProxy->getRemoteUndoManager(), undo);
    EXPECT_FALSE (undo->canUndo());
    EXPECT_FALSE (undo->perform (nullptr, "Nothing"));

    CountingChangeListener changes;
    undo->addChangeListener (&changes);
    // The transaction is opened before the value is set, so the change belongs to it and undo
    // shows its name.
    undo->beginNewTransaction ("Value Change: Level");
    levelProxy->setValue (Value::makeInt (100), Corvane::ChangeType::userAction);
    ASSERT_TRUE (eventually ([&] { return undo->canUndo(); }));
    EXPECT_GE (changes.changes.load(), 1);
    EXPECT_EQ (undo->getUndoDescription(), "Value Change: Level");

    ASSERT_TRUE (undo->undo());
    // The value and the undo status are both awaited, as one may arrive before the other.
    ASSERT_TRUE (eventually ([&] { return levelProxy->getValue() == Value::makeInt (64) && undo->canRedo(); }));
    EXPECT_EQ (level->getValue(), Value::makeInt (64));

    undo->setDirty();
    EXPECT_TRUE (undo->isDirty());
    undo->removeChangeListener (&changes);

    // Once every holder let go, the next proxy asks for the status again.
    const auto undoId = undo->getUndoManagerId();
    undo.reset();
    levelProxy.reset();
    panProxy.reset();
    // The object proxies let go of the manager only when the client thread deletes them; the
    // checkpoint waits for that.
    ASSERT_TRUE (client->checkpoint (CorvaneTest::eventDeadlineMs));
    auto fresh = Corvane::RemoteUndoManager::get (*client, undoId);
    // canRedo is read without a wait, so get must already have fetched the status.
    EXPECT_TRUE (fresh->canRedo());
}

//==============================================================================
TEST_F (RemoteObjectTree, CreatedChildrenEnterAtOnceAndDeletedOnesLeaveWithTheNotice)
{
    auto groupProxy = client->getObject ("|Empty|Group");
    auto levelProxy = client->getObject ("|Section|Level");
    ASSERT_NE (groupProxy, nullptr);
    ASSERT_NE (levelProxy, nullptr);
    RecordingObjectListener listener;
    groupProxy->addListener (&listener);
    const auto before = groupChildIds();
    ASSERT_EQ (groupProxy->getChildIds(), before);

    // The client thread is held, so nothing below can come from a notification.
    ClientThreadGate gate;
    levelProxy->addListener (&gate);
    // The value itself is of no interest: the change only brings the client thread into the gate.
    changeTree ([&] { level->setValue (Value::makeInt (71), Corvane::ChangeType::direct); });
    ASSERT_EQ (gate.entered.get_future().wait_for (CorvaneTest::eventDeadline), std::future_status::ready);

    // Only expectations until the gate opens: the thread must not stay held.
    EXPECT_EQ (groupProxy->createChildren (1, 2, Corvane::ChangeType::userAction), 2);
    const auto afterCreation = groupChildIds();
    EXPECT_EQ (afterCreation.size(), 4u);
    // The proxy takes the new ids in before createChildren returns: two old items and two new
    // ones, in the instrument's order.
    EXPECT_EQ (groupProxy->getChildIds(), afterCreation);

    EXPECT_TRUE (groupProxy->deleteChildren (0, 1, Corvane::ChangeType::userAction));
    // Deletion is different: the call succeeds on the instrument, but the proxy keeps all four ids
    // until the notice comes.
    EXPECT_EQ (groupProxy->getChildIds(), afterCreation);
    EXPECT_EQ (listener.added.load(), -1);
    EXPECT_EQ (listener.removed.load(), -1);

    gate.opened.set_value();
    ASSERT_TRUE (client->checkpoint (CorvaneTest::eventDeadlineMs));
    EXPECT_EQ (listener.added.load(), 102); // the full count at index 1, though nothing was new
    EXPECT_EQ (listener.removed.load(), 1);
    // The range below starts at begin() + 1, so the size is asserted first. An ASSERT is allowed
    // again, as the gate is open.
    ASSERT_EQ (afterCreation.size(), 4u);
    EXPECT_EQ (groupProxy->getChildIds(), (std::vector<std::int64_t> { afterCreation.begin() + 1, afterCreation.end() }));

    levelProxy->removeListener (&gate);
    groupProxy->removeListener (&listener);
}

TEST_F (RemoteObjectTree, AChildChangedInPlaceIsFetchedAgainWithoutItsOldChildren)
{
    auto emptyProxy = client->getObject ("|Empty");
    ASSERT_NE (emptyProxy, nullptr);
    auto* groupProxy = dynamic_cast<RemoteObject*> (emptyProxy->getChildByName ("Group"));
    ASSERT_NE (groupProxy, nullptr);
    auto* item = groupProxy->getChild (0);
    ASSERT_NE (item, nullptr);
    EXPECT_STREQ (item->getName(), "Item 1");

    struct GroupListener : RecordingObjectListener
    {
        void objectEnablementChanged (Corvane::Object*) override { ++enablement; }
        std::atomic<int> enablement { 0 };
    } groupListener;
    RecordingObjectListener emptyListener;
    groupProxy->addListener (&groupListener);
    emptyProxy->addListener (&emptyListener);

    // This notice reaches only the proxy, so it shows disabled while the instrument's group stays
    // enabled. The later digest then has something to correct.
    ZubiProtocolMessage::ServerPublishMessage disabled;
    disabled.mutable_object_enablement_changed()->set_enabled (false);
    dispatch (group->getId(), disabled);
    ASSERT_EQ (groupListener.enablement.load(), 1);

    const char* oldTypeName = groupProxy->getTypeName();
    const std::int32_t* oldDatabaseTypes = groupProxy->getDatabaseDataTypes();
    EXPECT_STREQ (oldTypeName, "Group");
    ASSERT_NE (oldDatabaseTypes, nullptr);
    EXPECT_EQ (oldDatabaseTypes[0], 5);
    // Changed under the lock but without any notice, so the proxy learns of it only by fetching a
    // new digest.
    changeTree ([&]
    {
        group->typeName = "Group 2";
        group->databaseTypes = { 6, 7, 0 };
    });

    ZubiProtocolMessage::ServerPublishMessage changed;
    changed.mutable_object_child_changed()->set_child_index (0);
    // The new id equals the one already at index 0, which makes this a change in place rather than
    // a replacement.
    changed.mutable_object_child_changed()->set_new_child_object_id (group->getId());
    dispatch (empty->getId(), changed);

    EXPECT_EQ (groupListener.removed.load(), 2); // both items, from index 0
    EXPECT_EQ (groupProxy->getChildIds(), groupChildIds());
    EXPECT_EQ (groupProxy->getChildIds().size(), 2u);
    EXPECT_EQ (emptyListener.changedIndex.load(), 0);
    EXPECT_EQ (emptyProxy->getChild (0), groupProxy);

    // The fresh digest is a snapshot: the flag is taken without a notice.
    EXPECT_TRUE (groupProxy->isEnabled());
    EXPECT_EQ (groupListener.enablement.load(), 1);

    // What was handed out earlier stays readable after the digest replaced it.
    EXPECT_STREQ (groupProxy->getTypeName(), "Group 2");
    EXPECT_STREQ (oldTypeName, "Group");
    const auto* types = groupProxy->getDatabaseDataTypes();
    // Three entries are read because the closing 0 must come over with 6 and 7.
    EXPECT_EQ ((std::vector<std::int32_t> { types[0], types[1], types[2] }), (std::vector<std::int32_t> { 6, 7, 0 }));
    EXPECT_EQ ((std::vector<std::int32_t> { oldDatabaseTypes[0], oldDatabaseTypes[1] }), (std::vector<std::int32_t> { 5, 0 }));

    groupProxy->removeListener (&groupListener);
    emptyProxy->removeListener (&emptyListener);
}

TEST_F (RemoteObjectTree, ReferencesFollowObjectAliases)
{
    auto levelProxy = client->getObject ("|Section|Level");
    auto toLevelProxy = client->getObject ("|Empty|Aliases|To Level");
    auto textProxy = client->getObject ("|Empty|Aliases|Text");
    ASSERT_NE (levelProxy, nullptr);
    ASSERT_NE (toLevelProxy, nullptr);
    ASSERT_NE (textProxy, nullptr);

    EXPECT_EQ (toLevelProxy->getReference().get(), levelProxy.get());
    EXPECT_EQ (textProxy->getReference(), nullptr); // an alias without a 64-bit id names nothing

    // Anything but an alias answers itself, with a reference of its own.
    const auto count = levelProxy->getReferenceCount();
    const auto self = levelProxy->getReference();
    EXPECT_EQ (self.get(), levelProxy.get());
    // self still holds its reference here, which is the one added to the count.
    EXPECT_EQ (levelProxy->getReferenceCount(), count + 1);
}

TEST_F (ClientTestFixture, LookupsByNameRunBesideBulkLookupsAndRefreshes)
{
    auto bankProxy = client->getObject ("|Bank");
    ASSERT_NE (bankProxy, nullptr);
    // Both ids are read before the threads start, so no thread needs the instrument's tree or its
    // lock.
    const auto firstEntryId = bankEntries[0]->getId();
    const auto bankId = bank->getId();

    std::atomic<bool> stop { false };
    std::atomic<int> rounds { 0 };
    std::atomic<int> misses { 0 };
    // Has to match the number of threads; each takes itself off as its last step, and 0 means that
    // all have left their loops.
    std::atomic<int> running { 3 };
    std::vector<std::thread> threads;

    // Each round lets go of what it found, so the next one builds proxies again.
    threads.emplace_back ([&]
    {
        while (! stop.load())
        {
            auto* c = bankProxy->getChildByName ("C");
            auto* bLevel = bankProxy->getObjectByPath ("B|Level");

            // "B" stays at index 1 throughout, since the refreshes replace child 0 with itself.
            if (c == nullptr || bLevel == nullptr || bankProxy->indexOfChildByName ("B") != 1)
                ++misses;

            bankProxy->releaseLinks();
            ++rounds;
        }

        --running;
    });

    threads.emplace_back ([&]
    {
        while (! stop.load())
        {
            std::vector<ObjectReference<Corvane::Object>> found;
            // The paths lead to the same children that the first thread looks up by name, so the
            // two contend for the same proxies.
            client->fetchObjectsByPaths ({ "|Bank|A|Level", "|Bank|B|Level", "|Bank|C|Level", "|Section|Pan" }, found);
        }

        --running;
    });

    threads.emplace_back ([&]
    {
        ZubiProtocolMessage::ServerPublishMessage changed;
        changed.set_object_id (bankId);
        changed.mutable_object_child_changed()->set_child_index (0);
        changed.mutable_object_child_changed()->set_new_child_object_id (firstEntryId);

        while (! stop.load())
            client->dispatchServerMessage (changed);

        --running;
    });

    // Stops after 200 rounds or at the deadline. The result is not used: a slow machine may do
    // fewer, and one round is enough for the check below.
    eventually ([&] { return rounds.load() >= 200; }, CorvaneTest::eventDeadline);
    stop.store (true);

    // A deadlock never ends: report it rather than hang the suite.
    if (! eventually ([&] { return running.load() == 0; }))
    {
        std::fprintf (stderr, "lookups by name deadlocked against bulk lookups\n");
        // Joining would wait for the stuck threads for ever, so the process is ended here instead.
        std::abort();
    }

    for (auto& thread : threads)
        thread.join();

    EXPECT_GT (rounds.load(), 0);
    EXPECT_EQ (misses.load(), 0);
}
} // namespace CorvaneClientTest
