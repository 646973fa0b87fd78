// The layer page bound to the running test instrument: what the panels show as the instrument's
// values change, section copy and paste, and real input read back by a second client.

#include "LayerPageInput.h"
#include "EditorTestEnvironment.h"
#include "PointerLock.h"
#include "Snapshots.h"
#include "BoundProductModelTest.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Panels/ArpeggiatorComponent.h"
#include "common/Panels/FilterComponent.h"
#include "common/Panels/PitchComponent.h"
#include "common/Panels/ProgramComponent.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "product/Panels/MixerComponent.h"
#include "product/Panels/OscillatorComponent.h"
#include "product/Panels/SonavexLayerComponent.h"
#include "product/Panels/WaveSequenceComponent.h"

#include "API/Client/RemoteObject.h"
#include "API/Client/RemoteUndoManager.h"

#include <gtest/gtest.h>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::FilterComponent;
using Corvane::Sonavex::SonavexLayerComponent;
using R = juce::Rectangle<int>;

// Filter, pitch and oscillator parameters hang below this path, always in the first patch of the
// layer's program. Settings of the program itself or of the patch object start from programPath
// instead.
std::string voicePath (int layer) { return programPath (layer) + "|Patches|0|Object|Voice"; }

// Tests change values through the reader, not through the model the panels are bound to. A change
// therefore reaches a panel only by way of the instrument, some time later, so a check that
// depends on one has to wait with eventually() first.
class SonavexLayerPageBoundTest : public BoundProductModelTest<>
{
protected:
    void SetUp() override
    {
        // Set before the base class set-up and once more at the end, since initialise() replaces
        // it in between. When the base set-up leaves no context, initialise() is skipped.
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        BoundProductModelTest::SetUp();

        // The clipboard comes with the application's own set-up, which installs its own look-and-feel.
        if (context != nullptr)
            context->initialise ("Layer Page Tests", "1.0");

        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
    }

    void TearDown() override
    {
        // The pages go first, while the model they are bound to and the look-and-feel they draw
        // with still exist. Only then may the base class take down the connection, and the default
        // look-and-feel is released last.
        pages.clear();
        BoundProductModelTest::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** The page of a layer at 1126 x 572, once its program panel is bound. */
    SonavexLayerComponent& page (int layer)
    {
        // Each call makes a new page and keeps it until TearDown. The page lives on the heap, so
        // the reference returned stays valid when a second call makes the vector grow, as in the
        // copy and paste test.
        auto& made = pages.emplace_back (std::make_unique<SonavexLayerComponent> (
            owner, nullptr, &manager, model.getPerformance().getLayerModel (layer), layer));
        made->setSize (1126, 572);
        // An EXPECT, because GoogleTest's ASSERT macros can't be used in a function that returns a
        // value. Only the program panel's binding is awaited; a test that needs another panel's
        // parameter has to wait for that one itself.
        EXPECT_TRUE (eventually ([&] { return made->getProgramPanel().getModeButton().getConnection()->getObject() != nullptr; }));
        return *made;
    }

    /** The reader's proxy of a path, once its value arrived. */
    Corvane::ObjectReference<Corvane::RemoteObject> read (const std::string& path) { return readBack (*reader, path); }

    /** Sets a value as a user would through the reader. */
    void write (const std::string& path, std::int32_t value) { setValueAndWait (*reader, path, value); }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::ModulationManagerComponent manager;
    Corvane::Common::DatabasePopupOwner owner;
    // Declared after the manager and the owner that the pages are built with, so that the pages
    // would also be destroyed before them.
    std::vector<std::unique_ptr<SonavexLayerComponent>> pages;
};

/** The visible children of component. */
int countVisible (juce::Component& component)
{
    int count = 0;

    for (auto* child : component.getChildren())
        count += child->isVisible() ? 1 : 0;

    return count;
}
} // namespace

