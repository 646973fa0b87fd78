// The envelope and LFO pages of layer A bound to the running test instrument: layouts, the
// Tempo Sync swap, and drags on the drawings read back by a second client with their undo entries.

#include "DesktopInput.h"
#include "EditorTestEnvironment.h"
#include "OpenMenu.h"
#include "PointerLock.h"
#include "Snapshots.h"
#include "BoundProductModelTest.h"

#include "common/Modulation/ModulationManagerComponent.h"
#include "common/Panels/KeyTrackModProcessorComponent.h"
#include "common/Parameter/ModulationParameters.h"
#include "common/Widgets/Knob.h"
#include "common/Widgets/KnobWithLabel.h"
#include "common/Widgets/ModulationSourceLabel.h"
#include "common/Parameter/Patch/KeyTrackParameterModel.h"
#include "common/Panels/VectorEnvelopeGraphicComponent.h"
#include "product/Panels/VectorEnvelopeComponent.h"
#include "common/Widgets/CommonLookAndFeel.h"
#include "product/Panels/SonavexEnvelopesComponent.h"
#include "product/Panels/SonavexLfosComponent.h"
#include "product/Parameter/SonavexParameterModel.h"

#include "API/Client/RemoteObject.h"
#include "API/Client/RemoteUndoManager.h"

#include <gtest/gtest.h>

namespace CorvaneEditorTest
{
namespace
{
using Corvane::Common::EnvelopeGraphicComponent;
using Corvane::Sonavex::SonavexEnvelopesComponent;
using Corvane::Sonavex::SonavexLfosComponent;
using Corvane::Sonavex::SonavexParameterModel;
using R = juce::Rectangle<int>;

// Prefix of every path given to read(): track 0's program, its first patch, and that patch's
// voice. It ends with the separator, so a test appends only the rest, such as
// "Modulators|4|Object|Start Phase".
const std::string voiceA = "|Current Performance|Object|Tracks|0|Object|Program|Patches|0|Object|Voice|";

// Fixture for tests that edit through a page and check the result through reader, a separate
// client. The pages are locals of each test, so they are destroyed before the fixture members they
// point to.
class SonavexModulatorPagesTest : public BoundProductModelTest<>
{
protected:
    void SetUp() override
    {
        juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);
        BoundProductModelTest::SetUp();
    }

    void TearDown() override
    {
        // The base is torn down while the default look-and-feel is still valid. The default is
        // cleared afterwards, because lookAndFeel is a member and dies with the fixture, while the
        // default is global and would otherwise still refer to it in the next test.
        BoundProductModelTest::TearDown();
        juce::LookAndFeel::setDefaultLookAndFeel (nullptr);
    }

    // Keeps the message loop running while it polls, so that updates that arrive as messages can
    // be handled between two looks at the condition. A plain sleeping wait would hold them up. It
    // returns false when the limit passes, so the result has to be checked by the caller.
    static bool eventually (const std::function<bool()>& condition) { return runMessageLoopUntil (condition, 60000); }

    /** The reader's proxy of a path below layer A's voice, once its value arrived. */
    Corvane::ObjectReference<Corvane::RemoteObject> read (const std::string& below)
    {
        auto object = reader->getObject (voiceA + below);
        // A missing object is recorded as a failure without ending the test, since a function that
        // returns a value cannot use ASSERT. A caller that has to stop there checks the returned
        // reference itself. The checkpoint comes before the return so that the value can be read
        // at once.
        EXPECT_NE (object, nullptr) << below;
        EXPECT_TRUE (reader->checkpoint (30000));
        return object;
    }

    /** Layer A's patch. */
    SonavexParameterModel::Patch& patch() { return model.getPerformance().getLayerModel (0).getProgram().getPatch(); }

    /** Presses at a local point of component, moves sideways by dx in steps, and releases. */
    static void dragSideways (juce::Component& component, juce::Point<int> from, int dx)
    {
        // The ASSERTs leave only this function, so callers wrap it in ASSERT_NO_FATAL_FAILURE to
        // stop the test as well. Otherwise a failed press would go on to be judged as a drag that
        // changed nothing.
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (component, from)));
        ASSERT_TRUE (xdotool ("mousedown 1"));

        // Several moves between press and release make this a real drag, which the single undo
        // entry can be tested against. Whole-number division rounds the steps towards zero but the
        // last one is exact: dx = -30 gives -7, -15, -22, -30.
        for (int step = 1; step <= 4; ++step)
            ASSERT_TRUE (xdotool ("mousemove --sync " +
                                  screenArguments (component, from + juce::Point<int> (dx * step / 4, 0))));

        ASSERT_TRUE (xdotool ("mouseup 1"));
    }

    /** The value read back changes from before, the last undo entry is name, and one undo restores before. */
    void expectOneUndoEntry (Corvane::RemoteObject& readBack, std::int64_t before, const std::string& name)
    {
        // The new value is awaited first, because the edit travels through the instrument before
        // this client sees it. Only then does the undo description belong to the drag under test.
        EXPECT_TRUE (eventually ([&] { return readBack.getValue().toInt64() != before; })) << name;
        auto* undo = readBack.getUndoManager();
        ASSERT_NE (undo, nullptr);
        EXPECT_TRUE (eventually ([&] { return undo->getUndoDescription() == name; })) << undo->getUndoDescription();
        // One undo has to bring back exactly the value from before the press. If each of the four
        // moves had made its own entry, one undo would stop at the value of an earlier move and
        // the wait would run out.
        undo->undo();
        EXPECT_TRUE (eventually ([&] { return readBack.getValue().toInt64() == before; }))
            << name << ": " << readBack.getValue().toInt64() << " after one undo, " << before << " before the drag";
    }

    // Declared in the fixture so that it lives through the whole test: SetUp makes it the global
    // default and TearDown withdraws it before it is destroyed.
    Corvane::Common::CommonLookAndFeel lookAndFeel;
    Corvane::Common::ModulationManagerComponent manager;
};
} // namespace

