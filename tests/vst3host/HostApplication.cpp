/*
 * Answers the plug-in's questions to the host: the host name as UTF-16 text, and new messages or
 * attribute lists made on request.
 */
#include "HostApplication.h"

#include "HostMessage.h"

using namespace Steinberg;

tresult PLUGIN_API HostApplication::getName (Vst::String128 name)
{
    if (name == nullptr)
        return kInvalidArgument;

    const char16_t text[] = u"Tarnwell test host";
    // The copy includes the array's terminating zero and fits well within a String128.
    std::copy (std::begin (text), std::end (text), reinterpret_cast<char16_t*> (name));
    return kResultOk;
}

tresult PLUGIN_API HostApplication::createInstance (TUID classId, TUID interfaceId, void** object)
{
    if (object == nullptr)
        return kInvalidArgument;

    *object = nullptr;

    // Class id and interface id must both name the same interface; any other pair returns
    // kResultFalse with the object left null.
    if (FUnknownPrivate::iidEqual (classId, Vst::IMessage::iid) && FUnknownPrivate::iidEqual (interfaceId, Vst::IMessage::iid))
    {
        *object = static_cast<Vst::IMessage*> (new HostMessage());
        return kResultOk;
    }

    if (FUnknownPrivate::iidEqual (classId, Vst::IAttributeList::iid) && FUnknownPrivate::iidEqual (interfaceId, Vst::IAttributeList::iid))
    {
        *object = static_cast<Vst::IAttributeList*> (new AttributeList());
        return kResultOk;
    }

    return kResultFalse;
}
