/*
 * Loads the module binary, calls the platform's entry function when the module exports one, and
 * takes the factory from GetPluginFactory; each failure leaves a message in error and stops there.
 * The destructor reverses this: it releases the factory, calls the exit function only if entry
 * succeeded, then closes the library.
 */
#include "PluginModule.h"

namespace
{
using GetFactoryFunction = Steinberg::IPluginFactory*(PLUGIN_API*) ();

#if JUCE_WINDOWS
using EntryFunction = bool (PLUGIN_API*)();
constexpr auto entryName = "InitDll";
constexpr auto exitName = "ExitDll";
#else
using EntryFunction = bool (PLUGIN_API*) (void*);
constexpr auto entryName = "ModuleEntry";
constexpr auto exitName = "ModuleExit";
#endif
using ExitFunction = bool (PLUGIN_API*)();
} // namespace

PluginModule::PluginModule (const juce::String& binaryPath)
{
    if (!library.open (binaryPath))
    {
        error = "cannot load " + binaryPath;
        return;
    }

    // A module with no entry function is still accepted; entered then stays false, so the
    // destructor never calls its exit function.
    if (auto* entry = reinterpret_cast<EntryFunction> (library.getFunction (entryName)))
    {
#if JUCE_WINDOWS
        entered = entry();
#else
        entered = entry (library.getNativeHandle());
#endif
        if (!entered)
        {
            error = juce::String (entryName) + " failed";
            return;
        }
    }

    if (auto* getFactory = reinterpret_cast<GetFactoryFunction> (library.getFunction ("GetPluginFactory")))
        factory = getFactory();

    if (factory == nullptr)
        error = "no factory in " + binaryPath;
}

PluginModule::~PluginModule()
{
    if (factory != nullptr)
        factory->release();

    if (auto* exit = reinterpret_cast<ExitFunction> (library.getFunction (exitName)); entered && exit != nullptr)
        exit();

    library.close();
}

juce::String PluginModule::getBuiltBinary()
{
    return TARNWELL_MODULE_BINARY;
}
