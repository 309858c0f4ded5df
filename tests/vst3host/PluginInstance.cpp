/*
 * Builds one plug-in instance from a factory the way a host does: it finds the first audio effect
 * class, creates and initialises the component, takes its processor, then creates and initialises
 * the controller, connects the two both ways, hands the component's state to the controller,
 * switches on the main buses and reads the parameter infos. A step that fails sets error and ends
 * the constructor, leaving later members null. Flags record the steps that succeeded, so the
 * destructor undoes only those, in reverse order.
 */
#include "PluginInstance.h"

#include "HostObject.h"

using namespace Steinberg;

// Takes every edit the controller reports and asks nothing of the host.
class PluginInstance::ComponentHandler : public HostObject<Vst::IComponentHandler>
{
public:
    // Every call from the controller is accepted and ignored.
    tresult PLUGIN_API beginEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API performEdit (Vst::ParamID, Vst::ParamValue) override { return kResultOk; }
    tresult PLUGIN_API endEdit (Vst::ParamID) override { return kResultOk; }
    tresult PLUGIN_API restartComponent (int32) override { return kResultOk; }
};

namespace
{
template<typename Interface>
IPtr<Interface> queryFrom (FUnknown* object)
{
    Interface* result = nullptr;

    // A successful queryInterface has already added a reference, so owned takes that one over
    // without adding another.
    if (object == nullptr || object->queryInterface (Interface::iid, reinterpret_cast<void**> (&result)) != kResultOk)
        return {};

    return owned (result);
}

// The first class of the category; false if there is none.
bool findClass (IPluginFactory& factory, const char* category, TUID classId)
{
    // Classes are searched in factory order, and the first one of the category wins.
    for (int32 i = 0; i < factory.countClasses(); ++i)
    {
        PClassInfo info{};

        if (factory.getClassInfo (i, &info) == kResultOk && std::strcmp (info.category, category) == 0)
        {
            // TUID is a 16-byte array, copied whole into the caller's array.
            std::memcpy (classId, info.cid, sizeof (TUID));
            return true;
        }
    }

    return false;
}

template<typename Interface>
IPtr<Interface> create (IPluginFactory& factory, const TUID classId)
{
    Interface* result = nullptr;

    // createInstance hands back an object with a reference the caller owns, hence owned.
    if (factory.createInstance (classId, Interface::iid, reinterpret_cast<void**> (&result)) != kResultOk)
        return {};

    return owned (result);
}
} // namespace

PluginInstance::PluginInstance (IPluginFactory& factory)
    : componentHandler (std::make_unique<ComponentHandler>())
{
    TUID componentClass{};

    if (!findClass (factory, kVstAudioEffectClass, componentClass))
    {
        error = "the factory has no audio module class";
        return;
    }

    component = create<Vst::IComponent> (factory, componentClass);

    if (component == nullptr)
    {
        error = "the factory made no component";
        return;
    }

    if (component->initialize (&hostContext) != kResultOk)
    {
        error = "the component did not initialise";
        return;
    }

    // Set straight after initialize succeeds, so the destructor terminates the component even if a
    // later step fails.
    componentInitialised = true;
    processor = queryFrom<Vst::IAudioProcessor> (component);

    TUID controllerClass{};

    // The processor is the component's own IAudioProcessor interface, obtained through
    // queryInterface.
    if (processor == nullptr || component->getControllerClassId (controllerClass) != kResultOk)
    {
        error = "the component has no audio processor or no controller class";
        return;
    }

    controller = create<Vst::IEditController> (factory, controllerClass);

    if (controller == nullptr || controller->initialize (&hostContext) != kResultOk)
    {
        error = "the controller was not made or did not initialise";
        return;
    }

    controllerInitialised = true;
    componentConnection = queryFrom<Vst::IConnectionPoint> (component);
    controllerConnection = queryFrom<Vst::IConnectionPoint> (controller);

    if (componentConnection == nullptr || controllerConnection == nullptr || componentConnection->connect (controllerConnection) != kResultOk || controllerConnection->connect (componentConnection) != kResultOk)
    {
        error = "component and controller do not connect";
        return;
    }

    connected = true;
    // The handler is removed again in the destructor before the controller terminates.
    controller->setComponentHandler (componentHandler.get());

    MemoryStream state;

    if (component->getState (&state) != kResultOk)
    {
        error = "the component gave no state";
        return;
    }

    // getState leaves the stream at its end, so it is rewound for the controller to read from the
    // start.
    state.seek (0, IBStream::kIBSeekSet, nullptr);
    controller->setComponentState (&state);

    // A host switches on the buses it connects before any setup.
    for (const auto& [type, direction] : {std::pair{Vst::kAudio, Vst::kInput}, {Vst::kAudio, Vst::kOutput}, {Vst::kEvent, Vst::kInput}})
    {
        // Only kResultTrue counts as success here.
        if (component->activateBus (type, direction, 0, true) != kResultTrue)
        {
            error = "the component refused to switch on its buses";
            return;
        }
    }

    // Parameters whose info cannot be read are skipped, so positions in parameters may differ from
    // the controller's indices.
    for (int32 i = 0; i < controller->getParameterCount(); ++i)
    {
        Vst::ParameterInfo info{};

        if (controller->getParameterInfo (i, info) == kResultOk)
            parameters.push_back (info);
    }
}