TEST_F (SonavexModulatorPagesTest, TheLfoPageLaysOutFourProductPanelsAndTempoSyncSwapsFreqForNoteAndX)
{
    SonavexLfosComponent page (nullptr, &manager, patch());
    page.setSize (1126, 285);

    // Four columns, each 277 wide with a gap of 2, so they start every 279 pixels: x = 5, 284, 563
    // and 842. The last one ends at 1119, inside the page's 1126.
    for (int i = 0; i < 4; ++i)
        EXPECT_EQ (page.getPanel (i).getBounds(), R (5 + 279 * i, 5, 277, 275)) << i;

    // The product panel at 277 × 275, children in the order the common panel adds them.
    const R expected[] = { { 5, 5, 80, 18 },
                           { 85, 5, 120, 18 },
                           { 210, 5, 62, 18 },
                           { 7, 197, 63, 18 },
                           { 205, 25, 67, 69 },
                           { 205, 25, 67, 43 },
                           { 210, 70, 57, 16 },
                           { 139, 167, 67, 69 },
                           { 5, 96, 67, 69 },
                           { 7, 169, 63, 18 },
                           { 139, 96, 67, 69 },
                           {},
                           { 72, 167, 67, 69 },
                           { 72, 96, 67, 69 },
                           { 5, 25, 195, 69 },
                           {},
                           {},
                           {},
                           {},
                           {},
                           {},
                           {} };
    auto& filterLfo = page.getPanel (0);
    // Fatal, because the loop below indexes the children by the size of the table. An empty entry
    // stands for a child that has been given no bounds; it still counts, since the position in the
    // table is the child index.
    ASSERT_EQ (filterLfo.getNumChildComponents(), (int)std::size (expected));

    for (int i = 0; i < (int)std::size (expected); ++i)
        EXPECT_EQ (filterLfo.getChildComponent (i)->getBounds(), expected[i]) << "child " << i;

    // Children 4 and 5 share the corner (205, 25) and the width 67. The first is 69 high; the
    // second is 43 high and leaves room for child 6 below it at y = 70. They overlap, so the sync
    // state has to decide which of them is visible.
    auto* freq = filterLfo.getChildComponent (4);
    auto* note = filterLfo.getChildComponent (5);
    auto* multiplier = filterLfo.getChildComponent (6);
    auto tempoSync = read ("Modulators|4|Object|MIDI Sync|Tempo Sync");
    ASSERT_NE (tempoSync, nullptr);

    // On first, then off: whatever state the program starts in, the second pass is a real change
    // from synced to unsynced. The test also ends with sync off, which is the state in the
    // snapshot.
    for (const int synced : { 1, 0 })
    {
        tempoSync->setValue (Corvane::Value::makeInt (synced), Corvane::ChangeType::userAction);
        // Only the first check waits, since the change has to come back from the instrument. The
        // other two are made at once, so all three controls must have switched by the time the
        // note control has.
        EXPECT_TRUE (eventually ([&] { return note->isVisible() == (synced != 0); })) << synced;
        EXPECT_EQ (multiplier->isVisible(), synced != 0);
        EXPECT_EQ (freq->isVisible(), synced == 0);
    }

    snapshot (page, "lfo-page-bound");
}

TEST_F (SonavexModulatorPagesTest, DraggingAnLfoWaveformSidewaysChangesItsStartPhaseInOneUndoEntry)
{
    // Declared before the page, so it is destroyed after it and is held for as long as the test
    // moves the desktop pointer.
    const PointerLock pointer;
    SonavexLfosComponent page (nullptr, &manager, patch());
    page.setSize (1126, 285);
    ASSERT_TRUE (showOnDesktop (page, { 40, 40 }));

    // Child 14 is the 195 by 69 drawing in the layout table of the test above. The cast is to a
    // reference, so a change in the child order throws here instead of dragging some other
    // control.
    auto& graphic = dynamic_cast<Corvane::Common::LfoGraphicComponent&> (*page.getPanel (0).getChildComponent (14));
    auto* startPhase = graphic.getStartPhaseConnection();
    ASSERT_NE (startPhase, nullptr);
    // Both the waveform's shape and the normalised value used below depend on the bound object, so
    // nothing is measured until it has arrived.
    ASSERT_TRUE (eventually ([&] { return startPhase->getObject() != nullptr; }));
    auto readBack = read ("Modulators|4|Object|Start Phase");
    const auto before = readBack->getValue().toInt64();

    // Grab the waveform at its highest point, away from the offset line.
    const auto waveform = graphic.getWaveformPath(); // the iterator keeps a reference to it
    juce::Path::Iterator it (waveform);
    juce::Point<float> top { 0.0f, 1.0e9f };

    // Y grows downwards, so the highest point is the one with the smallest y, and the search
    // starts from a huge y that any real point beats. Points near the left and right edges of the
    // 195 pixel wide drawing are passed over.
    while (it.next())
        if (it.elementType == juce::Path::Iterator::lineTo && it.x1 > 20.0f && it.x1 < 175.0f && it.y1 < top.y)
            top = { it.x1, it.y1 };

    const auto offsetY =
        Corvane::Common::LfoGraphicComponentBase::getOffsetLineY (graphic.getHeight(), graphic.getOffsetValue());
    // The drawing offers two things to grab, the waveform and the offset line. If they were within
    // 6 pixels of each other at this point, the press might take the line, and the test would then
    // be about the wrong parameter.
    ASSERT_GT (std::abs ((float)offsetY - top.y), 6.0f) << "the offset line lies on the waveform's top";
    // The direction depends on the current value so that a start phase at one end of its range is
    // not pushed further against that end. The value would then stay as it was, and the wait for a
    // change would run out.
    const int dx = startPhase->getNormalisedValue() > 0.5f ? 30 : -30; // either way there is room
    ASSERT_NO_FATAL_FAILURE (dragSideways (graphic, top.roundToInt(), dx));

    expectOneUndoEntry (*readBack, before, "Value Change: Start Phase");
    page.removeFromDesktop();
}

