/*
 * Seeds a library in a temporary folder from serialized records, closes it, then starts the
 * instrument process on that folder and connects two clients to the port it got. Identities are
 * computed from an index, so a test can name any seeded record, while the row ids are known just
 * from the import result and are looked up by UUID. Tests drive the set-list windows through the
 * context's client and check the outcome through the reader, so a match shows stored content
 * rather than the editor's own state. Teardown runs the other way round: windows, context and
 * reader first, the process last.
 */
#pragma once

// The test instrument on a data folder whose library holds 70 performances, the factory default
// performance and a few set lists (imported through the library as the instrument stores them),
// an application context
// connected to it with a set-list window manager, and a second client that reads back.

#include "common/SetList/SetListComponent.h"
#include "common/SetList/SetListWindow.h"
#include "common/SetList/SetListWindowManager.h"

#include "Database/SoundList.pb.h"
#include "Library/SoundLibrary.h"
#include "Storage/MessageFile.h"
#include "Utility/ProductIdentity.h"

#include "EditorTestEnvironment.h"
#include "InstrumentProcess.h"
#include "TemporaryFolder.h"
#include "TestInstrumentSession.h"

#include <gtest/gtest.h>

#include <csignal>
#include <map>
#include <vector>

namespace CorvaneEditorTest
{
class SetListInstrumentTest : public ::testing::Test
{
protected:
    using Info = ZubiProtocolMessage::ObjectInfo;
    using Uuid = Corvane::Uuid;
    // More than the 64 slots of a set list, so performances 64 to 69 are stored but stand in none
    // of the seeded lists.
    static constexpr int numPerformances = 70;
    /** Slot A11 of "Gig One" names a performance that is not stored. */
    static constexpr int goneSlot = 10;

    // The index goes into the last two bytes, high byte first: 999 gives 0x03 in byte 14 and 0xe7
    // in byte 15. Bytes 6 and 8 carry the version 4 and variant bits of a well-formed UUID, and
    // the first byte keeps these apart from the set-list UUIDs.
    static Uuid performanceUuid (int i)
    {
        Uuid::Bytes bytes {};
        bytes[0] = 0x51;
        bytes[6] = 0x40;
        bytes[8] = 0x80;
        bytes[15] = (std::uint8_t) i;
        bytes[14] = (std::uint8_t) (i >> 8);
        return Uuid (bytes);
    }
    // Padding to two digits makes alphabetical order the same as index order for all 70 names:
    // "Perf 09" sorts before "Perf 10".
    static juce::String performanceName (int i) { return "Perf " + juce::String (i).paddedLeft ('0', 2); }

    /** The instrument's factory default performance, which empty slots name. */
    static Uuid defaultPerformanceUuid() { return Uuid::parseOrNull (Corvane::ProductIdentity::defaultPerformanceUuid); }

    // Serializes a performance record that has just its info filled in. The UUID is stored as its
    // raw 16 bytes, not as text. A failed write marks the test as failed but still returns the
    // buffer, as EXPECT_TRUE does not leave the function.
    static std::string performanceBytes (const Uuid& uuid, const std::string& name, bool factory)
    {
        Info info;
        info.set_name (name);
        info.set_uuid (std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size));
        if (factory)
        {
            info.set_author ("Zubi");
            info.set_write_protected (true);
        }
        // The message body stays empty; the type name passed below makes the record a performance.
        ZubiProtocolMessage::SoundList unused;
        std::string bytes;
        EXPECT_TRUE (Corvane::writeMessageToBuffer (bytes, unused, "Performance", 0, &info));
        return bytes;
    }

    // Items are added in slot order, so an item's position is its slot. The count is not checked,
    // which lets SetUp build lists of 63 and 65 entries as well.
    static std::string setListBytes (const Uuid& uuid, const std::string& name, const std::vector<Uuid>& slots)
    {
        Info info;
        info.set_name (name);
        info.set_uuid (std::string (reinterpret_cast<const char*> (uuid.getBytes().data()), Uuid::size));
        ZubiProtocolMessage::SoundList list;
        for (auto& slot : slots)
            list.add_item()->set_uuid (std::string (reinterpret_cast<const char*> (slot.getBytes().data()), Uuid::size));
        std::string bytes;
        EXPECT_TRUE (Corvane::writeMessageToBuffer (bytes, list, "SoundList", 0, &info));
        return bytes;
    }

    // Not reversed, slot i names performance i, except slot 10, which names the never imported
    // 999. Reversed, slot 0 names performance 63 and slot 63 names performance 0, and every slot
    // names a stored one.
    static std::vector<Uuid> orderedSlots (bool reversed)
    {
        std::vector<Uuid> slots;
        for (int i = 0; i < 64; ++i)
            slots.push_back (i == goneSlot && ! reversed ? performanceUuid (999) : performanceUuid (reversed ? 63 - i : i));
        return slots;
    }

