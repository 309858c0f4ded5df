#pragma once

#include "HostedPlugin.h"

#include <gtest/gtest.h>

// A test that starts with one freshly loaded instance of the module.
class HostedInstance : public ::testing::Test
{
protected:
    static constexpr double sampleRate = 48000.0;
    static constexpr int blockSize = 512;

    void SetUp() override
    {
        juce::String error;
        instance = HostedPlugin::load (sampleRate, blockSize, error);
        ASSERT_NE (instance, nullptr) << error;
    }

    std::unique_ptr<juce::AudioPluginInstance> instance;
};