TEST_F (SonavexLayerPageBoundTest, EachFilterTypeShowsTheControlsItsFilterOffers)
{
    // A reference into a page owned by the fixture, so it holds for the whole test.
    auto& filter = page (0).getFilterPanel();
    const auto type = voicePath (0) + "|Filter|Type";

    struct Case
    {
        std::int32_t rawType;
        bool bass, resonanceType, gain, crossfade, multi;
    };

    // Raw types of the test voice: 3 a plain low pass, 5 with a resonance type, 6 with bass and gain, 15 the multi filter.
    const Case cases[] = { { 6, true, false, true, false, false },
                           { 5, false, true, false, false, false },
                           { 15, false, false, false, true, true },
                           { 3, false, false, false, false, false } };

    for (const auto& c : cases)
    {
        // Only the bass, preset and resonance type controls are awaited; the others are then read
        // without waiting. The order of the cases matters: each differs from the one before in at
        // least one awaited control, so what the previous type left on screen can't end the wait
        // early.
        write (type, c.rawType);
        EXPECT_TRUE (eventually ([&] { return filter.getBassButton().isVisible() == c.bass && filter.getPresetMenu().isVisible() == c.multi
                                              && filter.getResonanceTypeButton().isVisible() == c.resonanceType; }))
            << c.rawType;
        EXPECT_EQ (filter.getGainMenu().isVisible(), c.gain) << c.rawType;
        EXPECT_EQ (filter.getGainCaption().isVisible(), c.gain) << c.rawType;
        EXPECT_EQ (filter.getKnob (FilterComponent::crossfadeKnob).isVisible(), c.crossfade) << c.rawType;
        EXPECT_EQ (filter.getModeMenu (0).isVisible(), c.multi) << c.rawType;
        EXPECT_EQ (filter.getDivider().isVisible(), c.multi) << c.rawType;
        // The test voice's Mode 1 starts at "Low Pass" and Mode 2 at "High Pass": no manual column.
        EXPECT_FALSE (filter.getManualEdit (0, 0).isVisible()) << c.rawType;
        EXPECT_FALSE (filter.getManualCaption (1, 3).isVisible()) << c.rawType;
        EXPECT_TRUE (filter.getTypeMenu().isVisible());
        EXPECT_TRUE (filter.getKnob (FilterComponent::cutoffKnob).isVisible());
    }

    // Holds because the last case is raw type 3, which shows none of the optional controls.
    // Another case at the end of the table would change the sum.
    EXPECT_EQ (countVisible (filter), 1 + 1 + 4 + 4); // title, type, four knobs, four sliders
}

