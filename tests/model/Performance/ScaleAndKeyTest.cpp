/*
 * Checks the scale entries that pair a scale's UUID with a base key, and the list that looks up a
 * tuning offset for a key through a selector index. A temporary sound library with one known scale
 * is opened before the context, whose scale library resolves the UUIDs. The tests cover the lookup
 * arithmetic, the fallbacks for missing entries and unknown scales, the stored form, the delayed
 * saving of settings, and the rule that a list changes its entries only through its owner's
 * runWithEngineSafety.
 */
#include "Catalogue/GenericDescriptors.h"
#include "File/FileSystem.h"
#include "Library/SoundLibrary.h"
#include "Parameter/Descriptors/MidiKeyParameterDescriptor.h"
#include "Performance/Scale.h"
#include "Performance/ScaleAndKey.h"
#include "Performance/ScaleAndKeyList.h"
#include "Performance/ScaleLibrary.h"
#include "Server/Server.h"
#include "System/Context.h"
#include "Storage/TypedStorableObjectBase.h"
#include "System/SystemPreferences.h"
#include "TemporaryFolder.h"
#include "WaitFor.h"

#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <thread>

using namespace Corvane;

namespace
{
const auto scaleUuid = Uuid::parseOrNull ("01234567-89ab-cdef-0123-456789abcdef");
// Twelve different values, so an offset that comes back tells exactly which degree of the scale
// was looked up.
const std::array<float, 12> offsets { 0.0f, 0.1f, 0.2f, 0.3f, 0.4f, 0.5f, 0.6f, 0.7f, 0.8f, 0.9f, 1.0f, 1.1f };

/** A sound library holding one scale row, opened before the root so that its scale library loads it. */
struct LibraryWithOneScale
{
    LibraryWithOneScale()
    {
        EXPECT_TRUE (SoundLibrary::getInstance()->open (folder.path().string()));
        Scale scale;
        scale.setOctaveOffsets (offsets);
        // The UUID is passed in explicitly so that the tests can refer to this row later.
        EXPECT_GT (scale.writeToDatabase (0, &scaleUuid), 0);
    }
    ~LibraryWithOneScale()
    {
        // Asking only for an existing instance avoids creating a library just to close it. The
        // destructor body runs before the members are destroyed, so the library is closed while
        // its folder still exists.
        if (auto* opened = SoundLibrary::getInstanceIfCreated())
            opened->close();
    }

    CorvaneTest::TemporaryFolder folder;
};

/** A system root with one scale in its library and a scale list of each kind below its root. */
class ScaleAndKeyTest : public ::testing::Test
{
protected:
    ScaleAndKeyTest()
    {
        context.getServer().addChild (&list);
        // A descriptor for MIDI keys is wide enough to hold indices such as 99 that lie far beyond
        // the list.
        selector.initialise ("Scale", &GenericDescriptors::nonModulatableStandardMidiKey(), Value::makeInt (0), 1);
    }

    /** Sets the selector's value, as the owner's "Scale" index would hold it. */
    void select (std::int32_t index) { selector.setValue (Value::makeInt (index), ChangeType::direct); }

    // The library must stay ahead of the context: members are built in this order, and the scale
    // row has to exist by the time the context is created.
    LibraryWithOneScale library;
    Context context;
    ScaleAndKeyList list { false };
    IntParameter selector;
};

ZubiProtocolMessage::ScaleAndKey storedEntry (const std::string& uuidBytes, std::int32_t baseKey)
{
    // The bytes go in unchecked, which lets the tests store UUIDs of a wrong length.
    ZubiProtocolMessage::ScaleAndKey message;
    message.set_scale_uuid (uuidBytes);
    message.mutable_base_key()->set_value (baseKey);
    return message;
}

std::string bytesOf (const Uuid& uuid)
{
    // The length is given explicitly so that a zero byte inside a UUID does not end the string
    // early.
    return std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size);
}
} // namespace

