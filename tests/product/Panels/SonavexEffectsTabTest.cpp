// The Effects tab of layer A bound to the running test instrument: the tab's layout, an effect
// panel's layout, captions and pages as the slot's type changes, type choices that load stored
// effects, copy and paste with the Edit knobs' routings, and the master EQ with its band types,
// the response curve the test instrument's coefficients give and its handles' drags.

#include "BoundProductModelTest.h"
#include "DesktopInput.h"
#include "EditorTestEnvironment.h"
#include "FindAndClick.h"
#include "OpenMenu.h"
#include "PointerLock.h"
#include "Snapshots.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Parameter/EffectParameterModel.h"
#include "common/Parameter/Performance/EqParameterModel.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "common/Widgets/EnableButton.h"
#include "product/Panels/SonavexEffectsComponent.h"

#include "API/Client/Client.h"
#include "API/Client/RemoteObject.h"
#include "Catalogue/Tables/EffectTypeTable.h"
#include "Library/SoundLibraryBase.h"
#include "Undo/UndoManagerBase.h"
#include "Utility/Uuid.h"

#include <gtest/gtest.h>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::EffectComponent;
using Corvane::Common::EffectParameterModel;
using Corvane::Common::EqComponent;
using Corvane::Common::ParameterConnection;
using Corvane::Sonavex::SonavexEffectsComponent;
using R = juce::Rectangle<int>;

// The tests use two connections to one instrument: the base fixture's context and model make the
// edits as the editor does, and its reader looks at the same objects from outside. A value checked
// through the reader therefore shows what reached the instrument, not just what the model holds
// locally.
class SonavexEffectsTabTest : public BoundProductModelTest<>
{
protected:
    // The look and feel becomes the default before the base fixture is set up, and teardown runs
    // in the reverse order.
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        BoundProductModelTest::SetUp();
    }

    void TearDown() override
    {
        BoundProductModelTest::TearDown();
        // The default refers to a member of this fixture, so it goes back to JUCE's own before
        // that member is destroyed.
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Replies from the instrument arrive while the message loop runs, so a condition is tested
    // repeatedly until it holds or the limit of 60000 is reached. Conditions should be cheap and
    // free of side effects.
    static bool eventually (const std::function<bool()>& condition) { return runMessageLoopUntil (condition, 60000); }

    /** Layer A's program section. */
    Corvane::Common::ParameterModelSection& program() { return model.getPerformance().getLayerModel (0).getProgram(); }
    /** A slot of layer A. */
    EffectParameterModel& slot (const char* name) { return dynamic_cast<EffectParameterModel&> (*program().getSubsection (name)); }

    /** The tab of layer A. */
    std::unique_ptr<SonavexEffectsComponent> makeTab()
    {
        // The argument order fixes the panel indices the tests use: 0 to 2 are layer A's Pre FX,
        // Mod FX and Delay, and 3 is the reverb, which like the EQ belongs to the performance and
        // not to the layer.
        auto& performance = model.getPerformance();
        return std::make_unique<SonavexEffectsComponent> (owner, &manager, program().getSubsection ("Pre FX"), program().getSubsection ("Mod FX"),
                                                          program().getSubsection ("Delay"), &performance.getReverbModel(),
                                                          &performance.getEqModel());
    }

    /** Sets a slot's type by the name its "Type" connection gives it and waits for the internal list. */
    void setType (EffectParameterModel& effect, const juce::String& typeName)
    {
        // This writes the type directly and so bypasses the selector and its loading of stored
        // effects. A failed ASSERT returns from this helper alone, which is why callers wrap it in
        // ASSERT_NO_FATAL_FAILURE.
        auto& type = effect.getTypeConnection();
        ASSERT_TRUE (eventually ([&] { return type.getObject() != nullptr; }));
        const auto [low, high] = type.getIndexRange();
        int item = -1;

        // Both ends of the range are included and the first match ends the loop. An unknown name
        // or an empty range leaves item at -1, which the assertion below reports with the name.
        for (int i = low; i <= high && item < 0; ++i)
            if (type.getItemText (i, false) == typeName)
                item = i;

        ASSERT_GE (item, 0) << typeName;
        type.setIndex (item);
        // The text alone is not enough: the tests go on to use the algorithm's parameters, so the
        // wait also needs at least one to be assigned. A type that assigns none would run into the
        // time limit here.
        ASSERT_TRUE (eventually ([&] { return type.getText (false) == typeName && effect.getInternalParameters().getNumAssigned() > 0; }))
            << typeName;
        runMessageLoopFor (100);
    }

    /** The value read back changes from before, the last undo entry is name, and one undo restores before. */
    static void expectOneUndoEntry (Corvane::RemoteObject& readBack, std::int64_t before, const std::string& name)
    {
        // The caller must read before ahead of the gesture, or this wait has no change to see.
        // Comparing with before after a single undo catches a drag that was split up: with several
        // entries, one undo would stop at an intermediate value.
        EXPECT_TRUE (eventually ([&] { return readBack.getValue().toInt64() != before; })) << name;
        auto* undo = readBack.getUndoManager();
        ASSERT_NE (undo, nullptr);
        EXPECT_TRUE (eventually ([&] { return undo->getUndoDescription() == name; })) << undo->getUndoDescription();
        undo->undo();
        EXPECT_TRUE (eventually ([&] { return readBack.getValue().toInt64() == before; })) << name << ": one undo does not restore it";
    }

    /** The text of every caption of the three Edit knobs. */
    static juce::StringArray editCaptions (EffectComponent& panel)
    {
        juce::StringArray captions;

        // The order of this list is the order of the result, so index 0 is the caption of Edit 1.
        for (auto knob : { EffectComponent::edit1Knob, EffectComponent::edit2Knob, EffectComponent::edit3Knob })
            captions.add (panel.getKnob (knob).getCaption()->getText());

        return captions;
    }

    /** The identifier text of a category's entry. */
    static std::string uuidOf (int category, const char* name)
    {
        Corvane::getEffectTypeTable();
        // The first entry with the name wins, and the search stays within one category. A miss is
        // recorded as a non-fatal failure, so the test carries on with an empty text.
        for (const auto& entry : Corvane::EffectTypeTable::getInstance().groups[(size_t) category])
            if (std::string (entry.name) == name)
                return entry.uuid;
        ADD_FAILURE() << name;
        return {};
    }

    /** The item id of a name in a selector. */
    static int idOf (juce::ComboBox& box, const juce::String& name)
    {
        // The position in the list and the item id are different numbers, and setSelectedId()
        // takes the id. JUCE reserves 0 for "nothing selected", so it can serve as the result of a
        // miss.
        for (int i = 0; i < box.getNumItems(); ++i)
            if (box.getItemText (i) == name)
                return box.getItemId (i);
        ADD_FAILURE() << name;
        return 0;
    }

    /** The last undo entry of the slot's object, as the reading client sees it. */
    std::string lastUndoEntry (EffectParameterModel& effect)
    {
        // The editing client's checkpoint comes first so that its edits have gone through before
        // the reader catches up; in the other order the reader could still see the previous entry.
        // The result is empty when the object or its undo manager is missing, or when there is
        // nothing to undo.
        EXPECT_TRUE (context->getClient()->checkpoint (30000));
        EXPECT_TRUE (reader->checkpoint (30000));
        auto object = reader->getObject (effect.getObject()->getFullPath());
        auto* undo = object != nullptr ? object->getUndoManager() : nullptr;
        return undo != nullptr && undo->canUndo() ? undo->getUndoDescription() : std::string();
    }

    // The panels and tabs take references or pointers to these members. Tests create them as
    // locals of the test body, so they are gone before the members are destroyed.
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::ModulationManagerComponent manager;
    Corvane::Common::DatabasePopupOwner owner;
};
} // namespace