TEST_F (SonavexLayerPageBoundTest, TheMultiFiltersManualModesShowTheirColumnsWithoutMovingAnything)
{
    auto& filter = page (0).getFilterPanel();
    // The manual columns belong to the multi filter, so its type has to be in place before either
    // mode is written.
    write (voicePath (0) + "|Filter|Type", 15);
    // Visibility follows once the multi filter's parameters are bound.
    ASSERT_TRUE (eventually ([&] { return filter.getModeMenu (1).getConnection()->getObject() != nullptr
                                          && filter.getPresetMenu().isVisible() && ! filter.getManualEdit (1, 0).isVisible(); }));

    // Bounds of hidden children are recorded too, by child index, once the multi filter shows and
    // before either manual column does. The comparison at the end thus catches a control that
    // moves as it appears.
    std::vector<R> before;

    for (auto* child : filter.getChildren())
        before.push_back (child->getBounds());

    // Raw value 21 is the one that brings up a mode's manual column; Mode 1 governs column 0 and
    // Mode 2 column 1.
    write (voicePath (0) + "|Filter|Object|Mode 1", 21);
    ASSERT_TRUE (eventually ([&] { return filter.getManualEdit (0, 0).isVisible(); }));
    EXPECT_EQ (filter.getModeMenu (1).getConnection()->getIndex(), 1);

    // All four rows of column 0 must show while column 1 stays hidden, so the two modes are proved
    // independent of each other.
    for (int row = 0; row < 4; ++row)
    {
        EXPECT_TRUE (filter.getManualCaption (0, row).isVisible()) << row;
        EXPECT_TRUE (filter.getManualEdit (0, row).isVisible()) << row;
        EXPECT_FALSE (filter.getManualCaption (1, row).isVisible()) << row;
        EXPECT_FALSE (filter.getManualEdit (1, row).isVisible()) << row;
    }

    write (voicePath (0) + "|Filter|Object|Mode 2", 21);
    // Waits for the last row of the second column, then reads its first.
    ASSERT_TRUE (eventually ([&] { return filter.getManualEdit (1, 3).isVisible(); }));
    EXPECT_TRUE (filter.getManualCaption (1, 0).isVisible());

    for (int i = 0; i < filter.getNumChildComponents(); ++i)
        EXPECT_EQ (filter.getChildComponent (i)->getBounds(), before[(size_t) i]) << "child " << i;

    // Being visible isn't enough: the edit must also have reached its parameter in the instrument.
    EXPECT_NE (filter.getManualEdit (1, 0).getConnection()->getObject(), nullptr);
    snapshot (filter, "filter-panel-multi-manual");
}

TEST_F (SonavexLayerPageBoundTest, PortamentoShowsItsControlsAndItsTypeSwitchesRateAndTime)
{
    auto& pitch = page (0).getPitchPanel();
    const auto portamento = voicePath (0) + "|Pitch|Portamento";
    snapshot (pitch, "pitch-panel-portamento-off");
    EXPECT_FALSE (pitch.getFingeredButton().isVisible());

    // With portamento off the three controls are hidden, so their bounds are checked only after
    // this write has shown them.
    write (portamento, 1);
    ASSERT_TRUE (eventually ([&] { return pitch.getFingeredButton().isVisible(); }));
    EXPECT_TRUE (pitch.getTypeButton().isVisible());
    EXPECT_TRUE (pitch.getTimeEdit().isVisible());
    // The row runs 76 + 67 = 143, a 4 px gap to 147, + 67 = 214, another gap to 218, + 177 = 395,
    // which leaves 5 px of the 400 px panel.
    EXPECT_EQ (pitch.getFingeredButton().getBounds(), R (76, 84, 67, 20));
    EXPECT_EQ (pitch.getTypeButton().getBounds(), R (147, 84, 67, 20));
    EXPECT_EQ (pitch.getTimeEdit().getBounds(), R (218, 84, 177, 20));
    EXPECT_EQ (pitch.getTypeButton().getButtonText(), "Rate");
    snapshot (pitch, "pitch-panel-portamento-on");

    // A rate reads in seconds per octave, a constant time in seconds: the type changes the
    // button's text and the value's unit, and nothing moves.
    auto& value = pitch.getTimeEdit();
    // The value's text may arrive later than the controls become visible, so it has its own wait.
    // The number can only be cut out of it once the unit is there.
    ASSERT_TRUE (eventually ([&] { return value.getText().endsWith (" s/oct"); })) << value.getText();
    // Everything before the first space: a text such as "2.0 s/oct" would give "2.0". The later
    // checks reuse it to show that switching the type changes the unit and keeps the number.
    const auto number = value.getText().upToFirstOccurrenceOf (" ", false, false);
    std::vector<R> before;
    for (auto* child : pitch.getChildren())
        before.push_back (child->getBounds());

    // Type 1 is the constant time and 0 the rate. The button text and the value text are awaited
    // separately, as one may change before the other.
    write (voicePath (0) + "|Pitch|Portamento Type", 1);
    ASSERT_TRUE (eventually ([&] { return pitch.getTypeButton().getButtonText() == "Time"; }));
    EXPECT_TRUE (eventually ([&] { return value.getText().startsWith (number) && value.getText().endsWith ("s") && ! value.getText().endsWith ("/oct"); }))
        << value.getText();
    for (int i = 0; i < pitch.getNumChildComponents(); ++i)
        EXPECT_EQ (pitch.getChildComponent (i)->getBounds(), before[(size_t) i]) << "child " << i;
    snapshot (pitch, "pitch-panel-portamento-time");

    // Going back must restore the very same text, number and unit, so nothing was converted on the
    // way.
    write (voicePath (0) + "|Pitch|Portamento Type", 0);
    EXPECT_TRUE (eventually ([&] { return pitch.getTypeButton().getButtonText() == "Rate" && value.getText() == number + " s/oct"; }))
        << value.getText();

    write (portamento, 0);
    ASSERT_TRUE (eventually ([&] { return ! pitch.getFingeredButton().isVisible(); }));
    EXPECT_FALSE (pitch.getTimeEdit().isVisible());
    EXPECT_EQ (pitch.getTimeEdit().getBounds(), R (218, 84, 177, 20)); // hidden controls keep their places
}

