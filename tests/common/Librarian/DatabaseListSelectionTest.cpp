// The selection a re-sort or re-filter keeps when an item operation's worker selects its records
// at the same time, over the process's sound library, whose view tells of its changes at once.
#include "LibraryDirectory.h"

#include "common/Librarian/DatabaseListComponent.h"

#include "EditorTestEnvironment.h"
#include "StoredSoundLibrary.h"

#include <functional>
#include <map>
#include <thread>

using namespace CorvaneEditorTest;
using Corvane::Common::DatabaseListModel;

namespace
{
/** Runs an action once, inside the first view update after `arm`. */
class UpdateHook : public Corvane::SoundDatabaseViewBase::Listener
{
public:
    void arm (std::function<void()> toRun) { action = std::move (toRun); }
    void viewUpdated (Corvane::SoundDatabaseViewBase&) override
    {
        if (auto toRun = std::exchange (action, nullptr))
            toRun();
    }

private:
    std::function<void()> action;
};

class DatabaseListSelection : public CorvaneTest::StoredSoundLibrary
{
protected:
    DatabaseListSelection()
    {
        for (const auto* name : { "Delta", "Alpha", "Charlie", "Bravo" })
            rows[name] = addSound (makeInfo (name), ZubiProtocolMessage::SoundDatabase::DATA_TYPE_PROGRAM);
        context.setSecondConnection (&directory);
    }

    ~DatabaseListSelection() override { context.setSecondConnection (nullptr); }

    juce::String selectedNames (Corvane::Common::DatabaseListComponent& list)
    {
        juce::StringArray names;
        for (int row = 0; row < list.getListBox().getNumRows(); ++row)
            if (list.getListBox().isRowSelected (row))
                names.add (list.getModel().getCellValue (row, DatabaseListModel::nameColumn).toString());
        return names.joinIntoString (",");
    }

    /** Selects the record as an item operation does, from its own thread. */
    void selectFromWorker (DatabaseListModel& model, const char* name)
    {
        DatabaseListModel::IdRangeSet ids;
        ids.addValue (rows.at (name));
        std::thread ([&] { model.selectIds (ids); }).join();
    }

    LibraryDirectory directory { library };
    LibraryContext context;
    std::map<std::string, std::int64_t> rows;
};
} // namespace

// The list box still shows the user's older selection while the worker's waits for the message
// thread; a change of order or filter in between must keep the worker's, in its new row.
TEST_F (DatabaseListSelection, AChangeOfOrderOrFilterKeepsTheSelectionAWorkerGaveBeforeOrDuringIt)
{
    const struct
    {
        const char* change;
        bool workerDuringChange;
    } cases[] = { { "sort", false }, { "sort", true }, { "search", false }, { "search", true } };

    for (const auto& c : cases)
    {
        const auto label = juce::String (c.change) + (c.workerDuringChange ? " during" : " before");
        Corvane::Common::DatabaseListComponent list (context, nullptr, "", 32, "WSeq");
        list.setSize (800, 300);
        auto& model = list.getModel();
        ASSERT_TRUE (runMessageLoopUntil ([&] { return list.getListBox().getNumRows() == 4; })) << label;
        handlePostedMessages(); // the header's first sort

        model.selectIds ([&] { DatabaseListModel::IdRangeSet ids; ids.addValue (rows.at ("Alpha")); return ids; }());
        handlePostedMessages();
        ASSERT_EQ (selectedNames (list), "Alpha") << label;

        UpdateHook hook;
        model.getView()->addListener (&hook);
        if (c.workerDuringChange)
            hook.arm ([&] { selectFromWorker (model, "Charlie"); });
        else
            selectFromWorker (model, "Charlie");

        if (juce::String (c.change) == "sort")
            model.sortOrderChanged (DatabaseListModel::nameColumn, false);
        else
            model.setSearchText ("ha"); // Alpha and Charlie
        model.getView()->removeListener (&hook);
        handlePostedMessages();

        EXPECT_EQ (selectedNames (list), "Charlie") << label;
        const int expectedRows = juce::String (c.change) == "sort" ? 4 : 2;
        EXPECT_EQ (list.getListBox().getNumRows(), expectedRows) << label;
    }
}
