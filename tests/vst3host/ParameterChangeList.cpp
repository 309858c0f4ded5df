/*
 * Holds the parameter changes of one block. The change list owns one queue per parameter id, in
 * the order the ids were first added, and each queue keeps its points in the order they were
 * added, not sorted by offset. Either count can be overridden to report a number other than the
 * real one, while every lookup by index is still checked against the real size.
 */
#include "ParameterChangeList.h"

using namespace Steinberg;

int32 PLUGIN_API ParameterValueQueue::getPointCount()
{
    return reportedCount.value_or ((int32) points.size());
}

tresult PLUGIN_API ParameterValueQueue::getPoint (int32 index, int32& sampleOffset, Vst::ParamValue& value)
{
    if (index < 0 || (size_t) index >= points.size())
        return kResultFalse;

    sampleOffset = points[(size_t) index].first;
    value = points[(size_t) index].second;
    return kResultTrue;
}

tresult PLUGIN_API ParameterValueQueue::addPoint (int32 sampleOffset, Vst::ParamValue value, int32& index)
{
    // The index given back is the position the new point takes.
    index = (int32) points.size();
    points.emplace_back (sampleOffset, value);
    return kResultTrue;
}

int32 PLUGIN_API ParameterChangeList::getParameterCount()
{
    return reportedCount.value_or ((int32) queues.size());
}

Vst::IParamValueQueue* PLUGIN_API ParameterChangeList::getParameterData (int32 index)
{
    if (index < 0 || (size_t) index >= queues.size())
        return nullptr;

    // The list owns the queue; the raw pointer stays valid until clear or the list's destruction.
    return queues[(size_t) index].get();
}

Vst::IParamValueQueue* PLUGIN_API ParameterChangeList::addParameterData (const Vst::ParamID& id, int32& index)
{
    // A linear search keeps each id to at most one queue, so adding the same id again appends to
    // its existing queue.
    for (size_t i = 0; i < queues.size(); ++i)
    {
        if (queues[i]->getParameterId() == id)
        {
            index = (int32) i;
            return queues[i].get();
        }
    }

    index = (int32) queues.size();
    queues.push_back (std::make_unique<ParameterValueQueue> (id));
    return queues.back().get();
}

void ParameterChangeList::add (Vst::ParamID id, Vst::ParamValue value, int32 sampleOffset)
{
    int32 index = 0;
    int32 pointIndex = 0;
    // Both indices are thrown away; only the added point matters here.
    addParameterData (id, index)->addPoint (sampleOffset, value, pointIndex);
}

void ParameterChangeList::clear()
{
    queues.clear();
    reportedCount.reset();
}
