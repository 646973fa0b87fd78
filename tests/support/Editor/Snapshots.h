#pragma once

// Component snapshots kept as PNG files of the test run, for people to look at.

#include <juce_gui_basics/juce_gui_basics.h>

namespace CorvaneEditorTest
{
/** The folder of this run's snapshots, below the build folder's test folder. */
inline juce::File getSnapshotFolder()
{
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("widget-snapshots");
    folder.createDirectory();
    return folder;
}

/** Keeps image as name.png. */
inline void keepSnapshot (const juce::Image& image, const juce::String& name)
{
    auto file = getSnapshotFolder().getChildFile (name + ".png");
    file.deleteFile();

    if (auto stream = file.createOutputStream())
    {
        juce::PNGImageFormat png;
        png.writeImageToStream (image, *stream);
    }
}

/** Renders component (its size, no transparency lost) and keeps it as name.png. */
inline juce::Image snapshot (juce::Component& component, const juce::String& name)
{
    auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    keepSnapshot (image, name);
    return image;
}
} // namespace CorvaneEditorTest
