#pragma once

#include "HostObject.h"

#include <memory>
#include <optional>
#include <utility>
#include <vector>

// One parameter's points in a block, as a host hands them over. A hostile
// host may report a count other than the points it holds.
class ParameterValueQueue : public HostObject<Steinberg::Vst::IParamValueQueue>
{
public:
    explicit ParameterValueQueue (Steinberg::Vst::ParamID parameterId)
        : id (parameterId)
    {
    }

    Steinberg::Vst::ParamID PLUGIN_API getParameterId() override { return id; }
    Steinberg::int32 PLUGIN_API getPointCount() override;
    Steinberg::tresult PLUGIN_API getPoint (Steinberg::int32 index, Steinberg::int32& sampleOffset, Steinberg::Vst::ParamValue& value) override;
    Steinberg::tresult PLUGIN_API addPoint (Steinberg::int32 sampleOffset, Steinberg::Vst::ParamValue value, Steinberg::int32& index) override;

    std::vector<std::pair<Steinberg::int32, Steinberg::Vst::ParamValue>> points;
    std::optional<Steinberg::int32> reportedCount; // what getPointCount says, if not the truth

private:
    Steinberg::Vst::ParamID id;
};

// The parameter changes of one block: a queue per parameter that changed.
class ParameterChangeList : public HostObject<Steinberg::Vst::IParameterChanges>
{
public:
    Steinberg::int32 PLUGIN_API getParameterCount() override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API getParameterData (Steinberg::int32 index) override;
    Steinberg::Vst::IParamValueQueue* PLUGIN_API addParameterData (const Steinberg::Vst::ParamID& id, Steinberg::int32& index) override;

    // Adds a point to the parameter's queue, making the queue if need be.
    void add (Steinberg::Vst::ParamID id, Steinberg::Vst::ParamValue value, Steinberg::int32 sampleOffset = 0);
    void clear();

    std::vector<std::unique_ptr<ParameterValueQueue>> queues;
    std::optional<Steinberg::int32> reportedCount; // what getParameterCount says, if not the truth
};
