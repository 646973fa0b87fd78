#pragma once

#include "common/Widgets/ValueSlider.h"

#include <memory>
#include <vector>

namespace Corvane::Common
{
/** A vertical slider that shows its value as a note-value icon instead of a track: one image per
    index of the parameter, drawn in the modulation colour while the parameter is modulated. A
    click does not jump; a vertical drag moves the value from where it was. */
class NoteSliderBase : public ValueSlider
{
public:
    /** A note slider over connection whose index i shows the named resource resourceNames[i];
        an empty name shows the text "Off". manager may be null. */
    NoteSliderBase (ModulationManagerComponent* manager, ParameterConnection* connection,
                    std::initializer_list<const char*> resourceNames);

    /** The number of note images. */
    int getNumNoteImages() const noexcept { return (int) imageNames.size(); }
    /** Draws note image index (nothing outside the images) centred in area, in the modulation
        colour when highlighted. */
    void drawNoteSymbol (juce::Graphics& g, int index, juce::Rectangle<float> area, bool highlighted);

    void paint (juce::Graphics& g) override;

private:
    std::vector<const char*> imageNames;
    // Made when first drawn: a slider shows one of its images at a time.
    std::vector<std::unique_ptr<juce::Drawable>> noteImages;
};
} // namespace Corvane::Common
