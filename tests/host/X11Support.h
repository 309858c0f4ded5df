#pragma once

#include <juce_graphics/juce_graphics.h>

// What a JUCE host application sets up for X before anything else: Xlib's
// thread support, and an error handler that ignores errors instead of ending
// the process. JUCE does this only inside a JUCEApplication; this program is
// not one, and plug-ins' copies of JUCE restore whatever handler they found.
void initialiseX11ForHosting();

// Reads back from the X server what a window shows, the windows embedded in
// it included: a plug-in draws its editor into its own child window, which
// no snapshot of the host's components can see. The server only shows what
// lies on its screen, so a window reaching past the screen's edge comes back
// cut there: the image's pixel (x, y) is always the window's. Returns a null
// image if the window cannot be read (not mapped, no display, its top-left
// corner off the screen).
juce::Image grabX11Window (void* nativeWindowHandle);