PluginInstance::~PluginInstance()
{
    // Teardown runs in reverse of setup: stop processing, deactivate, disconnect, detach the
    // handler, terminate the controller and then the component.
    if (processor != nullptr)
        processor->setProcessing (false);

    if (componentInitialised)
        component->setActive (false);

    if (connected)
    {
        componentConnection->disconnect (controllerConnection);
        controllerConnection->disconnect (componentConnection);
    }

    if (controllerInitialised)
    {
        controller->setComponentHandler (nullptr);
        controller->terminate();
    }

    if (componentInitialised)
        component->terminate();

    // The pointers are released last, in reverse order of acquisition.
    controllerConnection = nullptr;
    componentConnection = nullptr;
    controller = nullptr;
    processor = nullptr;
    component = nullptr;
}

std::optional<Vst::ParamID> PluginInstance::findParameter (const juce::String& title) const
{
    // Titles are compared exactly, case included, after conversion from UTF-16; the first match
    // wins.
    for (const auto& info : parameters)
        if (juce::String (juce::CharPointer_UTF16 (reinterpret_cast<const juce::CharPointer_UTF16::CharType*> (info.title))) == title)
            return info.id;

    return std::nullopt;
}

void PluginInstance::stop()
{
    // Needs a processor and a component, so it may be called only on an instance that was made.
    processor->setProcessing (false);
    component->setActive (false);
}

juce::String PluginInstance::setUpNormally (double sampleRate, int maximumBlockSize)
{
    // The component is stopped and deactivated first, because arrangements and setup are changed
    // only while it is inactive.
    stop();

    // One stereo input bus and one stereo output bus.
    Vst::SpeakerArrangement stereo = Vst::SpeakerArr::kStereo;

    if (processor->setBusArrangements (&stereo, 1, &stereo, 1) != kResultTrue)
        return "setBusArrangements (stereo, stereo) was refused";

    if (component->activateBus (Vst::kAudio, Vst::kInput, 0, true) != kResultTrue || component->activateBus (Vst::kAudio, Vst::kOutput, 0, true) != kResultTrue || component->activateBus (Vst::kEvent, Vst::kInput, 0, true) != kResultTrue)
        return "activateBus was refused";

    // Realtime processing with 32-bit samples, in the field order mode, sample size, maximum block
    // size, sample rate.
    Vst::ProcessSetup setup{Vst::kRealtime, Vst::kSample32, maximumBlockSize, sampleRate};

    if (processor->setupProcessing (setup) != kResultOk)
        return "setupProcessing was refused";

    if (component->setActive (true) != kResultOk)
        return "setActive (true) was refused";

    if (processor->setProcessing (true) != kResultOk)
        return "setProcessing (true) was refused";

    // An empty string means every call was accepted; otherwise the string names the call that was
    // refused.
    return {};
}
