// A modulation source dragged over a control that refuses it, against the test instrument: the
// EDITOR page's modulation list says "Cannot modulate by" while it hovers, and takes that back
// when the drag ends.
#include "EditorAgainstTestInstrumentFixture.h"

#include "PointerLock.h"
#include "Snapshots.h"
#include "TestInstrumentFixture.h"

#include "common/Modulation/ModulationListComponent.h"
#include "common/Panels/BottomTabComponent.h"
#include "common/Widgets/ModulationSourceLabel.h"
#include "common/Widgets/ParameterWidget.h"
#include "FindAndClick.h"
#include "product/Panels/SonavexEnvelopesComponent.h"

namespace CorvaneEditorTest
{
using ModulationDragThroughTheEditorTest = EditorAgainstTestInstrumentTest;

// Works with real pointer events from xdotool, so the drag passes through the same mouse handling
// as a user's. The pointer goes from the envelope title to a refusing control, on to the cutoff,
// which accepts, back to the refusing control and is released there. The message loop runs after
// the moves that matter until the list has caught up.
TEST_F (ModulationDragThroughTheEditorTest, TheEndOfARefusedModulationDragBringsTheAddButtonBack)
{
    CorvaneTest::TestInstrumentFixture instrument;
    ASSERT_TRUE (instrument.isRunning()) << instrument.getOutput();
    const PointerLock pointer;
    // A fatal failure inside a helper returns only from that helper. The wrapper ends this test as
    // well, which would otherwise go on without an open page.
    ASSERT_NO_FATAL_FAILURE (openEditorPage (instrument.getPort()));
    auto& page = dynamic_cast<Corvane::Common::EditorComponent&> (*mainComponent().getEditorPage());

    // The filter envelope's title on the "Envelopes" tab is the source.
    auto& bottom = *page.getBottomComponent();
    auto* envelopesTab = bottom.getTabbedButtonBar().getTabButton (2);
    ASSERT_NE (envelopesTab, nullptr);
    ASSERT_TRUE (clickOn (*envelopesTab));
    Corvane::Sonavex::SonavexEnvelopesComponent* envelopes = nullptr;
    // The lambda stores what it finds in envelopes, so the pointer is ready once the wait
    // succeeds. The null check has to stay before isShowing.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return (envelopes = findChild<Corvane::Sonavex::SonavexEnvelopesComponent> (bottom)) != nullptr && envelopes->isShowing(); }));
    auto& title = dynamic_cast<Corvane::Common::ModulationSourceLabel&> (*envelopes->getPanel (0).getChildComponent (0));
    ASSERT_EQ (title.getModulationSourceId(), 711);
    // A modulatable control on screen that refuses the filter envelope.
    const auto refuses = [] (Corvane::Common::ParameterWidget& widget)
    {
        auto* component = dynamic_cast<juce::Component*> (&widget);
        auto* connection = widget.getConnection();
        // The control must be a drop target, or the hover would never reach it, and its connection
        // must have an object before it is asked about modulation. A connection counts as
        // modulatable by itself or through a parent connection, and it must refuse source 711, the
        // title checked above.
        return component != nullptr && component->isShowing() && component->isEnabled() && dynamic_cast<juce::DragAndDropTarget*> (component) != nullptr
               && connection != nullptr && connection->getObject() != nullptr && connection->isEnabled()
               && (connection->isModulatable() || connection->getParentConnection() != nullptr) && ! connection->canModulateFrom (711);
    };
    Corvane::Common::ParameterWidget* refusing = nullptr;
    ASSERT_TRUE (runMessageLoopUntil ([&] { return (refusing = findChild<Corvane::Common::ParameterWidget> (page, refuses)) != nullptr; }));
    // The cast cannot give null, because the predicate accepted only widgets that are also
    // components.
    auto& level = *dynamic_cast<juce::Component*> (refusing);

    auto& list = page.getModulationListComponent().getList();
    const auto from = title.getLocalBounds().getCentre();
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (title, from)));
    ASSERT_TRUE (xdotool ("mousedown 1"));
    // A drag begins once the mouse moves with the button held. The small step of 5 pixels starts
    // it, and the wait below makes sure it is active before the pointer leaves the title.
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (title, from + juce::Point<int> (5, 0))));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return mainComponent().isDragAndDropActive(); }));
    const auto over = level.getLocalBounds().getCentre();
    // Arrives 3 pixels left of the centre and then moves onto it, so the control gets a further
    // move while the source is already over it.
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (level, over - juce::Point<int> (3, 0))));
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (level, over)));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list.getCannotModulateByLabel().isVisible(); })) << level.getName();
    EXPECT_TRUE (list.getCannotModulateByLabel().getText().startsWith ("Cannot modulate by "));
    EXPECT_FALSE (list.getAddButton()->isVisible());
    snapshot (page, "ModulationListWhileARefusedSourceHovers");

    // Dragged on to the filter cutoff, which takes it, and back: the refusal goes and comes back.
    auto& cutoff = layerA().getFilterPanel().getKnob (0).getWidget();
    // The detour means something only if the cutoff accepts the same source, so this is checked
    // before the pointer goes there.
    ASSERT_TRUE (cutoff.getConnection() != nullptr && cutoff.getConnection()->canModulateFrom (711));
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (cutoff, cutoff.getLocalBounds().getCentre())));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! list.getCannotModulateByLabel().isVisible() && list.getAddButton()->isVisible(); }));
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (level, over + juce::Point<int> (2, 0))));
    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (level, over)));
    ASSERT_TRUE (runMessageLoopUntil ([&] { return list.getCannotModulateByLabel().isVisible(); }));

    // Let go over the refusing control: nothing is added, and the list is as before the drag.
    const int routings = refusing->getConnection()->getNumModulations();
    ASSERT_TRUE (xdotool ("mouseup 1"));
    // The release is handled in the message loop. The list and the routing count are read only
    // after the drag is over.
    ASSERT_TRUE (runMessageLoopUntil ([&] { return ! mainComponent().isDragAndDropActive(); }));
    EXPECT_TRUE (runMessageLoopUntil ([&] { return ! list.getCannotModulateByLabel().isVisible() && list.getAddButton()->isVisible(); }));
    EXPECT_EQ (refusing->getConnection()->getNumModulations(), routings);
    snapshot (page, "ModulationListAfterARefusedDrag");
}
} // namespace CorvaneEditorTest
