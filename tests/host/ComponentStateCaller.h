#pragma once

#include <StackSizedWorker.h>
#include <juce_audio_processors/juce_audio_processors.h>

#include <gtest/gtest.h>

namespace Steinberg::Vst
{
class IComponent;
}

// Hands state blocks to a hosted instance's VST3 component, through
// IComponent::setState and getState, the way a host does, but on a thread
// whose stack is as small as a Windows host's main thread: so a module that
// recurses on what it reads fails here as it would there.
class ComponentStateCaller
{
public:
    // A Windows program's main thread has 1 MiB of stack.
    static constexpr size_t stackSize = 1024 * 1024;

    // A call that has not returned after this long hangs: the program stops
    // with a message, since the thread cannot be taken back from the module.
    static constexpr int hangTimeoutMs = 30000;

    // The instance must be a VST3 instance loaded through JUCE's hosting.
    explicit ComponentStateCaller (juce::AudioPluginInstance& instance);
    ~ComponentStateCaller();

    // False if the instance has no VST3 component.
    bool isValid() const noexcept { return component != nullptr; }

    // IComponent::setState with exactly these bytes; true if the component
    // reports success.
    bool setState (const juce::MemoryBlock& block);

    // IComponent::getState; empty if the component reports a failure.
    juce::MemoryBlock getState();

    // Whether the instance still works: it saves a non-empty state through
    // getState and processes `audio` in place into finite samples. The
    // instance must have been prepared for audio's size.
    ::testing::AssertionResult savesAndProcesses (juce::AudioBuffer<float>& audio);

private:
    void callOnSmallStack (const char* what, std::function<void()> call);

    juce::AudioPluginInstance& instance;
    Steinberg::Vst::IComponent* component = nullptr;
    std::unique_ptr<StackSizedWorker> worker;
};
