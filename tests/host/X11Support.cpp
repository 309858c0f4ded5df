/*
 * Gives a test program the X setup a JUCE application would make, and reads a window's pixels back
 * from the X server. initialiseX11ForHosting installs a handler that ignores errors. grabX11Window
 * swaps in a counting handler for the length of a grab, restores the previous one afterwards, and
 * discards the image if any error arrived.
 */
#include "X11Support.h"

// After JUCE's headers: Xlib's macros (None, Bool, KeyPress...) would clash.
#include <X11/Xlib.h>
#include <X11/Xutil.h>

namespace
{
int grabErrors = 0;

int ignoreError (Display*, XErrorEvent*)
{
    return 0;
}

int countGrabError (Display*, XErrorEvent*)
{
    ++grabErrors;
    return 0;
}

// Extracts one channel by shifting the masked bits down to the mask's lowest set bit: mask 0xFF00
// and pixel 0x123456 give 0x34. A zero mask returns 0 at once, since the loop would never find a
// set bit.
juce::uint8 channel (unsigned long pixel, unsigned long mask)
{
    if (mask == 0)
        return 0;

    int shift = 0;

    while (((mask >> shift) & 1u) == 0)
        ++shift;

    return (juce::uint8) ((pixel & mask) >> shift);
}
} // namespace

void initialiseX11ForHosting()
{
    // XInitThreads only takes effect as the first Xlib call, which is why it comes before the
    // handler.
    XInitThreads();
    XSetErrorHandler (ignoreError);
}

juce::Image grabX11Window (void* nativeWindowHandle)
{
    // Opens a separate connection to the default display and closes it before returning.
    auto* display = XOpenDisplay (nullptr);

    if (display == nullptr)
        return {};

    const auto window = (Window) (juce::pointer_sized_uint) nativeWindowHandle;

    // An unreadable window is a failed grab, not the end of the test program.
    auto* previousHandler = XSetErrorHandler (countGrabError);
    grabErrors = 0;

    // Only the part of the window on the screen can be read: asking for any
    // part off it fails the whole read.
    auto onScreenSize = [display, window]() -> juce::Rectangle<int>
    {
        XWindowAttributes attributes{};
        XWindowAttributes screen{};
        int left = 0, top = 0;
        Window child = 0;

        if (XGetWindowAttributes (display, window, &attributes) == 0 || attributes.map_state != IsViewable)
            return {};

        if (XGetWindowAttributes (display, attributes.root, &screen) == 0)
            return {};

        if (XTranslateCoordinates (display, window, attributes.root, 0, 0, &left, &top, &child) == 0 || left < 0 || top < 0)
            return {};

        // Clamps to the screen: an 800-pixel-wide window at x 1500 on a 1920-wide screen reads as
        // 420 wide.
        return {juce::jmin (attributes.width, screen.width - left), juce::jmin (attributes.height, screen.height - top)};
    };

    juce::Image result;
    const auto area = onScreenSize();
    const auto width = area.getWidth();
    const auto height = area.getHeight();

    if (!area.isEmpty())
    {
        if (auto* image = XGetImage (display, window, 0, 0, (unsigned) width, (unsigned) height, AllPlanes, ZPixmap))
        {
            result = juce::Image (juce::Image::RGB, width, height, false);
            const juce::Image::BitmapData pixels (result, juce::Image::BitmapData::writeOnly);

            for (int y = 0; y < height; ++y)
            {
                for (int x = 0; x < width; ++x)
                {
                    const auto pixel = XGetPixel (image, x, y);
                    pixels.setPixelColour (x, y, juce::Colour (channel (pixel, image->red_mask), channel (pixel, image->green_mask), channel (pixel, image->blue_mask)));
                }
            }

            XDestroyImage (image);
        }
    }

    // Waits for the server to process every request, so errors from this grab reach countGrabError
    // before the previous handler returns.
    XSync (display, False);
    XSetErrorHandler (previousHandler);
    XCloseDisplay (display);

    return grabErrors == 0 ? result : juce::Image();
}
