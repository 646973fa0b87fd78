// The modulation matrix over the editor's model bound to the test instrument: routings made by
// another client appear as rows, the filters narrow them, a rebuild keeps the selection and the
// scroll position, and "Remove" deletes the routing on the instrument.

#include "BoundProductModelTest.h"
#include "DesktopInput.h"
#include "EditorTestEnvironment.h"
#include "PointerLock.h"
#include "Snapshots.h"

#include "common/Modulation/ModulationMatrixComponent.h"
#include "common/Parameter/EffectParameterModel.h"
#include "common/Parameter/ModulationParameters.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/PopupMenuLabelBase.h"
#include "common/Widgets/ValueEdit.h"
#include "product/Modulation/Sonav8ModulationSources.h"
#include "product/Modulation/SonavexModulationMatrixComponent.h"

#include "API/Client/RemoteObject.h"
#include "Undo/UndoManagerBase.h"

#include <algorithm>
#include <vector>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::ModulationMatrixComponent;
using Corvane::Common::ModulationMatrixRowComponent;
using Corvane::Common::ParameterConnection;

/** A context with the product's source table, so that source types have names. */
class SourcesContext : public TestInstrumentContext
{
public:
    using TestInstrumentContext::TestInstrumentContext;
    // The table is a member of the context, so the pointer handed out is valid as long as the
    // context lives.
    Corvane::CommonPanel::ModulationSources* getModulationSources() override { return &sources; }
    Corvane::Sonav8Panel::Sonav8ModulationSources sources;
};

/** The product's matrix, counting the rows it creates. */
class TestMatrix : public Corvane::Sonavex::SonavexModulationMatrixComponent
{
public:
    explicit TestMatrix (Corvane::Sonavex::SonavexParameterModel& model) : SonavexModulationMatrixComponent (nullptr, model) {}

    using SonavexModulationMatrixComponent::getCategoryTypes;

    // The call names ModulationMatrixComponent explicitly, so it runs that class's version and
    // does not dispatch back into this override.
    ModulationMatrixRowComponent* createModulationRow (const juce::String& name, ParameterConnection& destination, int index, bool editable) override
    {
        ++rowsCreated;
        return ModulationMatrixComponent::createModulationRow (name, destination, index, editable);
    }

    // Built-in rows go into the same counter as routed ones, which makes the total comparable with
    // the size of getRows(), where both kinds are listed.
    ModulationMatrixRowComponent* createBuiltInModulationRow (const juce::String& name, ParameterConnection& destination, int index,
                                                              ParameterConnection* intensity, int sourceId, const juce::String& sourceName) override
    {
        ++rowsCreated;
        return ModulationMatrixComponent::createBuiltInModulationRow (name, destination, index, intensity, sourceId, sourceName);
    }

    // Only ever counts up here. A test that measures one rebuild sets it to 0 just before
    // triggering it.
    int rowsCreated = 0;
};

// Keeps the order of the buttons, so an index such as getSelectedTypeIndex() can be used on the
// result.
juce::StringArray textsOf (const juce::OwnedArray<ModulationMatrixComponent::TypeButton>& buttons)
{
    juce::StringArray texts;
    for (auto* button : buttons)
        texts.add (button->getButtonText());
    return texts;
}

// Compares the whole text and returns the first match. Null means that no such button is offered,
// which a test also uses to wait for a type to disappear.
ModulationMatrixComponent::TypeButton* buttonNamed (const juce::OwnedArray<ModulationMatrixComponent::TypeButton>& buttons, const juce::String& text)
{
    for (auto* button : buttons)
        if (button->getButtonText() == text)
            return button;
    return nullptr;
}

class ModulationMatrixViewTest : public BoundProductModelTest<SourcesContext>
{
protected:
    void SetUp() override
    {
        // Set before the base class's SetUp, so that components created from there on already find
        // this look-and-feel as the default.
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        BoundProductModelTest::SetUp();
    }

