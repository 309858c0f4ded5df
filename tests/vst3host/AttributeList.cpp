/*
 * Keeps a message's attributes in a map from the id's text to one variant value, so setting an id
 * again replaces both its value and its type. Every setter refuses a null id with
 * kInvalidArgument, and every getter answers kResultFalse when the id is null, absent or holds
 * another type than the one asked for. getString copies into the caller's buffer, and getBinary
 * hands out a pointer into the stored bytes.
 */
#include "AttributeList.h"

#include <cstring>

using namespace Steinberg;

tresult PLUGIN_API AttributeList::setInt (AttrID id, int64 value)
{
    if (id == nullptr)
        return kInvalidArgument;

    // The AttrID is copied into a std::string key, so the caller's id text need not outlive the
    // call.
    values[id] = value;
    return kResultTrue;
}

tresult PLUGIN_API AttributeList::getInt (AttrID id, int64& value)
{
    // A null id skips the lookup, because building the std::string key from a null pointer is
    // undefined.
    const auto found = id != nullptr ? values.find (id) : values.end();

    if (found == values.end() || !std::holds_alternative<int64> (found->second))
        return kResultFalse;

    value = std::get<int64> (found->second);
    return kResultTrue;
}

tresult PLUGIN_API AttributeList::setFloat (AttrID id, double value)
{
    if (id == nullptr)
        return kInvalidArgument;

    values[id] = value;
    return kResultTrue;
}

tresult PLUGIN_API AttributeList::getFloat (AttrID id, double& value)
{
    const auto found = id != nullptr ? values.find (id) : values.end();

    if (found == values.end() || !std::holds_alternative<double> (found->second))
        return kResultFalse;

    value = std::get<double> (found->second);
    return kResultTrue;
}

tresult PLUGIN_API AttributeList::setString (AttrID id, const Vst::TChar* string)
{
    if (id == nullptr || string == nullptr)
        return kInvalidArgument;

    // Copies the text up to its first zero; the stored string holds no terminator.
    values[id] = std::u16string (reinterpret_cast<const char16_t*> (string));
    return kResultTrue;
}

tresult PLUGIN_API AttributeList::getString (AttrID id, Vst::TChar* string, uint32 sizeInBytes)
{
    const auto found = id != nullptr ? values.find (id) : values.end();

    if (found == values.end() || !std::holds_alternative<std::u16string> (found->second) || string == nullptr)
        return kResultFalse;

    const auto& text = std::get<std::u16string> (found->second);
    // Room counts whole characters, and an odd byte count rounds down: 9 bytes give room for 4.
    const auto room = sizeInBytes / sizeof (Vst::TChar);

    if (room == 0)
        return kResultFalse;

    // The careless mode fills every slot and writes no zero: with room 4, "hello" becomes "hell"
    // with no terminator.
    if (leavesLongStringsUnterminated && text.size() >= room)
    {
        std::memcpy (string, text.data(), room * sizeof (Vst::TChar));
        return kResultTrue;
    }

    // Otherwise one slot is kept for the zero: with room 4, "hello" becomes "hel" plus a
    // terminator, and room 1 gives only the terminator.
    const auto length = std::min<size_t> (text.size(), room - 1);
    std::memcpy (string, text.data(), length * sizeof (Vst::TChar));
    string[length] = 0;
    return kResultTrue;
}

tresult PLUGIN_API AttributeList::setBinary (AttrID id, const void* data, uint32 sizeInBytes)
{
    // Null data is allowed only with a size of zero, which stores an empty vector.
    if (id == nullptr || (data == nullptr && sizeInBytes > 0))
        return kInvalidArgument;

    const auto* bytes = static_cast<const char*> (data);
    values[id] = std::vector<char> (bytes, bytes + sizeInBytes);
    return kResultTrue;
}

tresult PLUGIN_API AttributeList::getBinary (AttrID id, const void*& data, uint32& sizeInBytes)
{
    const auto found = id != nullptr ? values.find (id) : values.end();

    if (found == values.end() || !std::holds_alternative<std::vector<char>> (found->second))
        return kResultFalse;

    const auto& bytes = std::get<std::vector<char>> (found->second);
    // The pointer points into the stored vector, so it is valid only until this id is set again or
    // the list is destroyed.
    data = bytes.data();
    sizeInBytes = (uint32) bytes.size();
    return kResultTrue;
}
