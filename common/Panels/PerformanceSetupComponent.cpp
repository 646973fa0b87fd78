/*
 * Binds a fixed set of controls to the performance's connections and arranges them in three
 * blocks: the volume slider, a row of knobs and a column with the scale settings. The connections
 * come from two places, the performance model itself and its scale model, and are looked up by
 * name while the members are constructed. After that the class holds no state of its own;
 * resized() derives every position from the current size.
 */
#include "common/Panels/PerformanceSetupComponent.h"

#include "common/Parameter/PerformanceParameterModel.h"

#include <tuple>

namespace Corvane::Common
{
namespace
{
const juce::Colour offGrey (0xff626262), onBlue (0xff2a7adb);
// Made when used: a font built at static start-up makes JUCE's typeface cache, which then
// outlives the shutdown that deletes it.
juce::Font smallFont() { return juce::Font (11.0f, juce::Font::plain); }

// Serves the selectors, which take a reference where the other controls take a pointer. The
// section must have a connection of this name; jassert checks that in debug builds only.
DatabaseSelectableObject& connectionOf (ParameterModelSection& section, const char* name)
{
    auto* connection = section.getConnection (name);
    jassert (connection != nullptr);
    return *connection;
}
} // namespace

PerformanceSetupComponent::PerformanceSetupComponent (DatabasePopupOwner& popupOwner, ModulationManagerComponent* manager,
                                                      PerformanceParameterModel& performance)
    : ComponentWithModulationsBase (manager),
      volume (manager, performance.getConnection ("Volume"), WidgetWithLabel<ValueSlider>::aboveWithoutGap, "Vol"),
      octave (manager, performance.getConnection ("Octave"), {}),
      transpose (manager, performance.getConnection ("Transpose"), "Transp"),
      tempo (manager, performance.getConnection ("Tempo"), {}),
      useScale (manager, performance.getScaleModel().getConnection ("Use Performance Scale"), offGrey, onBlue, {}, {}),
      scaleSelect (manager, performance.getScaleModel().getConnection ("Scale Select"), WidgetWithLabel<SimpleParameterTextButton>::left, {}),
      scale1Label ("1:", smallFont(), juce::Justification::centredRight),
      scale1Selector (manager, popupOwner, connectionOf (performance.getScaleModel(), "Scale 1 Select"), smallFont(), false, {}),
      scale1Key (manager, performance.getScaleModel().getConnection ("Scale 1 Key"), 11, juce::Justification::centredLeft),
      scale2Label ("2:", smallFont(), juce::Justification::centredRight),
      scale2Selector (manager, popupOwner, connectionOf (performance.getScaleModel(), "Scale 2 Select"), smallFont(), false, {}),
      scale2Key (manager, performance.getScaleModel().getConnection ("Scale 2 Key"), 11, juce::Justification::centredLeft),
      hold (manager, performance.getConnection ("Hold"), offGrey, onBlue, {}, {})
{
    heading.setColour (juce::Label::textColourId, juce::Colour (0xffd9d9d9));
    volume.getWidget().setSliderStyle (juce::Slider::LinearVertical);

    if (auto* caption = scaleSelect.getCaption())
        caption->setColour (CommonLookAndFeel::disabledTextColourId, juce::Colour (0xffb3b3b3));

    // This button is built inside its captioned wrapper, whose constructor is given no texts or
    // colours, so they are set here. Blue stands for the off state and green for the on state,
    // with black text on both.
    auto& selectButton = scaleSelect.getWidget();
    selectButton.setTexts ("Scale 1", "Scale 2");
    auto& selectLook = selectButton.getButtonLookAndFeel();
    selectLook.setColour (juce::TextButton::buttonColourId, onBlue);
    selectLook.setColour (juce::TextButton::buttonOnColourId, juce::Colour (0xff3c9a54));
    selectLook.setColour (juce::TextButton::textColourOffId, juce::Colour (0xff000000));
    selectLook.setColour (juce::TextButton::textColourOnId, juce::Colour (0xff000000));

    // The list's type is spelled out because the pointers have different classes, from which no
    // common type could be deduced.
    for (auto* child : std::initializer_list<juce::Component*> { &heading, &volume, &octave, &transpose, &tempo, &useScale, &scaleSelect,
                                                                  &scale1Label, &scale1Selector, &scale1Key, &scale2Label, &scale2Selector,
                                                                  &scale2Key, &hold })
        addAndMakeVisible (child);
}

PerformanceSetupComponent::~PerformanceSetupComponent() = default;

void PerformanceSetupComponent::resized()
{
    // Both can be negative on a tiny page, hence the clamping to 0 further down. From a height of
    // 33 up, the heading takes 18 px and the gap 5, so top is 28.
    const int w = getWidth() - 10, h = getHeight() - 10;
    const int headingHeight = juce::jmax (0, juce::jmin (h, 18));
    heading.setBounds (5, 5, juce::jmax (0, juce::jmin (w, 140)), headingHeight);
    const int top = 5 + headingHeight + juce::jmax (0, juce::jmin (h - headingHeight, 5));
    const int body = juce::jmax (0, 5 + h - top);

    volume.setBounds (5, top, juce::jmax (0, juce::jmin (w, 45)), body);

    // The width for the knobs, 168 = 3 * 56, less if the page is narrow. With w = 150 it is 105,
    // and the knobs get 56, 49 and 0 px.
    const int e = juce::jmax (0, juce::jmin (w - 45, 168));
    // The knobs start 20 px below the top of the slider, so that much is taken off the body's
    // height.
    const int knobHeight = juce::jmax (0, juce::jmin (69, body - 20));
    int x = 50;

    for (auto* knob : { &octave, &transpose, &tempo })
    {
        const int knobWidth = juce::jmax (0, juce::jmin (56, 50 + e - x));
        knob->setBounds (x, top + 20, knobWidth, knobHeight);
        x += knobWidth;
    }

    // The width of the scale column, which starts at x = 222. A page 500 px wide has w = 490, a =
    // 269 and right = 491; Hold then covers 222 to 260 and the scale toggle 264 to 491.
    const int a = juce::jmax (0, w - 45 - 168 - 8);
    const int right = 222 + a;
    const int holdWidth = juce::jmin (a, 38);
    hold.setBounds (222, top, holdWidth, 18);
    const int useX = juce::jmin (right, 222 + holdWidth + 4);
    useScale.setBounds (useX, top, right - useX, 18);
    // The rows of this column keep a height of 18 whatever the page's height; with top = 28 the
    // last one ends at y = 116.
    scaleSelect.setBounds (222, top + 26, a, 18);

    const int keyX = juce::jmax (222, right - 35);
    const int labelWidth = juce::jmin (a, 20);
    // What remains after the key (35), a gap (4) and the label (20). With a = 269 that is 210, so
    // the selector runs from 242 to 452 and the key starts at 456.
    const int selectorWidth = juce::jmax (0, a - 35 - 4 - 20);

    // One pass per scale; both tuples must have the same element types to form a list that the
    // loop can walk.
    for (auto [label, selector, key, y] : { std::tuple { &scale1Label, &scale1Selector, &scale1Key, top + 48 },
                                            std::tuple { &scale2Label, &scale2Selector, &scale2Key, top + 70 } })
    {
        label->setBounds (222, y, labelWidth, 18);
        selector->setBounds (242, y, selectorWidth, 18);
        key->setBounds (keyX, y, right - keyX, 18);
    }
}

void PerformanceSetupComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    // Skips controls without a connection, and adds none that the caller's array already holds.
    for (auto* connection : { volume.getConnection(), tempo.getConnection() })
        if (connection != nullptr)
            connections.addIfNotAlreadyThere (connection);
}
} // namespace Corvane::Common