TEST_F (SonavexEffectsTabTest, ChoosingATypeLoadsTheEffectStoredUnderItsIdentifierAndNarrowsTheDatabaseRow)
{
    auto& preFx = slot ("Pre FX");
    EffectComponent panel ("Pre FX", owner, &manager, preFx);
    panel.setSize (215, 275);
    auto& selector = panel.getTypeSelector();

    // A "Parametric EQ" stored under the type's identifier; then the slot runs another type.
    ASSERT_NO_FATAL_FAILURE (setType (preFx, "Parametric EQ"));
    // Category 0 is the group in which this name is looked up. The identifier written with the
    // effect has to be the one the table gives the type, because that is the key the selector's
    // choice is expected to find.
    const auto eqUuid = Corvane::Uuid::parseOrNull (uuidOf (0, "Parametric EQ"));
    ASSERT_NE (preFx.getObject()->writeToDatabase (0, &eqUuid), 0);
    auto* library = context->getClient()->getSoundLibrary();
    std::int64_t row = 0;
    // A successful write does not mean that the client's library already knows the row, so the
    // test waits until the identifier resolves. Choosing the type earlier could find nothing to
    // load.
    ASSERT_TRUE (eventually ([&] { return library->getRowIdForUuid (eqUuid, row); }));
    // Moving the slot to another type makes the later choice observable: the type can return to
    // "Parametric EQ" only through the load.
    ASSERT_NO_FATAL_FAILURE (setType (preFx, "Guitar Amp"));
    ASSERT_TRUE (eventually ([&] { return selector.getText() == "Guitar Amp"; }));
    EXPECT_EQ (panel.getDatabaseRow().additionalTypes, juce::StringArray ("Guitar Amp"));

    // A group entry without a stored effect only narrows the row.
    selector.setSelectedId (idOf (selector, "EQ (All)"), juce::sendNotificationSync);
    EXPECT_EQ (panel.getDatabaseRow().additionalTypes, juce::StringArray ("EQ"));
    // That nothing happens cannot be waited for as a condition, so the loop runs for a fixed time
    // in which a wrong load could arrive, and then the type is compared.
    runMessageLoopFor (300);
    EXPECT_EQ (preFx.getTypeConnection().getText (false), "Guitar Amp");

    // The type loads its stored effect in one undo step named after the type connection, and the
    // row forgets its search so that the loaded effect is in its list.
    auto& databaseRow = panel.getDatabaseRow();
    // Both filters get a value first; otherwise finding them empty after the load would prove
    // nothing.
    databaseRow.searchText = "Warm";
    databaseRow.categories = juce::StringArray ("Favorites");
    selector.setSelectedId (idOf (selector, "Parametric EQ"), juce::sendNotificationSync);
    EXPECT_EQ (panel.getDatabaseRow().additionalTypes, juce::StringArray ("Parametric EQ"));
    ASSERT_TRUE (eventually ([&] { return preFx.getTypeConnection().getText (false) == "Parametric EQ"; }));
    EXPECT_EQ (lastUndoEntry (preFx), "Value Change: Type");
    EXPECT_TRUE (databaseRow.searchText.isEmpty());
    EXPECT_TRUE (databaseRow.categories.isEmpty());

    // Choosing the running type loads nothing.
    preFx.getConnection ("Edit 1")->beginUndoTransaction ({});
    // This edit is a marker on top of the undo history. If choosing the running type did load,
    // "Value Change: Type" would cover it, so finding "Value Change: Edit 1" again afterwards
    // shows that no load took place.
    preFx.getConnection ("Edit 1")->setIndex (3);
    ASSERT_EQ (lastUndoEntry (preFx), "Value Change: Edit 1");
    ASSERT_TRUE (selector.showsCurrentEffect());
    // The handler is called directly because a JUCE combo box sends no change for an id that is
    // already selected.
    selector.onChange();
    runMessageLoopFor (300);
    EXPECT_EQ (lastUndoEntry (preFx), "Value Change: Edit 1");

    // The reverb's group entry narrows to "Reverb".
    EffectComponent reverb ("Master Reverb", owner, &manager, model.getPerformance().getReverbModel());
    auto& reverbSelector = reverb.getTypeSelector();
    reverbSelector.setSelectedId (idOf (reverbSelector, "Reverb (All)"), juce::sendNotificationSync);
    EXPECT_EQ (reverb.getDatabaseRow().additionalTypes, juce::StringArray ("Reverb"));
}

