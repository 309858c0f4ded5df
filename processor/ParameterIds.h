#pragma once

#include <array>

// The host-facing parameter IDs. Saved states match parameters by these
// strings and hosts derive their parameter numbers from them, so they never
// change. Listed in host order.
namespace ParameterIds
{
inline constexpr const char* record = "record";
inline constexpr const char* overdub = "overdub";
inline constexpr const char* multiply = "multiply";
inline constexpr const char* retrig = "retrig";
inline constexpr const char* undo = "undo";
inline constexpr const char* redo = "redo";
inline constexpr const char* mute = "mute";
inline constexpr const char* reset = "reset";
inline constexpr const char* feedback = "feedback";
inline constexpr const char* level = "level";
inline constexpr const char* triggerMode = "triggerMode";
inline constexpr const char* mixMode = "mixMode";

// All twelve in host order; the first eight are the controls in Control order.
inline constexpr std::array<const char*, 12> all{record, overdub, multiply, retrig, undo, redo,
                                                 mute, reset, feedback, level, triggerMode, mixMode};
} // namespace ParameterIds
