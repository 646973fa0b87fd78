#pragma once

// A test instrument holding a handful of sounds of several kinds, collections and categories,
// and an application context connected to it that offers a small category table.

#include "SeededInstrument.h"

#include "common/Librarian/LibrarianListComponent.h"
#include "common/SetList/SetListWindowManager.h"

#include "EditorTestEnvironment.h"

#include "Storage/MessageFile.h"

#include "Database/SoundList.pb.h"

namespace CorvaneEditorTest
{
/** A context whose category table gives "Pad", "Lead" and "Bass" for performances and "Keys",
    "Bass" for programs. */
class CategoryContext : public TestInstrumentContext
{
public:
    using TestInstrumentContext::TestInstrumentContext;

    juce::StringArray getCategoryNames (int type, const juce::String&) const override
    {
        if (type == SD::DATA_TYPE_PERFORMANCE)
            return { "Pad", "Lead", "Bass" };
        if (type == SD::DATA_TYPE_PROGRAM)
            return { "Keys", "Bass" };
        return {};
    }
};

/** The instrument with the librarian fixture's records. */
class LibrarianInstrumentTest : public SeededInstrumentTest
{
protected:
    /** Stores the sounds through the library, files and rows, so that they export and duplicate. */
    void seed (Corvane::SoundLibrary& library) override
    {
        int next = 0;
        const auto add = [&] (std::int64_t& id, SD::DataType type, const char* name, const char* collection, const char* category, bool locked)
        {
            ZubiProtocolMessage::ObjectInfo info;
            info.set_name (name);
            info.set_collection_name (collection);
            if (*category != 0)
                info.add_instrument_main_category (category);
            info.set_write_protected (locked);
            info.set_rating (3);
            info.set_uuid (CorvaneTest::ThousandSounds::uuidBytesOf (7000 + next++));
            const char* typeName = type == SD::DATA_TYPE_PERFORMANCE ? "Performance"
                                   : type == SD::DATA_TYPE_PROGRAM   ? "Program"
                                   : type == SD::DATA_TYPE_EFFECT    ? "Effect"
                                                                     : "SoundList";
            std::string image;
            ASSERT_TRUE (Corvane::writeMessageToBuffer (image, ZubiProtocolMessage::SoundList(), typeName, 0, &info));
            Corvane::SoundLibraryBase::ImportOptions options;
            Corvane::SoundLibraryBase::ImportResult result;
            ASSERT_TRUE (library.importFromBuffer (image, options, result)) << name;
            ASSERT_EQ (result.importedRecords.size(), 1u) << name;
            id = result.importedRecords.front().rowId;
        };

        add (padRow, SD::DATA_TYPE_PERFORMANCE, "Pad", "Beta 10", "Pad", false);
        add (leadRow, SD::DATA_TYPE_PERFORMANCE, "Lead", "Beta 2", "Lead", false);
        add (lockedRow, SD::DATA_TYPE_PERFORMANCE, "Locked", "Alpha", "", true);
        add (organRow, SD::DATA_TYPE_PROGRAM, "Organ", "Alpha", "Keys", false);
        add (hallRow, SD::DATA_TYPE_EFFECT, "Hall", "Rooms", "", false);
        add (firstSetListRow, SD::DATA_TYPE_SOUND_LIST, "First Set", "", "", false);
        add (secondSetListRow, SD::DATA_TYPE_SOUND_LIST, "Second Set", "", "", false);
    }

    // The row ids of the stored sounds, each with the rating 3.
    std::int64_t padRow = 0;          // performance "Pad", collection "Beta 10", category "Pad"
    std::int64_t leadRow = 0;         // performance "Lead", collection "Beta 2", category "Lead"
    std::int64_t lockedRow = 0;       // write-protected performance "Locked", collection "Alpha"
    std::int64_t organRow = 0;        // program "Organ", collection "Alpha", category "Keys"
    std::int64_t hallRow = 0;         // effect "Hall", collection "Rooms"
    std::int64_t firstSetListRow = 0; // set list "First Set"
    std::int64_t secondSetListRow = 0; // set list "Second Set"

    std::unique_ptr<TestInstrumentContext> makeContext (std::unique_ptr<Corvane::Client> client) override
    {
        return std::make_unique<CategoryContext> (std::move (client));
    }
};

/** The instrument and a librarian list of 1000 × 400 pixels on it, with helpers to show scopes
    and select records; alerts are recorded instead of shown. */
class LibrarianListFixture : public LibrarianInstrumentTest
{
protected:
    void SetUp() override
    {
        LibrarianInstrumentTest::SetUp();
        ASSERT_NE (context, nullptr);
        context->setAlertPresenter ([this] (juce::MessageBoxIconType, const juce::String& title, const juce::String& message)
                                    { alerts.add (title + ": " + message); });
        windows = std::make_unique<Corvane::Common::SetListWindowManager> (*context, nullptr);
        list = std::make_unique<Corvane::Common::LibrarianListComponent> (*context, *windows, "WSeq", "Select On Synth");
        list->setSize (1000, 400);
    }

    void TearDown() override
    {
        if (context != nullptr)
        {
            runMessageLoopUntil ([&] { return ! context->isBusy(); });
            if (auto* undo = context->getLibrarianUndoManager())
                undo->clearUndoHistory();
        }
        list.reset();
        windows.reset();
        LibrarianInstrumentTest::TearDown();
    }

    /** Shows a scope and waits until its rows are listed. */
    void showScope (int index, int rows)
    {
        list->setScope (index);
        ASSERT_TRUE (runMessageLoopUntil ([&] { return list->getListBox().getNumRows() == rows; })) << index;
    }

    /** The row of a record id; -1 when it is not listed. */
    int rowOf (std::int64_t id)
    {
        for (int row = 0; row < list->getListBox().getNumRows(); ++row)
            if (list->getModel().getIdOfRow (row) == id)
                return row;
        return -1;
    }

    /** Selects exactly the rows of these records. */
    void selectRecords (std::initializer_list<std::int64_t> ids)
    {
        list->getListBox().deselectAllRows();
        for (auto id : ids)
            list->getListBox().selectRow (rowOf (id), false, false);
    }

    juce::StringArray alerts;
    std::unique_ptr<Corvane::Common::SetListWindowManager> windows;
    std::unique_ptr<Corvane::Common::LibrarianListComponent> list;
};
} // namespace CorvaneEditorTest