TEST_F (ScaleAndKeyTest, ANewEntryHasNoScaleAndEveryLookupGivesZero)
{
    list.setNumChildren (2);
    auto& entry = *list.getEntry (0);

    EXPECT_EQ (entry.getNumChildren(), 2);
    EXPECT_STREQ (entry.getChild (0)->getName(), "Scale Id");
    EXPECT_STREQ (entry.getChild (1)->getName(), "Base Key");
    EXPECT_TRUE (entry.getScaleId().getUuid().isNull());
    EXPECT_EQ (entry.getBaseKey().getStoredInt(), 0);
    // Before any UUID has been set or read the scale is null. After a lookup that finds nothing it
    // is the library's empty scale instead, so callers have to cope with both.
    EXPECT_EQ (entry.getScale(), nullptr);

    // Indices 0 and 1 are entries without a scale, 2 is the first position past the end, and 99 is
    // far beyond it.
    for (const std::int32_t index : { 0, 1, 2, 99 })
    {
        select (index);
        EXPECT_EQ (list.getScaleOffset (selector, 61), 0.0f) << index;
        EXPECT_EQ (list.getModulatedScaleOffset (selector, nullptr, 61), 0.0f) << index;
    }
}

TEST_F (ScaleAndKeyTest, TheSelectedEntryGivesItsScalesOffsetUnderItsBaseKey)
{
    list.setNumChildren (2);
    auto& entry = *list.getEntry (1);
    entry.getScaleId().setValue (Value::makeUuid (scaleUuid), ChangeType::userAction);
    entry.getBaseKey().setValue (Value::makeInt (2), ChangeType::userAction);
    ASSERT_NE (entry.getScale(), nullptr);

    select (1);
    // The degree is the distance from the base key within an octave. With base key 2, key 62 gives
    // 60 % 12 = 0, key 61 gives 59 % 12 = 11, and key 69 gives 67 % 12 = 7.
    EXPECT_FLOAT_EQ (list.getScaleOffset (selector, 62), offsets[0]);
    EXPECT_FLOAT_EQ (list.getScaleOffset (selector, 61), offsets[11]);
    EXPECT_FLOAT_EQ (list.getModulatedScaleOffset (selector, nullptr, 69), offsets[7]);

    select (0); // an entry without scale
    EXPECT_EQ (list.getScaleOffset (selector, 62), 0.0f);
    select (2); // beyond the last entry
    EXPECT_EQ (list.getScaleOffset (selector, 62), 0.0f);

    // A UUID that names no scale resolves to the library's empty scale.
    entry.getScaleId().setValue (Value::makeUuid (Uuid::parseOrNull ("ffffffff-89ab-cdef-0123-456789abcdef")), ChangeType::direct);
    select (1);
    EXPECT_NE (entry.getScale(), nullptr);
    EXPECT_EQ (list.getScaleOffset (selector, 62), 0.0f);
}

TEST_F (ScaleAndKeyTest, StoresTheUuidAsItsSixteenBytesAndReadsOtherLengthsAsNull)
{
    list.setNumChildren (1);
    auto& entry = *list.getEntry (0);
    entry.getScaleId().setValue (Value::makeUuid (scaleUuid), ChangeType::direct);
    entry.getBaseKey().setValue (Value::makeInt (7), ChangeType::direct);

    ZubiProtocolMessage::ScaleAndKey written;
    entry.writeToMessage (written);
    EXPECT_EQ (written.scale_uuid(), std::string ("\x01\x23\x45\x67\x89\xab\xcd\xef\x01\x23\x45\x67\x89\xab\xcd\xef", 16));
    EXPECT_EQ (written.base_key().value(), 7);

    ScaleAndKey copy ("copy", false);
    context.getServer().addChild (&copy);
    // Goes through the serialised bytes, so parsing is covered as well as the copying of fields.
    ASSERT_TRUE (copy.readFromBuffer (written.SerializeAsString()));
    EXPECT_EQ (copy.getScaleId().getUuid(), scaleUuid);
    EXPECT_EQ (copy.getBaseKey().getStoredInt(), 7);
    EXPECT_NE (copy.getScale(), nullptr);

    // 15 bytes, no bytes and 17 bytes all name no scale; the library answers with its empty scale.
    for (const auto& bytes : { bytesOf (scaleUuid).substr (0, 15), std::string(), bytesOf (scaleUuid) + "x" })
    {
        // A valid entry is read first so that the wrong length really has to clear a UUID. The
        // base key going from 3 to 4 shows that the rest of the second message was still applied.
        entry.readFromMessage (storedEntry (bytesOf (scaleUuid), 3));
        entry.readFromMessage (storedEntry (bytes, 4));
        EXPECT_TRUE (entry.getScaleId().getUuid().isNull()) << bytes.size();
        EXPECT_EQ (entry.getScale(), context.getScaleLibrary().getScaleByUuid (Uuid::null())) << bytes.size();
        EXPECT_EQ (entry.getBaseKey().getStoredInt(), 4);
    }

    // Also for an entry that held the null UUID already, where the id does not change.
    ScaleAndKey fresh ("fresh", false);
    context.getServer().addChild (&fresh);
    // Null replaces null here, so a lookup that ran only on a changed id would leave the scale at
    // nullptr.
    fresh.readFromMessage (storedEntry ("short", 0));
    EXPECT_EQ (fresh.getScale(), context.getScaleLibrary().getScaleByUuid (Uuid::null()));

    // Bytes that do not parse change nothing.
    EXPECT_FALSE (entry.readFromBuffer ("\x0a\x20short"));
    EXPECT_EQ (entry.getBaseKey().getStoredInt(), 4);
}

