#include "common/Panels/EqGraphicComponent.h"

#include "common/Application/ApplicationContext.h"

#include "API/Client/CommonProductClient.h"

#include <cmath>
#include <complex>

namespace Corvane::Common
{
namespace
{
constexpr std::array<int, 4> frequencyIndices { EqGraphicComponent::lowFrequency, EqGraphicComponent::mid1Frequency,
                                                EqGraphicComponent::mid2Frequency, EqGraphicComponent::highFrequency };
constexpr std::array<int, 4> gainIndices { EqGraphicComponent::lowGain, EqGraphicComponent::mid1Gain, EqGraphicComponent::mid2Gain,
                                           EqGraphicComponent::highGain };
constexpr double sampleRate = 48000.0;
} // namespace

//==============================================================================
void EqGraphicComponent::EqGraphArea::paint (juce::Graphics& g)
{
    drawGrid (g);
    drawCurve (g);
}

void EqGraphicComponent::EqGraphArea::drawGrid (juce::Graphics& g)
{
    g.setColour (findColour (gridColourId, true));
    drawFrequencyLines (g, { 20.0, 100.0, 200.0, 300.0, 400.0, 500.0, 1000.0, 2000.0, 3000.0, 4000.0, 5000.0, 10000.0, 20000.0 });

    const float p = graphic.getPixelsPerDecibel();
    const int h = getHeight();

    if (getWidth() == 0)
        return;

    for (int i = -3; i <= 3; ++i)
        g.fillRect (0, (int) (p * 6.0f * (float) i + (float) (h / 2)), getWidth(), 1);
}

void EqGraphicComponent::EqGraphArea::drawFrequencyLines (juce::Graphics& g, const std::vector<double>& lineFrequencies)
{
    const auto& points = graphic.getFrequencies();
    size_t next = 0;

    for (size_t k = 0; k + 1 < points.size() && next < lineFrequencies.size(); ++k)
    {
        if (points[k + 1] >= lineFrequencies[next])
        {
            g.fillRect ((int) (2 * k), 0, 1, getHeight());
            ++next;
        }
    }
}

void EqGraphicComponent::EqGraphArea::drawCurve (juce::Graphics& g)
{
    const auto& values = graphic.getResponse();

    if (values.empty())
        return;

    const float p = graphic.getPixelsPerDecibel();
    const float middle = (float) getHeight() / 2.0f;
    juce::Path path;
    path.startNewSubPath (0.0f, middle - p * values[0]);

    for (size_t i = 0; i < values.size(); ++i)
        path.lineTo ((float) (2 * i), middle - p * values[i]);

    g.setColour (findColour (curveColourId, true));
    g.strokePath (path, juce::PathStrokeType (thickness, juce::PathStrokeType::mitered, juce::PathStrokeType::butt));
}

//==============================================================================
EqGraphicComponent::DraggableFrequencyGainControl::DraggableFrequencyGainControl (EqGraphicComponent& owner, ParameterConnection* frequency,
                                                                                  ParameterConnection* gain)
    : graphic (owner), frequencyConnection (frequency), gainConnection (gain)
{
    if (frequencyConnection != nullptr)
        frequencyConnection->addListener (this);

    if (gainConnection != nullptr)
        gainConnection->addListener (this);
}

EqGraphicComponent::DraggableFrequencyGainControl::~DraggableFrequencyGainControl()
{
    detach();
}

void EqGraphicComponent::DraggableFrequencyGainControl::detach()
{
    if (frequencyConnection != nullptr)
        frequencyConnection->removeListener (this);

    if (gainConnection != nullptr)
        gainConnection->removeListener (this);

    frequencyConnection = gainConnection = nullptr;
}

bool EqGraphicComponent::DraggableFrequencyGainControl::isUsable()
{
    return frequencyConnection != nullptr && gainConnection != nullptr && isEnabled();
}

void EqGraphicComponent::DraggableFrequencyGainControl::mouseEnter (const juce::MouseEvent&)
{
    mouseOver = true;
}

void EqGraphicComponent::DraggableFrequencyGainControl::mouseExit (const juce::MouseEvent&)
{
    mouseOver = false;
    repaint();
}

void EqGraphicComponent::DraggableFrequencyGainControl::mouseDown (const juce::MouseEvent&)
{
    if (! isUsable())
        return;

    frequencyConnection->beginChangeGesture();
    gainConnection->beginChangeGesture();
    gainAtStart = gainConnection->getNormalisedValue();
    dragging = true;
    repaint();
}

void EqGraphicComponent::DraggableFrequencyGainControl::mouseDrag (const juce::MouseEvent& event)
{
    if (! isUsable())
        return;

    const auto& points = graphic.getFrequencies();

    if (points.empty())
        return;

    const int x = (int) event.getEventRelativeTo (&graphic).position.x;
    const int index = juce::jlimit (0, (int) points.size() - 1, (x - (int) graphic.getGraphBounds().getX()) / 2);
    frequencyConnection->setIndex ((int) points[(size_t) index]);

    const int dy = juce::roundToInt (event.position.y - event.mouseDownPosition.y);
    const float perDecibel = graphic.getPixelsPerDecibel();

    if (perDecibel > 0.0f)
        gainConnection->setNormalisedValue (juce::jlimit (0.0f, 1.0f, gainAtStart + (float) (-dy) * 0.5f / (perDecibel * 18.0f)));
}

void EqGraphicComponent::DraggableFrequencyGainControl::mouseUp (const juce::MouseEvent&)
{
    if (! isUsable())
        return;

    frequencyConnection->endChangeGesture();
    gainConnection->endChangeGesture();
    dragging = false;
    repaint();
}

void EqGraphicComponent::DraggableFrequencyGainControl::paint (juce::Graphics& g)
{
    g.setColour (juce::Colour (mouseOver || dragging ? 0xff3c9a54u : 0xffb3b3b3u));
    g.fillEllipse (1.0f, 1.0f, (float) juce::jmax (getWidth() - 2, 0), (float) juce::jmax (getHeight() - 2, 0));
}

//==============================================================================
EqGraphicComponent::EqGraphicComponent (const std::array<ParameterConnection*, numBandConnections>& newConnections,
                                        ApplicationContext* newContext)
{
    createGraphArea();
    setConnections (newConnections, newContext);
    createHandles();
    setColour (gridColourId, juce::Colour (0xff3a3a3a));
}

EqGraphicComponent::~EqGraphicComponent()
{
    removeConnectionListeners();
}

void EqGraphicComponent::setConnections (const std::array<ParameterConnection*, numBandConnections>& newConnections,
                                         ApplicationContext* newContext)
{
    removeConnectionListeners();
    connections = newConnections;
    context = newContext;
    pointIndices = {};

    for (auto* connection : connections)
        if (connection != nullptr)
            connection->addListener (this);
}

void EqGraphicComponent::removeConnectionListeners()
{
    for (auto* connection : connections)
        if (connection != nullptr)
            connection->removeListener (this);
}

void EqGraphicComponent::clearConnections()
{
    removeConnectionListeners();
    connections = {};
    context = nullptr;

    for (auto& handle : handles)
        if (handle != nullptr)
            handle->detach();
}

void EqGraphicComponent::createGraphArea()
{
    graphArea = std::make_unique<EqGraphArea> (*this);
    addAndMakeVisible (*graphArea);
}

void EqGraphicComponent::createHandles()
{
    for (size_t band = 0; band < handles.size(); ++band)
    {
        handles[band] = std::make_unique<DraggableFrequencyGainControl> (*this, connections[(size_t) frequencyIndices[band]],
                                                                         connections[(size_t) gainIndices[band]]);
        addAndMakeVisible (*handles[band]);
    }
}

float EqGraphicComponent::getPixelsPerDecibel() const
{
    return getGraphBounds().getHeight() * 0.020833334f;
}

juce::Rectangle<float> EqGraphicComponent::getGraphBounds() const
{
    return { 0.0f, 0.0f, (float) getWidth(), (float) getHeight() };
}

void EqGraphicComponent::paint (juce::Graphics& g)
{
    paintBackground (g);
}

void EqGraphicComponent::paintBackground (juce::Graphics& g)
{
    g.fillAll (findColour (backgroundColourId, false));
}

void EqGraphicComponent::resized()
{
    const auto bounds = getGraphBounds();
    const double w = bounds.getWidth();
    const auto n = (size_t) juce::jmax (0, (int) (w * 0.5));
    frequencies.resize (n);
    response.assign (n, 0.0f);
    magnitudes.resize (n);

    for (size_t i = 0; i < n; ++i)
        frequencies[i] = 20.0 * std::pow (2.0, 10.0 * (double) (2 * i) / w);

    triggerAsyncUpdate();
    graphArea->setBounds (bounds.getSmallestIntegerContainer());
}

EqGraphicComponent::Coefficients EqGraphicComponent::fetchCoefficients()
{
    CommonProduct::CommonProductClient::MasterEqCoefficients table {};

    if (context != nullptr && context->isConnected())
        if (auto* client = dynamic_cast<CommonProduct::CommonProductClient*> (context->getClient()); client != nullptr && ! client->isDisconnected())
            client->getMasterEqCoefficients (table);

    Coefficients result {};

    for (size_t band = 0; band < result.size(); ++band)
        result[band] = { table[band][0], table[band][1], table[band][2], -table[band][3], -table[band][4] };

    return result;
}

void EqGraphicComponent::computeResponse (const Coefficients& bands)
{
    std::fill (response.begin(), response.end(), 0.0f);

    for (const auto& c : bands)
    {
        for (size_t i = 0; i < frequencies.size(); ++i)
        {
            const double omega = juce::MathConstants<double>::twoPi * frequencies[i] / sampleRate;
            const std::complex<double> z1 = std::polar (1.0, -omega), z2 = z1 * z1;
            const auto numerator = (double) c[0] + (double) c[1] * z1 + (double) c[2] * z2;
            const auto denominator = 1.0 + (double) c[3] * z1 + (double) c[4] * z2;
            magnitudes[i] = std::abs (denominator) > 0.0 ? std::abs (numerator / denominator) : 0.0;

            if (magnitudes[i] > 0.0)
                response[i] += (float) (20.0 * std::log10 (magnitudes[i]));
        }
    }
}

void EqGraphicComponent::placeHandles()
{
    const auto bounds = getGraphBounds();
    const int w = (int) bounds.getWidth(), h = (int) bounds.getHeight();
    const float p = getPixelsPerDecibel();

    for (size_t band = 0; band < handles.size(); ++band)
    {
        auto* connection = connections[(size_t) frequencyIndices[band]];
        bandFrequencies[band] = connection != nullptr ? connection->getIndex() : 0;

        for (size_t i = 0; i < frequencies.size() && (double) bandFrequencies[band] >= frequencies[i]; ++i)
            pointIndices[band] = (float) i;

        const auto k = (size_t) pointIndices[band];
        const float value = k < response.size() ? response[k] : 0.0f;
        const int x = juce::jmin (juce::jmax (2 * (int) k, 0), w);
        const int y = juce::jmin (juce::jmax ((int) ((float) (h / 2) - p * value), 0), h);
        handles[band]->setBounds (x - handleSize / 2, y - handleSize / 2, handleSize, handleSize);
    }
}

void EqGraphicComponent::handleAsyncUpdate()
{
    if (getWidth() == 0)
        return;

    coefficients = fetchCoefficients();
    computeResponse (coefficients);
    placeHandles();
    repaint();
}
} // namespace Corvane::Common
