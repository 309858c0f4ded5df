// The module's editor opened through JUCE's VST3 hosting on Windows, without
// a display: Wine's null driver, with Direct3D but no 3D.

#include "HostedPlugin.h"

#include <gtest/gtest.h>

TEST (ModuleEditor, OpensAtItsDefaultSquareSize)
{
    juce::String error;
    auto instance = HostedPlugin::load (48000.0, 512, error);
    ASSERT_NE (instance, nullptr) << error;
    ASSERT_TRUE (instance->hasEditor());

    std::unique_ptr<juce::AudioProcessorEditor> editor (instance->createEditor());
    ASSERT_NE (editor, nullptr);
    EXPECT_EQ (editor->getWidth(), 480);
    EXPECT_EQ (editor->getHeight(), 480);

    // The view goes before the instance it belongs to.
    editor.reset();
}
