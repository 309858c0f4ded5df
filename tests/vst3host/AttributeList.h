#pragma once

#include "HostObject.h"

#include <map>
#include <string>
#include <variant>
#include <vector>

// The attributes of a message, as a host keeps them: integers, floats,
// UTF-16 strings and binary data by name.
class AttributeList : public HostObject<Steinberg::Vst::IAttributeList, true>
{
public:
    using Value = std::variant<Steinberg::int64, double, std::u16string, std::vector<char>>;

    Steinberg::tresult PLUGIN_API setInt (AttrID id, Steinberg::int64 value) override;
    Steinberg::tresult PLUGIN_API getInt (AttrID id, Steinberg::int64& value) override;
    Steinberg::tresult PLUGIN_API setFloat (AttrID id, double value) override;
    Steinberg::tresult PLUGIN_API getFloat (AttrID id, double& value) override;
    Steinberg::tresult PLUGIN_API setString (AttrID id, const Steinberg::Vst::TChar* string) override;
    Steinberg::tresult PLUGIN_API getString (AttrID id, Steinberg::Vst::TChar* string, Steinberg::uint32 sizeInBytes) override;
    Steinberg::tresult PLUGIN_API setBinary (AttrID id, const void* data, Steinberg::uint32 sizeInBytes) override;
    Steinberg::tresult PLUGIN_API getBinary (AttrID id, const void*& data, Steinberg::uint32& sizeInBytes) override;

    std::map<std::string, Value> values;

    // A careless host's getString: it fills the whole buffer and leaves the
    // string unterminated when it does not fit.
    bool leavesLongStringsUnterminated = false;
};