TEST_F (SonavexLayerPageBoundTest, MonoSwapsSingleTriggerAndMaxNotesForLegatoAndPriorityInTheirPlaces)
{
    auto& program = page (1).getProgramPanel();
    snapshot (program, "program-panel-poly");
    // Taken while the program is still in poly mode: Legato and Priority must later appear in
    // exactly these two places.
    const auto single = program.getSingleTriggerButton().getBounds();
    const auto maxNotes = program.getMaxNotes().getBounds();

    // The assign mode is a setting of the program, not of the voice, hence the path without a
    // patch. Value 1 is Mono.
    write (programPath (1) + "|Voice Assign|Voice Assign Mode", 1);
    ASSERT_TRUE (eventually ([&] { return program.getLegatoButton().isVisible(); }));
    EXPECT_EQ (program.getModeButton().getButtonText(), "Mono");
    EXPECT_TRUE (program.getPriority().isVisible());
    EXPECT_FALSE (program.getSingleTriggerButton().isVisible());
    EXPECT_FALSE (program.getMaxNotes().isVisible());
    EXPECT_EQ (program.getLegatoButton().getBounds(), single);
    EXPECT_EQ (program.getPriority().getBounds(), maxNotes);
    EXPECT_EQ (program.getUnisonKnob (0).getBounds(), R (103, 88, 67, 69));
    snapshot (program, "program-panel-mono");

    // This parameter sits on the patch object, one level above the voice, so voicePath doesn't
    // reach it. Value 1 reads "Key-Off" and 0 "Key-On"; writing both shows the text following in
    // either direction.
    write (programPath (1) + "|Patches|0|Object|Trigger on Key Off", 1);
    EXPECT_TRUE (eventually ([&] { return program.getTriggerOn().getWidget().getButtonText() == "Key-Off"; }));
    write (programPath (1) + "|Patches|0|Object|Trigger on Key Off", 0);
    EXPECT_TRUE (eventually ([&] { return program.getTriggerOn().getWidget().getButtonText() == "Key-On"; }));
}