    void TearDown() override
    {
        // The matrix was built on the model, so it goes before the base class takes its fixture
        // down. The default look-and-feel is cleared last, because the object behind it is a
        // member that dies with this fixture.
        matrix.reset();
        BoundProductModelTest::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Keeps the message loop running while it waits. Clicks, rebuilds and changes from the
    // instrument are delivered through that loop, so a plain sleep would hold up the very thing
    // waited for.
    static bool eventually (const std::function<bool()>& condition) { return runMessageLoopUntil (condition, 60000); }

    Corvane::Sonavex::SonavexParameterModel::Performance& performance() { return model.getPerformance(); }
    // These accessors dereference the result of getConnection directly, so they may only name
    // parameters that the model has.
    ParameterConnection& perfVolume() { return *performance().getConnection ("Volume"); }
    ParameterConnection& eqLowGain() { return *performance().getEqModel().getConnection ("Low Gain"); }
    ParameterConnection& cutoff (int layer) { return *performance().getLayerModel (layer).getProgram().getPatch().getFilterModel().getConnection ("Cutoff"); }

    /** The other client appends a routing from source to the connection's parameter. */
    void addRoutingElsewhere (ParameterConnection& connection, int source)
    {
        // The path for the other client is taken from this connection's object, so the object has
        // to be bound first.
        ASSERT_TRUE (eventually ([&] { return connection.getObject() != nullptr; })) << connection.getName();
        // The count before the append is also the index of the new routing once it arrives: with 1
        // routing present, the wait below expects 2 and reads the one at index 1.
        const int before = connection.getNumModulations();
        auto object = reader->getObject (connection.getObject()->getFullPath());
        ASSERT_NE (object, nullptr);
        auto* created = object->appendObject (0);
        ASSERT_NE (created, nullptr);
        created->getChildByName ("Source")->setValue (Corvane::Value::makeInt (source), 0);
        ASSERT_TRUE (reader->checkpoint (30000));
        // The instrument keeps only sources its context resolves for that parameter; say so at once.
        ASSERT_TRUE (eventually ([&] { return created->getChildByName ("Source")->getValue().getInt() == source; }))
            << "the instrument refused source " << source << " on " << connection.getName();
        // The editor's model learns of the routing through its own client, later than the reader.
        // The count can rise before the source has its value, so the wait asks for both.
        ASSERT_TRUE (eventually ([&] {
            auto* routing = connection.getNumModulations() == before + 1 ? connection.getModulationParameters (before) : nullptr;
            return routing != nullptr && routing->getSource().getIndex() == source;
        })) << connection.getName();
    }

    /** The number of the parameter's routings that the other client reads. */
    int routingsReadElsewhere (ParameterConnection& connection)
    {
        // Makes the reader catch up before it counts, as the count is taken from the reader's own
        // objects and not from the editor's model.
        reader->checkpoint (30000);
        auto object = reader->getObject (connection.getObject()->getFullPath());
        // A missing object gives -1 and not 0, so a wait for "no routings left" cannot be
        // satisfied by a failed read.
        return object != nullptr ? object->getNumChildren() : -1;
    }

    void makeMatrix()
    {
        matrix = std::make_unique<TestMatrix> (model);
        matrix->setSize (1400, 500);
        // No pending update is not enough, since the rows must also be there. Built-in rows count
        // as well, which is why this also succeeds in tests that add no routing.
        ASSERT_TRUE (eventually ([&] { return ! matrix->isUpdatePending() && ! matrix->getRows().isEmpty(); }));
    }

    /** Waits until the pending rebuild ran. */
    void settle()
    {
        ASSERT_TRUE (eventually ([&] { return ! matrix->isUpdatePending(); }));
    }

    /** Clicks the button of that text and waits until it shows as selected. */
    void click (const juce::OwnedArray<ModulationMatrixComponent::TypeButton>& buttons, const juce::String& text)
    {
        auto* button = buttonNamed (buttons, text);
        ASSERT_NE (button, nullptr) << text;
        // triggerClick only posts the click, so the button's state changes when the message loop
        // next delivers it, and the wait below is what makes the filter take effect.
        button->triggerClick();
        ASSERT_TRUE (eventually ([&] { return button->getToggleState(); })) << text;
    }

    /** The routed row whose source is source. */
    ModulationMatrixRowComponent* routedRowFrom (int source)
    {
        // A built-in source of -1 marks a row that shows a real routing. The search covers all
        // rows, including those the filters hide, and returns the first match, so a test that
        // relies on it must route each source only once.
        for (auto* row : matrix->getRows())
            if (row->getBuiltInSource() == -1 && row->getSourceWidget()->getConnection()->getIndex() == source)
                return row;
        return nullptr;
    }

    // Keeps the order on screen and repeats a name once per row, so the result can be compared for
    // order and for duplicates.
    juce::StringArray shownRoutedNames()
    {
        juce::StringArray names;
        for (auto* row : matrix->getShownRows())
            if (row->getBuiltInSource() == -1)
                names.add (row->getName());
        return names;
    }

    // Null when the row is filtered out or gone. Of several rows with the same name, the first is
    // returned.
    ModulationMatrixRowComponent* shownRoutedRow (const juce::String& name)
    {
        for (auto* row : matrix->getShownRows())
            if (row->getBuiltInSource() == -1 && row->getName() == name)
                return row;
        return nullptr;
    }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    std::unique_ptr<TestMatrix> matrix;
};
} // namespace

