#pragma once

// What the widget tests share: component snapshots kept as PNG files of the test run, pixel
// helpers, and synthesised mouse events for handlers that are called directly.

#include "EditorTestEnvironment.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

namespace CorvaneEditorTest
{
/** The folder of this run's snapshots, below the build folder's test folder. */
inline juce::File getSnapshotFolder()
{
    auto folder = juce::File::getCurrentWorkingDirectory().getChildFile ("widget-snapshots");
    folder.createDirectory();
    return folder;
}

/** Renders component (its size, no transparency lost) and keeps it as name.png. */
inline juce::Image snapshot (juce::Component& component, const juce::String& name)
{
    auto image = component.createComponentSnapshot (component.getLocalBounds(), true, 1.0f);
    auto file = getSnapshotFolder().getChildFile (name + ".png");
    file.deleteFile();

    if (auto stream = file.createOutputStream())
    {
        juce::PNGImageFormat png;
        png.writeImageToStream (image, *stream);
    }

    return image;
}

/** Whether any pixel of image inside area has colour (exactly, alpha included). */
inline bool containsColour (const juce::Image& image, juce::Colour colour, juce::Rectangle<int> area = {})
{
    if (area.isEmpty())
        area = image.getBounds();

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y) == colour)
                return true;

    return false;
}

/** Whether two images are the same size and equal pixel for pixel. */
inline bool samePixels (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

/** A mouse event at position on component with modifiers, for calling a handler directly. */
inline juce::MouseEvent mouseEventAt (juce::Component& component, juce::Point<float> position, juce::ModifierKeys modifiers,
                                      juce::Time time = juce::Time::getCurrentTime(), juce::Point<float> downPosition = {})
{
    auto source = juce::Desktop::getInstance().getMainMouseSource();
    return juce::MouseEvent (source, position, modifiers, juce::MouseInputSource::defaultPressure, 0.0f, 0.0f, 0.0f, 0.0f,
                             &component, &component, time, downPosition, time, 1, false);
}

/** A wheel movement. */
inline juce::MouseWheelDetails wheel (float deltaX, float deltaY, bool reversed = false)
{
    juce::MouseWheelDetails details;
    details.deltaX = deltaX;
    details.deltaY = deltaY;
    details.isReversed = reversed;
    details.isSmooth = false;
    details.isInertial = false;
    return details;
}
} // namespace CorvaneEditorTest
