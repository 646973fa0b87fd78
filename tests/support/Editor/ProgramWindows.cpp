/*
 * Asks an X server about windows, focus and screen contents through Xlib. Each query of a display
 * opens a connection of its own and closes it on return, so calls share no state. A display that
 * cannot be opened yields an empty result or 0 instead of an error. Window positions and captured
 * areas are both in root window coordinates, so bounds from findProgramWindows can serve as the
 * area for captureScreen.
 */
#include "ProgramWindows.h"

#include <X11/Xatom.h>
#include <X11/Xlib.h>
#include <X11/Xutil.h>

#include <cstdlib>
#include <memory>

namespace CorvaneEditorTest
{
namespace
{
// unique_ptr skips the deleter for null, so a connection that failed to open is never closed.
struct DisplayCloser
{
    void operator() (Display* display) const { XCloseDisplay (display); }
};

using DisplayConnection = std::unique_ptr<Display, DisplayCloser>;

DisplayConnection open (const std::string& display)
{
    return DisplayConnection (XOpenDisplay (display.c_str()));
}

// Returns -1 when the property is missing or is not exactly one 32-bit value.
long readCardinal (Display* display, Window window, Atom property)
{
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    long value = -1;

    if (XGetWindowProperty (display, window, property, 0, 1, False, XA_CARDINAL, &type, &format, &count, &remaining, &data) == Success
        && data != nullptr)
    {
        // Xlib hands out format 32 data as an array of long, even where long has 64 bits, hence
        // the cast.
        if (format == 32 && count == 1)
            value = *reinterpret_cast<long*> (data);
        XFree (data);
    }

    return value;
}

std::string readTitle (Display* display, Window window)
{
    // The toolkit writes WM_NAME as UTF8_STRING, which XFetchName does not read.
    Atom type = 0;
    int format = 0;
    unsigned long count = 0, remaining = 0;
    unsigned char* data = nullptr;
    std::string title;

    // The length counts 32-bit units, so 1024 reads up to 4096 bytes and a longer title is cut.
    if (XGetWindowProperty (display, window, XA_WM_NAME, 0, 1024, False, AnyPropertyType, &type, &format, &count, &remaining, &data) == Success
        && data != nullptr)
    {
        if (format == 8)
            title.assign (reinterpret_cast<const char*> (data), count);
        XFree (data);
    }

    return title;
}
} // namespace

std::vector<ProgramWindow> findProgramWindows (const std::string& displayName, pid_t pid, const std::string& titlePart)
{
    std::vector<ProgramWindow> found;
    const auto display = open (displayName);

    if (display == nullptr)
        return found;

    const auto pidAtom = XInternAtom (display.get(), "_NET_WM_PID", False);
    const auto root = DefaultRootWindow (display.get());
    Window rootReturn = 0, parent = 0;
    Window* children = nullptr;
    unsigned int count = 0;

    if (XQueryTree (display.get(), root, &rootReturn, &parent, &children, &count) == 0)
        return found;

    // Children come in stacking order from the bottom up, so the topmost match ends up last in the
    // result.
    for (unsigned int i = 0; i < count; ++i)
    {
        XWindowAttributes attributes {};

        if (XGetWindowAttributes (display.get(), children[i], &attributes) == 0 || attributes.map_state != IsViewable
            || attributes.override_redirect)
            continue;

        // A window without the property reads as -1 and so matches no real process id.
        if (readCardinal (display.get(), children[i], pidAtom) != (long) pid)
            continue;

        auto title = readTitle (display.get(), children[i]);

        if (title.find (titlePart) == std::string::npos)
            continue;

        int x = 0, y = 0;
        Window child = 0;
        // Maps the window's inner corner to the screen; the x and y in attributes would give the
        // corner outside its border.
        XTranslateCoordinates (display.get(), children[i], root, 0, 0, &x, &y, &child);
        found.push_back ({ children[i], { x, y, attributes.width, attributes.height }, std::move (title) });
    }

    if (children != nullptr)
        XFree (children);

    return found;
}

unsigned long getFocusedWindow (const std::string& displayName)
{
    const auto display = open (displayName);

    if (display == nullptr)
        return 0;

    Window focus = 0;
    int revert = 0;
    XGetInputFocus (display.get(), &focus, &revert);

    if (focus == PointerRoot || focus == None)
        return 0;

    // A program may give the focus to a window inside its own: the top-level one is answered.
    const auto root = DefaultRootWindow (display.get());

    // Climbs until the parent is the root: with the focus in window 30, inside 20, inside 10,
    // which is a child of the root, the passes move to 20, then to 10, and return 10. Focus on the
    // root itself finds parent 0 and returns the root.
    for (;;)
    {
        Window rootReturn = 0, parent = 0;
        Window* children = nullptr;
        unsigned int count = 0;

        if (XQueryTree (display.get(), focus, &rootReturn, &parent, &children, &count) == 0)
            return focus;

        if (children != nullptr)
            XFree (children);

        if (parent == root || parent == 0)
            return focus;

        focus = parent;
    }
}

juce::Rectangle<int> getScreenArea (const std::string& displayName)
{
    const auto display = open (displayName);

    if (display == nullptr)
        return {};

    const int screen = DefaultScreen (display.get());
    return { DisplayWidth (display.get(), screen), DisplayHeight (display.get(), screen) };
}

juce::Image captureScreen (const std::string& displayName, juce::Rectangle<int> area)
{
    const auto display = open (displayName);

    if (display == nullptr || area.isEmpty())
        return {};

    // area must lie wholly on the screen, or X refuses the request with BadMatch.
    auto* image = XGetImage (display.get(), DefaultRootWindow (display.get()), area.getX(), area.getY(), (unsigned int) area.getWidth(),
                             (unsigned int) area.getHeight(), AllPlanes, ZPixmap);

    if (image == nullptr)
        return {};

    juce::Image result (juce::Image::RGB, area.getWidth(), area.getHeight(), false);

    {
        const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

        for (int y = 0; y < area.getHeight(); ++y)
            for (int x = 0; x < area.getWidth(); ++x)
            {
                const auto pixel = XGetPixel (image, x, y);
                // The shifts fit masks of 0xff0000, 0xff00 and 0xff: pixel 0x336699 gives red
                // 0x33, green 0x66 and blue 0x99.
                pixels.setPixelColour (x, y, juce::Colour ((juce::uint8) ((pixel & image->red_mask) >> 16),
                                                           (juce::uint8) ((pixel & image->green_mask) >> 8),
                                                           (juce::uint8) (pixel & image->blue_mask)));
            }
    }

    XDestroyImage (image);
    return result;
}

std::string getTestDisplay()
{
    const char* display = std::getenv ("DISPLAY");
    // An unset variable reads as null, from which a std::string must not be built.
    return display != nullptr ? display : "";
}
} // namespace CorvaneEditorTest