TEST_F (SonavexModulatorPagesTest, TheFilterEnvelopesTitleDroppedOnAControlAddsARoutingOnlyWhereItsSourceIsAllowed)
{
    const PointerLock pointer;

    // A JUCE drag needs a DragAndDropContainer above the component it starts from, and the drop
    // target has to be reachable from the same container. Being declared first, the window also
    // outlives the page and the knob, which are its children.
    struct Window : juce::Component, juce::DragAndDropContainer
    {
    } window;

    // The program's Volume allows only program-level sources, so it refuses the filter envelope.
    auto* volume = model.getPerformance().getLayerModel (0).getProgram().getConnection ("Volume");
    ASSERT_NE (volume, nullptr);
    SonavexEnvelopesComponent page (&window, &manager, model.getPerformance(), 0);
    Corvane::Common::Knob volumeKnob (&manager, volume);
    window.addAndMakeVisible (page);
    window.addAndMakeVisible (volumeKnob);
    page.setBounds (0, 0, 1126, 285);
    volumeKnob.setBounds (20, 290, 60, 60);
    window.setSize (1126, 360);
    ASSERT_TRUE (showOnDesktop (window, { 40, 40 }));

    auto& title = dynamic_cast<Corvane::Common::ModulationSourceLabel&> (*page.getPanel (0).getChildComponent (0));
    ASSERT_EQ (title.getText(), "Filter");
    // The id that a drag of this title carries. The same number is expected further down as the
    // source of the routing that the drop creates.
    ASSERT_EQ (title.getModulationSourceId(), 711);
    auto& ampAttack = page.getPanel (1).getTimeKnob (0).getWidget();
    auto* attack = ampAttack.getConnection();
    // Both targets have to be bound before the drops. Otherwise the Volume knob might turn the
    // title down merely because it had no object yet, and the refusal would prove nothing about
    // allowed sources.
    ASSERT_TRUE (eventually ([&] { return attack->getObject() != nullptr && volume->getObject() != nullptr; }));
    auto readBack = read ("Modulators|4|Object|Start Phase"); // any object of the patch: its undo manager
    auto* undo = readBack->getUndoManager();
    ASSERT_NE (undo, nullptr);

    // The short move of 5 pixels turns the press into a drag, which is checked before the pointer
    // leaves the title. Two moves over the target follow, so that it sees the drag move inside it
    // and not only arrive. The wait at the end keeps the next drop from starting while this one is
    // still active.
    const auto dropTitleOn = [&] (juce::Component& target)
    {
        const auto from = title.getLocalBounds().getCentre();
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (title, from)));
        ASSERT_TRUE (xdotool ("mousedown 1"));
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (title, from + juce::Point<int> (5, 0))));
        ASSERT_TRUE (window.isDragAndDropActive());
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (target, { 25, 30 })));
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (target, { 30, 30 })));
        ASSERT_TRUE (xdotool ("mouseup 1"));
        runMessageLoopUntil ([&] { return ! window.isDragAndDropActive(); });
    };

    const int attackBefore = attack->getNumModulations();
    const int volumeBefore = volume->getNumModulations();
    // The drop that should be refused comes first. The wait for the accepted routing below then
    // also gives a wrong routing on Volume time to show up before its count is compared.
    ASSERT_NO_FATAL_FAILURE (dropTitleOn (volumeKnob));
    ASSERT_NO_FATAL_FAILURE (dropTitleOn (ampAttack));

    ASSERT_TRUE (eventually ([&] { return attack->getNumModulations() == attackBefore + 1; }))
        << attack->getNumModulations();
    // Routings are counted from 0, so the old count is the index of the one just added: with none
    // before, the new one is number 0.
    auto* added = attack->getModulationParameters (attackBefore);
    ASSERT_NE (added, nullptr);
    auto& source = added->getSource();
    // The routing can exist before its source object is bound, so the object is tested for null on
    // each poll before its value is read.
    EXPECT_TRUE (eventually ([&] { return source.getObject() != nullptr && source.getObject()->getValue().toInt64() == 711; }));
    EXPECT_TRUE (eventually ([&] { return undo->getUndoDescription() == "Add Modulation"; })) << undo->getUndoDescription();
    EXPECT_EQ (volume->getNumModulations(), volumeBefore);

    // The undo manager belongs to the instrument's objects and not to the knob, so the count seen
    // by the page falls back only once the removal has come back from the instrument.
    undo->undo();
    EXPECT_TRUE (eventually ([&] { return attack->getNumModulations() == attackBefore; })) << attack->getNumModulations();
    EXPECT_EQ (volume->getNumModulations(), volumeBefore);
    window.removeFromDesktop();
}

TEST_F (SonavexModulatorPagesTest, TheEnvelopePageHasThreeEnvelopePanelsAndTheAmpPanelOnlyVelocity)
{
    SonavexEnvelopesComponent page (nullptr, &manager, model.getPerformance(), 0);
    page.setSize (1126, 285);

    for (int i = 0; i < 3; ++i)
        EXPECT_EQ (page.getPanel (i).getBounds(), R (5 + 279 * i, 5, 277, 275)) << i;

    EXPECT_EQ (page.getVectorEnvelopePanel().getBounds(), R (842, 5, 277, 275));

    auto& filter = page.getPanel (0);
    auto& amp = page.getPanel (1);
    auto& pitch = page.getPanel (2);
    // These compare addresses: the knob has to hold the very connection that the patch model hands
    // out. Equal values would not be enough, since two different parameters can have the same
    // value.
    EXPECT_EQ (filter.getIntensityKnob()->getConnection(), patch().getFilterModel().getConnection ("Envelope"));
    EXPECT_EQ (filter.getVelocityKnob()->getConnection(), patch().getFilterModel().getConnection ("Vel->Env"));
    // The amp envelope has no intensity control, so the pointer is null here. Code that goes over
    // all three panels has to allow for that, as it does for the note-on button below.
    EXPECT_EQ (amp.getIntensityKnob(), nullptr);
    EXPECT_EQ (amp.getVelocityKnob()->getConnection(), patch().getSubsection ("Amp")->getConnection ("Velocity"));
    EXPECT_EQ (amp.getVelocityKnob()->getBounds(), R (205, 25, 67, 69));
    EXPECT_EQ (amp.getTrigger().getNoteOnButton(), nullptr);
    EXPECT_NE (filter.getTrigger().getNoteOnButton(), nullptr);
    EXPECT_EQ (pitch.getIntensityKnob()->getConnection(), patch().getPitchModel()->getConnection ("Tune Envelope"));
    EXPECT_TRUE (amp.getGraphic().isAmpEnvelope());
    EXPECT_FALSE (pitch.getGraphic().isAmpEnvelope());

    // The layout checks above need no bound object, but the picture does: without this wait the
    // snapshot could show the envelope before its values arrived.
    ASSERT_TRUE (eventually (
        [&] { return filter.getGraphic().getConnection (EnvelopeGraphicComponent::attack)->getObject() != nullptr; }));
    snapshot (page, "envelope-page-bound");
}

