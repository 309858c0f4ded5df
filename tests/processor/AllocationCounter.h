#pragma once

// Counts the calls of the global operator new made by this thread while an
// instance exists. The test program replaces operator new to do the counting.
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    long getCount() const noexcept;

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;
};