TEST_F (SonavexEffectsTabTest, TheTabLaysOutFourEffectPanelsDividersAndTheEq)
{
    auto tab = makeTab();
    tab->setSize (1126, 285);

    // The panels repeat every 217 pixels, 215 for the panel and 2 for the divider: panel 0 covers
    // 5 to 220, its divider 220 to 222, and panel 1 starts at 222.
    const int xs[] = { 5, 222, 439, 656 };
    const char* titles[] = { "Pre FX", "Mod FX", "Delay", "Master Reverb" };

    for (int i = 0; i < 4; ++i)
    {
        EXPECT_EQ (tab->getEffectPanel (i).getBounds(), R (xs[i], 5, 215, 275)) << i;
        EXPECT_EQ (tab->getEffectPanel (i).getTitleLabel().getText(), titles[i]);
        EXPECT_EQ (tab->getDivider (i).getBounds(), R (220 + 217 * i, 10, 2, 265)) << i;
    }

    // The last divider starts at 220 + 217 * 3 = 871 and ends at 873, 3 pixels before the EQ. The
    // EQ ends at 876 + 245 = 1121, which leaves the same margin of 5 on the right as on the left.
    EXPECT_EQ (tab->getEqPanel().getBounds(), R (876, 5, 245, 275));

    // Nothing left to share: every child is empty.
    tab->setSize (10, 285);
    // The two margins of 5 use up the whole width of 10. The layout has to give widths of 0 here;
    // as a width is not negative, a sum of 0 below means that panel and divider are both empty.
    EXPECT_EQ (tab->getEqPanel().getWidth(), 0);
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (tab->getEffectPanel (i).getWidth() + tab->getDivider (i).getWidth(), 0) << i;

    tab->setSize (1126, 285);
    ASSERT_NO_FATAL_FAILURE (setType (slot ("Pre FX"), "Parametric EQ"));
    ASSERT_TRUE (eventually ([&] { return tab->getEffectPanel (0).getTypeSelector().getText() == "Parametric EQ"; }));
    runMessageLoopFor (200);
    snapshot (*tab, "EffectsTab");
}