TEST_F (ModulationMatrixViewTest, AnotherClientsRoutingsAppearAndARealClickOnRemoveDeletesOnTheInstrument)
{
    // The click below uses the desktop's one real pointer, so the lock is held until the end of
    // the test.
    const PointerLock pointer;
    // A fatal assertion inside a helper only leaves the helper. The wrapper ends the test as well,
    // so it does not go on without the routing.
    ASSERT_NO_FATAL_FAILURE (addRoutingElsewhere (perfVolume(), 1));
    ASSERT_NO_FATAL_FAILURE (addRoutingElsewhere (cutoff (0), 2));
    ASSERT_NO_FATAL_FAILURE (makeMatrix());
    ASSERT_TRUE (showOnDesktop (*matrix, { 20, 20 }));

    // Performance rows come before layer rows; layer rows carry the layer's letter.
    const auto names = shownRoutedNames();
    ASSERT_TRUE (names.contains ("Perf Volume")) << names.joinIntoString (", ");
    ASSERT_TRUE (names.contains ("A: Filter Cutoff")) << names.joinIntoString (", ");
    EXPECT_LT (names.indexOf ("Perf Volume"), names.indexOf ("A: Filter Cutoff"));
    // The assertions on the names above make this lookup non-null, so the row can be used without
    // a check of its own.
    EXPECT_EQ (shownRoutedRow ("Perf Volume")->getSourceWidget()->getConnection()->getIndex(), 1);
    EXPECT_EQ (textsOf (matrix->getScopeButtons())[0], "All");

    // The columns of the common sizes, and a 40-pixel row's value column.
    EXPECT_EQ (matrix->getScopeButtons()[0]->getX(), 16);
    EXPECT_EQ (matrix->getCategoryButtons()[0]->getX(), 100);
    EXPECT_EQ (matrix->getRowViewport().getX(), 378);
    auto* row = shownRoutedRow ("Perf Volume");
    EXPECT_EQ (row->getValueEdit().getBounds(), juce::Rectangle<int> (230, -1, 80, 18));
    EXPECT_EQ (row->getIntensityEdit().getBounds(), juce::Rectangle<int> (600, -1, 80, 18));
    // The button is centred in the row's height: (40 - 20) / 2 gives the y of 10.
    EXPECT_EQ (row->getIconOrButton()->getBounds(), juce::Rectangle<int> (947, 10, 20, 20));

    // Lets outstanding layout and paint messages run, so that the snapshot shows the finished
    // matrix.
    runMessageLoopFor (200);
    snapshot (*matrix, "modulation-matrix");

    // Looked up again rather than taken from row, because the message loop ran in between and a
    // rebuild replaces the row components.
    auto* remove = shownRoutedRow ("Perf Volume")->getIconOrButton();
    ASSERT_NE (remove, nullptr);
    EXPECT_EQ (remove->getName(), "Remove");
    // With --sync, xdotool returns only once the pointer has moved, so the separate click command
    // cannot land at the old position.
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (*remove, remove->getLocalBounds().getCentre())));
    ASSERT_TRUE (xdotool ("click 1"));

    // Counted through the other client, which shows that the routing is gone on the instrument and
    // not just in the editor's model.
    EXPECT_TRUE (eventually ([&] { return routingsReadElsewhere (perfVolume()) == 0; }));
    // The removal has to be recorded as an undoable step under this name, in the undo manager of
    // the parameter's object.
    EXPECT_EQ (perfVolume().getObject()->getUndoManager()->getUndoDescription(), "Delete Modulation");
    // The row disappears with the rebuild that follows the deletion, so this has to be waited for.
    // The cutoff's row must survive it.
    EXPECT_TRUE (eventually ([&] { return shownRoutedRow ("Perf Volume") == nullptr; }));
    EXPECT_NE (shownRoutedRow ("A: Filter Cutoff"), nullptr);
    matrix->removeFromDesktop();
}