TEST_F (SonavexLayerPageBoundTest, CopyFilterOnLayerAAndPasteFilterOnLayerBGiveEqualValues)
{
    // The layers start with different types, 6 and 3, so finding 6 on layer B afterwards can only
    // come from the paste.
    write (voicePath (0) + "|Filter|Type", 6);
    write (voicePath (1) + "|Filter|Type", 3);
    auto& a = page (0).getFilterPanel();
    auto& b = page (1).getFilterPanel();
    // Resonance Bass goes with type 6. The visible button shows that the new type has arrived, and
    // only then are values written below the filter's object.
    ASSERT_TRUE (eventually ([&] { return a.getBassButton().isVisible(); }));
    write (voicePath (0) + "|Filter|Object|Frequency", 4321);
    write (voicePath (0) + "|Filter|Object|Resonance Bass", 1);

    auto menu = a.createMenu();
    ASSERT_NE (menu, nullptr);
    // Copy and paste are called directly, without opening a popup, so this test needs neither the
    // real pointer nor the desktop.
    a.copy (a.getSectionModel()->getObject());

    // Built after the copy, when the clipboard holds a filter section; the texts read from it must
    // be exactly these two, in this order.
    auto pasteMenu = b.createMenu();
    ASSERT_NE (pasteMenu, nullptr);
    juce::StringArray texts;

    for (juce::PopupMenu::MenuItemIterator it (*pasteMenu); it.next();)
        texts.add (it.getItem().text);

    EXPECT_EQ (texts, juce::StringArray ({ "Copy Filter", "Paste Filter" }));
    b.paste (b.getSectionModel()->getObject());

    auto typeB = read (voicePath (1) + "|Filter|Type");
    // The paste changes the type as well, and what lies below Object goes with the type. The
    // cutoff and bass paths of layer B are therefore looked up only after 6 has arrived.
    EXPECT_TRUE (eventually ([&] { return typeB->getValue().toInt64() == 6; }));
    auto cutoffB = read (voicePath (1) + "|Filter|Object|Frequency");
    auto bassB = read (voicePath (1) + "|Filter|Object|Resonance Bass");
    ASSERT_NE (cutoffB, nullptr);
    ASSERT_NE (bassB, nullptr);
    // Compared with what layer A reads back instead of with 4321: the two layers have to agree,
    // whatever the instrument made of the written number.
    EXPECT_EQ (cutoffB->getValue().toInt64(), read (voicePath (0) + "|Filter|Object|Frequency")->getValue().toInt64());
    EXPECT_EQ (bassB->getValue().toInt64(), 1);
    EXPECT_TRUE (eventually ([&] { return b.getBassButton().isVisible(); }));
}

TEST_F (SonavexLayerPageBoundTest, RealClicksAndDragsOnLayerBAreReadBackWithTheirUndoEntries)
{
    // Held until the test ends, because real input uses the one pointer of the desktop. The tests
    // that click on a page all take it first.
    const PointerLock pointer;
    auto& layerB = page (1);
    ASSERT_TRUE (showOnDesktop (layerB, { 20, 20 }));
    expectRealInputReadBack (layerB, 1, *reader);
    // The page itself lives on until TearDown, so it is taken off the screen here. If an ASSERT
    // returns earlier, clearing the pages destroys it, which removes it too.
    layerB.removeFromDesktop();
}

