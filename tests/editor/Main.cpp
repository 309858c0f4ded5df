#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

#if JUCE_LINUX
#include <X11/Xlib.h>
#endif

namespace
{
// A bare X server (Xvfb with no window manager) has never heard of the
// window-manager atoms. JUCE looks them up once, without creating them,
// and then asks about windows with atom 0, which Xlib treats as a fatal
// error when no host has installed an error handler. Creating the atoms
// first, on a connection of our own, gives JUCE what a desktop would. The
// connection stays open: a server whose last client leaves resets and
// forgets its atoms.
struct WindowManagerAtoms
{
    WindowManagerAtoms()
    {
#if JUCE_LINUX
        display = XOpenDisplay (nullptr);

        if (display != nullptr)
            for (auto* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                               "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
                XInternAtom (display, name, False);
#endif
    }

    ~WindowManagerAtoms()
    {
#if JUCE_LINUX
        if (display != nullptr)
            XCloseDisplay (display);
#endif
    }

#if JUCE_LINUX
    Display* display = nullptr;
#endif
};
} // namespace

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);
    const WindowManagerAtoms atoms;

    // Components, fonts and the message loop need JUCE's GUI side running.
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
