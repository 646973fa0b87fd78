// Build tool: renders one of the project's SVG drawings to a PNG of the drawing's own size, so
// that the PNG resources are made from sources kept in the repository.
//   corvane_render_png <input.svg> <output.png>

#include <juce_gui_basics/juce_gui_basics.h>

#include <iostream>

int main (int argc, char* argv[])
{
    if (argc != 3)
    {
        std::cerr << "usage: corvane_render_png <input.svg> <output.png>\n";
        return 2;
    }

    const juce::File input (juce::File::getCurrentWorkingDirectory().getChildFile (argv[1]));
    const juce::File output (juce::File::getCurrentWorkingDirectory().getChildFile (argv[2]));
    const juce::ScopedJuceInitialiser_GUI juce;
    const auto xml = juce::parseXML (input);
    auto drawable = xml != nullptr ? juce::Drawable::createFromSVG (*xml) : nullptr;

    if (drawable == nullptr)
    {
        std::cerr << "corvane_render_png: cannot read " << input.getFullPathName() << "\n";
        return 1;
    }

    const int width = xml->getIntAttribute ("width", 16);
    const int height = xml->getIntAttribute ("height", 16);
    juce::Image image (juce::Image::ARGB, width, height, true);

    {
        juce::Graphics g (image);
        drawable->drawWithin (g, juce::Rectangle<float> (0.0f, 0.0f, (float) width, (float) height),
                              juce::RectanglePlacement::centred, 1.0f);
    }

    output.deleteFile();
    juce::FileOutputStream stream (output);
    juce::PNGImageFormat png;

    if (! stream.openedOk() || ! png.writeImageToStream (image, stream))
    {
        std::cerr << "corvane_render_png: cannot write " << output.getFullPathName() << "\n";
        return 1;
    }

    return 0;
}
