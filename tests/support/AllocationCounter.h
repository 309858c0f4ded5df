#pragma once

// Counts the calls of the global operator new and delete made by this thread
// while an instance exists. Linking this library replaces the global operators
// of the test program to do the counting.
class AllocationCounter
{
public:
    AllocationCounter() noexcept;
    ~AllocationCounter();

    long getCount() const noexcept;            // operator new calls
    long getDeallocationCount() const noexcept; // operator delete calls with a pointer

    AllocationCounter (const AllocationCounter&) = delete;
    AllocationCounter& operator= (const AllocationCounter&) = delete;
};