TEST_F (SonavexEffectsTabTest, AnEffectPanelFollowsItsTypeOnTheKnobPageAndInTheList)
{
    auto tab = makeTab();
    tab->setSize (1126, 285);
    auto& panel = tab->getEffectPanel (0);
    ASSERT_NO_FATAL_FAILURE (setType (slot ("Pre FX"), "Parametric EQ"));

    // Header at y 5, the database row at 28, the page at 56; the Edit row is 69 high.
    EXPECT_EQ (panel.getEditButton().getBounds(), R (5 + 205 - 30, 5, 30, 18));
    EXPECT_EQ (panel.getTypeSelector().getY(), 5);
    EXPECT_EQ (panel.getDatabaseRow().getBounds(), R (5, 28, 205, 18));
    EXPECT_EQ (panel.getKnob (EffectComponent::edit1Knob).getBounds(), R (5, 56, 68, 69));
    // Knob columns are 68 apart, so the third starts at 5 + 2 * 68 = 141. The second row starts 2
    // pixels below the first: 56 + 69 + 2 = 127.
    EXPECT_EQ (panel.getKnob (EffectComponent::wetDryKnob).getBounds(), R (141, 127, 68, 69));
    EXPECT_EQ (editCaptions (panel), juce::StringArray ({ "1: Gain", "2: Frequency", "3: Q" }));
    EXPECT_EQ (panel.getTypeSelector().getText(), "Parametric EQ");
    EXPECT_TRUE (panel.getKnob (EffectComponent::inputTrimKnob).isVisible());
    EXPECT_FALSE (panel.getKnob (EffectComponent::ampVolumeKnob).isVisible());
    snapshot (panel, "EffectPanelKnobs");

    // EDIT shows every parameter of the algorithm in the page area, and hides the knobs.
    panel.getEditButton().triggerClick();
    // triggerClick() only posts the click, so the page changes once the message loop has run.
    runMessageLoopFor (50);
    auto& list = panel.getParameterList();
    EXPECT_TRUE (list.isVisible());
    EXPECT_EQ (list.getBounds(), R (5, 56, 205, 214));
    EXPECT_GT (list.getEditor().getNumRows(), 10);
    // A row is 22 high, and the editor is never shorter than the 214 pixels of the page: 9 rows
    // would need 198 and get 214, while 11 rows need 242 and extend beyond the visible area.
    EXPECT_EQ (list.getEditor().getHeight(), juce::jmax (214, 22 * list.getEditor().getNumRows()));
    EXPECT_FALSE (panel.getKnob (EffectComponent::edit1Knob).isVisible());
    EXPECT_FALSE (panel.getKnob (EffectComponent::wetDryKnob).isVisible());
    EXPECT_EQ (list.getEditor().getModulationManager(), &manager);
    // The effect's "Enable" is a toggle row.
    using ToggleRow = Corvane::Common::ParameterEditorComponent::TypedParameterRowComponent<Corvane::Common::SimpleParameterToggleButton>;
    auto* toggle = dynamic_cast<ToggleRow*> (&list.getEditor().getRow (0));
    ASSERT_NE (toggle, nullptr);
    EXPECT_EQ (toggle->getCaptionedWidget().getCaption()->getText(), "Enable");
    snapshot (panel, "EffectPanelList");

    // A type change while the list shows rebuilds it once, for the new algorithm.
    const int refreshes = panel.getRefreshCount();
    ASSERT_NO_FATAL_FAILURE (setType (slot ("Pre FX"), "Guitar Amp"));
    runMessageLoopFor (300);
    EXPECT_EQ (panel.getRefreshCount(), refreshes + 1);
    bool hasDrive = false;
    for (int i = 0; i < list.getEditor().getNumRows(); ++i)
        if (auto* widget = list.getEditor().getRow (i).getWidget())
            hasDrive = hasDrive || widget->getConnection()->getName() == "Drive";
    EXPECT_TRUE (hasDrive);

    // EDIT again returns to the knobs, titled after the new type; it offers Volume but no Input Trim.
    panel.getEditButton().triggerClick();
    runMessageLoopFor (50);
    EXPECT_FALSE (list.isVisible());
    EXPECT_TRUE (panel.getKnob (EffectComponent::edit1Knob).isVisible());
    EXPECT_TRUE (panel.getKnob (EffectComponent::ampVolumeKnob).isVisible());
    EXPECT_FALSE (panel.getKnob (EffectComponent::inputTrimKnob).isVisible());
    EXPECT_EQ (panel.getKnob (EffectComponent::ampVolumeKnob).getBounds(), R (5, 127, 68, 69));
    EXPECT_EQ (panel.getKnob (EffectComponent::ampVolumeKnob).getCaption()->getText(), "Amp Volume");
    EXPECT_TRUE (editCaptions (panel)[0].startsWith ("1: "));
    EXPECT_NE (editCaptions (panel)[0], "1: Gain");
}

