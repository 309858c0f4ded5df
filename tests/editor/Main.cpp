#include "VirtualPointer.h"

#include <juce_gui_basics/juce_gui_basics.h>

#include <gtest/gtest.h>

int main (int argc, char** argv)
{
    testing::InitGoogleTest (&argc, argv);

    // Before JUCE opens the display: see VirtualPointer's constructor.
    VirtualPointer pointer;

    // Components, fonts and the message loop need JUCE's GUI side running.
    juce::ScopedJuceInitialiser_GUI juce;
    return RUN_ALL_TESTS();
}
