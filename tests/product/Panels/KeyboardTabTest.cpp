// The "Keyboard & Setup" tab and the header's mod-knobs strip: their layouts, and, against the
// running test instrument, the xdotool gestures that must reach the instrument (read back by a
// second client).

#include "KeyboardTabInput.h"
#include "PointerLock.h"
#include "Snapshots.h"
#include "BoundProductModelTest.h"

#include "common/Librarian/DatabasePopupOwner.h"
#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Panels/KeyboardComponent.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "product/Panels/SonavexModKnobsComponent.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "API/Client/RemoteObject.h"

#include <gtest/gtest.h>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::KeyboardComponent;
using Corvane::Common::ParameterConnection;
using Corvane::Sonavex::SonavexModKnobsComponent;
using Corvane::Sonavex::SonavexParameterModel;
using R = juce::Rectangle<int>;

/** The tab and the strip need the common look as the default one. */
class LookAndFeelScope
{
public:
    // Declare the scope before any component in a test: locals are destroyed in reverse order, so
    // the look then outlives the components that draw with it.
    LookAndFeelScope() { juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel); }
    // A null pointer makes JUCE fall back to its own default look, so the global does not point at
    // the member about to be destroyed.
    ~LookAndFeelScope() { juce::LookAndFeel::setDefaultLookAndFeel (nullptr); }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
};

/** A window that runs the drags of the strip's captions. */
class DragHost : public juce::Component, public juce::DragAndDropContainer
{
};
} // namespace