TEST_F (SonavexEffectsTabTest, TheDatabaseRowShowsTheSlotsEffectAndKeepsItsOwnRightClickMenu)
{
    // xdotool moves the real pointer of the display, so the lock is held until the end of the
    // test.
    const PointerLock pointer;
    auto& preFx = slot ("Pre FX");
    EffectComponent panel ("Pre FX", owner, &manager, preFx);
    panel.setSize (215, 285);
    auto& databaseRow = panel.getDatabaseRow();
    auto& name = databaseRow.getLoadButton();
    EXPECT_EQ (&databaseRow.getSelectable(), static_cast<Corvane::Common::DatabaseSelectableObject*> (&preFx));
    ASSERT_NE (databaseRow.getSaveButton(), nullptr);

    auto* selection = preFx.getSelectionConnection();
    ASSERT_NE (selection, nullptr);
    ASSERT_TRUE (eventually ([&] { return selection->getObject() != nullptr; }));
    ASSERT_TRUE (reader->checkpoint (30000));
    auto stored = reader->getObject (selection->getObject()->getFullPath());
    ASSERT_NE (stored, nullptr);
    ASSERT_TRUE (reader->checkpoint (30000));
    // The test instrument's slots start unnamed; a name given on the instrument shows at once.
    EXPECT_EQ (name.getText(), juce::String (stored->getValue().toString()));
    // The name is written through the reader and not through the model, so the row can show it
    // only if the change travels from the instrument to the editor's client.
    stored->setValue (Corvane::Value::makeText ("Warm Drive A"), Corvane::ChangeType::userAction);
    ASSERT_TRUE (reader->checkpoint (30000));
    EXPECT_TRUE (eventually ([&] { return name.getText() == "Warm Drive A"; })) << name.getText();

    // The name's right click opens its own menu; elsewhere on the panel the section's menu opens.
    ASSERT_TRUE (showOnDesktop (panel, { 40, 40 }));
    const auto rightClick = [] (juce::Component& c)
    {
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (c, c.getLocalBounds().getCentre()) + " click 3"));
    };
    ASSERT_NO_FATAL_FAILURE (rightClick (name));
    // The name's menu is awaited before the panel's is checked; in the other order the second
    // check could pass simply because no menu had opened yet.
    EXPECT_TRUE (eventually ([&] { return name.isMenuOpen(); }));
    EXPECT_FALSE (panel.isMenuOpen());
    ASSERT_TRUE (xdotool ("key Escape"));
    // The menu has to be closed before the next right click, because an open popup menu would
    // receive that click itself.
    EXPECT_TRUE (eventually ([&] { return ! name.isMenuOpen(); }));

    ASSERT_NO_FATAL_FAILURE (rightClick (panel.getKnob (EffectComponent::wetDryKnob)));
    EXPECT_TRUE (eventually ([&] { return panel.isMenuOpen(); }));
    ASSERT_TRUE (xdotool ("key Escape"));
    EXPECT_TRUE (eventually ([&] { return ! panel.isMenuOpen(); }));
    panel.removeFromDesktop();
}

TEST_F (SonavexEffectsTabTest, ALongTitleLeavesTheTypeSelectorNoRoom)
{
    EffectComponent panel ("A Very Long Effect Slot Title", owner, &manager, slot ("Delay"));
    panel.setSize (170, 275);
    // The content ends at 170 - 5 = 165 and is 160 wide. A title ending at 150, for example,
    // leaves 10: the button shrinks from 30 to 10 and the selector gets nothing. The assertion
    // below guards the premise, since the title's width depends on the font.
    const int t = juce::jmin (160, panel.getTitleEnd());
    ASSERT_LT (160 - t, 40);
    EXPECT_EQ (panel.getTypeSelector().getWidth(), 0);
    EXPECT_EQ (panel.getEditButton().getWidth(), juce::jmin (30, 160 - t));
}

