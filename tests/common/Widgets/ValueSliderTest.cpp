#include "WidgetTestSupport.h"

#include "common/Widgets/Knob.h"
#include "common/Widgets/ValueSlider.h"

#include <functional>
#include <optional>

using namespace CorvaneEditorTest;
using Corvane::Common::Knob;
using Corvane::Common::CommonLookAndFeel;
using Corvane::Common::ValueSlider;

namespace
{
class ValueSliderTest : public WidgetTest
{
protected:
    void wheelOn (juce::Component& slider, float deltaX, float deltaY, juce::Time time)
    {
        slider.mouseWheelMove (mouseEventAt (slider, { 5.0f, 5.0f }, {}, time), wheel (deltaX, deltaY));
        settle(); // a step starts from the value the instrument reported, as between real wheel notches
    }

    int cutoffAfterSettling()
    {
        settle();
        return serverValue (instrument.cutoff());
    }

    // What component paints into a transparent image at scale pixels per unit, from a context
    // whose current colour is contextColour.
    static juce::Image paintedAt (juce::Component& component, float scale, juce::Colour contextColour = juce::Colours::black)
    {
        juce::Image image (juce::Image::ARGB, juce::roundToInt ((float) component.getWidth() * scale),
                           juce::roundToInt ((float) component.getHeight() * scale), true);
        juce::Graphics g (image);
        g.addTransform (juce::AffineTransform::scale (scale));
        g.setColour (contextColour);
        component.paintEntireComponent (g, true);
        return image;
    }

    // The second of two paints alike: a knob makes its face image at the second.
    static juce::Image repaintedAt (juce::Component& component, float scale, juce::Colour contextColour = juce::Colours::black)
    {
        paintedAt (component, scale, contextColour);
        return paintedAt (component, scale, contextColour);
    }
};
} // namespace

TEST_F (ValueSliderTest, AMouseDragOnAKnobIsOneUndoEntry)
{
    const PointerLock pointer;
    Knob knob (&manager, &section->cutoff);
    knob.setSize (60, 60);
    ASSERT_TRUE (showOnDesktop (knob, { 100, 100 }));
    EXPECT_NEAR (knob.getValue(), 64.0 / 127.0, 1e-6);

    ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (knob, { 30, 30 })));
    ASSERT_TRUE (xdotool ("mousedown 1"));

    for (int step = 1; step <= 10; ++step)
        ASSERT_TRUE (xdotool ("mousemove --sync " + screenArguments (knob, { 30, 30 - 5 * step })));

    ASSERT_TRUE (xdotool ("mouseup 1"));
    EXPECT_GT (cutoffAfterSettling(), 64);
    EXPECT_EQ (manager.getSelectedConnection(), &section->cutoff);
    EXPECT_EQ (undoNames(), (std::vector<std::string> { "Value Change: Cutoff" }));
}

TEST (ValueSlider, WheelSteps)
{
    struct Case
    {
        float deltaX, deltaY;
        bool reversed;
        int steps;
    };

    const Case cases[] = {
        { 0.0f, 1.25f, false, 2 },  // d = 2.5: halves go to even
        { 0.0f, 1.75f, false, 4 },  // d = 3.5
        { 0.0f, 0.1f, false, 1 },   // |d| < 1: one step
        { 0.0f, -0.1f, false, -1 },
        { 0.0f, 1.0f, true, -2 },   // reversed
        { 1.0f, 0.5f, false, -2 },  // the larger horizontal delta counts, negated
        { 0.0f, 0.0f, false, 0 },
    };

    for (const auto& c : cases)
        EXPECT_EQ (ValueSlider::wheelSteps (c.deltaX, c.deltaY, c.reversed), c.steps) << c.deltaX << ", " << c.deltaY;
}

TEST_F (ValueSliderTest, WheelEventsFormOneTransactionUntilTheMouseLeaves)
{
    ValueSlider slider (&manager, &section->cutoff, juce::Slider::LinearHorizontal);
    slider.setSize (100, 20);
    const auto t0 = juce::Time (1000000);

    wheelOn (slider, 0.0f, 1.25f, t0);                          // +2
    wheelOn (slider, 0.0f, 1.25f, t0);                          // the same event again: nothing
    wheelOn (slider, 3.0f, 0.0f, t0 + juce::RelativeTime (1));  // deltaY 0: nothing
    wheelOn (slider, 0.0f, 0.1f, t0 + juce::RelativeTime (2));  // +1
    EXPECT_TRUE (slider.isWheelGestureOpen());
    EXPECT_EQ (cutoffAfterSettling(), 67);

    slider.mouseExit (mouseEventAt (slider, { 5.0f, 5.0f }, {}));
    EXPECT_FALSE (slider.isWheelGestureOpen());

    // Past the end it stops at the end, in a new transaction.
    wheelOn (slider, 0.0f, 100.0f, t0 + juce::RelativeTime (3));
    slider.mouseExit (mouseEventAt (slider, { 5.0f, 5.0f }, {}));
    EXPECT_EQ (cutoffAfterSettling(), 127);
    EXPECT_EQ (undoNames(), (std::vector<std::string> { "Value Change: Cutoff", "Value Change: Cutoff" }));
}

