/*
 * Gets the VST3 component out of a JUCE-hosted instance once, at construction, then runs each
 * setState and getState call on a worker thread with a small stack, started on first use. If that
 * thread cannot start, a test failure is recorded and the call is skipped, so setState reports
 * false and getState gives an empty block. A call that never returns ends the whole program.
 * savesAndProcesses joins a getState with one processBlock and a check that every sample is
 * finite.
 */
#include "ComponentStateCaller.h"

#define JUCE_VST3HEADERS_INCLUDE_HEADERS_ONLY 1
#include <juce_audio_processors/format_types/juce_VST3Headers.h>

#include <cstdio>
#include <cstdlib>

ComponentStateCaller::ComponentStateCaller (juce::AudioPluginInstance& i)
    : instance (i)
{
    // JUCE's VST3 hosting hands out the component through its extensions
    // (getPlatformSpecificData gives the same pointer, but is deprecated).
    struct Visitor : juce::ExtensionsVisitor
    {
        // Only a VST3 instance calls this, so for any other format component stays null and
        // isValid is false.
        void visitVST3Client (const VST3Client& client) override { component = client.getIComponentPtr(); }
        Steinberg::Vst::IComponent* component = nullptr;
    };

    Visitor visitor;
    instance.getExtensions (visitor);
    component = visitor.component;
}

ComponentStateCaller::~ComponentStateCaller() = default;

void ComponentStateCaller::callOnSmallStack (const char* what, std::function<void()> call)
{
    // The worker is made on the first call, so a caller that is never used starts no thread.
    if (worker == nullptr)
        worker = std::make_unique<StackSizedWorker> (stackSize);

    if (!worker->isRunning())
    {
        ADD_FAILURE() << "could not start a thread for " << what;
        return;
    }

    // A false return means the call is still running after hangTimeoutMs. _Exit skips destructors,
    // which cannot finish while the thread is inside the module. fflush (nullptr) writes out every
    // stream first, because _Exit does not.
    if (!worker->call (std::move (call), hangTimeoutMs))
    {
        std::fprintf (stderr, "%s did not return within %d s: the module hangs\n", what, hangTimeoutMs / 1000);
        std::fflush (nullptr);
        std::_Exit (EXIT_FAILURE);
    }
}

bool ComponentStateCaller::setState (const juce::MemoryBlock& block)
{
    if (component == nullptr)
        return false;

    // The stream reads the block in place; the host keeps its own reference,
    // so the component's addRef and release never free it.
    Steinberg::MemoryStream stream (const_cast<void*> (block.getData()), (Steinberg::TSize) block.getSize());
    // Starts as a failure, so a call skipped because the thread did not start reports false.
    Steinberg::tresult result = Steinberg::kResultFalse;
    callOnSmallStack ("IComponent::setState", [&]
                      { result = component->setState (&stream); });
    return result == Steinberg::kResultOk;
}

juce::MemoryBlock ComponentStateCaller::getState()
{
    if (component == nullptr)
        return {};

    // An empty stream, which grows as the component writes its state into it.
    Steinberg::MemoryStream stream;
    Steinberg::tresult result = Steinberg::kResultFalse;
    callOnSmallStack ("IComponent::getState", [&]
                      { result = component->getState (&stream); });

    if (result != Steinberg::kResultOk)
        return {};

    // Copies the stream's bytes into a MemoryBlock before the stream goes out of scope.
    return {stream.getData(), (size_t) stream.getSize()};
}

::testing::AssertionResult ComponentStateCaller::savesAndProcesses (juce::AudioBuffer<float>& audio)
{
    // Only whether the state is empty counts here; its bytes are thrown away.
    if (getState().isEmpty())
        return ::testing::AssertionFailure() << "IComponent::getState gave no state";

    juce::MidiBuffer midi;
    // Processes with no MIDI input, writing the result in place over the caller's buffer.
    instance.processBlock (audio, midi);

    for (int channel = 0; channel < audio.getNumChannels(); ++channel)
        for (int i = 0; i < audio.getNumSamples(); ++i)
            if (!std::isfinite (audio.getSample (channel, i)))
                return ::testing::AssertionFailure() << "sample " << i << " of channel " << channel << " is not finite";

    return ::testing::AssertionSuccess();
}