//==============================================================================
TEST (KeyboardTabLayout, TheTabsPanelsAndKeybedSitWhereTheExamplesPutThem)
{
    const LookAndFeelScope look;
    SonavexParameterModel model;
    Corvane::Common::ModulationManagerComponent manager;
    Corvane::Common::DatabasePopupOwner owner;
    // No drag container is passed, since this test checks geometry and starts no drags. The model
    // is not bound to an instrument either, so the texts checked below are those shown without
    // one.
    KeyboardComponent tab (owner, nullptr, &manager, model.getPerformance(), model.getGlobalModel(), 0);
    tab.setSize (1400, 285);

    // The top row fills the width between 5-pixel margins with 2-pixel gaps: 5 + 440 = 445, so the
    // next panel starts at 447; 447 + 350 = 797 gives 799; 799 + 298 = 1097 gives 1099; and 1099 +
    // 296 ends at 1395.
    EXPECT_EQ (tab.getPerformanceSetup().getBounds(), R (5, 5, 440, 140));
    EXPECT_EQ (tab.getLayerSetup().getBounds(), R (447, 5, 350, 140));
    EXPECT_EQ (tab.getKeyZones().getBounds(), R (799, 5, 298, 140));
    EXPECT_EQ (tab.getVelocityZones().getBounds(), R (1099, 5, 296, 140));
    // The keybed sits 70 pixels left of centre: (1400 - 1134) / 2 = 133, and 133 - 70 = 63. Its
    // top is the lower edge of the horizontal divider, 145 + 2.
    EXPECT_EQ (tab.getKeybed().getBounds(), R (63, 147, 1134, 129));
    EXPECT_EQ (tab.getHorizontalDivider().getBounds(), R (5, 145, 1390, 2));

    // The dividers fill the 2-pixel gaps between the panels and stop 3 pixels short of them at top
    // and bottom: 8 to 142 inside 5 to 145.
    for (auto [i, x] : { std::pair { 0, 445 }, { 1, 797 }, { 2, 1097 } })
        EXPECT_EQ (tab.getVerticalDivider (i).getBounds(), R (x, 8, 2, 134)) << i;

    // Performance setup at 440 × 140.
    auto& performance = tab.getPerformanceSetup();
    EXPECT_EQ (performance.getVolume().getBounds(), R (5, 28, 45, 107));
    EXPECT_EQ (performance.getOctaveKnob().getBounds(), R (50, 48, 56, 69));
    EXPECT_EQ (performance.getTransposeKnob().getBounds(), R (106, 48, 56, 69));
    EXPECT_EQ (performance.getTempoKnob().getBounds(), R (162, 48, 56, 69));
    EXPECT_EQ (performance.getHoldToggle().getBounds(), R (222, 28, 38, 18));
    // The right-hand column ends at x = 431 in each row, 9 pixels inside the panel: 264 + 167, 222
    // + 209 and 396 + 35. The scale rows are 22 pixels apart, at 54, 76 and 98.
    EXPECT_EQ (performance.getUseScaleToggle().getBounds(), R (264, 28, 167, 18));
    EXPECT_EQ (performance.getScaleSelect().getBounds(), R (222, 54, 209, 18));
    EXPECT_EQ (performance.getScaleLabel (0).getBounds(), R (222, 76, 20, 18));
    EXPECT_EQ (performance.getScaleSelector (0).getBounds(), R (242, 76, 150, 18));
    EXPECT_EQ (performance.getScaleKey (0).getBounds(), R (396, 76, 35, 18));
    EXPECT_EQ (performance.getScaleKey (1).getBounds(), R (396, 98, 35, 18));
    EXPECT_EQ (performance.getTransposeKnob().getCaption()->getText(), "Transp");
    EXPECT_EQ (performance.getScaleSelect().getCaption()->getText(), "Scale Select");
    EXPECT_EQ (performance.getScaleSelect().getWidget().getButtonText(), "Scale 1");
    EXPECT_EQ (performance.getVolume().getWidget().getSliderStyle(), juce::Slider::LinearVertical);

    // Layer setup at 350 × 140.
    auto& layer = tab.getLayerSetup();
    EXPECT_EQ (layer.getVolume().getBounds(), R (5, 28, 45, 107));
    EXPECT_EQ (layer.getOctaveKnob().getBounds(), R (50, 48, 56, 69));
    EXPECT_EQ (layer.getTuneKnob().getBounds(), R (106, 48, 56, 69));
    // The channel field keeps 15 pixels to the right edge (300 + 35 = 335 of 350), and the toggles
    // end 5 pixels before it (172 + 123 = 295).
    EXPECT_EQ (layer.getChannel().getBounds(), R (300, 38, 35, 18));
    EXPECT_EQ (layer.getMidiChannelToggle().getBounds(), R (172, 38, 123, 18));
    EXPECT_EQ (layer.getDamperToggle().getBounds(), R (172, 66, 123, 18));
    EXPECT_EQ (layer.getOtherControllersToggle().getBounds(), R (172, 94, 123, 18));

    // The keybed: range fields, wheels with their captions, and five octaves of 27-pixel keys.
    auto& keybed = tab.getKeybed();
    EXPECT_EQ (keybed.getBendRangeLabel().getBounds(), R (0, 24, 70, 12));
    EXPECT_EQ (keybed.getBendUp().getBounds(), R (8, 36, 54, 36));
    EXPECT_EQ (keybed.getBendDown().getBounds(), R (8, 76, 54, 36));
    EXPECT_EQ (keybed.getPitchLabel().getBounds(), R (70, 4, 38, 12));
    EXPECT_EQ (keybed.getBendWheel().getBounds(), R (74, 20, 30, 105));
    EXPECT_EQ (keybed.getModLabel().getBounds(), R (116, 4, 38, 12));
    EXPECT_EQ (keybed.getModWheel().getBounds(), R (120, 20, 30, 105));
    // Five octaves plus the closing C make 36 white keys, and 36 * 27 = 972. With the 162 pixels
    // for the range fields and wheels that gives the keybed's width of 1134.
    EXPECT_EQ (keybed.getKeyboard().getBounds(), R (162, 4, 972, 125));
    // The wheel captions carry modulation source ids: 243 is the pitch bend, and 5 is controller
    // 1, the one the mod wheel sends.
    EXPECT_EQ (keybed.getPitchLabel().getModulationSourceId(), 243);
    EXPECT_EQ (keybed.getModLabel().getModulationSourceId(), 5);
    // Compared by address: the field must edit the very connection that layer 0's patch owns, not
    // another one with the same name.
    EXPECT_EQ (keybed.getBendUp().getConnection(),
               model.getPerformance().getLayerModel (0).getProgram().getPatch().getPitchModel()->getConnection ("Pitch Bend Up"));
    // Note 96 is the top C, so its right edge must meet the end of the keyboard with no key cut
    // off and no gap.
    EXPECT_EQ (keybed.getKeyboard().getRectangleForKey (96).getRight(), 972.0f);
    EXPECT_EQ (keybed.getKeyboard().getWhiteNoteText (60), "C4");
    // Note 48 is a C too; its empty text shows that the label is not simply put on every C.
    EXPECT_EQ (keybed.getKeyboard().getWhiteNoteText (48), "");

    // Narrower: the keybed keeps its width and runs off the left; lower than 150: no keybed.
    tab.setSize (1200, 285);
    // Same rule as at full width: (1200 - 1134) / 2 = 33, and 33 - 70 = -37.
    EXPECT_EQ (tab.getKeybed().getBounds(), R (-37, 147, 1134, 129));
    tab.setSize (1400, 149);
    EXPECT_EQ (tab.getKeybed().getBounds().getHeight(), 0);
    // The top row gives way as well: 149 less the two 5-pixel margins leaves 139, one less than
    // its full 140.
    EXPECT_EQ (tab.getPerformanceSetup().getHeight(), 139);

    // A wider keybed leaves the keys at 972 pixels.
    keybed.setSize (1400, 129);
    EXPECT_EQ (keybed.getKeyboard().getWidth(), 972);

    // Narrow setups: the toggles shrink, the pop-ups and the "1:" labels keep their widths.
    layer.setSize (300, 140);
    // Fifty pixels less panel take fifty from the toggle, 123 - 50 = 73, while the channel field
    // moves left from 300 to 250 at its full 35 pixels.
    EXPECT_EQ (layer.getMidiChannelToggle().getWidth(), 73);
    EXPECT_EQ (layer.getChannel().getBounds(), R (250, 38, 35, 18));
    performance.setSize (400, 140);
    // The selector alone absorbs the missing 40 pixels: 150 - 40 = 110. The label on its left and
    // the key field on its right stay as wide as before.
    EXPECT_EQ (performance.getScaleSelector (1).getWidth(), 110);
    EXPECT_EQ (performance.getScaleKey (1).getWidth(), 35);
    EXPECT_EQ (performance.getScaleLabel (1).getWidth(), 20);
}