TEST_F (SonavexModulatorPagesTest, DraggingTheFilterEnvelopesAttackCornerChangesItsAttackInOneUndoEntry)
{
    const PointerLock pointer;
    SonavexEnvelopesComponent page (nullptr, &manager, model.getPerformance(), 0);
    page.setSize (1126, 285);
    ASSERT_TRUE (showOnDesktop (page, { 40, 40 }));

    auto& graphic = page.getPanel (0).getGraphic();
    auto* attack = graphic.getConnection (EnvelopeGraphicComponent::attack);
    ASSERT_TRUE (eventually ([&] { return attack->getObject() != nullptr; }));
    auto readBack = read ("Modulators|2|Object|Attack Time");
    const auto before = readBack->getValue().toInt64();

    // The handle's place on screen is not exposed directly, so the test collects the live values
    // and builds the curve from them as the drawing's own static function does. This has to follow
    // the wait above, or the corner would be computed from values that are not the instrument's.
    EnvelopeGraphicComponent::Values values {};

    for (int i = 0; i < EnvelopeGraphicComponent::numHandles; ++i)
        values[(size_t)i] = graphic.getValue ((EnvelopeGraphicComponent::Handle)i);

    const auto peak = EnvelopeGraphicComponent::buildEnvelope (graphic.getGraphArea(), values, false).points[1];
    // Dragged towards the half of the range with more room, so the value cannot already be at the
    // end it is pushed to: a normalised 0.9 is dragged 10 pixels left, a 0.1 is dragged 10 pixels
    // right.
    const int dx = attack->getNormalisedValue() > 0.5f ? -10 : 10;
    ASSERT_NO_FATAL_FAILURE (dragSideways (graphic, peak.roundToInt(), dx));

    // The undo entry carries the parameter's name, "Attack", while the object read back is called
    // "Attack Time" in its path.
    expectOneUndoEntry (*readBack, before, "Value Change: Attack");
    page.removeFromDesktop();
}
TEST_F (SonavexModulatorPagesTest, TheProcessorPanelsFollowTheProcessorTypeTheInstrumentReports)
{
    Corvane::Common::KeyTrackModProcessorComponent page (nullptr, &manager, patch());
    page.setSize (1126, 285);
    // The processors take the third and fourth columns, at x = 563 and 842. The key track panels
    // fill the first two, at 5 and 284, as the next test checks.
    EXPECT_EQ (page.getProcessorPanel (0).getBounds(), R (563, 5, 277, 275));
    EXPECT_EQ (page.getProcessorPanel (1).getBounds(), R (842, 5, 277, 275));

    using C = Corvane::Common::ModProcessorComponent::Control;
    auto& first = page.getProcessorPanel (0);
    auto& type = *patch().getModProcessorModel (0)->getConnection ("Type");
    ASSERT_TRUE (eventually ([&] { return type.getObject() != nullptr; }));
    // A new program's processors are off: the box says so in the instrument's words, and no
    // type's controls show.
    EXPECT_TRUE (eventually ([&] { return first.getTypeSelector().getText() == "Off"; })) << first.getTypeSelector().getText();
    // With the type at "Off" the panel type is -1, which stands for no type. The loop below goes
    // over the whole Control enumeration, so a control added to it later is covered too.
    EXPECT_EQ (first.getPanelType(), -1);
    for (int c = 0; c < C::numControls; ++c)
        EXPECT_FALSE (first.getControl ((C) c).isVisible()) << c;

    // Quantize: the instrument's new type reaches the panel, which shows Steps alone with its input.
    type.beginGestureAndSetIndex (7);
    // The edit is made through the connection and not on the panel, so the panel can only learn of
    // it from the parameter. Once Steps shows, the rest of the panel is checked without a further
    // wait.
    EXPECT_TRUE (eventually ([&] { return first.getControl (C::steps).isVisible(); }));
    EXPECT_FALSE (first.getControl (C::threshold).isVisible());
    EXPECT_TRUE (first.getControl (C::inputSource).isVisible());
    EXPECT_EQ (first.getTypeSelector().getText(), "Quantize");
    // Only processor 0 was changed, so the second panel must not react: each panel follows its own
    // processor's type.
    EXPECT_FALSE (page.getProcessorPanel (1).getControl (C::threshold).isVisible());

    snapshot (page, "key-track-mod-processor-page-bound");
}
TEST_F (SonavexModulatorPagesTest, TheKeyTrackPanelsAreBoundAndAMidKeyDragByTheWidthStopsAtTheNeighbouringBreakKey)
{
    const PointerLock pointer;
    Corvane::Common::KeyTrackModProcessorComponent page (nullptr, &manager, patch());
    page.setSize (1126, 285);
    EXPECT_EQ (page.getKeyTrackPanel (0).getBounds(), R (5, 5, 277, 275));
    EXPECT_EQ (page.getKeyTrackPanel (1).getBounds(), R (284, 5, 277, 275));

    const struct
    {
        const char* title;
        const char* section;
        int source;
    } panels[] = { { "Filter Key Track", "Filter", 0 }, { "Amp Key Track", "Amp", 1 } };

    for (int i = 0; i < 2; ++i)
    {
        auto& panel = page.getKeyTrackPanel (i);
        auto& model = dynamic_cast<Corvane::Common::KeyTrackParameterModel&> (*patch().getKeyTrackModel (i));
        EXPECT_EQ (panel.getTitle().getText(), panels[i].title);
        EXPECT_EQ (panel.getTitle().getModulationSourceId(), model.getModulationSourceId());
        // The intensity is looked up in the Filter or Amp section of the patch, not in the key
        // track model: how strongly the key track acts is a setting of its destination.
        auto* intensity = patch().getConnectionByPath (juce::StringArray (panels[i].section, "Key Track"));
        ASSERT_NE (intensity, nullptr) << panels[i].section;
        EXPECT_EQ (panel.getIntensityKnob().getWidget().getConnection(), intensity);
        EXPECT_EQ (panel.getGraphic().getConnection (Corvane::Common::KeyTrackGraphicComponent::midKey),
                   model.getConnection ("Mid Key"));
    }

    ASSERT_TRUE (showOnDesktop (page, { 40, 40 }));
    using Graphic = Corvane::Common::KeyTrackGraphicComponent;
    auto& graphic = page.getKeyTrackPanel (0).getGraphic();
    auto* midKey = graphic.getConnection (Graphic::midKey);
    ASSERT_TRUE (eventually ([&] { return midKey->getObject() != nullptr; }));
    auto readBack = read ("Modulators|0|Object|Mid Key");
    const auto before = readBack->getValue().toInt64();

    // A point on the Mid Key marker that no slope handle covers.
    const auto values = graphic.getValues();
    const auto curve = Graphic::buildCurve (graphic.getGraphArea(), values);
    const int x = juce::roundToInt (graphic.getKeyX (values[Graphic::midKey]));
    int y = 0;

    // Walks down the marker's column from the top and asks the drawing's own hit test what a press
    // there would grab. If no point answers with Mid Key, y ends at 70 and the next line stops the
    // test.
    while (y < 70 && Graphic::hitTest (curve, graphic.getGraphArea(), values, 70, { (float)x, (float)y }) != Graphic::midKey)
        ++y;

    ASSERT_LT (y, 70);
    // The editor writes note 127 (or 0); the instrument keeps Low Key <= Mid Key <= High Key.
    const bool upwards = before < 64;
    // The drag goes to the side further from the current key, and the limit is the break key on
    // that side. A Mid Key of 60 is below 64, so it is dragged right and has to stop at High Key.
    const auto expected = (int64_t)values[upwards ? Graphic::highKey : Graphic::lowKey];
    // If Mid Key already sat on that neighbour, the drag could not move it, and the equality below
    // would hold without testing anything.
    ASSERT_NE (expected, before);
    // A drag as long as the drawing is wide ends beyond its edge from any starting point, so the
    // key asked for is the outermost one and the instrument's limit is what stops it.
    ASSERT_NO_FATAL_FAILURE (dragSideways (graphic, { x, y }, upwards ? graphic.getWidth() : -graphic.getWidth()));
    EXPECT_TRUE (eventually ([&] { return readBack->getValue().toInt64() == expected; }))
        << readBack->getValue().toInt64();

    // Taken before the undo check, which puts Mid Key back to where it was.
    snapshot (page, "key-track-mod-processor-page-with-key-tracks-bound");
    expectOneUndoEntry (*readBack, before, "Value Change: Mid Key");
    page.removeFromDesktop();
}

