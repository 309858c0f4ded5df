#pragma once

#include <juce_audio_processors/juce_audio_processors.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "VirtualPointer.h"

#include <gtest/gtest.h>

#include <ostream>

namespace juce
{
// Readable colours in failure messages.
inline void PrintTo (const Colour& colour, std::ostream* os)
{
    *os << colour.toDisplayString (true);
}

inline void PrintTo (const Rectangle<int>& rectangle, std::ostream* os)
{
    *os << rectangle.toString();
}
} // namespace juce

namespace juce
{
// JUCE's own step of the message loop (the one its dispatch loops use).
bool dispatchNextMessageOnSystemQueue (bool returnIfNoPendingMessages);
} // namespace juce

namespace EditorTestUtils
{
// Runs the message loop for a while, so asynchronous updates land.
inline void runMessageLoop (int milliseconds)
{
    const auto end = juce::Time::getMillisecondCounter() + static_cast<juce::uint32> (milliseconds);

    while (juce::Time::getMillisecondCounter() < end)
        if (!juce::dispatchNextMessageOnSystemQueue (true))
            juce::Thread::sleep (1);
}

// Not a grey, so it can't be mistaken for anything the controls draw.
inline const juce::Colour background{0xff2040c0};

// Paints a component and its children with JUCE's software renderer onto
// a known background.
inline juce::Image render (juce::Component& component, juce::Colour backgroundColour = background)
{
    juce::Image image (juce::Image::ARGB, component.getWidth(), component.getHeight(), true, juce::SoftwareImageType());
    juce::Graphics g (image);
    g.fillAll (backgroundColour);
    component.paintEntireComponent (g, false);
    return image;
}

inline juce::Colour grey (int level)
{
    const auto v = static_cast<juce::uint8> (level);
    return juce::Colour (v, v, v);
}

inline bool imagesEqual (const juce::Image& a, const juce::Image& b)
{
    if (a.getBounds() != b.getBounds())
        return false;

    for (int y = 0; y < a.getHeight(); ++y)
        for (int x = 0; x < a.getWidth(); ++x)
            if (a.getPixelAt (x, y) != b.getPixelAt (x, y))
                return false;

    return true;
}

// The brightest pixel of a region, by its red channel (everything drawn is grey).
inline juce::Colour brightestIn (const juce::Image& image, juce::Rectangle<int> area)
{
    juce::Colour brightest = juce::Colours::black;

    for (int y = area.getY(); y < area.getBottom(); ++y)
        for (int x = area.getX(); x < area.getRight(); ++x)
            if (image.getPixelAt (x, y).getRed() > brightest.getRed())
                brightest = image.getPixelAt (x, y);

    return brightest;
}

// Puts a component in a window of its own on the display and works it with
// the display's pointer (VirtualPointer), so JUCE's own mouse handling
// decides what each component hears (enter, exit, down, drag, up), as with a
// person's mouse. Positions are in the component's own coordinates.
class DesktopWindow
{
public:
    explicit DesktopWindow (juce::Component& c)
        : component (c)
    {
        // Clear of the screen's top-left corner, where other programs'
        // windows tend to open.
        component.setTopLeftPosition (600, 40);
        component.addToDesktop (0);
        component.setVisible (true);

        // Let the window appear before anything is sent to it.
        runMessageLoop (100);

        // Without a display nothing below reaches the component, and a check
        // that nothing changed would pass untried.
        if (!isOpen())
            ADD_FAILURE() << "This test works the display's pointer: run it on an X display (xvfb-run).";
    }

    ~DesktopWindow()
    {
        if (auto* pointer = VirtualPointer::get())
            pointer->setButtonDown (false);

        runMessageLoop (20);
        component.removeFromDesktop();

        // Park the pointer where no later window will be.
        if (auto* pointer = VirtualPointer::get())
            pointer->moveTo ({1279, 1023});

        runMessageLoop (20);
    }

    bool isOpen() const { return component.getPeer() != nullptr && VirtualPointer::get() != nullptr; }

    void move (juce::Point<float> position) { send (position, false); }
    void press (juce::Point<float> position) { send (position, true); }
    void drag (juce::Point<float> position) { send (position, true); }
    void release (juce::Point<float> position) { send (position, false); }

    void click (juce::Point<float> position)
    {
        move (position);
        press (position);
        release (position);
    }

    // Types a key on the display's keyboard. It reaches the component that
    // holds the keyboard focus (grabKeyboardFocus gives the window X's focus).
    void typeKey (const char* keysymName)
    {
        if (!isOpen())
            return;

        VirtualPointer::get()->typeKey (keysymName);
        runMessageLoop (40);
    }

    // A press and release quicker than a repaint, as a touchpad tap can be;
    // then time for anything the button does afterwards.
    void tap (juce::Point<float> position)
    {
        if (!isOpen())
            return;

        auto* pointer = VirtualPointer::get();
        pointer->moveTo (component.localPointToGlobal (position).roundToInt());
        runMessageLoop (40);
        pointer->setButtonDown (true);
        pointer->setButtonDown (false);
        runMessageLoop (250);
    }

private:
    void send (juce::Point<float> position, bool buttonDown)
    {
        if (!isOpen())
            return;

        auto* pointer = VirtualPointer::get();
        pointer->moveTo (component.localPointToGlobal (position).roundToInt());
        pointer->setButtonDown (buttonDown);

        // Let JUCE take the events and paint what changed, as it would
        // between a person's moves (a button never painted down flashes down
        // again when it is released).
        runMessageLoop (40);
    }

    juce::Component& component;
};

// Everything a host would hear from a processor's parameters.
struct HostListener : juce::AudioProcessorListener
{
    struct Change
    {
        int index;
        float value;
    };

    void audioProcessorParameterChanged (juce::AudioProcessor*, int index, float value) override
    {
        changes.push_back ({index, value});
    }

    void audioProcessorChanged (juce::AudioProcessor*, const ChangeDetails&) override {}

    void audioProcessorParameterChangeGestureBegin (juce::AudioProcessor*, int) override { ++gestureBegins; }
    void audioProcessorParameterChangeGestureEnd (juce::AudioProcessor*, int) override { ++gestureEnds; }

    std::vector<float> valuesFor (int index) const
    {
        std::vector<float> values;

        for (const auto& change : changes)
            if (change.index == index)
                values.push_back (change.value);

        return values;
    }

    std::vector<Change> changes;
    int gestureBegins = 0;
    int gestureEnds = 0;
};
} // namespace EditorTestUtils