TEST_F (SonavexLayerPageBoundTest, RightClicksOpenTheSectionMenuOfTheAmpPartButNotOverTheRandomKnob)
{
    const PointerLock pointer;
    auto& layerA = page (0);
    ASSERT_TRUE (showOnDesktop (layerA, { 20, 20 }));

    // A failed ASSERT inside a lambda leaves only the lambda, so each call is wrapped in
    // ASSERT_NO_FATAL_FAILURE to end the test as well.
    const auto closeMenu = []
    {
        ASSERT_TRUE (xdotool ("key Escape"));
    };

    auto& amp = layerA.getMixerPanel().getAmp();

    // The casts give the slider and the knob one common type, which the list in a range-based for
    // needs.
    for (auto* child : { static_cast<juce::Component*> (&amp.getSlider (2)), static_cast<juce::Component*> (&amp.getLevelKnob()) })
    {
        // Button 3 is the right button. The click lands on a child, yet the menu that opens must
        // be that of the amp part around it.
        ASSERT_NO_FATAL_FAILURE (click (*child, 3));
        EXPECT_TRUE (eventually ([&] { return amp.isMenuOpen(); }));
        // A second menu built the same way, read in place of the one on screen, whose items aren't
        // examined.
        auto menu = amp.createMenu();
        ASSERT_NE (menu, nullptr);
        juce::PopupMenu::MenuItemIterator it (*menu);
        ASSERT_TRUE (it.next());
        EXPECT_EQ (it.getItem().text, "Copy Amp");
        ASSERT_NO_FATAL_FAILURE (closeMenu());
        // The next click must not come while this menu is still open, or it could go to the menu
        // instead of the control.
        EXPECT_TRUE (eventually ([&] { return ! amp.isMenuOpen(); }));
    }

    auto& pitch = layerA.getPitchPanel();
    // Knob 5 edits the program's random pitch, which isn't part of the pitch section, so the
    // section's copy and paste must not be offered over it.
    ASSERT_NO_FATAL_FAILURE (click (pitch.getKnob (5), 3));
    // That something doesn't happen can't be awaited with eventually(). Running the message loop
    // for 200 ms gives a menu the time to open before its absence is checked.
    runMessageLoopFor (200);
    EXPECT_FALSE (pitch.isMenuOpen());

    // The counterpart: a knob of the section itself does open the menu, so the silence over knob 5
    // isn't just a click that got lost.
    ASSERT_NO_FATAL_FAILURE (click (pitch.getKnob (0), 3));
    EXPECT_TRUE (eventually ([&] { return pitch.isMenuOpen(); }));
    ASSERT_NO_FATAL_FAILURE (closeMenu());
    EXPECT_TRUE (eventually ([&] { return ! pitch.isMenuOpen(); }));

    layerA.removeFromDesktop();
}

TEST_F (SonavexLayerPageBoundTest, TheOscillatorsTypeSwitchesBetweenTheMultisampleAndWaveSequenceEditors)
{
    auto& oscillator = page (0).getOscillatorPanel();
    const auto type = voicePath (0) + "|Oscillator|MultiSample Set|Velocity Layers|0|Type";
    // Read while the multisample editor is showing; the other editor must take over exactly this
    // area.
    const auto editorBounds = oscillator.getMultiSampleEditor().getBounds();
    // A multisample layer's page does without the wave sequence editor until its Mode shows it.
    EXPECT_FALSE (oscillator.hasWaveSequenceEditor());

    // The first 1 has the editor made, 0 hides it without discarding it, and the second 1 shows it
    // again.
    for (const std::int32_t value : { 1, 0, 1 })
    {
        write (type, value);
        // hasWaveSequenceEditor() must be asked first. getWaveSequenceEditor() creates the editor
        // when there is none, so without the short circuit this polling would itself produce what
        // it waits for.
        EXPECT_TRUE (eventually ([&] { return oscillator.hasWaveSequenceEditor() && oscillator.getWaveSequenceEditor().isVisible() == (value == 1); }))
            << value;
        EXPECT_EQ (oscillator.getMultiSampleEditor().isVisible(), value == 0) << value;
        EXPECT_EQ (oscillator.getWaveSequenceEditor().getBounds(), editorBounds);
    }

    // The loop ended on 1, so Mode must now name the wave sequence; the write after it goes back
    // to the multisample editor.
    EXPECT_EQ (oscillator.getModeEdit().getWidget().getText(), "Wave Sequence");
    write (type, 0);
    EXPECT_TRUE (eventually ([&] { return oscillator.getMultiSampleEditor().isVisible(); }));
}