TEST_F (SonavexModulatorPagesTest, DraggingAVectorEnvelopePointMovesItsXAndYTogether)
{
    const PointerLock pointer;
    Corvane::Common::VectorEnvelopeGraphicComponent graphic (model.getPerformance().getVectorEnvelopeModel());
    graphic.setSize (112, 112);
    ASSERT_TRUE (showOnDesktop (graphic, { 40, 40 }));
    // The flag selects the axis, and true is Y: further down this connection is expected to reach
    // 40, the value written to Y Position, and not the 80 written to X Position.
    ASSERT_TRUE (eventually ([&] { return graphic.getConnection (1, true)->getObject() != nullptr; }));

    const std::string steps = "|Current Performance|Object|Vector EG|Value Lanes|0|Object|Step List|1|";
    auto x = reader->getObject (steps + "X Position");
    auto y = reader->getObject (steps + "Y Position");
    ASSERT_NE (x, nullptr);
    ASSERT_NE (y, nullptr);
    // A new program's points all sit at the centre: point 1 is first moved off it, as another client would.
    ASSERT_NO_FATAL_FAILURE (setValueAndWait (*reader, steps + "X Position", 80));
    ASSERT_NO_FATAL_FAILURE (setValueAndWait (*reader, steps + "Y Position", 40));
    // Y was written last, so the graphic is waited for on Y. The point's place on screen is
    // computed only after that; from older values the press would miss it.
    ASSERT_TRUE (eventually ([&] { return graphic.getConnection (1, true)->getIndex() == 40; }));
    const auto x0 = x->getValue().toInt64(), y0 = y->getValue().toInt64();
    const auto from = graphic.getPointPosition (1).roundToInt();
    const int dx = -12, dy = 12; // towards the centre: left lowers X, down lowers Y
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (graphic, from)));
    ASSERT_TRUE (xdotool ("mousedown 1"));

    // Moves on both axes at once, which dragSideways cannot do: (-3, 3), (-6, 6), (-9, 9), (-12,
    // 12). A drag along one axis would not show whether both values land in one undo entry.
    for (int step = 1; step <= 4; ++step)
        ASSERT_TRUE (xdotool ("mousemove --sync " +
                              screenArguments (graphic, from + juce::Point<int> (dx * step / 4, dy * step / 4))));

    ASSERT_TRUE (xdotool ("mouseup 1"));
    EXPECT_TRUE (eventually ([&] { return x->getValue().toInt64() != x0 && y->getValue().toInt64() != y0; }))
        << x->getValue().toInt64() << ", " << y->getValue().toInt64() << " from " << x0 << ", " << y0;
    // Ties the sign of the change to the direction of the drag. Screen y grows downwards while the
    // parameter grows upwards, so the comparison for Y is turned round.
    EXPECT_EQ (x->getValue().toInt64() > x0, dx > 0);
    EXPECT_EQ (y->getValue().toInt64() > y0, dy < 0); // up raises Y

    auto* undo = y->getUndoManager();
    ASSERT_NE (undo, nullptr);
    // One undo takes back X and Y together: the drag is one transaction.
    EXPECT_TRUE (
        eventually ([&] { return juce::String (undo->getUndoDescription()).startsWith ("Value Change: Position 1"); }))
        << undo->getUndoDescription();
    undo->undo();
    EXPECT_TRUE (eventually ([&] { return x->getValue().toInt64() == x0 && y->getValue().toInt64() == y0; }))
        << x->getValue().toInt64() << ", " << y->getValue().toInt64() << " after one undo";
    snapshot (graphic, "vector-envelope-graphic-bound");
    graphic.removeFromDesktop();
}
// Each modulator panel copies its whole section from a right-click menu; the same panel of layer B
// then offers the paste, which the instrument applies as one "Paste" step. The vector envelope is
// the performance's, shown on both layers' pages: it is changed between the copy and the paste.
TEST_F (SonavexModulatorPagesTest, ARightClickOnEachModulatorPanelCopiesItsSectionAndAPasteWritesItToTheSecondPanel)
{
    using Copyable = Corvane::Common::CopyableComponentBase<Corvane::Common::ComponentWithModulationsBase>;
    const PointerLock pointer;
    context->initialise ("Modulator Page Tests", "1.0"); // brings the clipboard
    // Initialising the application installs its own look-and-feel, so the one from SetUp has to be
    // put back before any page is built.
    juce::LookAndFeel::setDefaultLookAndFeel (&lookAndFeel);

    const auto patchOf = [&] (int layer) -> SonavexParameterModel::Patch& { return model.getPerformance().getLayerModel (layer).getProgram().getPatch(); };
    SonavexEnvelopesComponent envelopesA (nullptr, &manager, model.getPerformance(), 0), envelopesB (nullptr, &manager, model.getPerformance(), 1);
    SonavexLfosComponent lfosA (nullptr, &manager, patchOf (0)), lfosB (nullptr, &manager, patchOf (1));
    Corvane::Common::KeyTrackModProcessorComponent keysA (nullptr, &manager, patchOf (0)), keysB (nullptr, &manager, patchOf (1));

    // The kind is more than a label: it forms the menu texts and the undo description, so "Filter
    // Env" gives "Copy Filter Env" and "Paste Filter Env". The order matters as well, because the
    // check after the loop relies on the vector envelope being copied last.
    const struct
    {
        const char* kind;
        juce::Component *pageA, *pageB;
        Copyable *first, *second;
        const char* connection; // a value that differs between the two panels before the paste
    } cases[] = {
        { "Filter Env", &envelopesA, &envelopesB, &envelopesA.getPanel (0), &envelopesB.getPanel (0), "Attack" },
        { "Filter LFO", &lfosA, &lfosB, &lfosA.getPanel (0), &lfosB.getPanel (0), "Waveform" },
        { "Filter KT", &keysA, &keysB, &keysA.getKeyTrackPanel (0), &keysB.getKeyTrackPanel (0), "Low Key" },
        { "Mod Proc 1", &keysA, &keysB, &keysA.getProcessorPanel (0), &keysB.getProcessorPanel (0), "Type" },
        { "Vector Envelope", &envelopesA, &envelopesB, &envelopesA.getVectorEnvelopePanel(), &envelopesB.getVectorEnvelopePanel(), "Repeats" },
    };

    // A point of the panel that none of its controls covers.
    const auto bareSpot = [] (juce::Component& panel)
    {
        // getComponentAt returns the deepest child at a point, so it returns the panel itself only
        // where no child lies. A right-click on a child could bring up that child's own menu. With
        // no free point the result is (-1, -1), which the caller rejects.
        for (int y = 0; y < panel.getHeight(); y += 2)
            for (int x = 0; x < panel.getWidth(); x += 2)
                if (panel.getComponentAt (x, y) == &panel)
                    return juce::Point<int> (x, y);
        return juce::Point<int> (-1, -1);
    };
    const auto menuTexts = []
    {
        juce::StringArray texts;
        for (auto& item : readOpenMenu())
            texts.add (item.text);
        return texts;
    };
    const auto rightClickAndChoose = [&] (Copyable& panel, const juce::String& item, const juce::StringArray& expected)
    {
        const auto spot = bareSpot (panel);
        ASSERT_GE (spot.x, 0);
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (panel, spot)));
        ASSERT_TRUE (xdotool ("click 3"));
        ASSERT_TRUE (eventually ([&] { return findOpenMenuItem (item) != nullptr; })) << item << " not in " << menuTexts().joinIntoString (", ");
        // Compares the whole menu in order, not just the chosen item. That is how the first panel
        // is shown to offer no paste before anything of its kind has been copied.
        EXPECT_EQ (menuTexts(), expected);
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (*findOpenMenuItem (item), findOpenMenuItem (item)->getLocalBounds().getCentre())));
        ASSERT_TRUE (xdotool ("click 1"));
        // Waits until the panel and the menu reader both report the menu closed. Otherwise the
        // next right-click could find an item of this menu and click on it.
        ASSERT_TRUE (eventually ([&] { return ! panel.isMenuOpen() && readOpenMenu().empty(); }));
    };
    const auto valueOnInstrument = [&] (Corvane::Common::ParameterConnection& connection)
    {
        // Goes past the connection's own state: the checkpoint brings the second client up to
        // date, and the object is then looked up by path, so the result is what the instrument
        // holds and not what the panel shows.
        EXPECT_TRUE (reader->checkpoint (30000));
        auto object = reader->getObject (connection.getObject()->getFullPath());
        return object != nullptr ? object->getValue().toString() : std::string ("<none>");
    };

    for (const auto& c : cases)
    {
        SCOPED_TRACE (c.kind);
        c.pageA->setSize (1126, 285);
        c.pageB->setSize (1126, 285);
        ASSERT_TRUE (showOnDesktop (*c.pageA, { 20, 20 }));
        // The first page covers y from 20 to 305, so a second one at 340 leaves both uncovered and
        // every free point can be clicked.
        ASSERT_TRUE (showOnDesktop (*c.pageB, { 20, 340 }));
        auto& from = *c.first->getSectionModel()->getConnection (c.connection);
        auto& to = *c.second->getSectionModel()->getConnection (c.connection);
        ASSERT_TRUE (eventually ([&] { return from.getObject() != nullptr && to.getObject() != nullptr; }));
        // Both panels may edit one and the same object, as with the vector envelope. Equal paths
        // reveal that, and the steps below then take another order.
        const bool shared = from.getObject()->getFullPath() == to.getObject()->getFullPath();

        // The first panel's value moved away from the second's, as a user edit would.
        const auto [low, high] = from.getIndexRange();
        // Picks a value that the second panel does not have, whatever it starts with: with a range
        // from 0, a second panel at 0 gives 1, and one at 5 gives 0. The check against high makes
        // sure the range holds two values at all.
        const int copied = to.getIndex() == low ? low + 1 : low;
        ASSERT_LE (copied, high);
        from.beginGestureAndSetIndex (copied);
        ASSERT_TRUE (eventually ([&] { return from.getIndex() == copied; }));
        // Read before the copy, so it is the value the clipboard is about to take. In the shared
        // case the object changes again before the paste.
        const auto copiedValue = valueOnInstrument (from);

        const juce::String kind (c.kind);
        ASSERT_NO_FATAL_FAILURE (rightClickAndChoose (*c.first, "Copy " + kind, { "Copy " + kind }));

        if (shared)
        {
            // With one object behind both panels the values are equal by nature, so the paste
            // would have nothing to change. The object is moved off the copied value after the
            // copy: 0 was copied, so it becomes 1, and the paste has to bring back 0.
            to.beginGestureAndSetIndex (copied == low ? low + 1 : low);
            ASSERT_TRUE (eventually ([&] { return to.getIndex() != copied; }));
        }

        // Makes sure the paste has something to do, since the comparison after it would otherwise
        // succeed even if nothing were written.
        ASSERT_NE (valueOnInstrument (to), copiedValue);
        ASSERT_NO_FATAL_FAILURE (rightClickAndChoose (*c.second, "Paste " + kind, { "Copy " + kind, "Paste " + kind }));
        EXPECT_TRUE (eventually ([&] { return valueOnInstrument (to) == copiedValue; })) << valueOnInstrument (to) << " after the paste";
        auto pasted = reader->getObject (to.getObject()->getFullPath());
        ASSERT_NE (pasted, nullptr);
        ASSERT_NE (pasted->getUndoManager(), nullptr);
        EXPECT_TRUE (eventually ([&] { return pasted->getUndoManager()->getUndoDescription() == "Paste " + kind.toStdString(); }))
            << pasted->getUndoManager()->getUndoDescription();
        // The check above looked at the instrument through the second client; this one looks at
        // the connection that the panel itself uses.
        EXPECT_TRUE (eventually ([&] { return to.getIndex() == copied; })) << "the panel shows the pasted value";

        c.pageA->removeFromDesktop();
        c.pageB->removeFromDesktop();
    }

    // The clipboard holds a vector envelope now: an LFO panel offers only its copy.
    auto menu = lfosB.getPanel (1).createMenu();
    ASSERT_NE (menu, nullptr);
    juce::PopupMenu::MenuItemIterator it (*menu);
    // The iterator also passes over disabled items, so a second next() that returns false shows
    // that the paste is left out and not just greyed.
    ASSERT_TRUE (it.next());
    EXPECT_TRUE (it.getItem().text.startsWith ("Copy "));
    EXPECT_FALSE (it.next());
}

