#pragma once

#include "HostObject.h"

// The host context every instance is initialised with: a name, and the
// messages and attribute lists the plug-in asks the host to make.
class HostApplication : public HostObject<Steinberg::Vst::IHostApplication>
{
public:
    Steinberg::tresult PLUGIN_API getName (Steinberg::Vst::String128 name) override;
    Steinberg::tresult PLUGIN_API createInstance (Steinberg::TUID classId, Steinberg::TUID interfaceId, void** object) override;
};
