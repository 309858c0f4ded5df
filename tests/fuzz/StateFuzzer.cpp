// Coverage-guided fuzzing of the plug-in's state restore. Each input is the
// text of a saved state block, and also a whole block when it starts with
// "VC2!". Every restore runs on a stack far smaller than a host's, and must
// return (libFuzzer's -timeout), leave a refused block without a trace, and
// leave a taken one as the framework's own reader would build it, in a state
// whose save a fresh instance takes with the same values.

#include "FuzzTarget.h"

#include <ProcessorHarness.h>
#include <StackSizedWorker.h>
#include <StateBlockReader.h>
#include <StateBlocks.h>

#include <cmath>
#include <cstdlib>
#include <string>
#include <vector>

namespace
{
// A quarter of a Windows host's main-thread stack; the deepest block the
// reader takes restores and saves in far less, also under ASan. To find
// how much less, TARNWELL_FUZZ_STACK_KIB sets another size.
size_t stackSize()
{
    if (const auto* kib = std::getenv ("TARNWELL_FUZZ_STACK_KIB"))
        return static_cast<size_t> (std::strtoul (kib, nullptr, 10)) * 1024;

    return 256 * 1024;
}

std::string save (TarnwellAudioProcessor& processor)
{
    juce::MemoryBlock block;
    processor.getStateInformation (block);
    return {static_cast<const char*> (block.getData()), block.getSize()};
}

void restore (TarnwellAudioProcessor& processor, const std::string& block)
{
    processor.setStateInformation (block.data(), static_cast<int> (block.size()));
}

class Fixture
{
public:
    Fixture()
    {
        pristine = save (*fresh.processor);

        // The plug-in's own state, away from every default.
        subject.set (ParameterIds::feedback, 0.25f);
        subject.set (ParameterIds::level, 0.5f);
        subject.set (ParameterIds::mixMode, 1.0f);
        subject.set (ParameterIds::triggerMode, 1.0f);
        subject.processor->editorWidth = 640;
        subject.processor->editorHeight = 700;
        own = save (*subject.processor);
        ownHeld = subject.heldValues();
    }

    // The instance holds its own state before and after each block.
    void tryBlock (const std::string& block)
    {
        const auto tree = StateBlockReader::read (block.data(), static_cast<int> (block.size()));

        restore (*subject.processor, block);

        if (!tree.isValid())
        {
            check (subject.heldValues() == ownHeld && save (*subject.processor) == own, "a refused block changed the state");
            return;
        }

        checkTaken (block, tree);

        // The instance still plays, and still takes its own state.
        const auto& output = subject.run (16, 0.5f, -0.25f);

        for (int channel = 0; channel < output.getNumChannels(); ++channel)
            for (int i = 0; i < output.getNumSamples(); ++i)
                check (std::isfinite (output.getSample (channel, i)), "the output is not finite");

        restore (*subject.processor, own);
        check (subject.heldValues() == ownHeld && save (*subject.processor) == own, "the plug-in's own state no longer restores");
    }

private:
    void checkTaken (const std::string& block, const juce::ValueTree& tree)
    {
        // Taken as the framework's own reader builds it: taken blocks are
        // plain XML, on which that reader returns.
        const auto xml = juce::AudioProcessor::getXmlFromBinary (block.data(), static_cast<int> (block.size()));
        check (xml != nullptr, "the framework's reader refuses a taken block");
        const auto built = tree.toXmlString();
        const auto frameworkBuilt = juce::ValueTree::fromXml (*xml).toXmlString();
        check (built == frameworkBuilt, "taken otherwise than the framework's reader builds it",
               built.toStdString() + "\n---\n" + frameworkBuilt.toStdString());

        // A fresh instance takes the save, with the same values.
        const auto saved = save (*subject.processor);
        check (StateBlockReader::read (saved.data(), static_cast<int> (saved.size())).isValid(), "the plug-in refuses its own save", saved);
        restore (*fresh.processor, pristine);
        restore (*fresh.processor, saved);
        check (fresh.heldValues() == subject.heldValues(), "the save restores other values", saved);
    }

    ProcessorHarness subject;
    ProcessorHarness fresh;
    std::string pristine;
    std::string own;
    std::vector<float> ownHeld;
};

struct Session
{
    const juce::ScopedJuceInitialiser_GUI juce;
    StackSizedWorker worker{stackSize()};
    std::unique_ptr<Fixture> fixture;
};

Session* session = nullptr;
} // namespace

extern "C" int LLVMFuzzerInitialize (int*, char***)
{
    session = new Session();
    check (session->worker.isRunning(), "no thread with a small stack");
    session->worker.call ([]
                          { session->fixture = std::make_unique<Fixture>(); });
    return 0;
}

extern "C" int LLVMFuzzerTestOneInput (const std::uint8_t* data, size_t size)
{
    const std::string input (reinterpret_cast<const char*> (data), size);

    session->worker.call ([&input]
                          {
        session->fixture->tryBlock (blockOf (input));

        if (input.rfind ("VC2!", 0) == 0)
            session->fixture->tryBlock (input); });

    return 0;
}