using Shares = Corvane::Sonavex::VectorEnvelopeComponent::VectorEnvelopeVolumeValueEdit;

TEST (VectorEnvelopeShares, CornerSharesAndTheCircleThatHoldsAShareDrag)
{
    // The four shares are percentages for one position. Index 0 is full at the far left, 1 at the
    // top, 2 at the far right, and in the centre each of them is 25.
    EXPECT_EQ (Shares::sharesOf (0, 0), (std::array<int, 4> { 25, 25, 25, 25 }));
    EXPECT_EQ (Shares::sharesOf (127, 0), (std::array<int, 4> { 0, 0, 100, 0 }));
    EXPECT_EQ (Shares::sharesOf (-127, 0)[0], 100);
    EXPECT_EQ (Shares::sharesOf (0, 127)[1], 100);

    // Up on A from the centre lowers X by 0.01 a pixel, down to the circle's edge for the other axis.
    EXPECT_NEAR (Shares::dragValue (0.5f, -10, -1.0f, 0), 0.4f, 1e-6f);
    // The position is normalised over -127 to 127, so 0.5 is the centre. Here 0.5 - 80 * 0.01
    // would be -0.3; with the other axis at 0 the circle spans the whole range, so the result
    // stops at 0.
    EXPECT_NEAR (Shares::dragValue (0.5f, -80, -1.0f, 0), 0.0f, 1e-6f);
    EXPECT_NEAR (Shares::dragValue (0.5f, -80, -1.0f, 64), 18.0f / 254.0f, 1e-4f); // r = 109: X stays at -109
    // The mirror case. With the other axis at 64 the circle leaves sqrt(127 * 127 - 64 * 64),
    // about 109.7 and so 109 whole steps, to either side. The upper end is (109 + 127) / 254 = 236
    // / 254, about 0.93.
    EXPECT_NEAR (Shares::dragValue (0.5f, -80, 1.0f, 64), 236.0f / 254.0f, 1e-4f);
    EXPECT_NEAR (Shares::dragValue (0.5f, 30, 1.0f, 0), 0.2f, 1e-6f); // down moves away from the corner
}

