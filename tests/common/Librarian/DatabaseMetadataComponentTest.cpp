// The metadata form: its limits, its change detection on the focus road, its category boxes and layout.
#include "common/Application/ApplicationContext.h"
#include "common/Librarian/DatabaseMetadataComponent.h"
#include "common/Parameter/DatabaseSelectableObject.h"

#include "common/Widgets/CommonLookAndFeel.h"

#include "DesktopInput.h"
#include "EditorTestEnvironment.h"
#include "PointerLock.h"
#include "Snapshots.h"

#include <gtest/gtest.h>

namespace CorvaneEditorTest
{
using Corvane::Common::DatabaseMetadataComponent;

namespace
{
// Supplies three category names for data type 5 and an empty list for every other type, so the
// tests below pass 5 wherever they need filled category boxes.
class FormContext : public Corvane::Common::ApplicationContext
{
public:
    juce::String getProductName() const override { return "test"; }
    juce::StringArray getCategoryNames (int type, const juce::String&) const override
    {
        return type == 5 ? juce::StringArray ({ "Pad", "Bass", "Lead" }) : juce::StringArray();
    }
};

/** The form, counting the updates it is asked for. */
class RecordingForm : public DatabaseMetadataComponent
{
public:
    using DatabaseMetadataComponent::DatabaseMetadataComponent;
    // Stands in for the form's own handling, so a request is only recorded. The array keeps
    // repeats, which lets updates.size() count the calls as well as name the fields.
    void UpdateDatabase (const juce::String& field) override { updates.add (field); }
    juce::StringArray updates;
};

/** A selectable of one data type, without an object. */
class TypedSelectable : public Corvane::Common::DatabaseSelectableObject
{
public:
    explicit TypedSelectable (int typeToReport) : type (typeToReport) {}
    int getDatabaseDataType() override { return type; }

private:
    int type;
};

bool clickOn (juce::Component& component)
{
    // The click is skipped when the move fails. True means that the commands ran, not that the
    // form has reacted: focus and text change once the message loop runs, so callers wait for
    // them.
    return xdotool ("mousemove --sync " + screenArguments (component, component.getLocalBounds().getCentre())) && xdotool ("click 1");
}
/** The application's look-and-feel as the default while a test shows its panels. */
struct DefaultLook
{
    DefaultLook() { juce::LookAndFeel::setDefaultLookAndFeel (&look); }
    // The default has to be reset before the look member is destroyed, or JUCE would keep pointing
    // at it. Tests declare this object before the form, so the form is gone by then too.
    ~DefaultLook() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }
    Corvane::Common::CommonLookAndFeel look;
};
} // namespace

TEST (DatabaseMetadataComponent, FieldsKeepToTheInstrumentCharactersAndLengths)
{
    FormContext context;
    DatabaseMetadataComponent form (context, true);

    struct Case
    {
        DatabaseMetadataComponent::MetadataTextEditor* field;
        juce::String typed, kept;
    };

    // Thirty characters, 26 letters and 4 digits, so the name limit of 24 cuts it after "X".
    // Doubled to 60 for the author, it is cut at 48: the full thirty plus "A" to "R".
    const juce::String thirty = "ABCDEFGHIJKLMNOPQRSTUVWXYZ0123";
    // In the second case the accented letter and the currency sign disappear while the characters
    // around them stay, so a rejected character does not discard the rest of the text.
    const Case cases[] = {
        { form.nameEditor.get(), thirty, thirty.substring (0, 24) },
        { form.nameEditor.get(), juce::CharPointer_UTF8 ("Caf\xc3\xa9 Pad\xe2\x82\xac!"), "Caf Pad!" },
        { form.authorEditor.get(), thirty + thirty, (thirty + thirty).substring (0, 48) },
        { form.collectionEditor.get(), "Set: \"A\" [1] (x) |y|", "Set: \"A\" [1] (x) |y|" },
        { form.notesEditor.get(), juce::String::repeatedString ("n", 3000), juce::String::repeatedString ("n", 2048) },
    };

    for (const auto& c : cases)
    {
        // The name field appears in two cases. Without clearing it, the 24 characters left by the
        // first would use up its length before the second text arrives.
        c.field->setText ({}, false);
        // Inserted at the caret, the text passes the editor's input filter as typed text does;
        // setText would bypass the filter and keep everything.
        c.field->insertTextAtCaret (c.typed);
        EXPECT_EQ (c.field->getText(), c.kept) << c.field->getName();
    }

    EXPECT_TRUE (form.notesEditor->isMultiLine());
    EXPECT_FALSE (form.nameEditor->isMultiLine());
    EXPECT_EQ (form.getName(), "DatabaseMetadataComponent");
}

