#pragma once

#include "AttributeList.h"

#include <string>

// A message between component and controller, as the host makes it for
// either of them; it owns its attribute list, which may be taken away to
// hand over a message without one.
class HostMessage : public HostObject<Steinberg::Vst::IMessage, true>
{
public:
    HostMessage();
    ~HostMessage() override;

    Steinberg::FIDString PLUGIN_API getMessageID() override { return hasId ? id.c_str() : nullptr; }
    void PLUGIN_API setMessageID (Steinberg::FIDString newId) override;
    Steinberg::Vst::IAttributeList* PLUGIN_API getAttributes() override { return attributes; }

    AttributeList* attributes = nullptr; // null: a message without attributes

private:
    std::string id;
    bool hasId = false;
};
