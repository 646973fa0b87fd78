#pragma once

// The test instrument holding 1,000 stored sounds (`ThousandSounds`) and a few records of other
// kinds, and an application context connected to it, for the database list's tests.

#include "common/Librarian/DatabaseListComponent.h"

#include "Library/SoundDatabaseViewCache.h"
#include "Library/SoundLibrary.h"

#include "InstrumentProcess.h"
#include "TemporaryFolder.h"
#include "TestInstrumentSession.h"
#include "ThousandSounds.h"

#include <gtest/gtest.h>

#include <csignal>
#include <functional>

namespace CorvaneEditorTest
{
namespace SD = ZubiProtocolMessage::SoundDatabase;

/** The records after the thousand sounds, rows 1001 to 1005. */
enum ExtraRow : std::int64_t
{
    setListRow = 1001,
    effectRow,
    pitchLaneRow,
    plainValueLaneRow,
    datedPerformanceRow
};

constexpr std::uint64_t datedSeconds = 1700000000;

inline void writeExtraRecords (Corvane::SoundDatabase& database)
{
    int next = 0;
    const auto add = [&] (SD::DataType type, const char* name, const std::function<void (ZubiProtocolMessage::ObjectInfo&)>& fill)
    {
        SD::Record record;
        record.set_data_type (type);
        record.mutable_info()->set_name (name);
        record.mutable_info()->set_uuid (CorvaneTest::ThousandSounds::uuidBytesOf (5000 + next++));
        fill (*record.mutable_info());
        database.writeRecord (record);
    };

    add (SD::DATA_TYPE_SOUND_LIST, "Live Set", [] (auto&) {});
    add (SD::DATA_TYPE_EFFECT, "Big Hall", [] (auto& info) { info.add_additional_type ("Reverb"); info.add_additional_type ("Hall"); });
    add (SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, "Rise", [] (auto& info) { info.add_additional_type ("Fixed Mod Pitch Lane"); });
    add (SD::DATA_TYPE_RHYTHMIC_STEP_GENERATOR_VALUE_LANE, "Plain", [] (auto&) {});
    add (SD::DATA_TYPE_PERFORMANCE, "  Dated \xc3\xa9 One", [] (auto& info)
         {
             info.set_created_unix_time (datedSeconds);
             info.add_instrument_main_category ("Bass");
             info.add_instrument_main_category ("None");
             info.add_instrument_main_category ("");
             info.add_instrument_main_category ("Lead");
             info.set_author ("Ann\xc3\xa9");
             info.set_write_protected (true);
         });
}

/** The test instrument on a data folder whose library holds `ThousandSounds` and the extra
    records, and an application context connected to it. */
class SeededInstrumentTest : public ::testing::Test
{
protected:
    void SetUp() override
    {
        auto* seeding = Corvane::SoundLibrary::getInstance();
        ASSERT_TRUE (seeding->open (data.path().string()));
        seed (*seeding);
        seeding->close();

        instrument = CorvaneTest::InstrumentProcess::startOnFreePort (CorvaneTest::InstrumentProcess::testInstrumentPath(),
                                                                      data.path().string(), port, { CorvaneTest::InstrumentProcess::noFactoryContent });
        ASSERT_NE (instrument, nullptr);
        auto client = connectProductClient (port, "DatabaseList");
        ASSERT_NE (client, nullptr);
        clientPointer = client.get();
        context = makeContext (std::move (client));
        context->initialise ("DatabaseListTest", "1.0");
        context->getSettings()->clear();
    }

    /** Writes the records the instrument starts with: the thousand sounds and the extra records. */
    virtual void seed (Corvane::SoundLibrary& library)
    {
        CorvaneTest::ThousandSounds::write (*library.getDatabase());
        writeExtraRecords (*library.getDatabase());
    }

    /** The application context around the connected client. */
    virtual std::unique_ptr<TestInstrumentContext> makeContext (std::unique_ptr<Corvane::Client> client)
    {
        return std::make_unique<TestInstrumentContext> (std::move (client));
    }

    void TearDown() override
    {
        context.reset();
        if (instrument != nullptr)
        {
            instrument->signal (SIGTERM);
            instrument->waitForExit (std::chrono::seconds (60));
        }
    }

    /** A 1200 × 400 list storing its layout under `key`. */
    std::unique_ptr<Corvane::Common::DatabaseListComponent> makeList (const juce::String& key = "TableLayout",
                                                                      Corvane::Common::DatabaseListModel::Delegate* delegate = nullptr)
    {
        auto list = std::make_unique<Corvane::Common::DatabaseListComponent> (*context, delegate, key, 32, "WSeq");
        list->setSize (1200, 400);
        return list;
    }

    static bool sortIs (Corvane::Common::DatabaseListComponent& list, const SD::SortCondition& expected)
    {
        return list.getModel().getView()->getSortCondition().SerializeAsString() == expected.SerializeAsString();
    }

    Corvane::Common::DatabaseListModel::IdRangeSet selectedIds (Corvane::Common::DatabaseListComponent& list)
    {
        Corvane::Common::DatabaseListModel::IdRangeSet ids;
        list.getModel().getSelectedIdRanges (ids);
        return ids;
    }

    CorvaneTest::TemporaryFolder data;
    int port = 0;
    std::unique_ptr<CorvaneTest::InstrumentProcess> instrument;
    Corvane::Client* clientPointer = nullptr;
    std::unique_ptr<TestInstrumentContext> context;
};
} // namespace CorvaneEditorTest