TEST_F (SonavexLayerPageBoundTest, TheProgramSelectorShowsTheProgramsNameAndKeepsItsOwnRightClickMenu)
{
    const PointerLock pointer;
    auto& layerB = page (1);
    auto& program = layerB.getProgramPanel();
    auto& selector = program.getProgramSelector();
    auto& name = selector.getLoadButton();
    // The panel and its selector must hand out the same button, not two that look alike.
    EXPECT_EQ (program.getLoadButton(), &name);
    ASSERT_NE (selector.getSaveButton(), nullptr);

    const auto stored = read (programPath (1) + "|Name");
    ASSERT_NE (stored, nullptr);
    // The test for a non-empty text keeps the wait from ending on two empty names that happen to
    // match.
    EXPECT_TRUE (eventually ([&] { return name.getText().isNotEmpty() && name.getText() == juce::String (stored->getValue().toString()); }))
        << name.getText() << " / " << stored->getValue().toString();

    // Renamed through the reader, so the button can learn the new name only from the instrument.
    stored->setValue (Corvane::Value::makeText ("Glass Bells B"), Corvane::ChangeType::userAction);
    ASSERT_TRUE (reader->checkpoint (30000));
    EXPECT_TRUE (eventually ([&] { return name.getText() == "Glass Bells B"; })) << name.getText();

    // The name's right click opens its own menu, never the panel's copy and paste.
    ASSERT_TRUE (showOnDesktop (layerB, { 20, 20 }));
    ASSERT_NO_FATAL_FAILURE (click (name, 3));
    EXPECT_TRUE (eventually ([&] { return name.isMenuOpen(); }));
    // Checked once the name's own menu is open, when the click is known to have been handled;
    // checked sooner, it could pass merely because nothing had happened yet.
    EXPECT_FALSE (program.isMenuOpen());
    ASSERT_TRUE (xdotool ("key Escape"));
    EXPECT_TRUE (eventually ([&] { return ! name.isMenuOpen(); }));

    // Over an ordinary control of the same panel the right click does open the panel's menu, so
    // only the name is an exception.
    ASSERT_NO_FATAL_FAILURE (click (program.getHoldButton(), 3));
    EXPECT_TRUE (eventually ([&] { return program.isMenuOpen(); }));
    ASSERT_TRUE (xdotool ("key Escape"));
    EXPECT_TRUE (eventually ([&] { return ! program.isMenuOpen(); }));
    layerB.removeFromDesktop();
}

TEST_F (SonavexLayerPageBoundTest, TheMultisampleSelectorShowsTheOscillatorsMultisampleWithoutASaveButton)
{
    auto& multisample = page (0).getOscillatorPanel().getMultiSampleEditor();
    auto& selector = multisample.getSelector();
    // The selector is built without this button, so callers must expect null here; the program's
    // selector does have one.
    EXPECT_EQ (selector.getSaveButton(), nullptr);
    EXPECT_EQ (selector.getBounds(), R (85, 5, 200, 18));

    auto* connection = selector.getSelectable().getSelectionConnection();
    ASSERT_NE (connection, nullptr);
    // The selection has to be bound first; the text below is the instrument's answer for it and
    // comes with a wait of its own.
    EXPECT_TRUE (eventually ([&] { return connection->getObject() != nullptr; }));
    // The test voice's zone names a multisample no bank or stored sound holds; the instrument says so.
    EXPECT_TRUE (eventually ([&] { return selector.getLoadButton().getText() == "(Missing multisample)"; }))
        << selector.getLoadButton().getText();
}

TEST_F (SonavexLayerPageBoundTest, SnapshotOfLayerAsPageBound)
{
    auto& layerA = page (0);
    // page() waits for the program panel only, so the filter's binding is awaited here before the
    // picture of the whole page is taken.
    ASSERT_TRUE (eventually ([&] { return layerA.getFilterPanel().getKnob (0).getConnection()->getObject() != nullptr; }));
    // Lets pending updates and repaints of the other panels run, so that the pictures show settled
    // values.
    runMessageLoopFor (100);
    EXPECT_TRUE (layerA.getOscillatorPanel().getMultiSampleEditor().isVisible());
    snapshot (layerA, "layer-page-bound");
    snapshot (layerA.getMixerPanel(), "mixer-panel-bound");
    snapshot (layerA.getArpeggiatorPanel(), "arpeggiator-panel-bound");
}
} // namespace CorvaneEditorTest