namespace
{
/** Product settings that count how often the engine writes the settings. */
struct CountingSettings : TypedStorableObjectBase<ZubiProtocolMessage::SystemPreferences, StorableObjectBase>
{
    void writeToMessage (ZubiProtocolMessage::SystemPreferences& message) override
    {
        ++writes;
        message = stored;
    }
    void readFromMessage (const ZubiProtocolMessage::SystemPreferences& message) override { stored = message; }
    ZubiProtocolMessage::SystemPreferences stored;
    // Atomic, so that the test can poll it while a save may be running on another thread.
    std::atomic<int> writes { 0 };
};
} // namespace

TEST (ScaleAndKeySave, OnlyEntriesOfTheSystemPreferencesScheduleASettingsSave)
{
    using namespace std::chrono_literals;

    CorvaneTest::TemporaryFolder folder;
    // Done before the context and engine exist, so that their files go to the temporary folder.
    FileSystem::getInstance()->initialise (folder.path().string(), true);

    Context context;
    CountingSettings settings;
    Engine::StartOptions options;
    options.productSettings = &settings;
    options.productSettingsName = "Product";
    ASSERT_TRUE (context.startEngine (options, false));

    ScaleAndKeyList performanceList { false };
    // The constructor flag is what sets the two lists apart: only entries of a list created with
    // true schedule a save.
    ScaleAndKeyList preferencesList { true };
    context.getServer().addChild (&performanceList);
    context.getServer().addChild (&preferencesList);
    performanceList.setNumChildren (1);
    preferencesList.setNumChildren (1);
    // Taken after the engine has started and the entries exist, so writes caused by the setup are
    // not counted.
    const int writesBefore = settings.writes.load();

    performanceList.getEntry (0)->getBaseKey().setValue (Value::makeInt (5), ChangeType::userAction);
    // Longer than the delay of about a second that the second half measures, so a save scheduled
    // by mistake would have happened by now.
    std::this_thread::sleep_for (1300ms);
    EXPECT_EQ (settings.writes.load(), writesBefore);

    // The clock is read before the change, so the measured time cannot come out shorter than the
    // real delay.
    const auto changed = std::chrono::steady_clock::now();
    preferencesList.getEntry (0)->getBaseKey().setValue (Value::makeInt (5), ChangeType::userAction);
    ASSERT_TRUE (CorvaneTest::waitFor ([&] { return settings.writes.load() > writesBefore; }));
    EXPECT_GE (std::chrono::steady_clock::now() - changed, 950ms);

    // The engine was given a pointer to the local settings, so it has to stop before they are
    // destroyed.
    context.stopEngine();
}

TEST (ScaleAndKeyList, ChangesItsEntriesOnlyWithTheEngineKeptAway)
{
    // An owner that counts how often it keeps the engine away.
    struct Owner : ServerObject
    {
        Owner() : ServerObject ("Owner") {}
        void runWithEngineSafety (const std::function<void()>& function) override
        {
            // Comparing the count on both sides of the call shows whether entries were added or
            // removed inside the function, not before or after it.
            const auto before = list->getNumChildren();
            function();
            changes += list->getNumChildren() != before ? 1 : 0;
            ++calls;
        }
        ScaleAndKeyList* list = nullptr;
        int calls = 0;
        int changes = 0;
    } owner;

    ScaleAndKeyList list { false };
    // Set before the list changes for the first time, because runWithEngineSafety uses this
    // pointer without a check.
    owner.list = &list;
    owner.addChild (&list);

    list.setNumChildren (3);
    // Rearranging keeps the count at 3, so it adds a call but no change. That is why 3 calls and
    // only 2 changes are expected.
    list.rearrangeChildren ({ 2, 0, 1 });
    list.setNumChildren (1);
    EXPECT_EQ (list.getNumChildren(), 1);
    EXPECT_EQ (owner.calls, 3);
    EXPECT_EQ (owner.changes, 2); // the creation and the removal happened inside
}
