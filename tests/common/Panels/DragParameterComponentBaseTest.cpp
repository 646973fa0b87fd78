/*
 * Drives the shared mouse handling of draggable parameter graphics through a small subclass with
 * three handles. Simulated mouse events go to that graphic, whose hit test picks a connection, and
 * the results are read back as server values, undo names and the current connection. Both the
 * hover tests and the drag tests depend on getConnectionAt, so its areas explain the coordinates
 * used below. The final test needs no graphic and checks the static display value alone.
 */
#include "../Widgets/WidgetTestSupport.h"

#include "common/Panels/DragParameterComponentBase.h"

using namespace CorvaneEditorTest;
using Corvane::Common::DragParameterComponentBase;
using Corvane::Common::ParameterConnection;

namespace
{
/** Two handles: the left half is "Cutoff", the right half "Level", or "Pan" while Alt is held;
    the bottom 20 px are empty. */
class TwoHandles : public DragParameterComponentBase
{
public:
    TwoHandles (ParameterConnection& left, ParameterConnection& right, ParameterConnection& alternative)
        : leftHandle (left), rightHandle (right), altHandle (alternative)
    {
        // The height is the drag scale: 120 px of vertical movement cover the full value range.
        // The width puts the border between the two halves at x = 50.
        setSize (100, 120);
    }

    ParameterConnection* getConnectionAt (const juce::MouseEvent& e) override
    {
        // Tested first, so the empty strip wins over both halves: with a height of 120 it starts
        // at y = 100.
        if (e.position.y >= (float)getHeight() - 20.0f)
            return nullptr;

        if (e.position.x < (float)getWidth() / 2.0f)
            return &leftHandle;

        // Alt matters only in the right half, since the left half has already returned.
        return e.mods.isAltDown() ? &altHandle : &rightHandle;
    }

    void paint (juce::Graphics& g) override { paintBackground (g); }

    // References only: the connections belong to the section and have to outlive this component.
    ParameterConnection& leftHandle;
    ParameterConnection& rightHandle;
    ParameterConnection& altHandle;
};

class DragParameterBaseTest : public WidgetTest
{
protected:
    void SetUp() override
    {
        // The base set-up has to run first, because the handles bind to connections of the
        // section.
        WidgetTest::SetUp();
        handles = std::make_unique<TwoHandles> (section->cutoff, section->level, section->pan);
    }

    void TearDown() override
    {
        // Reverse order of SetUp: the component goes while the connections it refers to still
        // exist.
        handles.reset();
        WidgetTest::TearDown();
    }

    /** Press at from, drag to each of the points, release at the last. */
    void drag (juce::Point<float> from, std::initializer_list<juce::Point<float>> points, juce::ModifierKeys mods = {})
    {
        // Adds the left button to the caller's modifiers, so a drag with Alt keeps Alt on the
        // press and on each move. The release below passes mods without the button.
        const auto pressed = mods.withFlags (juce::ModifierKeys::leftButtonModifier);
        graphic().mouseDown (mouseEventAt (graphic(), from, pressed, {}, from));
        auto last = from;

        for (auto p : points)
        {
            // Each event carries the same press point, whatever the number of moves in between.
            graphic().mouseDrag (mouseEventAt (graphic(), p, pressed, {}, from));
            last = p;
        }

        graphic().mouseUp (mouseEventAt (graphic(), last, mods, {}, from));
        // Runs before control returns to the test, which then reads server values and undo names.
        settle();
    }

    std::unique_ptr<TwoHandles> handles;
    TwoHandles& graphic() { return *handles; }
};
} // namespace

TEST_F (DragParameterBaseTest, ADragWritesFromThePressValueAndPinsAtTheEnds)
{
    // Cutoff starts at 64 of 0..127; up by the whole height sweeps the range.
    drag ({ 20.0f, 60.0f }, { { 20.0f, 30.0f } });
    // 30 px of 120 are a quarter of the range: 127 * 0.25 = 31.75 rounds to 32, so 64 becomes 96.
    EXPECT_EQ (serverValue (instrument.cutoff()), 64 + juce::roundToInt (127.0f * 30.0f / 120.0f));

    // Starts from the 96 left by the first drag. 50 px up would add about 53 and already passes
    // 127; the second point, far outside the component, must not change the pinned result.
    drag ({ 20.0f, 60.0f }, { { 20.0f, 10.0f }, { 20.0f, -500.0f } });
    EXPECT_EQ (serverValue (instrument.cutoff()), 127);

    drag ({ 20.0f, 10.0f }, { { 20.0f, 900.0f } });
    EXPECT_EQ (serverValue (instrument.cutoff()), 0);

    // One entry per gesture, not per move: the second drag had two moves and still adds a single
    // name.
    EXPECT_EQ (undoNames(),
               (std::vector<std::string> { "Value Change: Cutoff", "Value Change: Cutoff", "Value Change: Cutoff" }));
}

