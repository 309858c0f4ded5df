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
    format.findAllTypesForFile (found, getBundle().getFullPathName());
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
    return format.createInstanceFromDescription (*found.getFirst(), sampleRate, blockSize, error);
}

juce::AudioProcessorParameter* HostedPlugin::findParameter (juce::AudioProcessor& instance, const juce::String& name)
{
    for (auto* parameter : instance.getParameters())
        if (parameter->getName (1024) == name)
            return parameter;

    return nullptr;
}