TEST_F (ModulationMatrixViewTest, TheFiltersNarrowTheRowsAndARebuildKeepsTypeAndScrollPosition)
{
    ASSERT_NO_FATAL_FAILURE (addRoutingElsewhere (perfVolume(), 1));
    ASSERT_NO_FATAL_FAILURE (addRoutingElsewhere (eqLowGain(), 3));
    ASSERT_NO_FATAL_FAILURE (addRoutingElsewhere (cutoff (1), 2));
    // The same source goes onto the same parameter twice on purpose. The helper sees a count of 0
    // the first time and 1 the second, so each call waits for its own routing.
    ASSERT_NO_FATAL_FAILURE (addRoutingElsewhere (cutoff (1), 2));
    ASSERT_NO_FATAL_FAILURE (makeMatrix());

    // A destination with two routings gets two rows named alike.
    EXPECT_EQ (shownRoutedNames().joinIntoString (", "), "Perf Volume, Perf EQ Low Gain, B: Filter Cutoff, B: Filter Cutoff");
    const auto scopes = textsOf (matrix->getScopeButtons());
    EXPECT_TRUE (scopes.contains ("Perf Only") && scopes.contains ("Layer B")) << scopes.joinIntoString (", ");

    // "Perf Only" offers only performance-level types.
    ASSERT_NO_FATAL_FAILURE (click (matrix->getScopeButtons(), "Perf Only"));
    // The scopes are numbered in button order, with "All" at 0 and "Perf Only" at 1.
    EXPECT_EQ (matrix->getSelectedScope(), 1);
    EXPECT_EQ (textsOf (matrix->getCategoryButtons()), juce::StringArray ({ "All", "Effects" }));
    EXPECT_EQ (textsOf (matrix->getTypeButtons()), juce::StringArray ({ "All", "EQ" }));
    // "Perf Volume" is routed too, yet it is not among the rows expected under this scope.
    EXPECT_EQ (shownRoutedNames(), juce::StringArray ("Perf EQ Low Gain"));

    // Layer B, Synth, Filter: only layer B's filter rows.
    ASSERT_NO_FATAL_FAILURE (click (matrix->getScopeButtons(), "Layer B"));
    // Chosen from left to right, since the selected scope decides which categories and types are
    // offered.
    ASSERT_NO_FATAL_FAILURE (click (matrix->getCategoryButtons(), "Synth"));
    ASSERT_NO_FATAL_FAILURE (click (matrix->getTypeButtons(), "Filter"));
    EXPECT_EQ (shownRoutedNames(), juce::StringArray ({ "B: Filter Cutoff", "B: Filter Cutoff" }));
    // Goes through the shown rows directly, because shownRoutedNames() leaves out built-in rows
    // and a stray one of those would go unnoticed.
    for (auto* row : matrix->getShownRows())
        EXPECT_TRUE (row->getName().startsWith ("B: Filter")) << row->getName();

    // Several triggers make one rebuild, and the type stays selected by its text.
    const int rowsBefore = matrix->getRows().size();
    // rowsBefore was taken from getRows() and not from the shown rows, because a rebuild also
    // creates the rows that the filter hides.
    matrix->rowsCreated = 0;
    matrix->scheduleRebuild();
    matrix->scheduleRebuild();
    matrix->scheduleRebuild();
    // The rows are gone as soon as a rebuild is scheduled, before it has run. A row pointer must
    // therefore not be kept across a trigger.
    EXPECT_TRUE (matrix->getRows().isEmpty());
    ASSERT_NO_FATAL_FAILURE (settle());
    // Three separate rebuilds would have created three times rowsBefore.
    EXPECT_EQ (matrix->rowsCreated, rowsBefore);
    EXPECT_EQ (textsOf (matrix->getTypeButtons())[matrix->getSelectedTypeIndex()], "Filter");
    EXPECT_EQ (shownRoutedNames().size(), 2);

    // A type that no longer matches falls back to "All".
    ASSERT_NO_FATAL_FAILURE (click (matrix->getScopeButtons(), "All"));
    ASSERT_NO_FATAL_FAILURE (click (matrix->getCategoryButtons(), "All"));
    ASSERT_NO_FATAL_FAILURE (click (matrix->getTypeButtons(), "EQ"));
    EXPECT_EQ (shownRoutedNames(), juce::StringArray ("Perf EQ Low Gain"));
    // Deleted through the editor's own model this time, so the rebuild has to follow local changes
    // as well as those of another client.
    eqLowGain().deleteModulation (0);
    // The type buttons depend on the rows there are: with its only routing deleted, "EQ" is no
    // longer offered. Waiting for the pending update too makes sure that the selection is read
    // after the rebuild.
    ASSERT_TRUE (eventually ([&] { return buttonNamed (matrix->getTypeButtons(), "EQ") == nullptr && ! matrix->isUpdatePending(); }));
    EXPECT_EQ (matrix->getSelectedTypeIndex(), 0);

    // The table keeps its vertical position over a rebuild.
    auto& viewport = matrix->getRowViewport();
    // A viewport limits its position to the height of its content. This margin of more than 200
    // keeps the offset of 160 reachable before and after the rebuild.
    ASSERT_GT (viewport.getViewedComponent()->getHeight(), viewport.getHeight() + 200);
    viewport.setViewPosition (0, 160);
    // Read back instead of assuming 160, so that the later comparison uses the position the
    // viewport really took.
    const int scrolled = viewport.getViewPositionY();
    ASSERT_GT (scrolled, 0);
    // A routing on a new layer adds a row and forces a rebuild without making the table shorter,
    // so a changed position could not be blamed on the content's height.
    ASSERT_NO_FATAL_FAILURE (addRoutingElsewhere (cutoff (2), 2));
    ASSERT_TRUE (eventually ([&] { return ! matrix->isUpdatePending() && shownRoutedNames().contains ("C: Filter Cutoff"); }));
    EXPECT_EQ (viewport.getViewPositionY(), scrolled);
}

