#include "common/Panels/EqComponent.h"

#include "common/Parameter/Performance/EqParameterModel.h"

namespace Corvane::Common
{
namespace
{
const char* const bandNames[] = { "Low", "Mid 1", "Mid 2", "High" };
const char* const frequencyCaptions[] = { "Low Freq", "Mid 1 Freq", "Mid 2 Freq", "High Freq" };

ParameterConnection* bandConnection (EqParameterModel& model, int band, const char* what)
{
    return model.getConnection (juce::String (bandNames[band]) + " " + what);
}
} // namespace

EqComponent::EqComponent (ModulationManagerComponent* manager, EqParameterModel& eq)
    : CopyableComponentBase<ComponentWithEnableButtonBase> (&eq, manager, juce::String ("Master EQ"), eq.getConnection ("Enable")),
      inputTrim (manager, eq.getConnection ("Input Trim"), WidgetWithLabel<ValueSlider>::left, "Input Trim"),
      lowType (manager, eq.getConnection ("Low Type"), 11, juce::Justification::centredLeft),
      highType (manager, eq.getConnection ("High Type"), 11, juce::Justification::centredLeft),
      model (eq)
{
    addMouseListener (this, true);
    addAndMakeVisible (inputTrim);
    addAndMakeVisible (lowType);

    for (int band = 0; band < 4; ++band)
    {
        if (band == 3)
            addAndMakeVisible (highType);

        const int first = band * 3;
        knobs[(size_t) (first + frequencyKnob)] = std::make_unique<KnobWithLabel> (manager, bandConnection (eq, band, "Frequency"), frequencyCaptions[band]);
        knobs[(size_t) (first + gainKnob)] = std::make_unique<KnobWithLabel> (manager, bandConnection (eq, band, "Gain"), "Gain");
        knobs[(size_t) (first + qKnob)] = std::make_unique<KnobWithLabel> (manager, bandConnection (eq, band, "Q"), "Q");

        for (auto knob : { frequencyKnob, gainKnob, qKnob })
            addAndMakeVisible (*knobs[(size_t) (first + knob)]);
    }

    std::array<ParameterConnection*, EqGraphicComponent::numBandConnections> connections {};
    const char* const names[] = { "Low Type",  "Low Frequency", "Low Q",          "Low Gain",  "Mid 1 Frequency",
                                  "Mid 1 Q",   "Mid 1 Gain",    "Mid 2 Frequency", "Mid 2 Q",   "Mid 2 Gain",
                                  "High Type", "High Frequency", "High Q",         "High Gain" };

    for (size_t i = 0; i < connections.size(); ++i)
        connections[i] = eq.getConnection (names[i]);

    graphic = std::make_unique<EqGraphicComponent> (connections, eq.getContext());
    addAndMakeVisible (*graphic);

    for (auto& divider : dividers)
    {
        divider.setColour (DividerComponent::lineColourId, juce::Colour (0xff1c1c1c));
        addAndMakeVisible (divider);
    }

    for (auto* selector : { &lowType, &highType })
        if (auto* connection = selector->getConnection())
            connection->addListener (this);
}

EqComponent::~EqComponent()
{
    for (auto* selector : { &lowType, &highType })
        if (auto* connection = selector->getConnection())
            connection->removeListener (this);

    removeMouseListener (this);
    graphic.reset();
}

void EqComponent::resized()
{
    ComponentWithEnableButtonBase::resized();

    const int H = juce::jmax (getHeight() - 10, 0);
    const int m = juce::jmin (juce::jmax (getWidth(), 0), 5);
    const int U = juce::jmax (getWidth(), 0) - m;

    const int h0 = juce::jmin (H, 18);
    const int t = juce::jmin (U, getTitleEnd());
    const int g = juce::jmin (U - t, 30);
    inputTrim.setBounds (t + g + m, 5, U - t - g, h0);

    int remaining = H - h0;
    const int graphGap = juce::jmin (2, remaining);
    remaining -= graphGap;
    const int graphY = 5 + h0 + graphGap;
    const int graphHeight = juce::jmin (86, remaining);
    graphic->setBounds (5, graphY, U, graphHeight);
    remaining -= graphHeight;

    const auto cut = [&remaining] (int size)
    {
        const int taken = juce::jmin (size, remaining);
        remaining -= taken;
        return taken;
    };

    const int row1Y = graphY + graphHeight + cut (2);
    const int row1Height = cut (55);
    const int row2Y = row1Y + row1Height + cut (10);
    const int row2Height = cut (69);
    const int row3Y = row2Y + row2Height + cut (2);
    const int row3Height = cut (18);
    const int dividerHeight = juce::jmax (0, 5 + H - row1Y);

    getKnob (0, qKnob).setVisible (lowType.getConnection() == nullptr || lowType.getConnection()->getIndex() == 0);
    getKnob (3, qKnob).setVisible (highType.getConnection() == nullptr || highType.getConnection()->getIndex() == 0);

    const int A = (int) ((float) U * 0.25f) - 2;
    int left = U, x = m;

    const auto take = [&left, &x] (int size)
    {
        const int taken = juce::jmax (0, juce::jmin (size, left));
        const int start = x;
        left -= taken;
        x += taken;
        return std::pair<int, int> { start, taken };
    };

    const auto placeColumn = [&] (int band, std::pair<int, int> column)
    {
        const auto [cx, c] = column;
        const int gw = juce::jmin (c, (int) ((float) c * 0.55f));
        getKnob (band, gainKnob).setBounds (cx, row1Y, gw, row1Height);
        getKnob (band, qKnob).setBounds (cx + gw, row1Y, juce::jmin (c - gw, (int) ((float) c * 0.45f)), row1Height);
        getKnob (band, frequencyKnob).setBounds (cx, row2Y, c, row2Height);
    };

    const auto placeDivider = [&] (int index)
    {
        const auto [dx, dw] = take (1);
        dividers[(size_t) index].setBounds (dx, row1Y, dw, dividerHeight);
    };

    const auto low = take (juce::jmin (U, A + 3));
    placeColumn (0, low);
    lowType.setBounds (low.first, row3Y, juce::jmax (low.second - 1, 0), row3Height);
    take (1);
    placeDivider (0);
    placeColumn (1, take (A));
    take (1);
    placeDivider (1);
    placeColumn (2, take (A));
    placeDivider (2);
    take (1);
    const auto high = take (left);
    placeColumn (3, high);
    highType.setBounds (high.first, row3Y, high.second, row3Height);
}

void EqComponent::getModulatableConnections (juce::Array<ParameterConnection*>& connections)
{
    if (auto* connection = inputTrim.getConnection())
        connections.addIfNotAlreadyThere (connection);

    for (int band = 0; band < 4; ++band)
        for (auto knob : { frequencyKnob, gainKnob, qKnob })
            if (auto* connection = getKnob (band, knob).getConnection())
                connections.addIfNotAlreadyThere (connection);
}
} // namespace Corvane::Common
