/*
 * Shows the parameter's current index as a note symbol instead of a slider track. Images are built
 * the first time their index is drawn and then kept, so paint only picks, recolours and draws one.
 */
#include "common/Widgets/NoteSliderBase.h"

namespace Corvane::Common
{
namespace
{
const juce::Colour noteColour (0xffb3b3b3);
const juce::Colour modulationColour (0xffd48600);

std::unique_ptr<juce::Drawable> makeOffText()
{
    auto text = std::make_unique<juce::DrawableText>();
    text->setText ("Off");
    text->setFontHeight (10.0f);
    text->setJustification (juce::Justification::centred);
    text->setColour (noteColour);
    const juce::Rectangle<float> box (0.0f, 0.0f, 24.0f, 12.0f);
    text->setBoundingBox (box);
    return text;
}
} // namespace

NoteSliderBase::NoteSliderBase (ModulationManagerComponent* manager, ParameterConnection* boundConnection,
                                std::initializer_list<const char*> resourceNames)
    : ValueSlider (manager, boundConnection, juce::Slider::LinearVertical), imageNames (resourceNames), noteImages (imageNames.size())
{
    // A click does not jump the value to the mouse; drags move it from where it stands.
    setSliderSnapsToMousePosition (false);
}

void NoteSliderBase::drawNoteSymbol (juce::Graphics& g, int index, juce::Rectangle<float> area, bool highlighted)
{
    if (index < 0 || index >= getNumNoteImages())
        return;

    auto& image = noteImages[(size_t) index];

    if (image == nullptr)
    {
        const auto* name = imageNames[(size_t) index];
        // An empty name stands for the "Off" text, as at index 0 of NoteSlider.
        image = name == nullptr || *name == 0 ? makeOffText() : createIconDrawable (name, noteColour);

        if (image == nullptr)
            return;
    }

    // The kept image still has the colour of its last drawing, so the opposite colour is replaced
    // by the wanted one. If it already has the wanted colour, nothing matches and it stays.
    image->replaceColour (highlighted ? noteColour : modulationColour, highlighted ? modulationColour : noteColour);
    image->drawWithin (g, area, juce::RectanglePlacement::centred, 1.0f);
}

void NoteSliderBase::paint (juce::Graphics& g)
{
    if (connection != nullptr)
        drawNoteSymbol (g, connection->getIndex(), getLocalBounds().reduced (2).toFloat(), highlightsModulatedParameters() && hasModulations());

    // Drawn last to lie over the symbol, and also without a connection.
    paintModulationHighlight (g);
}
} // namespace Corvane::Common