TEST_F (SonavexModulatorPagesTest, TheVectorPanelSwapsItsDurationControlsWithTempoSyncAndItsSharesMoveThePoint)
{
    SonavexEnvelopesComponent page (nullptr, &manager, model.getPerformance(), 0);
    page.setSize (1126, 285);
    auto& vector = page.getVectorEnvelopePanel();
    EXPECT_EQ (vector.getBounds(), R (842, 5, 277, 275));

    // A panel wide enough for every element.
    vector.setSize (347, 275);
    EXPECT_EQ (vector.getTitle().getBounds(), R (5, 5, 128, 18));
    EXPECT_EQ (vector.getGraphic().getBounds(), R (5, 23, 112, 112));
    EXPECT_EQ (vector.getLoopSelector().getBounds(), R (129, 37, 75, 18));
    EXPECT_EQ (vector.getVectorVolumeButton().getBounds(), R (134, 92, 75, 18));
    EXPECT_EQ (vector.getVolumeModeButton().getBounds(), R (177, 117, 49, 18));
    EXPECT_EQ (vector.getTempoSyncButton().getBounds(), R (257, 117, 64, 18));
    EXPECT_EQ (vector.getSpeedTimeKnob().getBounds(), R (286, 23, 56, 69));
    EXPECT_EQ (vector.getSpeedTempoKnob().getBounds(), R (286, 23, 56, 69));
    EXPECT_EQ (vector.getRepeatsKnob().getBounds(), R (230, 23, 56, 69));
    EXPECT_EQ (vector.getXEdit (0).getBounds(), R (29, 151, 37, 23));
    EXPECT_EQ (vector.getShares (1).getBounds(), R (118, 174, 112, 23));
    EXPECT_EQ (vector.getTimeEdit (0).getBounds(), R (275, 151, 50, 23));
    // The note slider and the multiplier stand side by side, 22 + 40 pixels from x = 275, on the
    // ground that the 50 pixel time field takes in the other mode. The two speed knobs even share
    // identical bounds, so one of each pair has to be hidden.
    EXPECT_EQ (vector.getNoteSlider (0).getBounds(), R (275, 151, 22, 23));
    EXPECT_EQ (vector.getMultiplierEdit (0).getBounds(), R (297, 151, 40, 23));

    auto tempoSync = reader->getObject ("|Current Performance|Object|Vector EG|Time/Tempo Mode");
    ASSERT_NE (tempoSync, nullptr);
    // A share of 25 means that the point is at the centre and its values have arrived. The share
    // drag at the end of the test relies on the same start.
    ASSERT_TRUE (eventually ([&] { return vector.getShares (1).getShareLabel (0).getText() == "25"; }));

    // Ends with sync off on purpose of order: the time fields measured next are visible only in
    // that mode.
    for (const int synced : { 1, 0 })
    {
        tempoSync->setValue (Corvane::Value::makeInt (synced), Corvane::ChangeType::userAction);
        EXPECT_TRUE (eventually ([&] { return vector.getNoteSlider (2).isVisible() == (synced != 0); })) << synced;
        EXPECT_EQ (vector.getMultiplierEdit (2).isVisible(), synced != 0);
        EXPECT_EQ (vector.getTimeEdit (2).isVisible(), synced == 0);
        EXPECT_EQ (vector.getSpeedTempoKnob().isVisible(), synced != 0);
        EXPECT_EQ (vector.getSpeedTimeKnob().isVisible(), synced == 0);
    }

    // Each row's time fits its 50 pixels whole, not cut short with an ellipsis.
    for (int row = 0; row < 5; ++row)
    {
        auto& time = vector.getTimeEdit (row);
        ASSERT_TRUE (eventually ([&] { return time.getText().isNotEmpty(); })) << row;
        juce::String shown;
        for (const auto& glyph : time.getCachedGlyphs())
            shown << juce::String::charToString (glyph.getCharacter());
        // Compares the characters really laid out with the field's full text. A text that was cut
        // would lose characters or gain an ellipsis; spaces are taken out of both sides, so only
        // visible characters count.
        EXPECT_EQ (shown.removeCharacters (" "), time.getText().removeCharacters (" ")) << row;
    }
    snapshot (vector, "vector-envelope-panel");

    // Up on row 1's "C" share moves point 1 toward C: X rises, and the shares follow.
    auto x = reader->getObject ("|Current Performance|Object|Vector EG|Value Lanes|0|Object|Step List|1|X Position");
    ASSERT_NE (x, nullptr);
    ASSERT_TRUE (reader->checkpoint (30000));
    const auto x0 = x->getValue().toInt64();
    auto& shares = vector.getShares (1);
    // Label 2 is the share of C, the corner at the far right. Its horizontal centre selects that
    // share, and y = 10 lies inside the row's height of 23.
    const juce::Point<float> c { (float)shares.getShareLabel (2).getBounds().getCentreX(), 10.0f };
    // The events are handed straight to the component, since this page is never put on the
    // desktop. Each one carries the press position too, because the drag is measured from there.
    shares.mouseDown (mouseEventAt (shares, c, juce::ModifierKeys::leftButtonModifier, {}, c));
    // By the rule tested for dragValue, 20 pixels up at 0.01 each take X from 0.5 to 0.7, well
    // inside the circle. Only the direction is checked below, so the exact step size can change
    // without breaking this test.
    shares.mouseDrag (mouseEventAt (shares, c.translated (0, -20), juce::ModifierKeys::leftButtonModifier, {}, c));
    shares.mouseUp (mouseEventAt (shares, c.translated (0, -20), {}, {}, c));
    EXPECT_TRUE (eventually ([&] { return x->getValue().toInt64() > x0; }))
        << x->getValue().toInt64() << " from " << x0;
    // The labels are updated from the parameter after its round trip, so the share is waited for
    // as well. It began at 25 and has to grow as the point nears C.
    EXPECT_TRUE (eventually ([&] { return shares.getShareLabel (2).getText().getIntValue() > 25; }));

    page.setSize (1126, 285);
    snapshot (page, "envelope-page-with-vector-bound");
}
} // namespace CorvaneEditorTest
