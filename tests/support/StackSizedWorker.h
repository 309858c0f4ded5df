#pragma once

#include <cstddef>
#include <functional>
#include <memory>

// One thread with a stack of a chosen size that runs calls handed to it, one
// at a time, while the caller waits: so code can be tried on a stack as small
// as a host's without starting a thread per call.
class StackSizedWorker
{
public:
    explicit StackSizedWorker (size_t stackSize);
    ~StackSizedWorker();

    // False if the thread could not start.
    bool isRunning() const noexcept;

    // Runs `job` on the thread; false if it has not returned within
    // `timeoutMs` (-1: waits for ever). A job that never returns keeps the
    // thread: the caller can only give up on it.
    bool call (std::function<void()> job, int timeoutMs = -1);

private:
    class Thread;
    std::unique_ptr<Thread> thread;
};