TEST_F (ModulationMatrixViewTest, TheDestinationListsHoldTheCommonAndTheProductsTables)
{
    // No routing is made first: the destination lists are filled from the model's parameters,
    // whether or not anything is routed to them.
    ASSERT_NO_FATAL_FAILURE (makeMatrix());

    auto namesOf = [] (const std::vector<ModulationMatrixComponent::DestinationEntry>& list)
    {
        juce::StringArray names;
        for (const auto& entry : list)
            names.add (entry.name);
        return names;
    };

    const std::pair<int, juce::StringArray> global[] = {
        { 1, { "Tempo", "Perf Scale", "Perf Volume" } },
        { 3,
          { "Perf EQ Trim", "Perf EQ Low Type", "Perf EQ Low Freq", "Perf EQ Low Q", "Perf EQ Low Gain", "Perf EQ Mid 1 Freq", "Perf EQ Mid 1 Q",
            "Perf EQ Mid 1 Gain", "Perf EQ Mid 2 Freq", "Perf EQ Mid 2 Q", "Perf EQ Mid 2 Gain", "Perf EQ High Type", "Perf EQ High Freq",
            "Perf EQ High Q", "Perf EQ High Gain" } },
    };

    // The comparison is exact, so an entry added, dropped or moved in one of these lists fails
    // here.
    for (const auto& [type, names] : global)
        EXPECT_EQ (namesOf (matrix->getGlobalDestinations (type)), names) << type;

    const std::pair<int, juce::StringArray> layer[] = {
        { 102, { "Layer Volume", "Unison Voices", "Unison Detune", "Unison Thickness", "Unison Stereo Spread" } },
        { 103, { "Arpeg Latch", "Arpeg Resolution", "Arpeg Swing", "Arpeg Gate", "Arpeg Sync Notes", "Arpeg Sort" } },
        { 104,
          { "Filter Cutoff", "Filter Resonance", "Filter Trim", "Filter Output", "Filter Crossfade", "Filter Manual 1 LP", "Filter Manual 1 HP",
            "Filter Manual 1 BP", "Filter Manual 1 Dry", "Filter Manual 2 LP", "Filter Manual 2 HP", "Filter Manual 2 BP", "Filter Manual 2 Dry" } },
        { 105, { "Pitch Octave", "Pitch Transpose", "Pitch Tune", "Pitch Slope", "Portamento", "Portamento Time" } },
        { 106, { "Amp Level", "Amp Velocity", "Pan", "Random Pan" } },
    };

    // Entries have no layer letter: the list holds "Filter Cutoff" for every layer, while the
    // matrix shows the row as "A: Filter Cutoff". The same expected names therefore serve all four
    // layers.
    for (int l = 0; l < 4; ++l)
        for (const auto& [type, names] : layer)
            EXPECT_EQ (namesOf (matrix->getLayerDestinations (l, type)), names) << "layer " << l << " type " << type;

    // The effects: their three Edit knobs, then one completed entry per internal parameter; the
    // reverb lists its wet/dry once.
    const auto reverb = namesOf (matrix->getGlobalDestinations (2));
    // Fatal because the next line copies four strings starting at begin(), which needs at least
    // four to be there.
    ASSERT_GE (reverb.size(), 4);
    EXPECT_EQ (juce::StringArray (reverb.begin(), 4), juce::StringArray ({ "Reverb Wet/Dry", "Reverb Edit 1", "Reverb Edit 2", "Reverb Edit 3" }));
    // Starts behind the wet/dry entry and the three Edit knobs. It checks the connection's own
    // name, since the entry's name also has the effect's name in front.
    for (size_t i = 4; i < matrix->getGlobalDestinations (2).size(); ++i)
        EXPECT_NE (matrix->getGlobalDestinations (2)[i].connection->getName(), "Wet/Dry");

    const std::pair<int, const char*> effects[] = { { 107, "Pre FX" }, { 108, "Mod FX" }, { 109, "Delay" } };
    for (const auto& [type, name] : effects)
    {
        const auto names = namesOf (matrix->getLayerDestinations (1, type));
        // Three Edit knobs and 100 internal parameters make 103.
        ASSERT_EQ (names.size(), 103) << name;
        EXPECT_EQ (names[0], juce::String (name) + " Edit 1");
        // Index 3 is the first internal parameter. It has no name to add here, so the entry
        // consists of the slot's name and the separating space.
        EXPECT_EQ (names[3], juce::String (name) + " ");
    }

    // The product's lists: counts per type id, for every layer alike.
    const std::pair<int, size_t> globalCounts[] = { { 4, 29 }, { 5, 1 }, { 12, 1 } };
    for (const auto& [type, count] : globalCounts)
        EXPECT_EQ (matrix->getGlobalDestinations (type).size(), count) << type;
    // Compared with the source table and not with a literal, because this destination has to be
    // called the same as the knob's source 259.
    EXPECT_EQ (matrix->getGlobalDestinations (5)[0].name, context->sources.getSourceName (259));
    EXPECT_EQ (namesOf (matrix->getGlobalDestinations (4))[0], "Vector Env Point 0 X");
    // The point coordinates fill the indices 0 to 9, so the first segment time is at 10, and the
    // volume closes the 29 entries at index 28.
    EXPECT_EQ (namesOf (matrix->getGlobalDestinations (4))[10], "Vector Env 0-1 Time");
    EXPECT_EQ (namesOf (matrix->getGlobalDestinations (4))[28], "Vector Env Volume");

    // Lanes: seven range entries (the timing lane four more), then A1 to A16 only.
    const std::pair<int, size_t> layerCounts[] = { { 110, 3 },  { 111, 123 }, { 112, 55 }, { 113, 55 }, { 114, 71 }, { 115, 39 }, { 116, 39 },
                                                   { 117, 10 }, { 120, 10 },  { 121, 7 },  { 123, 7 },  { 124, 1 },  { 131, 1 } };
    // The lane counts follow from the steps: the timing lane has 7 + 4 entries and 7 for each of
    // 16 steps, 11 + 112 = 123. A lane with 3 per step has 7 + 48 = 55, one with 4 has 71 and one
    // with 2 has 39.
    for (int l = 0; l < 4; ++l)
    {
        for (const auto& [type, count] : layerCounts)
            EXPECT_EQ (matrix->getLayerDestinations (l, type).size(), count) << "layer " << l << " type " << type;

        // Looks for step names beyond the A group: a word such as "B1" or "D16" fails, while "A1"
        // passes. The length is tested first, so the second character is only read where there is
        // one.
        for (int type = 110; type <= 116; ++type)
            for (const auto& entry : matrix->getLayerDestinations (l, type))
                for (const auto& word : juce::StringArray::fromTokens (entry.name, " ", {}))
                    EXPECT_FALSE (word.length() >= 2 && word[0] >= 'B' && word[0] <= 'D' && juce::CharacterFunctions::isDigit (word[1])) << entry.name;
    }

    const auto timing = namesOf (matrix->getLayerDestinations (2, 111));
    // Index 7 follows the seven range entries, index 11 follows the four extra ones, and 122 is
    // the last of 123.
    EXPECT_EQ (timing[7], "Timing Swing");
    EXPECT_EQ (timing[11], "Timing A1 Dur. Note");
    EXPECT_EQ (timing[122], "Timing A16 XFade Mult");
    EXPECT_TRUE (namesOf (matrix->getLayerDestinations (0, 116)).contains ("Step Seq A3 Prob."));
    EXPECT_EQ (namesOf (matrix->getLayerDestinations (0, 117))[0], "Filter LFO Tempo Sync");
    EXPECT_EQ (namesOf (matrix->getLayerDestinations (0, 122))[6], "Amp Env Rel Curve");
}