TEST (DatabaseMetadataComponent, OnlyAFieldLeftWithANewTextAsksForAnUpdate)
{
    // Taken before the first xdotool command and held to the end of the test, since pointer and
    // keyboard focus belong to the whole display, not to this form.
    PointerLock pointer;
    DefaultLook look;
    FormContext context;
    RecordingForm form (context, true);
    form.setSize (250, 500);
    // Set without a notification, these two texts are the starting state that later focus changes
    // are compared with.
    form.nameEditor->setText ("<Multiple Values>", false);
    form.authorEditor->setText ("Ann", false);
    ASSERT_TRUE (showOnDesktop (form, { 60, 60 }));

    // A "<Multiple Values>" field empties itself at focus and comes back untouched.
    ASSERT_TRUE (clickOn (*form.nameEditor));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return form.nameEditor->hasKeyboardFocus (true); }));
    EXPECT_EQ (form.nameEditor->getText(), "");
    ASSERT_TRUE (clickOn (*form.collectionEditor));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return form.collectionEditor->hasKeyboardFocus (true); }));
    EXPECT_EQ (form.nameEditor->getText(), "<Multiple Values>");

    // Leaving a field without a change, or with the same text typed over it, writes nothing.
    ASSERT_TRUE (clickOn (*form.authorEditor));
    // End puts the caret behind "Ann", BackSpace leaves "An" and "n" restores "Ann". The field was
    // edited but its text is equal again, so the comparison must be of texts, not of edits made.
    ASSERT_TRUE (xdotool ("key --delay 20 End BackSpace n"));
    ASSERT_TRUE (clickOn (*form.notesEditor));
    // Once Notes has the focus, Author has lost it and its comparison has run. Checked earlier, an
    // empty update list would prove nothing.
    EXPECT_TRUE (runMessageLoopUntil ([&] { return form.notesEditor->hasKeyboardFocus (true); }));
    EXPECT_TRUE (form.updates.isEmpty()) << form.updates.joinIntoString (",");
    snapshot (form, "MetadataForm-multiple-values");

    // Typing alone writes nothing; leaving the field does.
    ASSERT_TRUE (clickOn (*form.nameEditor));
    ASSERT_TRUE (xdotool ("type --delay 20 Pad"));
    EXPECT_TRUE (form.updates.isEmpty());
    ASSERT_TRUE (clickOn (*form.authorEditor));
    // The request is made when the name field loses the focus, which happens in the message loop
    // after the click on Author.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return form.updates.size() == 1; }));
    EXPECT_EQ (form.updates, juce::StringArray ({ "Name" }));
    // The text is exactly what was typed, because the placeholder was emptied at focus before the
    // first letter arrived.
    EXPECT_EQ (form.nameEditor->getText(), "Pad");

    form.removeFromDesktop();
}

