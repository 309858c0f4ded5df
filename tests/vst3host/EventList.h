#pragma once

#include "HostObject.h"

#include <optional>
#include <vector>

// The events of one block, in the order the host hands them over.
class EventList : public HostObject<Steinberg::Vst::IEventList>
{
public:
    Steinberg::int32 PLUGIN_API getEventCount() override;
    Steinberg::tresult PLUGIN_API getEvent (Steinberg::int32 index, Steinberg::Vst::Event& event) override;
    Steinberg::tresult PLUGIN_API addEvent (Steinberg::Vst::Event& event) override;

    void addNote (bool on, Steinberg::int16 channel, Steinberg::int16 pitch, float velocity, Steinberg::int32 sampleOffset);
    void clear();

    std::vector<Steinberg::Vst::Event> events;
    std::optional<Steinberg::int32> reportedCount; // what getEventCount says, if not the truth
};
