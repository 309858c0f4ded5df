#pragma once

#include "HostApplication.h"

#include <juce_core/juce_core.h>

#include <optional>
#include <vector>

// One instance of the plug-in as a host makes it through the module's
// factory: its component, audio processor and edit controller, initialised
// with a host context, connected to each other, with a component handler,
// the component's state handed to the controller and the main buses on. The calls made on it
// afterwards are the test's own.
class PluginInstance
{
public:
    explicit PluginInstance (Steinberg::IPluginFactory& factory);
    ~PluginInstance();

    bool isValid() const noexcept { return error.isEmpty(); }
    const juce::String& getError() const noexcept { return error; }

    // The ID of the parameter with this title, as the controller reports it.
    std::optional<Steinberg::Vst::ParamID> findParameter (const juce::String& title) const;

    // The normal setup of a DAW: stereo in and out, every bus on, 32-bit
    // samples at this rate and block size, active and processing. An empty
    // string if every call succeeded, else which one failed.
    juce::String setUpNormally (double sampleRate, int maximumBlockSize);

    // Stops processing and deactivates, as a host does before a new setup.
    void stop();

    Steinberg::IPtr<Steinberg::Vst::IComponent> component;
    Steinberg::IPtr<Steinberg::Vst::IAudioProcessor> processor;
    Steinberg::IPtr<Steinberg::Vst::IEditController> controller;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> componentConnection;
    Steinberg::IPtr<Steinberg::Vst::IConnectionPoint> controllerConnection;

    // What the controller reported when the instance was made.
    std::vector<Steinberg::Vst::ParameterInfo> parameters;

private:
    class ComponentHandler;

    HostApplication hostContext;
    std::unique_ptr<ComponentHandler> componentHandler;
    bool componentInitialised = false;
    bool controllerInitialised = false;
    bool connected = false;
    juce::String error;

    JUCE_DECLARE_NON_COPYABLE (PluginInstance)
};