TEST (DatabaseMetadataComponent, ReturnAndEscapeRunTheOwnersCallbacksWhenSet)
{
    FormContext context;
    DatabaseMetadataComponent form (context, true);
    int returns = 0, escapes = 0, editorReturns = 0;
    form.nameEditor->onReturnKey = [&] { ++editorReturns; };

    // The keys are handed straight to the editors, so this test needs neither a window nor the
    // keyboard focus.
    EXPECT_TRUE (form.nameEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    handlePostedMessages();
    EXPECT_EQ (editorReturns, 1); // no callback: the text editor's own Return

    form.onReturn = [&] { ++returns; };
    form.onEscape = [&] { ++escapes; };
    EXPECT_TRUE (form.nameEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey)));
    // The callbacks belong to the form but are reached from different editors: Return through the
    // name field, Escape through the notes.
    EXPECT_TRUE (form.notesEditor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey)));
    EXPECT_EQ (returns, 1);
    EXPECT_EQ (escapes, 1);
    handlePostedMessages();
    // Still 1 from the first key press: with onReturn set, the form's callback takes the key and
    // the editor's own Return handler does not run as well.
    EXPECT_EQ (editorReturns, 1);

    // With a modifier the key stays the text editor's.
    form.nameEditor->keyPressed (juce::KeyPress (juce::KeyPress::returnKey, juce::ModifierKeys::shiftModifier, 0));
    form.nameEditor->keyPressed (juce::KeyPress (juce::KeyPress::escapeKey, juce::ModifierKeys::ctrlModifier, 0));
    handlePostedMessages();
    // Both counters stay at 1, so the callbacks take the bare key and not the one pressed with
    // Shift or Ctrl.
    EXPECT_EQ (returns, 1);
    EXPECT_EQ (escapes, 1);
}

TEST (DatabaseMetadataComponent, ACategoryChoiceUpdatesOnceAndMultipleValuesCannotComeBack)
{
    FormContext context;
    RecordingForm form (context, true);
    auto& box = *form.category1Box;
    box.setup (&context, 5, {}, "<Multiple Values>");
    // Combo box changes are delivered as messages. Flushing them first makes sure that filling the
    // box did not queue an update.
    handlePostedMessages();
    EXPECT_TRUE (form.updates.isEmpty());
    EXPECT_TRUE (box.isItemEnabled (1));

    // Id 1 sits at index 0 and "None" at index 1, so index 2 is the first category. It is "Bass"
    // although the context lists "Pad" first: the box does not keep the context's order.
    const int bass = box.getItemId (box.indexOfItemId (1) + 2); // after "<Multiple Values>" and "None"
    ASSERT_EQ (box.getItemText (box.indexOfItemId (bass)), "Bass");
    box.setSelectedId (bass, juce::sendNotificationAsync);
    handlePostedMessages();
    EXPECT_EQ (form.updates, juce::StringArray ({ "Category 1" }));
    // After a real choice the placeholder entry is disabled, so the user cannot pick it again.
    EXPECT_FALSE (box.isItemEnabled (1));

    // The same text again is no change; "<Multiple Types>" is never written.
    box.setText ("Bass", juce::sendNotificationAsync);
    handlePostedMessages();
    box.showMultipleTypes();
    handlePostedMessages();
    EXPECT_EQ (form.updates.size(), 1);
    EXPECT_EQ (box.getText(), "<Multiple Types>");
    // The box keeps showing its text without any entry behind it, and being disabled it offers
    // nothing to choose.
    EXPECT_EQ (box.getNumItems(), 0);
    EXPECT_FALSE (box.isEnabled());
}