TEST_F (ValueSliderTest, RangeDoubleClickAndAnotherClientsChange)
{
    ValueSlider slider (&manager, &section->level, juce::Slider::LinearHorizontal);
    slider.setSize (100, 20);
    EXPECT_DOUBLE_EQ (slider.getInterval(), 1.0 / 127.0);

    // Another client's change moves the slider within one turn of the message loop.
    setOnServer (instrument.level(), 127);
    context->getClient()->checkpoint (CorvaneTest::eventDeadlineMs);
    EXPECT_TRUE (eventually ([&] { return slider.getValue() == 1.0; }));

    // A double click without a default goes to the middle.
    slider.mouseDoubleClick (mouseEventAt (slider, { 5.0f, 5.0f }, {}));
    settle();
    EXPECT_NEAR (serverValue (instrument.level()), 64, 1);

    // A single-item range still draws.
    const juce::Array<int> oneItem { 42 };
    Corvane::Common::ParameterConnection single (false, true);
    single.setIndexMap (&oneItem);
    ValueSlider empty (&manager, &single, juce::Slider::LinearHorizontal);
    EXPECT_EQ (empty.getMaximum(), 0.1);
    EXPECT_EQ (empty.getInterval(), 0.1);
}

TEST_F (ValueSliderTest, ADoubleClickResetsToTheConvertedDefaultElseTheMiddle)
{
    ValueSlider slider (&manager, &section->level, juce::Slider::LinearHorizontal);
    slider.setSize (100, 20);
    const int middle = section->level.valueForNormalised (0.5f);

    struct Case
    {
        const char* what;
        std::optional<Corvane::Value> defaultValue;
        int expected;
    };
    const Case cases[] = {
        { "no default: the middle of the range", std::nullopt, middle },
        { "a default converting to the int32 7: index 7", Corvane::Value::makeInt (7), 7 },
        { "a default converting to a text: index 0", Corvane::Value::makeText ("seven"), 0 },
        { "a default whose conversion gives nothing: index 0", Corvane::Value(), 0 },
    };

    for (const auto& c : cases)
    {
        setOnServer (instrument.level(), 100);
        settle();

        if (c.defaultValue.has_value())
            section->level.setDefaultValue (*c.defaultValue);
        else
            section->level.clearDefaultValue();

        slider.mouseDoubleClick (mouseEventAt (slider, { 5.0f, 5.0f }, {}));
        settle();
        EXPECT_EQ (serverValue (instrument.level()), c.expected) << c.what;
    }

    // Unbound, a double click writes nowhere, whatever the default.
    Corvane::Common::ParameterConnection unbound (false, true);
    unbound.setDefaultValue (Corvane::Value::makeInt (7));
    ValueSlider loose (&manager, &unbound, juce::Slider::LinearHorizontal);
    setOnServer (instrument.level(), 100);
    loose.mouseDoubleClick (mouseEventAt (loose, { 5.0f, 5.0f }, {}));
    settle();
    EXPECT_EQ (serverValue (instrument.level()), 100);
    EXPECT_EQ (unbound.getIndex(), 0);
}

