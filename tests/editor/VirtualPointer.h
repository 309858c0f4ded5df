#pragma once

#include <juce_graphics/juce_graphics.h>

// The display's real pointer, moved and clicked through the X server's test
// extension, so JUCE receives the same events (and finds the pointer in the
// same place when it asks) as with a person's mouse; and its keyboard, for
// keys typed into whichever window has the focus. Needs an X display, such
// as the virtual one the test command starts.
class VirtualPointer
{
public:
    VirtualPointer();
    ~VirtualPointer();

    // The one the test program made, or null when there is no display.
    static VirtualPointer* get();

    void moveTo (juce::Point<int> screenPosition);
    void setButtonDown (bool shouldBeDown);
    bool isButtonDown() const { return buttonDown; }

    // Presses and releases one key, named as X names its keysyms ("Return").
    void typeKey (const char* keysymName);

private:
    struct Connection;
    std::unique_ptr<Connection> connection;
    bool buttonDown = false;
};