TEST_F (SonavexEffectsTabTest, TheEqHidesTheShelvingBandsQAndDrawsTheInstrumentsCurve)
{
    auto& eq = model.getPerformance().getEqModel();
    EqComponent panel (&manager, eq);
    panel.setSize (400, 275);

    // U = 395, A = 96: the low column is 99 wide, each mid column 96.
    EXPECT_EQ (panel.getKnob (0, EqComponent::frequencyKnob).getBounds(), R (5, 178, 99, 69));
    EXPECT_EQ (panel.getKnob (1, EqComponent::frequencyKnob).getBounds(), R (106, 178, 96, 69));
    EXPECT_EQ (panel.getKnob (2, EqComponent::frequencyKnob).getBounds(), R (204, 178, 96, 69));
    EXPECT_EQ (panel.getKnob (3, EqComponent::frequencyKnob).getBounds(), R (302, 178, 98, 69));
    EXPECT_EQ (panel.getKnob (0, EqComponent::gainKnob).getBounds(), R (5, 113, 54, 55));
    // Gain and Q share the low band's column, 54 + 44 = 98, which is also the width of its type
    // selector. The divider at 105 stands in the gap between 104 and 106.
    EXPECT_EQ (panel.getKnob (0, EqComponent::qKnob).getBounds(), R (59, 113, 44, 55));
    EXPECT_EQ (panel.getTypeSelector (0).getBounds(), R (5, 249, 98, 18));
    EXPECT_EQ (panel.getDivider (0).getBounds(), R (105, 113, 1, 157));
    EXPECT_EQ (panel.getGraphic().getBounds(), R (5, 25, 395, 86));

    auto* lowType = eq.getConnection ("Low Type");
    ASSERT_TRUE (eventually ([&] { return lowType->getObject() != nullptr; }));

    // Types 1 and 2 hide the low band's Q knob and type 0 shows it. Type 0 comes last so that the
    // knob has to reappear after having been hidden.
    for (const auto& [type, shown] : { std::pair { 1, false }, { 2, false }, { 0, true } })
    {
        lowType->setIndex (type);
        // The init capture is needed because C++17 lambdas cannot capture a structured binding
        // directly.
        EXPECT_TRUE (eventually ([&, shown = shown] { return panel.getKnob (0, EqComponent::qKnob).isVisible() == shown; })) << type;
        EXPECT_TRUE (panel.getKnob (1, EqComponent::qKnob).isVisible());
    }

    // A peak of +6 dB at 1 kHz: the graphic's curve comes from the instrument's coefficients.
    panel.setSize (405, 275);
    // At 405 wide the graphic gets 400 pixels, which the 200 response points share at 2 pixels
    // each. That is why the handle's x below is 2 * k.
    auto& graphic = panel.getGraphic();
    ASSERT_EQ (graphic.getFrequencies().size(), 200u);
    eq.getConnection ("Mid 1 Frequency")->setIndex (1000);
    eq.getConnection ("Mid 1 Q")->setText ("1");
    eq.getConnection ("Mid 1 Gain")->setText ("6");

    // The point index is that of the last frequency not above 1000 Hz, so the value is read
    // slightly beside the peak; the tolerance of 0.3 dB allows for that.
    ASSERT_TRUE (eventually ([&] { return std::abs (graphic.getResponse()[(size_t) graphic.getPointIndex (1)] - 6.0f) < 0.3f; }))
        << graphic.getResponse()[(size_t) graphic.getPointIndex (1)];

    const auto& f = graphic.getFrequencies();
    const auto k = (size_t) graphic.getPointIndex (1);
    EXPECT_LE (f[k], 1000.0);
    EXPECT_GT (f[k + 1], 1000.0);
    // The height of 86 pixels spans 48 dB with 0 dB in the middle at 43. At +6 dB the handle sits
    // at 43 - 6 * 86 / 48 = 32.25, which the cast to int cuts to 32.
    const float p = 86.0f / 48.0f;
    EXPECT_EQ (graphic.getHandle (1).getBounds().getCentre(), juce::Point<int> (2 * (int) k, (int) (43.0f - p * graphic.getResponse()[k])));
    runMessageLoopFor (100);
    snapshot (panel, "EqNonFlat");
}