TEST_F (ModulationMatrixViewTest, AnInternalEffectParametersRowIsNamedAfterTheSlotAndTheParameter)
{
    // The cast to a reference throws if the subsection is not an effect slot, which ends the test
    // here instead of going on with a null pointer.
    auto& slot = dynamic_cast<Corvane::Common::EffectParameterModel&> (*performance().getLayerModel (0).getProgram().getSubsection ("Pre FX"));
    auto& type = slot.getTypeConnection();
    // The index range is read next, so the type parameter must be bound to its object first.
    ASSERT_TRUE (eventually ([&] { return type.getObject() != nullptr; }));
    const auto [low, high] = type.getIndexRange();
    // The effect is found by its text, so the test does not depend on its index. The range
    // includes its upper end.
    for (int i = low; i <= high; ++i)
        if (type.getItemText (i, false) == "Parametric EQ")
            type.setIndex (i);
    auto& internal = slot.getInternalParameters();
    // The new type name alone does not show that the slot's parameters are in place, so the wait
    // also asks for at least one assigned.
    ASSERT_TRUE (eventually ([&] { return type.getText (false) == "Parametric EQ" && internal.getNumAssigned() > 0; }));

    // A modulatable parameter, one below a subobject when there is one.
    ParameterConnection* parameter = nullptr;
    // The first usable parameter is taken and then replaced by each later one with a "|" in its
    // name. The last such parameter wins, and without one the first stays.
    for (int i = 0; i < internal.getNumAssigned(); ++i)
    {
        auto& candidate = internal.getConnectionAt (i);
        if (candidate.isModulatable() && candidate.getObject() != nullptr && (parameter == nullptr || candidate.getName().contains ("|")))
            parameter = &candidate;
    }
    ASSERT_NE (parameter, nullptr);
    ASSERT_NO_FATAL_FAILURE (addRoutingElsewhere (*parameter, 1));
    ASSERT_NO_FATAL_FAILURE (makeMatrix());

    // A name such as "Band|Gain" would be expected as "A: Pre FX Band Gain": the layer's letter,
    // the slot, then the path with spaces for its separators.
    const auto expected = "A: Pre FX " + parameter->getName().replaceCharacter ('|', ' ');
    EXPECT_TRUE (eventually ([&] { return shownRoutedRow (expected) != nullptr; })) << expected << " among " << shownRoutedNames().joinIntoString (", ");
}

TEST_F (ModulationMatrixViewTest, ARoutingFromAnLfoIsOfferedUnderThatLfosType)
{
    ASSERT_NO_FATAL_FAILURE (addRoutingElsewhere (cutoff (0), 719));
    ASSERT_NO_FATAL_FAILURE (makeMatrix());
    // The category has to be chosen before the type, since "Filter LFO" belongs to the generators.
    ASSERT_NO_FATAL_FAILURE (click (matrix->getCategoryButtons(), "Generators"));
    ASSERT_NO_FATAL_FAILURE (click (matrix->getTypeButtons(), "Filter LFO"));

    // The routed row and the cutoff's built-in LFO row, though the cutoff is no LFO parameter.
    EXPECT_EQ (shownRoutedNames(), juce::StringArray ("A: Filter Cutoff"));
    // Either reason is enough for a row to be shown: its source is the LFO, or its destination is
    // one of the LFO's own parameters.
    for (auto* row : matrix->getShownRows())
        EXPECT_TRUE (row->usesSourceInRange ({ 719, 720 }) || row->getName().contains ("Filter LFO")) << row->getName();
}