TEST_F (DragParameterBaseTest, APressOnNothingStartsNoGestureAndItsDragWritesNothing)
{
    // The press at y = 110 lies in the empty strip. The moves then cross both halves, which must
    // not pick up a handle in mid-drag.
    drag ({ 20.0f, 110.0f }, { { 20.0f, 0.0f }, { 80.0f, 0.0f } });
    EXPECT_EQ (graphic().getCurrentConnection(), nullptr);
    EXPECT_EQ (serverValue (instrument.cutoff()), 64);
    EXPECT_EQ (serverValue (instrument.level()), 100);
    EXPECT_TRUE (undoNames().empty());
}

TEST_F (DragParameterBaseTest, TheHitTestSeesTheEventsModifiers)
{
    // The same point picks "Pan" with Alt held: the whole event reaches the hit test.
    const juce::Point<float> right { 80.0f, 60.0f };
    // The modifier is tested on a plain move first, so hover and drag are both shown to use it.
    graphic().mouseMove (mouseEventAt (graphic(), right, juce::ModifierKeys::altModifier));
    EXPECT_EQ (graphic().getCurrentConnection(), &section->pan);

    drag (right, { { 80.0f, 40.0f } }, juce::ModifierKeys::altModifier);
    // Level, which has the same area without Alt, has to keep its initial value.
    EXPECT_EQ (serverValue (instrument.level()), 100);
    EXPECT_EQ (undoNames(), (std::vector<std::string> { "Value Change: Pan" }));
}

TEST_F (DragParameterBaseTest, HoverFollowsTheHandlesAndEndsOnExitAndRelease)
{
    graphic().mouseMove (mouseEventAt (graphic(), { 10.0f, 10.0f }, {}));
    EXPECT_EQ (graphic().getCurrentConnection(), &section->cutoff);
    graphic().mouseMove (mouseEventAt (graphic(), { 90.0f, 10.0f }, {}));
    EXPECT_EQ (graphic().getCurrentConnection(), &section->level);
    graphic().mouseMove (mouseEventAt (graphic(), { 90.0f, 115.0f }, {}));
    EXPECT_EQ (graphic().getCurrentConnection(), nullptr);
    // Returns to a handle first; otherwise the connection would already be null and the exit would
    // prove nothing.
    graphic().mouseMove (mouseEventAt (graphic(), { 10.0f, 10.0f }, {}));
    graphic().mouseExit (mouseEventAt (graphic(), { -5.0f, 10.0f }, {}));
    EXPECT_EQ (graphic().getCurrentConnection(), nullptr);

    graphic().mouseDown (mouseEventAt (graphic(), { 10.0f, 10.0f }, juce::ModifierKeys::leftButtonModifier));
    EXPECT_TRUE (graphic().isDragging());
    graphic().mouseUp (mouseEventAt (graphic(), { 10.0f, 10.0f }, {}));
    EXPECT_FALSE (graphic().isDragging());
    EXPECT_EQ (graphic().getCurrentConnection(), nullptr); // the highlight waits for the next move
}

TEST_F (DragParameterBaseTest, DisabledInteractionIgnoresTheMouse)
{
    // Covers hovering as well as dragging: the move must not highlight a handle, and the full
    // gesture must not write.
    graphic().setInteractionEnabled (false);
    graphic().mouseMove (mouseEventAt (graphic(), { 10.0f, 10.0f }, {}));
    EXPECT_EQ (graphic().getCurrentConnection(), nullptr);
    drag ({ 20.0f, 60.0f }, { { 20.0f, 0.0f } });
    EXPECT_EQ (serverValue (instrument.cutoff()), 64);
}

TEST (DragParameterBase, TheDisplayValuePrefersTheModulatedPosition)
{
    Corvane::Common::ParameterConnection connection (true, true);
    // A null connection is a valid argument and reads as 0.
    EXPECT_EQ (DragParameterComponentBase::getDisplayValue (nullptr), 0.0f);
    const auto plain = DragParameterComponentBase::getDisplayValue (&connection);
    EXPECT_EQ (plain, connection.getNormalisedValue());
    // Until this call the display value equals the normalised value. 0.75 is exact in binary
    // floating point, so the plain comparison below holds.
    connection.setModulatedPosition (0.75f);
    EXPECT_EQ (DragParameterComponentBase::getDisplayValue (&connection), 0.75f);
}
