#pragma once

#include "Vst3.h"

#include <juce_core/juce_core.h>

// The module file, loaded and entered the way a host does it, with its
// factory. Leaving the module and unloading it happen on destruction.
class PluginModule
{
public:
    explicit PluginModule (const juce::String& binaryPath);
    ~PluginModule();

    // Null if the module could not be loaded or gave no factory; getError() says why.
    Steinberg::IPluginFactory* getFactory() const noexcept { return factory; }
    const juce::String& getError() const noexcept { return error; }

    // The binary the build made, which the test programs are built to load.
    static juce::String getBuiltBinary();

private:
    juce::DynamicLibrary library;
    Steinberg::IPluginFactory* factory = nullptr;
    bool entered = false;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (PluginModule)
};
