#pragma once

#include "Vst3.h"

#include <atomic>

// FUnknown for an object the host owns: the plug-in may add and release
// references, but the object lives as long as its owner keeps it, which is
// longer than any instance it is handed to. With deleteOnLastRelease, the
// last release deletes it instead, for objects the plug-in asks the host to
// make and then owns.
template<typename Interface, bool deleteOnLastRelease = false>
class HostObject : public Interface
{
public:
    Steinberg::tresult PLUGIN_API queryInterface (const Steinberg::TUID iid, void** object) override
    {
        if (object == nullptr)
            return Steinberg::kInvalidArgument;

        if (Steinberg::FUnknownPrivate::iidEqual (iid, Interface::iid) || Steinberg::FUnknownPrivate::iidEqual (iid, Steinberg::FUnknown::iid))
        {
            this->addRef();
            *object = static_cast<Interface*> (this);
            return Steinberg::kResultOk;
        }

        *object = nullptr;
        return Steinberg::kNoInterface;
    }

    Steinberg::uint32 PLUGIN_API addRef() override { return ++references; }
    Steinberg::uint32 PLUGIN_API release() override
    {
        const auto left = --references;

        if constexpr (deleteOnLastRelease)
            if (left == 0)
                delete this;

        return left;
    }

    virtual ~HostObject() = default;

private:
    std::atomic<Steinberg::uint32> references{1};
};