TEST_F (ValueSliderTest, Snapshots)
{
    const auto blue = juce::Colour (0xff0060d4), orange = juce::Colour (0xffd48600);

    // A bipolar slider fills from its centre: at +32 of -64..63 nothing left of the centre is filled.
    ValueSlider pan (&manager, &section->pan, juce::Slider::LinearHorizontal);
    pan.setSize (140, 20);
    setOnServer (serverObject ("Amp|Pan"), 32);
    context->getClient()->checkpoint (CorvaneTest::eventDeadlineMs);
    ASSERT_TRUE (eventually ([&] { return std::abs (pan.getValue() - 96.0 / 127.0) < 1e-4; }));
    const auto bipolar = snapshot (pan, "ValueSlider-bipolar");
    const auto track = juce::Colour (0xff003c84);
    EXPECT_FALSE (containsColour (bipolar, track, { 0, 0, 65, 20 }));
    EXPECT_TRUE (containsColour (bipolar, track, { 75, 0, 20, 20 }));

    // The modulated position shows as an orange thumb while enabled.
    section->pan.setModulatedPosition (0.1f);
    EXPECT_TRUE (containsColour (snapshot (pan, "ValueSlider-modulated"), orange));
    pan.setEnabled (false);
    const auto disabledLinear = snapshot (pan, "ValueSlider-disabled");
    EXPECT_FALSE (containsColour (disabledLinear, orange));
    EXPECT_TRUE (containsColour (disabledLinear, juce::Colour (0xffa0a0a0)));

    Knob knob (&manager, &section->cutoff);
    knob.setSize (60, 60);
    section->cutoff.setModulatedPosition (0.9f);
    const auto enabledKnob = snapshot (knob, "Knob-enabled");
    EXPECT_TRUE (containsColour (enabledKnob, blue));
    EXPECT_TRUE (containsColour (enabledKnob, orange.interpolatedWith (juce::Colour (0xff555555), 38.0f / 255.0f), {}) ||
                 [&] { // the marker is orange at alpha 217 over the track: look for a strongly orange pixel
                     for (int y = 0; y < 60; ++y)
                         for (int x = 0; x < 60; ++x)
                             if (auto p = enabledKnob.getPixelAt (x, y); p.getRed() > 180 && p.getGreen() > 100 && p.getBlue() < 60)
                                 return true;
                     return false;
                 }());

    knob.setEnabled (false);
    const auto disabledKnob = snapshot (knob, "Knob-disabled");
    EXPECT_FALSE (containsColour (disabledKnob, blue)); // no value arc, grey pointer
    for (int y = 0; y < 60; ++y)
        for (int x = 0; x < 60; ++x)
            ASSERT_FALSE (disabledKnob.getPixelAt (x, y).getRed() > 180 && disabledKnob.getPixelAt (x, y).getBlue() < 60) << "no marker";

    // A bipolar knob at 0 shows no value arc; the selected target gets the outline.
    Knob panKnob (&manager, &section->pan);
    panKnob.setSize (60, 60);
    section->pan.clearModulatedPosition();
    setOnServer (serverObject ("Amp|Pan"), 0);
    context->getClient()->checkpoint (CorvaneTest::eventDeadlineMs);
    ASSERT_TRUE (eventually ([&] { return section->pan.getIndex() == 0; }));
    snapshot (panKnob, "Knob-bipolar-at-zero");
}

TEST_F (ValueSliderTest, AKnobPaintsAsANewKnobAfterItsSizeColoursOrPixelScaleChange)
{
    using Ids = CommonLookAndFeel::ColourIds;
    CommonLookAndFeel other;
    other.setColour (Ids::knobTrackColourId, juce::Colours::green);

    struct Case
    {
        const char* what;
        std::function<void (Knob&, CommonLookAndFeel&)> change;
        float scale;
    };
    const Case cases[] = {
        { "a new size", [] (Knob& k, CommonLookAndFeel&) { k.setSize (44, 44); }, 1.0f },
        { "its own body colour", [] (Knob& k, CommonLookAndFeel&) { k.setColour (Ids::knobBodyColourId, juce::Colours::red); }, 1.0f },
        { "another look-and-feel", [&] (Knob& k, CommonLookAndFeel&) { k.setLookAndFeel (&other); }, 1.0f },
        { "a colour of its look-and-feel, which tells no component",
          [] (Knob&, CommonLookAndFeel& looks) { looks.setColour (Ids::knobOutlineColourId, juce::Colours::yellow); }, 1.0f },
        { "disabled", [] (Knob& k, CommonLookAndFeel&) { k.setEnabled (false); }, 1.0f },
        { "twice the pixels", [] (Knob&, CommonLookAndFeel&) {}, 2.0f },
        { "one and a half the pixels", [] (Knob&, CommonLookAndFeel&) {}, 1.5f },
    };

    for (const auto& c : cases)
    {
        CommonLookAndFeel looks;
        Knob knob (&manager, &section->cutoff);
        knob.setLookAndFeel (&looks);
        knob.setSize (60, 60);
        const auto before = repaintedAt (knob, 1.0f);

        c.change (knob, looks);
        Knob fresh (&manager, &section->cutoff);
        fresh.setLookAndFeel (&looks);
        fresh.setSize (60, 60);
        c.change (fresh, looks);

        const auto first = paintedAt (knob, c.scale), after = paintedAt (knob, c.scale);
        EXPECT_FALSE (samePixels (after, before)) << c.what;
        EXPECT_TRUE (samePixels (first, after)) << c.what; // from the paths, then from the image
        EXPECT_TRUE (samePixels (after, repaintedAt (fresh, c.scale))) << c.what;
    }

    // Nor does the colour a parent left in the context show through.
    Knob knob (&manager, &section->cutoff);
    knob.setSize (60, 60);
    const auto plain = repaintedAt (knob, 1.0f);
    EXPECT_TRUE (samePixels (paintedAt (knob, 1.0f, juce::Colours::white.withAlpha (0.25f)), plain));
}
