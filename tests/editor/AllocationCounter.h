#pragma once

#include <cstddef>

// Counts calls of the global operator new made on the calling thread while
// an AllocationCounter is alive (the test program replaces operator new).
class AllocationCounter
{
public:
    AllocationCounter();
    ~AllocationCounter();

    size_t count() const;

private:
    size_t startCount;
};