TEST (KeyboardTabLayout, TheBendWheelRestsAtTheCentreAndTheModWheelSpansItsRange)
{
    using Wheel = Corvane::Common::KeybedComponent::WheelComponent;
    using Bytes = std::vector<juce::uint8>;
    // Copies the raw message so that a comparison covers the length as well as the status and data
    // bytes.
    const auto bytes = [] (const juce::MidiMessage& m) { return Bytes (m.getRawData(), m.getRawData() + m.getRawDataSize()); };

    // Pitch bend is a 14-bit value sent low seven bits first: 8192 = 0x40 * 128 + 0, hence 0x00
    // then 0x40. The top is 0x7f * 128 + 0x7f = 16383; a plain 1.0 * 16384 would not fit in the
    // two data bytes. The status bytes 0xe0 and 0xb0 mean pitch bend and controller change on
    // channel 1.
    const struct
    {
        juce::MidiMessage message;
        Bytes expected;
        const char* what;
    } cases[] = {
        { Wheel::pitchBendMessage (0.5f), { 0xe0, 0x00, 0x40 }, "the bend wheel at rest: 8192, in tune" },
        { Wheel::pitchBendMessage (0.0f), { 0xe0, 0x00, 0x00 }, "bend wheel at the bottom" },
        { Wheel::pitchBendMessage (1.0f), { 0xe0, 0x7f, 0x7f }, "bend wheel at the top: 16383, not beyond" },
        { Wheel::modulationMessage (1.0f), { 0xb0, 0x01, 127 }, "mod wheel at the top" },
        { Wheel::modulationMessage (0.0f), { 0xb0, 0x01, 0 }, "mod wheel at the bottom" },
    };

    for (const auto& c : cases)
        EXPECT_EQ (bytes (c.message), c.expected) << c.what;
}

