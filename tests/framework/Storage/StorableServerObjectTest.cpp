/*
 * Checks a small object built on StorableServerObject, first with buffers and listeners, then with
 * files and default settings. Reading parses the bytes first and then calls readFromMessage
 * between the two recall notifications, so bytes that do not parse reach neither the object nor
 * its listeners. The object and the listener write to one event list, which makes the order of the
 * calls visible.
 */
#include "File/FileSystem.h"
#include "Storage/DefaultsManager.h"
#include "Storage/StorableServerObject.h"

#include "StorageTestObjects.h"
#include "TemporaryFolder.h"

#include <gtest/gtest.h>

using namespace Corvane;
using namespace CorvaneTest;

namespace
{
class ServerText : public StorableServerObject<ZubiProtocolMessage::StringParameter, ServerObject, 0>
{
public:
    ServerText() : StorableServerObject ("Text") {}

    void writeToMessage (ZubiProtocolMessage::StringParameter& message) override { message.set_value (text); }

    // Records its own call, so that the tests can see whether it falls between the notifications.
    void readFromMessage (const ZubiProtocolMessage::StringParameter& message) override
    {
        text = message.value();
        events.push_back ("read");
    }

    std::string text;
    std::vector<std::string> events;
};

// Writes into the event list of the object it watches, because separate lists would not show the
// order. It keeps a reference, so the object has to outlive it.
class RecallListener : public Object::Listener
{
public:
    explicit RecallListener (ServerText& o) : object (o) {}
    void objectRecallStarted (Object*) override { object.events.push_back ("started"); }
    void objectRecallCompleted (Object*) override { object.events.push_back ("completed"); }
    ServerText& object;
};
} // namespace

TEST (StorableServerObject, StoredDataIsRecalledBetweenNotifications)
{
    ServerText object;
    RecallListener listener (object);
    object.addListener (&listener);

    EXPECT_STREQ (object.getTypeName(), "StringParameter");
    EXPECT_TRUE (object.isStorable());

    EXPECT_TRUE (object.readFromBuffer (textRecord ("stored")));
    EXPECT_EQ (object.text, "stored");
    EXPECT_EQ (object.events, (std::vector<std::string> { "started", "read", "completed" }));

    object.events.clear();
    // The bytes announce a field 1 of five bytes, but only one follows.
    EXPECT_FALSE (object.readFromBuffer ("\x0a\x05x")); // does not parse: nothing told, nothing changed
    EXPECT_TRUE (object.events.empty());
    EXPECT_EQ (object.text, "stored");

    std::string bytes;
    EXPECT_TRUE (object.writeToBuffer (bytes));
    EXPECT_EQ (bytes, textRecord ("stored"));
    EXPECT_EQ (object.getDebugString(), "value: \"stored\"\n");

    // The listener is destroyed before the object, being declared later, so it is taken off the
    // list while both still exist.
    object.removeListener (&listener);
}

TEST (StorableServerObject, ServerObjectsUseTheirFilesAndDefaults)
{
    TemporaryFolder folder;
    // The shared instance is set up on the temporary folder before the object touches files or
    // defaults.
    ASSERT_TRUE (FileSystem::getInstance()->initialise (folder.path().string(), false));

    ServerText object;
    object.text = "saved";
    const auto info = makeInfo ("N");
    ASSERT_TRUE (object.writeToFile (folder / "object.bin", &info));

    ServerText copy;
    ZubiProtocolMessage::ObjectInfo readInfo;
    EXPECT_TRUE (copy.readFromFile (folder / "object.bin", &readInfo));
    EXPECT_EQ (copy.text, "saved");
    EXPECT_EQ (readInfo.name(), "N");

    EXPECT_FALSE (copy.hasDefaultSettings());
    // Nothing has been stored as defaults yet, so loading them has to fail.
    EXPECT_FALSE (copy.loadDefaultSettings());
    ASSERT_TRUE (object.writeAsDefaults());

    // Changed first, as the text is already "saved" and applying the defaults would otherwise show
    // no effect.
    copy.text = "changed";
    EXPECT_TRUE (copy.hasDefaultSettings());
    EXPECT_TRUE (copy.applyDefaultSettings());
    EXPECT_EQ (copy.text, "saved");

    // The folder disappears at the end of the test, so the shared instances used with it are
    // deleted here, the manager first.
    delete DefaultsManager::getInstance();
    delete FileSystem::getInstance();
}