TEST_F (ModulationMatrixViewTest, TheProductsTypesCarryTheirGroupsSourcesAndPerformanceFlags)
{
    ASSERT_NO_FATAL_FAILURE (makeMatrix());

    // The mod knobs: the performance's eight, then a layer's eight, each its own source.
    const auto& knobs = matrix->getCategoryTypes (ModulationMatrixComponent::modKnobsCategory);
    const char* const knobNames[] = { "Master PrfKnob", "Timing PrfKnob", "Sample PrfKnob", "Pitch PrfKnob", "Shape PrfKnob", "Gate PrfKnob",
                                      "StpSq PrfKnob",  "Speed PrfKnob",  "Master Knob",    "Timing Knob",   "Sample Knob",   "Pitch Knob",
                                      "Shape Knob",     "Gate Knob",      "StepSeq Knob",   "Speed Knob" };
    // Fatal because the loop below indexes all sixteen entries.
    ASSERT_EQ (knobs.size(), 16u);
    for (int k = 0; k < 16; ++k)
    {
        const auto& type = knobs[(size_t) k];
        EXPECT_EQ (type.name, knobNames[k]);
        EXPECT_EQ (type.performanceLevel, k < 8) << k;
        // Ids and sources run in two blocks. The performance knobs have ids 5 to 12 and sources
        // 259 to 266, and the layer knobs ids 124 to 131 and sources 277 to 284: k = 8 gives 124
        // and 277.
        EXPECT_EQ (type.typeId, k < 8 ? 5 + k : 124 + k - 8) << k;
        EXPECT_EQ (type.typeArgument, k < 8 ? 259 + k : 277 + k - 8) << k;
    }

    // The lanes lead the synth types; "Vector Env" follows the envelopes among the generators.
    const auto& synth = matrix->getCategoryTypes (ModulationMatrixComponent::synthCategory);
    const char* const lanes[] = { "Master Lane", "Timing Lane", "Sample Lane", "Pitch Lane", "Shape Lane", "Gate Lane", "Step Seq Lane" };
    ASSERT_GT (synth.size(), 7u);
    for (int k = 0; k < 7; ++k)
    {
        EXPECT_EQ (synth[(size_t) k].name, lanes[k]);
        // The lanes take the ids 110 to 116 in the order listed. Unlike the knobs they have no
        // single source, so their argument stays 0.
        EXPECT_EQ (synth[(size_t) k].typeId, 110 + k);
        EXPECT_FALSE (synth[(size_t) k].performanceLevel);
        EXPECT_EQ (synth[(size_t) k].typeArgument, 0);
    }

    juce::StringArray generators;
    for (const auto& type : matrix->getCategoryTypes (ModulationMatrixComponent::generatorsCategory))
        generators.add (type.name);
    const int vector = generators.indexOf ("Vector Env");
    // indexOf gives -1 for a missing name. Asking for at least 1 also makes sure that there is an
    // entry in front to compare with.
    ASSERT_GE (vector, 1) << generators.joinIntoString (", ");
    EXPECT_EQ (generators[vector - 1], "Pitch Env") << generators.joinIntoString (", ");
    EXPECT_EQ (generators[vector + 1], "Filter LFO") << generators.joinIntoString (", ");
    // generators was filled from this same list in order, so the index found in the names also
    // fits the types.
    const auto& vectorType = matrix->getCategoryTypes (ModulationMatrixComponent::generatorsCategory)[(size_t) vector];
    EXPECT_TRUE (vectorType.performanceLevel);
    EXPECT_EQ (vectorType.typeId, 4);
    EXPECT_EQ (vectorType.typeArgument, 0);

    // "Master Lane" is the three master durations of each layer's wave sequence.
    for (int l = 0; l < 4; ++l)
    {
        auto& sequence = performance().getLayerModel (l).getProgram().getPatch().getOscillatorModel().getWaveSequenceModel();
        const auto& master = matrix->getLayerDestinations (l, 110);
        ASSERT_EQ (master.size(), 3u) << l;
        const std::pair<const char*, const char*> rows[] = { { "Master Dur. Time", "Master Control|Master Duration Time" },
                                                             { "Master Dur. Note", "Master Control|Master Duration Note" },
                                                             { "Master Dur. Mult", "Master Control|Master Duration Note Multiplier" } };
        // Finds the model's connection by its first path, so that the matrix's entry can be
        // compared with the very object the model holds. An unknown path gives null.
        auto atPath = [&sequence] (const juce::String& path) -> ParameterConnection*
        {
            for (const auto& entry : sequence.getConnectionEntries())
                if (entry.paths[0] == path)
                    return entry.connection;
            return nullptr;
        };
        for (size_t i = 0; i < 3; ++i)
        {
            EXPECT_EQ (master[i].name, rows[i].first);
            // Without this check, a missing entry and an unknown path would both be null and the
            // comparison below would pass.
            EXPECT_NE (master[i].connection, nullptr);
            EXPECT_EQ (master[i].connection, atPath (rows[i].second)) << rows[i].second;
        }
    }

    // A connection the model does not have is not filed, so it can make no row.
    matrix->addGlobalDestination (4, "Vector Env Nowhere", nullptr);
    matrix->addLayerDestination (0, 110, "Master Nowhere", nullptr);
    // Both counts are the same as before the two calls with a null connection.
    EXPECT_EQ (matrix->getGlobalDestinations (4).size(), 29u);
    EXPECT_EQ (matrix->getLayerDestinations (0, 110).size(), 3u);
}

