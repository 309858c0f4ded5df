/*
 * Finds the built VST3 module, scans it with JUCE's VST3 hosting and loads the first plug-in type
 * found at the given sample rate and block size. It also looks up parameters by display name and
 * lists fuzz input files. processorStateIn and withProcessorState read and rewrite the plug-in's
 * own XML state inside the state blob the host saves.
 */
#include "HostedPlugin.h"

juce::File HostedPlugin::getModuleBinary()
{
    return juce::File (TARNWELL_MODULE_BINARY);
}

juce::File HostedPlugin::getBundle()
{
    // <bundle>/Contents/<arch>-linux/<name>.so
    return getModuleBinary().getParentDirectory().getParentDirectory().getParentDirectory();
}

juce::OwnedArray<juce::PluginDescription> HostedPlugin::scan()
{
    juce::VST3PluginFormat format;
    juce::OwnedArray<juce::PluginDescription> found;
#if JUCE_WINDOWS
    // JUCE's Windows hosting scans the DLL inside the bundle, not the bundle.
    format.findAllTypesForFile (found, getModuleBinary().getFullPathName());
#else
    format.findAllTypesForFile (found, getBundle().getFullPathName());
#endif
    return found;
}

std::unique_ptr<juce::AudioPluginInstance> HostedPlugin::load (double sampleRate, int blockSize, juce::String& error)
{
    auto found = scan();

    if (found.isEmpty())
    {
        error = "no plug-in found in " + getBundle().getFullPathName();
        return nullptr;
    }

    juce::VST3PluginFormat format;
    // Only the first description is used, so any other types in the bundle are ignored; on failure
    // JUCE fills error and the result is null.
    return format.createInstanceFromDescription (*found.getFirst(), sampleRate, blockSize, error);
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (juce::AudioProcessor& instance, const juce::String& name)
{
    // Returns the first parameter whose name, cut to 1024 characters, matches exactly; null if
    // none does.
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (1024) == name)
            return parameter;

    return nullptr;
}

std::unique_ptr<juce::XmlElement> HostedPlugin::processorStateIn (const juce::MemoryBlock& hostState)
{
    // JUCE's host keeps each VST3 object's state in base 64; the component's
    // is the plug-in's own block, with the wrapper's trailer behind it.
    const auto host = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());

    if (host == nullptr)
        return nullptr;

    const auto* component = host->getChildByName ("IComponent");
    juce::MemoryBlock block;

    // A missing IComponent child and bad base 64 both give null, the same as unreadable host
    // state.
    if (component == nullptr || !block.fromBase64Encoding (component->getAllSubText()))
        return nullptr;

    return juce::AudioProcessor::getXmlFromBinary (block.getData(), (int) block.getSize());
}

juce::MemoryBlock HostedPlugin::withProcessorState (const juce::MemoryBlock& hostState, const juce::XmlElement& processorState)
{
    auto host = juce::AudioProcessor::getXmlFromBinary (hostState.getData(), (int) hostState.getSize());
    auto* component = host != nullptr ? host->getChildByName ("IComponent") : nullptr;

    // An empty block tells the caller the host state could not be read or had no component entry.
    if (component == nullptr)
        return {};

    juce::MemoryBlock block;
    juce::AudioProcessor::copyXmlToBinary (processorState, block);
    // Only the component's text is replaced, so every other child of the host state is written
    // back unchanged.
    component->deleteAllTextElements();
    component->addTextElement (block.toBase64Encoding());

    juce::MemoryBlock result;
    juce::AudioProcessor::copyXmlToBinary (*host, result);
    return result;
}

juce::Array<juce::File> HostedPlugin::fuzzInputs (const juce::String& kind)
{
    const juce::File fuzzDir (TARNWELL_FUZZ_DIR);
    juce::Array<juce::File> inputs;

    // Searches only the top level of each folder; a folder that does not exist adds nothing.
    for (const auto* folder : {"corpus", "reproducers"})
        inputs.addArray (fuzzDir.getChildFile (folder).getChildFile (kind).findChildFiles (juce::File::findFiles, false));

    // Sorting keeps the order of inputs the same from run to run.
    inputs.sort();
    return inputs;
}
