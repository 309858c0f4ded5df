/*
 * Gives each message its own attribute list and releases it on destruction, unless it was set to
 * null first.
 */
#include "HostMessage.h"

HostMessage::HostMessage()
    : attributes (new AttributeList())
{
}

HostMessage::~HostMessage()
{
    if (attributes != nullptr)
        attributes->release();
}

void PLUGIN_API HostMessage::setMessageID (Steinberg::FIDString newId)
{
    hasId = newId != nullptr;
    id = hasId ? newId : "";
}