TEST (ModKnobsStrip, PerfDrivesThePerformanceKnobsAndTheLayerButtonRebindsWholeKnobsToThatLayer)
{
    const LookAndFeelScope look;
    SonavexParameterModel model;
    Corvane::Common::ModulationManagerComponent manager;
    SonavexModKnobsComponent strip (nullptr, &manager, model, 0);
    strip.setSize (strip.getPreferredWidth(), 92);

    EXPECT_EQ (strip.getPerformanceButton().getBounds(), R (5, 28, 50, 18));
    EXPECT_EQ (strip.getLayerButton().getBounds(), R (5, 46, 50, 18));

    for (int i = 0; i < 8; ++i)
    {
        // Knobs follow each other without gaps, the last one running from 75 + 63 * 7 = 516 to
        // 579.
        EXPECT_EQ (strip.getKnob (i).getBounds(), R (75 + 63 * i, 5, 63, 68)) << i;
        // The polarity button is centred under its knob, (63 - 27) / 2 = 18, and starts where the
        // knob ends, 5 + 68 = 73.
        EXPECT_EQ (strip.getPolarityButton (i).getBounds(), R (75 + 63 * i + 18, 73, 27, 14)) << i;
    }

    // Checks that a knob was rebound as a whole. The outer knob, its dial, its value field and its
    // polarity button each hold a connection of their own; if one stayed behind, the strip would
    // show one section's value and edit another's.
    const auto expectBound = [&] (Corvane::Common::ModKnobsParameterModel& section, int firstSource, const char* mode)
    {
        for (int i = 0; i < 8; ++i)
        {
            auto& knob = strip.getKnob (i);
            auto* value = &section.getKnob (i).value;
            EXPECT_EQ (knob.getConnection(), value) << mode << i;
            EXPECT_EQ (knob.getWidget().getConnection(), value) << mode << i;
            EXPECT_EQ (knob.getValueEdit()->getConnection(), value) << mode << i;
            EXPECT_EQ (strip.getPolarityButton (i).getConnection(), &section.getKnob (i).polarity) << mode << i;
            // Source ids run on with the knob index: 259 to 266 for the performance and 277 to 284
            // for a layer. A stale id would make a caption drag route the wrong knob.
            EXPECT_EQ (knob.getModulationSourceId(), firstSource + i) << mode << i;
        }
    };

    EXPECT_TRUE (strip.getPerformanceButton().getToggleState());
    EXPECT_FALSE (strip.getLayerButton().getToggleState());
    expectBound (model.getPerformance().getModKnobsModel(), 259, "PERF ");

    strip.getLayerButton().triggerClick();
    // triggerClick only posts a message, so the click takes effect once the message loop has run.
    runMessageLoopFor (50);
    // The strip was built for layer 0 and is already in layer mode, so this call has to rebind the
    // knobs at once, not just change the button's letter.
    strip.setLayer (2);
    EXPECT_EQ (strip.getLayerButton().getButtonText(), "LYR C");
    EXPECT_TRUE (strip.getLayerButton().getToggleState());
    EXPECT_FALSE (strip.getPerformanceButton().getToggleState());
    expectBound (model.getPerformance().getLayerModel (2).getProgram().getModKnobsModel(), 277, "LYR C ");

    juce::Array<ParameterConnection*> modulatable;
    strip.getModulatableConnections (modulatable);
    // Eight connections for eight knobs: the values count as modulation targets, the polarity
    // switches do not. They must also be those of the layer now shown.
    ASSERT_EQ (modulatable.size(), 8);
    EXPECT_EQ (modulatable[0], &model.getPerformance().getLayerModel (2).getProgram().getModKnobsModel().getKnob (0).value);

    const char* const captions[] = { "1/Master", "2/Timing", "3/Sample", "4/Pitch", "5/Shape", "6/Gate", "7/Step Seq", "8/Speed" };

    for (int i = 0; i < 8; ++i)
        EXPECT_EQ (strip.getKnob (i).getCaption()->getText(), captions[i]) << i;

    strip.getPerformanceButton().triggerClick();
    runMessageLoopFor (50);
    // Going back to PERF must restore every binding and source id, while the layer button still
    // remembers layer C for the next switch.
    expectBound (model.getPerformance().getModKnobsModel(), 259, "PERF again ");
    EXPECT_EQ (strip.getLayerButton().getButtonText(), "LYR C");
}

//==============================================================================
namespace
{
// The tests here build their tabs as locals on the fixture's model and look, so the tabs are gone
// before TearDown runs and need no reset there.
class KeyboardTabTest : public BoundProductModelTest<>
{
protected:
    void SetUp() override
    {
        // The look is in place before the base class sets up, and TearDown undoes the two steps in
        // the opposite order.
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        BoundProductModelTest::SetUp();
    }

