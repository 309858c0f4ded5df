/*
 * Holds one block's events in a vector that the plug-in reads by index. The count reported can be
 * overridden to differ from the vector, while getEvent still checks the index against the real
 * size.
 */
#include "EventList.h"

using namespace Steinberg;

int32 PLUGIN_API EventList::getEventCount()
{
    return reportedCount.value_or ((int32) events.size());
}

tresult PLUGIN_API EventList::getEvent (int32 index, Vst::Event& event)
{
    if (index < 0 || (size_t) index >= events.size())
        return kResultFalse;

    event = events[(size_t) index];
    return kResultTrue;
}

tresult PLUGIN_API EventList::addEvent (Vst::Event& event)
{
    events.push_back (event);
    return kResultTrue;
}

void EventList::addNote (bool on, int16 channel, int16 pitch, float velocity, int32 sampleOffset)
{
    Vst::Event event{};
    event.sampleOffset = sampleOffset;

    if (on)
    {
        event.type = Vst::Event::kNoteOnEvent;
        event.noteOn.channel = channel;
        event.noteOn.pitch = pitch;
        event.noteOn.velocity = velocity;
        // -1 is the VST3 value for an event without a note id.
        event.noteOn.noteId = -1;
    }
    else
    {
        event.type = Vst::Event::kNoteOffEvent;
        event.noteOff.channel = channel;
        event.noteOff.pitch = pitch;
        event.noteOff.velocity = velocity;
        event.noteOff.noteId = -1;
    }

    events.push_back (event);
}

void EventList::clear()
{
    events.clear();
    // Dropping the override as well makes the next block report its true count.
    reportedCount.reset();
}
