#pragma once

#include <juce_audio_processors/juce_audio_processors.h>

// The built module as a DAW sees it: found by a plug-in scan and loaded
// through JUCE's VST3 hosting, so every call crosses the module boundary.
class HostedPlugin
{
public:
    // The bundle the build made, and the shared object inside it.
    static juce::File getBundle();
    static juce::File getModuleBinary();

    // What a host's scan of the bundle finds.
    static juce::OwnedArray<juce::PluginDescription> scan();

    // A new instance, or nullptr with the host's reason in error.
    static std::unique_ptr<juce::AudioPluginInstance> load (double sampleRate, int blockSize, juce::String& error);

    // The plug-in's own state block inside a host's saved state, as XML;
    // nullptr if there is none.
    static std::unique_ptr<juce::XmlElement> processorStateIn (const juce::MemoryBlock& hostState);

    // A copy of a host's saved state whose plug-in block holds processorState,
    // written the way the plug-in writes its own.
    static juce::MemoryBlock withProcessorState (const juce::MemoryBlock& hostState, const juce::XmlElement& processorState);

    // The checked-in fuzz inputs of one kind ("state" or "parameter_text"):
    // the corpus and every reproducer found so far, in a fixed order.
    static juce::Array<juce::File> fuzzInputs (const juce::String& kind);

    // The host's view of a parameter found by its display name; nullptr if none.
    static juce::AudioProcessorParameter* findParameter (juce::AudioProcessor& instance, const juce::String& name);
};