TEST_F (ModulationMatrixViewTest, ARowBelongsToAProductTypeByItsSource)
{
    // Routings from the product's sources onto the layers' cutoffs and the performance's volume.
    // Each parameter takes only the sources its context has: the performance no layer source, and
    // the test voice's step sequence lane has one output (835), not the four of its block.
    const int layerSources[] = { 277, 278, 279, 259, 835, 839, 719, 723, 727, 711, 831, 715 };
    // The twelve sources are dealt out over the four layers, three to each cutoff: 835 at index 4
    // goes to layer A and 839 at index 5 to layer B.
    for (size_t i = 0; i < std::size (layerSources); ++i)
        ASSERT_NO_FATAL_FAILURE (addRoutingElsewhere (cutoff ((int) i % 4), layerSources[i]));
    for (int source : { 439, 260 })
        ASSERT_NO_FATAL_FAILURE (addRoutingElsewhere (perfVolume(), source));
    ASSERT_NO_FATAL_FAILURE (makeMatrix());

    // group is the type's id and argument its typeArgument, which only the knob types use. An
    // empty list means that the type must claim none of the routed sources.
    const struct
    {
        int group, argument;
        std::vector<int> sources; // the routed sources the type claims
    } cases[] = {
        { 4, 0, { 439 } },                // the vector envelope, 439 to 442
        { 5, 259, { 259 } },              // a performance knob: its own source only
        { 124, 277, { 277 } },            // a layer knob: its own source only
        { 110, 0, {} },                   // the master lane has no source
        { 111, 0, {} },                   // nor has the timing lane
        { 116, 0, { 835, 839 } },         // the step sequence lane, 835 to 839
        { 117, 0, { 719 } },              // "Filter LFO"
        { 120, 0, {} },                   // "Pan LFO" (731), unrouted here
        { 121, 0, { 711 } },              // "Filter Env"
        { 122, 0, { 831 } },              // "Amp Env"
        { 123, 0, { 715 } },              // "Pitch Env"
        { 3, 0, {} },                     // a common type claims nothing by source
    };

    // Fourteen different sources in all. Since none occurs twice, routedRowFrom() finds exactly
    // the row that was meant.
    std::vector<int> allSources (std::begin (layerSources), std::end (layerSources));
    allSources.insert (allSources.end(), { 439, 260 });

    // Each type is tried on each routed row, so wrong claims show up as well as missing ones.
    // Sources such as 278 or 723 are in no list and must be refused by every case.
    for (const auto& c : cases)
    {
        for (int source : allSources)
        {
            auto* row = routedRowFrom (source);
            ASSERT_NE (row, nullptr) << source;
            const bool claimed = std::find (c.sources.begin(), c.sources.end(), source) != c.sources.end();
            EXPECT_EQ (matrix->matchesExtraType (*row, 0, c.group, c.argument), claimed) << "group " << c.group << " source " << source;
        }
    }

    // Any output of the lane's block counts, though only 835 has a name: a row from 837 (which the
    // test voice cannot be routed from) belongs to "Step Seq Lane" alone.
    const std::unique_ptr<ModulationMatrixRowComponent> fromOutputTwo (matrix->createBuiltInModulationRow ("A: Filter Cutoff", cutoff (0), 0, nullptr, 837, {}));
    // This row was created directly and is owned by the test, so it is not among the matrix's rows
    // and can only be put to matchesExtraType(). Of all cases, just group 116 may accept it.
    for (const auto& c : cases)
        EXPECT_EQ (matrix->matchesExtraType (*fromOutputTwo, 0, c.group, c.argument), c.group == 116) << "group " << c.group;

    ASSERT_NO_FATAL_FAILURE (click (matrix->getCategoryButtons(), "Synth"));
    ASSERT_NO_FATAL_FAILURE (click (matrix->getTypeButtons(), "Step Seq Lane"));
    // Both routings go to filter cutoffs, so it is their source that brings them under the lane's
    // type and not their destination.
    EXPECT_TRUE (matrix->getShownRows().contains (routedRowFrom (835)));
    EXPECT_TRUE (matrix->getShownRows().contains (routedRowFrom (839)));
    // Source 277 is a layer knob on the same kind of destination, which shows that the filter does
    // not let every cutoff row through.
    EXPECT_FALSE (matrix->getShownRows().contains (routedRowFrom (277)));

    // "Perf Only" offers the vector envelope and the performance knobs, never a layer's knob or
    // LFO; "All" offers those as well.
    ASSERT_NO_FATAL_FAILURE (click (matrix->getCategoryButtons(), "All"));
    ASSERT_NO_FATAL_FAILURE (click (matrix->getScopeButtons(), "Perf Only"));
    // Source 439 brings in "Vector Env", and 260 is the source of "Timing PrfKnob" (259 + 1). The
    // category was set back to "All" first, because "Synth" would have narrowed the types as well.
    const auto perfTypes = textsOf (matrix->getTypeButtons());
    EXPECT_TRUE (perfTypes.contains ("Vector Env") && perfTypes.contains ("Timing PrfKnob")) << perfTypes.joinIntoString (", ");
    // "Sample Knob" has the source 279, which is routed above. It is therefore the scope that
    // keeps it out here, and not the lack of a row.
    for (const auto* layerType : { "Sample Knob", "Pitch LFO" })
        EXPECT_FALSE (perfTypes.contains (layerType)) << layerType << " in " << perfTypes.joinIntoString (", ");

    ASSERT_NO_FATAL_FAILURE (click (matrix->getScopeButtons(), "All"));
    const auto allTypes = textsOf (matrix->getTypeButtons());
    // With the scope opened again, performance and layer types have to stand side by side,
    // including the two that "Perf Only" left out.
    for (const auto* type : { "Vector Env", "Timing PrfKnob", "Sample Knob", "Pitch LFO", "Step Seq Lane" })
        EXPECT_TRUE (allTypes.contains (type)) << type << " not in " << allTypes.joinIntoString (", ");
}
} // namespace CorvaneEditorTest
