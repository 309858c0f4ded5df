#include "VirtualPointer.h"

#include <X11/Xlib.h>
#include <X11/extensions/XTest.h>

struct VirtualPointer::Connection
{
    Display* display = nullptr;
};

namespace
{
VirtualPointer* instance = nullptr;
} // namespace

VirtualPointer::VirtualPointer()
    : connection (std::make_unique<Connection>())
{
    connection->display = XOpenDisplay (nullptr);

    if (connection->display == nullptr)
        return;

    // A bare X server (no window manager) has never heard of the window
    // manager's atoms. JUCE looks them up once, without creating them, and
    // then asks about its windows with atom 0, which Xlib treats as a fatal
    // error when no host has installed an error handler. Creating them here
    // first gives JUCE what a desktop would. This connection stays open for
    // the whole run: a server whose last client leaves resets and forgets them.
    for (auto* name : {"WM_PROTOCOLS", "WM_TAKE_FOCUS", "WM_DELETE_WINDOW", "_NET_WM_PING", "WM_CHANGE_STATE",
                       "WM_STATE", "_NET_WM_WINDOW_TYPE", "_NET_WM_STATE", "_NET_WM_STATE_HIDDEN"})
        XInternAtom (connection->display, name, False);

    int eventBase = 0, errorBase = 0, major = 0, minor = 0;

    if (XTestQueryExtension (connection->display, &eventBase, &errorBase, &major, &minor))
        instance = this;

    XFlush (connection->display);
}

VirtualPointer::~VirtualPointer()
{
    if (instance == this)
        instance = nullptr;

    if (connection->display != nullptr)
    {
        setButtonDown (false);
        XCloseDisplay (connection->display);
    }
}

VirtualPointer* VirtualPointer::get()
{
    return instance;
}

void VirtualPointer::moveTo (juce::Point<int> screenPosition)
{
    XTestFakeMotionEvent (connection->display, -1, screenPosition.x, screenPosition.y, CurrentTime);
    XFlush (connection->display);
}

void VirtualPointer::setButtonDown (bool shouldBeDown)
{
    if (buttonDown == shouldBeDown)
        return;

    buttonDown = shouldBeDown;
    XTestFakeButtonEvent (connection->display, 1, shouldBeDown ? True : False, CurrentTime);
    XFlush (connection->display);
}

void VirtualPointer::typeKey (const char* keysymName)
{
    const auto keycode = XKeysymToKeycode (connection->display, XStringToKeysym (keysymName));
    XTestFakeKeyEvent (connection->display, keycode, True, CurrentTime);
    XTestFakeKeyEvent (connection->display, keycode, False, CurrentTime);
    XFlush (connection->display);
}