    // A failed ASSERT leaves this method at once with the later members still null, which TearDown
    // has to cope with.
    void SetUp() override
    {
        auto* seeding = Corvane::SoundLibrary::getInstance();
        ASSERT_TRUE (seeding->open (data.path().string()));
        std::vector<std::string> buffers;
        for (int i = 0; i < numPerformances; ++i)
            buffers.push_back (performanceBytes (performanceUuid (i), performanceName (i).toStdString(), false));
        buffers.push_back (performanceBytes (defaultPerformanceUuid(), "Init Performance", true));
        buffers.push_back (setListBytes (setListUuid (0), "Gig One", orderedSlots (false)));
        buffers.push_back (setListBytes (setListUuid (1), "Gig Two", orderedSlots (true)));
        // One slot too few: 63 entries.
        auto shortList = orderedSlots (true);
        shortList.pop_back();
        buffers.push_back (setListBytes (setListUuid (2), "Short List", shortList));
        // One slot too many: 65 entries, the last one naming performance 1 a second time.
        auto longList = orderedSlots (true);
        longList.push_back (performanceUuid (1));
        buffers.push_back (setListBytes (setListUuid (3), "Long List", longList));

        Corvane::SoundLibraryBase::ImportResult result;
        ASSERT_TRUE (seeding->importFromBuffer (buffers, {}, result));
        // The import assigns the row ids, so its result is the place to learn them.
        for (auto& entry : result.importedRecords)
            rowOf[entry.uuid] = entry.rowId;
        // Closed before the instrument starts, so that the test process no longer has the library
        // open when the other process uses the same folder.
        seeding->close();
        // 70 performances, the default one and 4 set lists make 75. A record that was not
        // imported, or two sharing a UUID, would leave the map smaller.
        ASSERT_EQ (rowOf.size(), buffers.size());

        instrument = CorvaneTest::InstrumentProcess::startOnFreePort (CorvaneTest::InstrumentProcess::testInstrumentPath(),
                                                                      data.path().string(), port, { CorvaneTest::InstrumentProcess::noFactoryContent });
        ASSERT_NE (instrument, nullptr);
        auto client = connectProductClient (port, "SetListEditor");
        ASSERT_NE (client, nullptr);
        // Taken before the client is moved into the context below; afterwards the local unique_ptr
        // is null.
        clientPointer = client.get();
        reader = connectProductClient (port, "SetListReader");
        ASSERT_NE (reader, nullptr);
        context = std::make_unique<TestInstrumentContext> (std::move (client));
        context->initialise ("SetListTest", "1.0");
        // Settings are emptied before the window manager is created, so it starts without values
        // left from an earlier run.
        context->getSettings()->clear();
        // Alerts are recorded as "title / message" instead of being shown, so no dialog waits for
        // a user.
        context->setAlertPresenter ([this] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
                                    { alerts.add (title + " / " + message); });
        manager = std::make_unique<Corvane::Common::SetListWindowManager> (*context, nullptr);
        manager->attachToInstrument();
    }

    // The manager was built on a reference to the context, so it goes first. Both clients are gone
    // before the process is told to stop, and the wait gives it time to exit before the data
    // folder member is destroyed.
    void TearDown() override
    {
        manager.reset();
        context.reset();
        reader.reset();
        // Null when SetUp failed before the process was started.
        if (instrument != nullptr)
        {
            instrument->signal (SIGTERM);
            instrument->waitForExit (std::chrono::seconds (60));
        }
    }

    // The index fills one byte, so values from 0 to 255 give distinct UUIDs.
    static Uuid setListUuid (int i)
    {
        Uuid::Bytes bytes {};
        bytes[0] = 0x5e;
        bytes[6] = 0x40;
        bytes[8] = 0x80;
        bytes[15] = (std::uint8_t) i;
        return Uuid (bytes);
    }

    // The row lookups use operator[], so an index that was not imported gives 0 and adds an entry
    // to the map.
    std::int64_t setListRow (int i) { return rowOf[setListUuid (i)]; }
    std::int64_t performanceRow (int i) { return rowOf[performanceUuid (i)]; }
    std::int64_t defaultPerformanceRow() { return rowOf[defaultPerformanceUuid()]; }

    /** The slot UUIDs and the name of a set list as a second client reads its stored content. */
    bool readBack (std::int64_t rowId, std::array<Uuid, 64>& uuids, std::string& name)
    {
        std::string buffer;
        Info info;
        // Parsing is tried only after a successful export. The name is written only when both
        // succeed.
        if (! reader->getSoundLibrary()->exportToBuffer (rowId, buffer, false)
            || ! Corvane::Common::SetListComponent::parseSetListContent (buffer, info, uuids))
            return false;
        name = info.name();
        return true;
    }

    /** Waits until the second client reads the editor's slots and name as the stored content. */
    bool storedContentMatches (Corvane::Common::SetListComponent& editor)
    {
        // A read that fails counts as "not yet" and is tried again, so the editor may still be
        // saving when this is called. The result is false if the contents never agree before the
        // wait ends.
        return runMessageLoopUntil ([&]
                                    {
                                        std::array<Uuid, 64> uuids;
                                        std::string name;
                                        if (! readBack (editor.getSetListRowId(), uuids, name))
                                            return false;
                                        for (int i = 0; i < 64; ++i)
                                            if (uuids[(size_t) i] != editor.getSlotContents (i).uuid)
                                                return false;
                                        return juce::String (name) == editor.getCurrentName();
                                    });
    }

    // A snapshot by value, so a test can compare the slots before and after an edit.
    std::vector<Uuid> slotUuids (Corvane::Common::SetListComponent& editor)
    {
        std::vector<Uuid> uuids;
        for (int i = 0; i < 64; ++i)
            uuids.push_back (editor.getSlotContents (i).uuid);
        return uuids;
    }

    // Declared first, so it is destroyed after all the other members.
    CorvaneTest::TemporaryFolder data;
    int port = 0;
    std::map<Uuid, std::int64_t> rowOf;
    std::unique_ptr<CorvaneTest::InstrumentProcess> instrument;
    // Does not own the client; it is for tests that need the editor's connection itself.
    Corvane::Client* clientPointer = nullptr;
    std::unique_ptr<Corvane::Sonav8::SonavexClient> reader;
    std::unique_ptr<TestInstrumentContext> context;
    std::unique_ptr<Corvane::Common::SetListWindowManager> manager;
    juce::StringArray alerts;
};
} // namespace CorvaneEditorTest
