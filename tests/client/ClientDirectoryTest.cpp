// The directory across sessions: proxies of deleted objects, replaced sessions, in-process
// connections and the proxies a session owns.
#include "ClientTestFixture.h"

#include "API/Client/RemoteObject.h"
#include "API/Client/RemotePerformanceMixerFeedback.h"
#include "API/Message/ServerMessages.pb.h"
#include "Object/ServerObject.h"

#include <atomic>
#include <string>
#include <thread>
#include <vector>

namespace CorvaneClientTest
{
namespace
{
using Corvane::Client;

/** Tells the server's deletion notice (its handler holds the proxy) from the proxy's own end
    (nobody holds it). A proxy drops its listeners after either. */
struct DeletionWatch : Corvane::Object::Listener
{
    void objectDeleted (Corvane::Object* object) override
    {
        if (object->getReferenceCount() == 0)
            ++freed;
        else
            ++noticed;
    }

    std::atomic<int> noticed { 0 };
    std::atomic<int> freed { 0 };
};

struct SynthListener : Client::ConnectionListener
{
    void synthRunningChanged (Client& c) override
    {
        running.store (c.isSynthRunning() ? 1 : 0);
        onThread.store (Corvane::Thread::getCurrentThreadId());
    }

    std::atomic<int> running { -1 };
    std::atomic<std::uint32_t> onThread { 0 };
};
} // namespace

TEST_F (ClientTestFixture, ProxiesOfDeletedObjectsThatHoldEachOtherAreFreed)
{
    auto pair = std::make_unique<Corvane::ServerObject> ("Pair");
    auto kid = std::make_unique<Corvane::ServerObject> ("Kid");
    auto* kidPointer = kid.get();
    auto* pairPointer = pair.get();
    changeTree ([&]
                {
                    pair->insertChildren (&kidPointer, 1, 0);
                    empty->insertChildren (&pairPointer, 1, 0);
                });
    ASSERT_TRUE (client->checkpoint (CorvaneTest::eventDeadlineMs));

    // The child first, by its path: asked for its parent, it then holds the parent, and the
    // parent, asked for its child, holds the child.
    auto child = client->getObject ("|Empty|Pair|Kid");
    ASSERT_NE (child, nullptr);
    Corvane::ObjectReference<Corvane::Object> parent (child->getParent());
    ASSERT_NE (parent, nullptr);
    ASSERT_EQ (parent->getChild (0), child.get());

    // Deletion notices with no child-removed notice to the parent, as when a whole branch goes at
    // once: published on the objects' behalf while they stay in the server's tree.
    DeletionWatch pairNotice, kidNotice;
    parent->addListener (&pairNotice);
    child->addListener (&kidNotice);
    for (const auto id : { child->getId(), parent->getId() })
    {
        ZubiProtocolMessage::ServerPublishMessage deleted;
        deleted.set_object_id (id);
        deleted.mutable_object_deleted();
        server().publish (deleted);
    }
    ASSERT_TRUE (eventually ([&] { return pairNotice.noticed.load() == 1 && kidNotice.noticed.load() == 1; }));

    // Once nobody else holds them, both go within the session, not only at its end.
    DeletionWatch pairEnd, kidEnd;
    parent->addListener (&pairEnd);
    child->addListener (&kidEnd);
    parent.reset();
    child.reset();
    EXPECT_TRUE (eventually ([&] { return pairEnd.freed.load() == 1 && kidEnd.freed.load() == 1; }));

    changeTree ([&]
                {
                    kid.reset();
                    pair.reset();
                });
}

TEST_F (ClientTestFixture, ProxiesReleasedInAnyOrderLeaveARenameBelowTheirAncestorToTheRest)
{
    // Released proxies leave the list of what lies below "Bank", others moving into their places;
    // a rename of "Bank" must still reach exactly the proxies that are left.
    auto bankProxy = client->getObject ("|Bank");
    ASSERT_NE (bankProxy, nullptr);
    const std::vector<std::string> paths { "|Bank|A", "|Bank|B", "|Bank|C", "|Bank|A|Level", "|Bank|B|Level", "|Bank|C|Level" };
    std::vector<Corvane::ObjectReference<Corvane::Object>> objects;
    ASSERT_TRUE (client->fetchObjectsByPaths (paths, objects));
    ASSERT_EQ (objects.size(), paths.size());

    // "B" from the middle, then "C|Level", which took its place, then the first, "A".
    const std::vector<std::size_t> released { 1, 5, 0 };
    const std::vector<std::size_t> kept { 2, 3, 4 };

    for (const auto index : released)
        objects[index] = nullptr;

    ASSERT_TRUE (client->checkpoint (CorvaneTest::eventDeadlineMs));

    const auto renamed = [&] (std::size_t index) { return "|Vault" + paths[index].substr (std::string ("|Bank").size()); };
    changeTree ([&] { bank->rename ("Vault"); });
    ASSERT_TRUE (eventually ([&] { return bankProxy->getFullPath() == "|Vault"; }));
    ASSERT_TRUE (client->checkpoint (CorvaneTest::eventDeadlineMs));

    for (const auto index : kept)
    {
        EXPECT_EQ (objects[index]->getFullPath(), renamed (index));
        EXPECT_EQ (client->lookUpObjectByPath (renamed (index)), objects[index].get());
        EXPECT_EQ (client->lookUpObjectByPath (paths[index]), nullptr);
    }

    for (const auto index : released)
        EXPECT_EQ (client->lookUpObjectByPath (renamed (index)), nullptr);

    // What was released comes back as a new proxy under the new path.
    auto again = client->getObject (renamed (5));
    ASSERT_NE (again, nullptr);
    EXPECT_EQ (again->getFullPath(), renamed (5));
    EXPECT_EQ (again->getValue().getInt(), 12);
}

TEST_F (ClientTestFixture, AChildTakenOutAndAnotherPutInItsPlaceIsLookedUpAfreshWhileTheOldOnesProxiesAreHeld)
{
    // As an undo takes a step out of its list and keeps it, and its redo puts a new one in its
    // place: a control still holding the old step's proxies must not hand them to the next lookup.
    auto bankProxy = client->getObject ("|Bank");
    auto heldEntry = client->getObject ("|Bank|C");
    auto heldLevel = client->getObject ("|Bank|C|Level");
    ASSERT_NE (heldLevel, nullptr);
    ASSERT_EQ (heldLevel->getValue().getInt(), 12);

    Corvane::ServerObject replacement ("C");
    Corvane::IntParameter replacementLevel;
    replacement.addParameter (replacementLevel, "Level", levelDescriptor.get(), Corvane::Value::makeInt (99), 1);
    changeTree ([&] { bank->removeChildren (2, 1, false); });
    ASSERT_TRUE (eventually ([&] { return bankProxy->getNumChildren() == 2; }));
    changeTree ([&] { bank->addChild (&replacement); });
    ASSERT_TRUE (eventually ([&] { return bankProxy->getNumChildren() == 3; }));
    ASSERT_TRUE (client->checkpoint (CorvaneTest::eventDeadlineMs));

    const struct
    {
        const char* path;
        Corvane::Object* held;
        Corvane::Object& now;
    } cases[] = { { "|Bank|C", heldEntry.get(), replacement }, { "|Bank|C|Level", heldLevel.get(), replacementLevel } };

    for (const auto& c : cases)
    {
        auto found = client->getObject (c.path);
        ASSERT_NE (found, nullptr) << c.path;
        EXPECT_NE (found.get(), c.held) << c.path;
        EXPECT_EQ (found->getId(), c.now.getId()) << c.path;
    }
    EXPECT_EQ (client->getObject ("|Bank|C|Level")->getValue().getInt(), 99);

    changeTree ([&] { bank->removeChildren (2, 1, false); });
    ASSERT_TRUE (eventually ([&] { return bankProxy->getNumChildren() == 2; }));
}

TEST_F (ClientTestFixture, ConnectingAgainReplacesTheRunningSession)
{
    const auto oldSession = client->getSessionNumber();
    auto held = client->getObject ("|Section|Level");
    ASSERT_NE (held, nullptr);

    ASSERT_EQ (connect (*client), Client::connected);
    EXPECT_EQ (client->getSessionNumber(), oldSession + 1);
    EXPECT_TRUE (eventually ([&] { return server().getNumConnectedClients() == 1; }));
    ASSERT_TRUE (client->checkpoint (CorvaneTest::eventDeadlineMs));

    // The new session builds its own proxies and hears its own notifications.
    auto fresh = client->getObject ("|Section|Level");
    ASSERT_NE (fresh, nullptr);
    EXPECT_NE (fresh.get(), held.get());
    EXPECT_EQ (fresh->getValue().getInt(), 64);
}

TEST_F (ClientTestFixture, InProcessConnectionAndTheSessionsOwnProxies)
{
    Corvane::Sonav8::SonavexClient local;
    EXPECT_EQ (local.getMixerFeedback(), nullptr);
    SynthListener synth;
    local.addConnectionListener (&synth);
    ASSERT_EQ (local.connectTo ("Client Test", "1.0", "inproc", port()), Client::connected);
    ASSERT_TRUE (local.checkpoint (CorvaneTest::eventDeadlineMs));
    EXPECT_EQ (local.getObject ("|Section|Level")->getValue().getInt(), 64);

    // The engine's state comes to the connection listeners on the client thread.
    ZubiProtocolMessage::ServerPublishMessage engine;
    engine.set_object_id (1);
    engine.mutable_synth_running_changed()->set_running (! local.isSynthRunning());
    const int expected = engine.synth_running_changed().running() ? 1 : 0;
    server().publish (engine);
    ASSERT_TRUE (eventually ([&] { return synth.running.load() == expected; }));
    EXPECT_EQ (synth.onThread.load(), static_cast<std::uint32_t> (local.getThreadId()));

    // A caller's feedback proxy outlives the session that dropped it.
    auto feedback = local.getMixerFeedback();
    ASSERT_NE (feedback, nullptr);
    local.disconnect();
    EXPECT_EQ (local.getMixerFeedback(), nullptr);
    feedback.reset();
    local.removeConnectionListener (&synth);
}
} // namespace CorvaneClientTest