TEST (DatabaseMetadataComponent, ShowsAndCollectsPropertiesWithOrWithoutCategories)
{
    FormContext context;
    DatabaseMetadataComponent form (context, true);
    // Type 5 is what makes the context return names, so that "Pad" is a known entry for the second
    // box.
    TypedSelectable performance (5);

    juce::PropertySet shown;
    shown.setValue ("Name", "Stage Pad");
    shown.setValue ("Author", "Ann");
    shown.setValue ("Notes", "Warm");
    // Collection and Category1 are left out on purpose: a missing text loads as empty and a
    // missing category as "None".
    shown.setValue ("Category2", "Pad");
    form.loadProperties (performance, shown);
    EXPECT_EQ (form.collectionEditor->getText(), "");
    EXPECT_EQ (form.category1Box->getText(), "None");
    EXPECT_EQ (form.category2Box->getText(), "Pad");

    juce::PropertySet collected;
    // A key the form does not know. Six keys afterwards, four texts and two categories, show that
    // collecting replaces the old content; a surviving "Stale" would make seven.
    collected.setValue ("Stale", 1);
    form.collectProperties (collected);
    const auto keys = collected.getAllProperties().getAllKeys();
    EXPECT_EQ (keys.size(), 6) << keys.joinIntoString (",");
    EXPECT_EQ (collected.getValue ("Name"), "Stage Pad");
    EXPECT_EQ (collected.getValue ("Category1"), "None");
    EXPECT_EQ (collected.getValue ("Category2"), "Pad");

    form.setCategoriesVisible (false);
    // The same set is reused and still holds both categories from the first collection, so hidden
    // categories must be removed, not merely left unwritten.
    form.collectProperties (collected);
    EXPECT_FALSE (collected.containsKey ("Category1"));
    EXPECT_FALSE (collected.containsKey ("Category2"));
    EXPECT_EQ (collected.getAllProperties().size(), 4);
}

TEST (DatabaseMetadataComponent, StacksItsRows)
{
    DefaultLook look;
    FormContext context;
    DatabaseMetadataComponent form (context, true);
    form.setSize (250, 600);

    struct Case
    {
        juce::Component* component;
        juce::Rectangle<int> bounds;
    };

    // Label and field are 22 high with a gap of 8 after them, so a pair takes 52: labels start at
    // 3, 55, 107 and so on, fields 22 lower. Notes is six rows high, 132. The lock icon is centred
    // in the 22 pixel square right of the name label: 228 + 4 = 232 and 3 + 4 = 7.
    const Case withCategories[] = {
        { form.nameLabel.get(), { 0, 3, 228, 22 } },     { form.lockIcon.get(), { 232, 7, 13, 13 } },
        { form.nameEditor.get(), { 0, 25, 250, 22 } },   { form.authorLabel.get(), { 0, 55, 250, 22 } },
        { form.authorEditor.get(), { 0, 77, 250, 22 } }, { form.collectionEditor.get(), { 0, 129, 250, 22 } },
        { form.category1Box.get(), { 0, 181, 250, 22 } }, { form.category2Box.get(), { 0, 233, 250, 22 } },
        { form.notesLabel.get(), { 0, 263, 250, 22 } },  { form.notesEditor.get(), { 0, 285, 250, 132 } },
    };

    for (const auto& c : withCategories)
        EXPECT_EQ (c.component->getBounds(), c.bounds) << c.component->getName();

    // Without the category rows Notes follows Collection; a short form cuts the last rows.
    form.setCategoriesVisible (false);
    // Two hidden pairs move Notes up by 2 * 52 = 104: its label from 263 to 159, its field from
    // 285 to 181.
    EXPECT_EQ (form.notesLabel->getBounds(), juce::Rectangle<int> (0, 159, 250, 22));
    EXPECT_EQ (form.notesEditor->getBounds(), juce::Rectangle<int> (0, 181, 250, 132));
    form.setSize (250, 200);
    // The field starts at 181 and would need 132, but the form ends at 200. With 3 pixels kept
    // free at the bottom, 200 - 3 - 181 = 16 remain.
    EXPECT_EQ (form.notesEditor->getBounds(), juce::Rectangle<int> (0, 181, 250, 16));
    EXPECT_FALSE (form.category1Label->isVisible());
    EXPECT_FALSE (form.lockIcon->isVisible());

    form.setCategoriesVisible (true);
    form.setSize (250, 600);
    snapshot (form, "MetadataForm-categories");
}
} // namespace CorvaneEditorTest
