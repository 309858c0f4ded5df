#include <gtest/gtest.h>
#include <juce_gui_basics/juce_gui_basics.h>

#include "X11Support.h"

// The tests run on this thread, which the initialiser makes JUCE's message
// thread: a host creates, saves, restores and shows plug-ins from there.
int main (int argc, char** argv)
{
    initialiseX11ForHosting();
    juce::ScopedJuceInitialiser_GUI juce;
    ::testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