    void TearDown() override
    {
        BoundProductModelTest::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    /** The reader's proxy of the object a bound connection edits. */
    Corvane::ObjectReference<Corvane::RemoteObject> readBound (ParameterConnection& connection)
    {
        // The qualified name is needed: this member hides the free function of the same name, and
        // an unqualified call would find only the one-argument member.
        return CorvaneEditorTest::readBound (*reader, connection);
    }

    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::ModulationManagerComponent manager;
    Corvane::Common::DatabasePopupOwner owner;
};
} // namespace

TEST_F (KeyboardTabTest, EachScaleSelectorShowsItsScaleWithoutASaveButton)
{
    KeyboardComponent tab (owner, nullptr, &manager, model.getPerformance(), model.getGlobalModel(), 0);
    tab.setSize (1400, 285);
    auto& scales = model.getPerformance().getScaleModel();

    // The test performance selects no scale: the instrument names the null identifier "None".
    for (int i = 0; i < 2; ++i)
    {
        auto& selector = tab.getPerformanceSetup().getScaleSelector (i);
        // The selector must offer loading only; a null pointer here means that no save button was
        // created.
        EXPECT_EQ (selector.getSaveButton(), nullptr) << i;
        auto* connection = scales.getConnection (i == 0 ? "Scale 1 Select" : "Scale 2 Select");
        ASSERT_NE (connection, nullptr);
        EXPECT_EQ (selector.getSelectable().getSelectionConnection(), connection) << i;
        // Waits until the connection is bound and checks that the second client can reach its
        // object, so a failure to bind is told apart from a wrong text below.
        ASSERT_NE (readBound (*connection), nullptr);
        EXPECT_TRUE (eventually ([&] { return selector.getLoadButton().getText() == "None"; })) << i << selector.getLoadButton().getText();
    }
}

TEST_F (KeyboardTabTest, OctaveDragsAndTheLayerTogglesReachTheInstrument)
{
    const PointerLock pointer;
    // Index 1 is layer B, whose "Tracks|1|" paths the shared helper expects.
    KeyboardComponent tab (owner, nullptr, &manager, model.getPerformance(), model.getGlobalModel(), 1);
    tab.setSize (1400, 285);
    ASSERT_TRUE (showOnDesktop (tab, { 40, 40 }));

    ASSERT_NO_FATAL_FAILURE (expectSetupInputReadBack (tab, *reader, "layer-midi-channel-off"));

    // The instrument's scale 2 shows as "Scale 2" in the on state.
    auto& scaleButton = tab.getPerformanceSetup().getScaleSelect().getWidget();
    auto scale = readBound (*scaleButton.getConnection());
    ASSERT_NE (scale, nullptr);
    // The change is made by the second client, so it has to travel through the instrument back to
    // the button, the opposite way to the gestures above. The value counts from 0: 1 shows as
    // "Scale 2".
    scale->setValue (Corvane::Value::makeInt (1), Corvane::ChangeType::userAction);
    EXPECT_TRUE (eventually ([&] { return scaleButton.getToggleState() && scaleButton.getButtonText() == "Scale 2"; }));
    // Going back to 0 checks that the button also leaves its on state, which a button that merely
    // latched would not do.
    scale->setValue (Corvane::Value::makeInt (0), Corvane::ChangeType::userAction);
    EXPECT_TRUE (eventually ([&] { return ! scaleButton.getToggleState() && scaleButton.getButtonText() == "Scale 1"; }));

    snapshot (tab, "keyboard-tab-bound");
    // The tab is a local, so it leaves the desktop before it is destroyed at the end of the test.
    tab.removeFromDesktop();
}

TEST_F (KeyboardTabTest, DraggingLayerAsTopLineLowersItsTopKeyAndWithAltWidensItsTopFade)
{
    const PointerLock pointer;
    // Layer 0, because the shared helper drags the line in the first column and expects
    // "Tracks|0|" paths.
    KeyboardComponent tab (owner, nullptr, &manager, model.getPerformance(), model.getGlobalModel(), 0);
    tab.setSize (1400, 285);
    ASSERT_TRUE (showOnDesktop (tab, { 40, 40 }));

    ASSERT_NO_FATAL_FAILURE (expectKeyZoneDragsReadBack (tab, *reader));
    snapshot (tab.getKeyZones(), "key-zones-bound");
    tab.removeFromDesktop();
}

TEST_F (KeyboardTabTest, ModKnobsDriveThePerformanceThenLayerCAndTheirCaptionsDragModulations)
{
    const PointerLock pointer;
    // The strip and the tab share this container, so a drag begun on a caption in one can be
    // dropped on a knob in the other. It is declared before its children, which are therefore
    // destroyed first and detach from a living parent.
    DragHost host;
    KeyboardComponent tab (owner, &host, &manager, model.getPerformance(), model.getGlobalModel(), 2);
    SonavexModKnobsComponent strip (&host, &manager, model, 2);
    // A control of layer C's patch, which takes the layer's knobs as sources.
    Corvane::Common::KnobWithLabel cutoffKnob (&manager,
                                               model.getPerformance().getLayerModel (2).getProgram().getPatch().getFilterModel().getConnection ("Cutoff"),
                                               "Cutoff");
    host.addAndMakeVisible (strip);
    host.addAndMakeVisible (tab);
    host.addAndMakeVisible (cutoffKnob);
    strip.setBounds (0, 0, strip.getPreferredWidth(), 92);
    tab.setBounds (0, 100, 1400, 285);
    // Placed beside the strip's knobs, the last of which ends at x = 579, so that the pointer can
    // reach it unobstructed.
    cutoffKnob.setBounds (600, 10, 67, 69);
    host.setSize (1400, 385);
    ASSERT_TRUE (showOnDesktop (host, { 40, 40 }));
    snapshot (strip, "mod-knobs-perf");

    auto& first = strip.getKnob (0);
    auto performanceKnob = readBound (model.getPerformance().getModKnobsModel().getKnob (0).value);
    ASSERT_NE (performanceKnob, nullptr);
    // Kept as text, so that the check for a change does not depend on the type of the value.
    const auto before = performanceKnob->getValue().toString();
    auto& dial = first.getWidget();
    ASSERT_NO_FATAL_FAILURE (drag (dial, dial.getLocalBounds().getCentre(), { 0, -40 }));
    EXPECT_TRUE (eventually ([&] { return performanceKnob->getValue().toString() != before; })) << before;

    // A caption drag of 4 px starts nothing; 5 px starts a drag of the knob's source, and dropped
    // on Tempo it adds a routing from performance knob 1.
    auto& tempo = *tab.getPerformanceSetup().getTempoKnob().getConnection();
    // A precondition: if Tempo refused this source, the drop below would add nothing even with the
    // drag working.
    ASSERT_TRUE (tempo.canModulateFrom (259));
    const auto tempoRoutings = tempo.getNumModulations();
    auto& caption = *first.getCaption();
    const auto captionCentre = caption.getLocalBounds().getCentre();
    // The command ends with the button still down, so the moves sent by the next commands continue
    // the same gesture.
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (caption, captionCentre) + " mousedown 1"));
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (caption, captionCentre + juce::Point<int> (0, 4))));
    EXPECT_FALSE (host.isDragAndDropActive());
    // Ends the first gesture, so that the 5 pixels of the next one are measured from a fresh press
    // at the centre and not added to these 4.
    ASSERT_TRUE (xdotool ("mouseup 1"));

    auto& tempoWidget = tab.getPerformanceSetup().getTempoKnob();
    const auto tempoCentre = tempoWidget.getLocalBounds().getCentre();
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (caption, captionCentre) + " mousedown 1"));
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (caption, captionCentre + juce::Point<int> (0, 5))));
    EXPECT_TRUE (host.isDragAndDropActive());
    // The drag's description is the bare source id, 259 for performance knob 1; a drop target
    // learns from it what to route.
    EXPECT_EQ ((int) host.getCurrentDragDescription(), 259);
    // The pointer first lands 3 pixels off the centre and then moves on to it, so the target sees
    // a move inside its own bounds before the button is released.
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (tempoWidget, tempoCentre - juce::Point<int> (3, 3))));
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (tempoWidget, tempoCentre) + " mouseup 1"));
    // The routing comes about through the instrument, so the count is polled. It is compared with
    // the count before the drop, as Tempo may already have had routings.
    EXPECT_TRUE (eventually ([&] { return tempo.getNumModulations() > tempoRoutings; })) << tempoRoutings;

    // Layer mode on layer C: the same drag moves layer C's program knob; the caption carries 277.
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (strip.getLayerButton(), strip.getLayerButton().getLocalBounds().getCentre())
                          + " click 1"));
    // This is a real click on the display, so the new state has to be awaited before the bindings
    // are checked.
    ASSERT_TRUE (eventually ([&] { return strip.getLayerButton().getToggleState(); }));
    // The strip was built for layer 2, so the call names the layer it already has; mode and
    // bindings must come through unchanged.
    strip.setLayer (2);
    EXPECT_EQ (strip.getLayerButton().getButtonText(), "LYR C");
    auto& layerValue = model.getPerformance().getLayerModel (2).getProgram().getModKnobsModel().getKnob (0).value;
    // The knob component is the same as before with another connection, which is why the
    // references to its dial and caption taken earlier can still be used.
    ASSERT_EQ (first.getConnection(), &layerValue);
    auto layerKnob = readBound (layerValue);
    ASSERT_NE (layerKnob, nullptr);
    const auto layerBefore = layerKnob->getValue().toString();
    const auto performanceNow = performanceKnob->getValue().toString();
    ASSERT_NO_FATAL_FAILURE (drag (dial, dial.getLocalBounds().getCentre(), { 0, -40 }));
    EXPECT_TRUE (eventually ([&] { return layerKnob->getValue().toString() != layerBefore; })) << layerBefore;
    // Nothing signals that a value has not changed, so this is checked after the layer's change
    // was seen: by then the drag has taken effect, and a knob still tied to the performance would
    // have moved it.
    EXPECT_EQ (performanceKnob->getValue().toString(), performanceNow);

    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (caption, captionCentre) + " mousedown 1"));
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (caption, captionCentre + juce::Point<int> (0, 5))));
    EXPECT_TRUE (host.isDragAndDropActive());
    // The same caption now has to carry the layer's source, 277; with 259 the drop would route the
    // performance's knob into the patch.
    EXPECT_EQ ((int) host.getCurrentDragDescription(), 277);
    // The target changes with the mode: Tempo belongs to the performance, whereas this cutoff
    // belongs to layer C's own patch and accepts that layer's knobs.
    auto& cutoff = *cutoffKnob.getConnection();
    ASSERT_TRUE (cutoff.canModulateFrom (277));
    const auto cutoffRoutings = cutoff.getNumModulations();
    const auto cutoffCentre = cutoffKnob.getLocalBounds().getCentre();
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (cutoffKnob, cutoffCentre - juce::Point<int> (3, 3))));
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (cutoffKnob, cutoffCentre) + " mouseup 1"));
    EXPECT_TRUE (eventually ([&] { return cutoff.getNumModulations() > cutoffRoutings; })) << cutoffRoutings;

    // A modulation dropped on the knob lands on layer C's knob, not the performance's.
    ASSERT_TRUE (layerValue.canModulateFrom (5));
    const auto performanceRoutings = model.getPerformance().getModKnobsModel().getKnob (0).value.getNumModulations();
    const auto layerRoutings = layerValue.getNumModulations();
    // Calls the drop handler directly with source 5 (controller 1), no source component and a
    // default position, so this step checks which connection receives the routing and not the
    // pointer gesture.
    first.itemDropped (juce::DragAndDropTarget::SourceDetails (juce::var (5), nullptr, {}));
    EXPECT_TRUE (eventually ([&] { return layerValue.getNumModulations() > layerRoutings; }));
    // Read after the layer's count has risen, so a routing sent to the performance's knob instead
    // would already have failed the check above.
    EXPECT_EQ (model.getPerformance().getModKnobsModel().getKnob (0).value.getNumModulations(), performanceRoutings);

    // Lets pending updates and repaints through, so that the picture shows the strip in its final
    // state.
    runMessageLoopFor (100);
    snapshot (strip, "mod-knobs-layer-c");
    host.removeFromDesktop();
}
} // namespace CorvaneEditorTest
