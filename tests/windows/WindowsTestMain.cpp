#include <juce_events/juce_events.h>

#include <gtest/gtest.h>

#include <fcntl.h>
#include <io.h>

#include <cstdio>

int main (int argc, char** argv)
{
    // Plain '\n' line ends on stdout: ctest's test discovery reads the test
    // list from it and would otherwise keep the '\r' in every test name.
    _setmode (_fileno (stdout), _O_BINARY);

    juce::ScopedJuceInitialiser_GUI juce;
    testing::InitGoogleTest (&argc, argv);
    return RUN_ALL_TESTS();
}