TEST_F (SonavexEffectsTabTest, DraggingAnEqHandleWritesItsBandsFrequencyAndGainWithinTheirRanges)
{
    auto& eq = model.getPerformance().getEqModel();
    EqComponent panel (&manager, eq);
    panel.setSize (405, 275);
    auto& graphic = panel.getGraphic();
    auto* frequency = eq.getConnection ("Mid 1 Frequency");
    auto* gain = eq.getConnection ("Mid 1 Gain");
    // The frequency must start above 20, or finding it at 20 after the drag would not show that
    // the handle had written it.
    ASSERT_TRUE (eventually ([&] { return gain->getObject() != nullptr && frequency->getIndex() > 20; }));

    // Above the top and left of the graph: the gain at its top, the frequency at the lowest point.
    auto& handle = graphic.getHandle (1);
    const juce::Point<float> centre (5.0f, 5.0f);
    const auto t0 = juce::Time::getCurrentTime();
    handle.mouseDown (mouseEventAt (handle, centre, juce::ModifierKeys::leftButtonModifier, t0, centre));
    // The target lies far outside the graph in both directions, so the expected values are the
    // ends of the ranges: 20 for the frequency and a normalised gain of 1. The events go straight
    // to the handle and need neither a window nor the pointer.
    handle.mouseDrag (mouseEventAt (handle, { -1000.0f, -1000.0f }, juce::ModifierKeys::leftButtonModifier, t0, centre));
    handle.mouseUp (mouseEventAt (handle, { -1000.0f, -1000.0f }, {}, t0, centre));

    EXPECT_TRUE (eventually ([&] { return frequency->getIndex() == 20 && gain->getNormalisedValue() == 1.0f; }))
        << frequency->getIndex() << " Hz, gain at " << gain->getNormalisedValue();
}

TEST_F (SonavexEffectsTabTest, CopyAndPasteOfAnEffectPanelCarryTheEditKnobsRoutings)
{
    context->initialise ("Effects Tab Tests", "1.0"); // makes the clipboard
    auto& preA = slot ("Pre FX");
    auto& preB = dynamic_cast<EffectParameterModel&> (*model.getPerformance().getLayerModel (1).getProgram().getSubsection ("Pre FX"));
    ASSERT_NO_FATAL_FAILURE (setType (preA, "Parametric EQ"));

    auto* editA = preA.getConnection ("Edit 1");
    auto* editB = preB.getConnection ("Edit 1");
    // Layer B starts without a routing, so the one counted after the paste must have come from
    // layer A.
    ASSERT_EQ (editB->getNumModulations(), 0);
    editA->addModulation (277);
    ASSERT_TRUE (eventually ([&] { return editA->getNumModulations() == 1; }));

    EffectComponent panelA ("Pre FX", owner, &manager, preA), panelB ("Pre FX", owner, &manager, preB);
    // The menu is built anew for each call, so the texts reflect the clipboard at that moment. A
    // panel that returns no menu gives an empty list.
    const auto menuTexts = [] (EffectComponent& panel)
    {
        juce::StringArray texts;
        if (auto menu = panel.createMenu())
            for (juce::PopupMenu::MenuItemIterator items (*menu); items.next();)
                texts.add (items.getItem().text);
        return texts;
    };

    EXPECT_EQ (menuTexts (panelA), juce::StringArray ("Copy Pre FX"));
    panelA.menuResult (EffectComponent::copyItemId);
    // The copy was made in panel A, yet panel B now offers to paste: the clipboard is shared
    // between the panels, not held by one of them.
    EXPECT_EQ (menuTexts (panelB), juce::StringArray ({ "Copy Pre FX", "Paste Pre FX" }));
    panelB.menuResult (EffectComponent::pasteItemId);

    // Type and routing are awaited together because they may arrive at different times.
    ASSERT_TRUE (eventually ([&] { return preB.getTypeConnection().getText (false) == "Parametric EQ" && editB->getNumModulations() == 1; }))
        << editB->getNumModulations();

    // Read back over the wire: layer B's Edit 1 holds the routing from source 277.
    ASSERT_TRUE (context->getClient()->checkpoint (30000));
    ASSERT_TRUE (reader->checkpoint (30000));
    auto readA = reader->getObject (editA->getObject()->getFullPath());
    auto readB = reader->getObject (editB->getObject()->getFullPath());
    ASSERT_NE (readB, nullptr);
    EXPECT_EQ (readB->getNumChildren(), readA->getNumChildren());
    // The routing is expected as the last child of the parameter. With 5 children, for instance,
    // the path ends in "|4|Source".
    auto source = reader->getObject (editB->getObject()->getFullPath() + "|" + std::to_string (readB->getNumChildren() - 1) + "|Source");
    ASSERT_NE (source, nullptr);
    EXPECT_EQ (source->getValue().toInt64(), 277);
}

