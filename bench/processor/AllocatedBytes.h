#pragma once

#include <cstddef>

// The bytes this program has asked operator new for so far. Linking
// AllocatedBytes.cpp replaces the global operator new and delete to count them.
size_t allocatedBytes() noexcept;
