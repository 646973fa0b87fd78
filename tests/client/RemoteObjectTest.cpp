// Remote objects: reading, setting and hearing values, following the instrument's tree, the
// descriptor cache and the remote undo manager.
#include "ClientTestFixture.h"

#include "API/Client/RemoteParameterDescriptor.h"
#include "API/Client/RemoteUndoManager.h"
#include "API/Message/ServerMessages.pb.h"
#include "Undo/ChangeListener.h"

#include <atomic>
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
        deletedOnThread.store (Corvane::Thread::getCurrentThreadId());
        ++deleted;
    }
    void objectRenamed (Corvane::Object*) override { ++renamed; }
    void objectValueChanged (Corvane::Object* object, std::int32_t) override
    {
        const std::lock_guard<std::mutex> lock (mutex);
        values.push_back (object->getValue().getInt());
    }
    void objectChildAdded (Corvane::Object*, std::int32_t index, std::int32_t count) override { added.store (index * 100 + count); }
    void objectChildRemoved (Corvane::Object*, std::int32_t index, std::int32_t count) override { removed.store (index * 100 + count); }
    void objectChildRearranged (Corvane::Object*, const std::vector<std::int32_t>&) override { ++rearranged; }
    void objectChildChanged (Corvane::Object*, std::int32_t index, Corvane::Object*) override { changedIndex.store (index); }

    std::vector<std::int32_t> valuesSeen()
    {
        const std::lock_guard<std::mutex> lock (mutex);
        return values;
    }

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

} // namespace

//==============================================================================
TEST_F (ClientTestFixture, RemoteObjectsReadTheInstrumentsTree)
{
    auto root = client->getObject ("");
    ASSERT_NE (root, nullptr);
    EXPECT_EQ (client->getObject ("|"), root);
    EXPECT_EQ (root->getFullPath(), "");
    EXPECT_EQ (root->getNumChildren(), 3);

    auto levelProxy = client->getObject ("|Section|Level");
    ASSERT_NE (levelProxy, nullptr);
    EXPECT_STREQ (levelProxy->getName(), "Level");
    EXPECT_EQ (levelProxy->getFullPath(), "|Section|Level");
    EXPECT_EQ (levelProxy->getId(), level->getId());
    EXPECT_EQ (levelProxy->getValue(), Value::makeInt (64));
    EXPECT_EQ (levelProxy->getTextForValue (Value::makeInt (64)), "64");
    EXPECT_EQ (levelProxy->getParameterDescriptor()->getMaxInt(), 127);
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
    ASSERT_TRUE (eventually ([&] { return levelProxy->getValue() == Value::makeInt (70); }));
    EXPECT_EQ (levelProxy->getTextForValue (Value::makeInt (70)), "70");

    // A change made through the proxy reaches the instrument and comes back.
    levelProxy->setValue (Value::makeInt (90), Corvane::ChangeType::userAction);
    ASSERT_TRUE (eventually ([&] { return levelProxy->getValue() == Value::makeInt (90); }));
    EXPECT_EQ (level->getValue(), Value::makeInt (90));
    ASSERT_TRUE (client->checkpoint (1000));
    EXPECT_EQ (listener.valuesSeen(), (std::vector<std::int32_t> { 70, 90 }));

    levelProxy->removeListener (&listener);
}

//==============================================================================
TEST_F (ClientTestFixture, RenamesMovePathsBelowTheRenamedObject)
{
    auto entry = client->getObject ("|Bank|A");
    auto entryLevel = client->getObject ("|Bank|A|Level");
    ASSERT_NE (entryLevel, nullptr);
    RecordingObjectListener listener;
    entry->addListener (&listener);

    changeTree ([&] { bankEntries[0]->rename ("Alpha"); });
    ASSERT_TRUE (eventually ([&] { return listener.renamed.load() == 1; }));
    EXPECT_STREQ (entry->getName(), "Alpha");
    EXPECT_EQ (entry->getFullPath(), "|Bank|Alpha");
    EXPECT_EQ (entryLevel->getFullPath(), "|Bank|Alpha|Level");
    EXPECT_EQ (client->lookUpObjectByPath ("|Bank|Alpha|Level"), entryLevel.get());
    EXPECT_EQ (client->lookUpObjectByPath ("|Bank|A|Level"), nullptr);

    // The same name again changes nothing.
    changeTree ([&] { bankEntries[0]->rename ("Alpha"); });
    ASSERT_TRUE (client->checkpoint (1000));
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

    changeTree ([&] { bank->rearrangeChildren ({ 2, 0, 1 }); });
    ASSERT_TRUE (eventually ([&] { return listener.rearranged.load() == 1; }));
    EXPECT_EQ (bankProxy->getChildIds(), (std::vector<std::int64_t> { ids[1], ids[2], ids[0] }));

    changeTree ([&] { bank->removeChildren (0, 1, false); });
    ASSERT_TRUE (eventually ([&] { return listener.removed.load() == 1; }));
    EXPECT_EQ (bankProxy->getChildIds(), (std::vector<std::int64_t> { ids[2], ids[0] }));

    Corvane::ServerObject extra ("D");
    Corvane::ServerObject* extraPointer = &extra;
    changeTree ([&] { bank->insertChildren (&extraPointer, 1, 1); });
    ASSERT_TRUE (eventually ([&] { return listener.added.load() == 101; }));
    EXPECT_EQ (bankProxy->getChildIds(), (std::vector<std::int64_t> { ids[2], extra.getId(), ids[0] }));

    // A replaced child takes what was registered below it out of the directory.
    auto oldLevel = client->getObject ("|Bank|C|Level");
    ASSERT_NE (oldLevel, nullptr);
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
    ASSERT_TRUE (client->checkpoint (1000));
    bankProxy->removeListener (&listener);
}

TEST_F (ClientTestFixture, DeletedObjectsAreTrackedAndReleasedProxiesDieOnTheClientThread)
{
    auto extra = std::make_unique<Corvane::ServerObject> ("Temporary");
    auto* extraPointer = extra.get();
    changeTree ([&] { empty->insertChildren (&extraPointer, 1, 0); });
    ASSERT_TRUE (client->checkpoint (1000));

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
    deleted.mutable_object_deleted();
    server().publish (deleted);
    ASSERT_TRUE (eventually ([&] { return listener.deleted.load() == 1; }));
    EXPECT_EQ (proxy->getId(), 0);
    EXPECT_EQ (client->lookUpObjectById (id), nullptr);
    EXPECT_EQ (client->getObject ("|Empty|Temporary"), nullptr);

    // The last release on another thread: the proxy is deleted later, on the client thread.
    auto levelProxy = client->getObject ("|Section|Pan");
    RecordingObjectListener panListener;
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
    EXPECT_EQ (panProxy->getRemoteUndoManager(), undo);
    EXPECT_FALSE (undo->canUndo());
    EXPECT_FALSE (undo->perform (nullptr, "Nothing"));

    CountingChangeListener changes;
    undo->addChangeListener (&changes);
    undo->beginNewTransaction ("Value Change: Level");
    levelProxy->setValue (Value::makeInt (100), Corvane::ChangeType::userAction);
    ASSERT_TRUE (eventually ([&] { return undo->canUndo(); }));
    EXPECT_GE (changes.changes.load(), 1);
    EXPECT_EQ (undo->getUndoDescription(), "Value Change: Level");

    ASSERT_TRUE (undo->undo());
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
    ASSERT_TRUE (client->checkpoint (1000));
    auto fresh = Corvane::RemoteUndoManager::get (*client, undoId);
    EXPECT_TRUE (fresh->canRedo());
}
} // namespace CorvaneClientTest