TEST_F (SonavexEffectsTabTest, AClickOnPreFxsEnableAndADragOfTheReverbsWetDryAreOneUndoEntryEach)
{
    auto tab = makeTab();
    tab->setSize (1126, 285);
    auto& preFx = tab->getEffectPanel (0);
    auto& reverb = tab->getEffectPanel (3);
    auto* enable = preFx.getEnableButton()->getConnection();
    auto* wetDry = reverb.getKnob (EffectComponent::wetDryKnob).getConnection();
    ASSERT_NO_FATAL_FAILURE (setType (slot ("Pre FX"), "Parametric EQ")); // "Off" has no switch
    ASSERT_TRUE (eventually ([&] { return enable->getObject() != nullptr && wetDry->getObject() != nullptr; }));

    // The path is checked so that the click is known to switch layer A's first insert effect and
    // not the "Enable" of another object.
    const auto enablePath = enable->getObject()->getFullPath();
    EXPECT_NE (enablePath.find ("|Tracks|0|Object|Program|Effect Rack|Insert Effects|0|Object|Enable"), std::string::npos) << enablePath;
    auto enableRead = reader->getObject (enablePath);
    auto wetDryRead = reader->getObject (wetDry->getObject()->getFullPath());
    ASSERT_NE (enableRead, nullptr);
    ASSERT_NE (wetDryRead, nullptr);
    ASSERT_TRUE (reader->checkpoint (30000));

    const PointerLock pointer;
    ASSERT_TRUE (showOnDesktop (*tab, { 40, 40 }));
    runMessageLoopFor (200);

    const auto enableBefore = enableRead->getValue().toInt64();
    auto& button = *preFx.getEnableButton();
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (button, button.getLocalBounds().getCentre()) + " click 1"));
    expectOneUndoEntry (*enableRead, enableBefore, "Value Change: Enable");

    auto& knob = reverb.getKnob (EffectComponent::wetDryKnob).getWidget();
    const auto centre = knob.getLocalBounds().getCentre();
    const auto wetDryBefore = wetDryRead->getValue().toInt64();
    // Screen y grows downwards, so a knob above the middle is dragged down and any other is
    // dragged up. Six steps of 6 pixels make 36 in total; starting near an end and dragging
    // towards it might not change the value.
    const int direction = wetDry->getNormalisedValue() > 0.5f ? 1 : -1; // either way there is room
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (knob, centre) + " mousedown 1"));

    for (int step = 1; step <= 6; ++step)
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (knob, centre + juce::Point<int> (0, direction * 6 * step))));

    // The button stays down through all six moves, which makes them one gesture. It is released
    // before the check, since the undo entry must cover the completed drag.
    ASSERT_TRUE (xdotool ("mouseup 1"));
    expectOneUndoEntry (*wetDryRead, wetDryBefore, "Value Change: Wet/Dry");
    tab->removeFromDesktop();
}
TEST_F (SonavexEffectsTabTest, ATypeChosenByClickThatLoadsNothingPutsTheBoxBackOnTheSlotsType)
{
    auto tab = makeTab();
    tab->setSize (1126, 285);
    auto& preFx = slot ("Pre FX");
    auto& selector = tab->getEffectPanel (0).getTypeSelector();
    ASSERT_TRUE (eventually ([&] { return preFx.getObject() != nullptr && preFx.getTypeConnection().getObject() != nullptr; }));
    runMessageLoopFor (300);
    const auto before = preFx.getTypeConnection().getText (false);
    const auto shownBefore = selector.getText();
    const auto rowBefore = tab->getEffectPanel (0).getDatabaseRow().additionalTypes;
    // If the slot already ran "Tremolo", choosing it would be no change and the test would show
    // nothing.
    ASSERT_NE (before, "Tremolo");
    const auto typePath = preFx.getTypeConnection().getObject()->getFullPath();

    // A fresh library holds no effect under "Tremolo": the choice loads nothing.
    const PointerLock pointer;
    ASSERT_TRUE (showOnDesktop (*tab, { 40, 40 }));
    runMessageLoopFor (200);
    ASSERT_TRUE (clickOn (selector));
    // The menu opens asynchronously, and its item is looked up again for the click rather than
    // kept, since it exists only while the menu is open.
    ASSERT_TRUE (eventually ([&] { return findOpenMenuItem ("Tremolo") != nullptr; }));
    ASSERT_TRUE (clickOn (*findOpenMenuItem ("Tremolo")));
    ASSERT_TRUE (eventually ([&] { return findOpenMenuItem ("Tremolo") == nullptr; }));
    // The box may show the chosen name for a moment, so the loop runs on before the comparison.
    // This also gives an unwanted load time to show itself.
    runMessageLoopFor (500);

    EXPECT_EQ (selector.getText(), shownBefore) << "the slot runs " << before;
    EXPECT_EQ (tab->getEffectPanel (0).getDatabaseRow().additionalTypes, rowBefore);
    ASSERT_TRUE (reader->checkpoint (30000));
    auto typeRead = reader->getObject (typePath);
    ASSERT_NE (typeRead, nullptr);
    // The box could look right while the slot had changed, so the instrument's own value is
    // compared too, as text because the type was recorded as text.
    EXPECT_EQ (juce::String (typeRead->getTextForValue (typeRead->getValue())), before);
    snapshot (*tab, "EffectsTabAfterATypeThatLoadsNothing");
    tab->removeFromDesktop();
}
} // namespace CorvaneEditorTest
