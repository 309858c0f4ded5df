/*
 * Keeps one juce::Thread with the chosen stack size alive and hands it one job at a time through
 * two auto-reset events: workReady wakes the thread, and done wakes the caller once the job has
 * returned.
 */
#include "StackSizedWorker.h"

#include <juce_core/juce_core.h>

class StackSizedWorker::Thread : public juce::Thread
{
public:
    explicit Thread (size_t stackSize)
        : juce::Thread ("stack-sized worker", stackSize)
    {
        // Records whether the thread started, which isRunning reports.
        started = startThread();
    }

    ~Thread() override
    {
        // The exit flag is set before the wake, so run returns instead of calling an empty job;
        // stopThread(-1) then waits for ever.
        signalThreadShouldExit();
        workReady.signal();
        stopThread (-1);
    }

    bool call (std::function<void()> job, int timeoutMs)
    {
        work = std::move (job);
        workReady.signal();
        return done.wait (timeoutMs);
    }

    void run() override
    {
        for (;;)
        {
            workReady.wait (-1);

            if (threadShouldExit())
                return;

            work();
            // The job is cleared before done is signalled, so its captures are released before the
            // caller resumes.
            work = nullptr;
            done.signal();
        }
    }

    bool started = false;

private:
    std::function<void()> work;
    juce::WaitableEvent workReady;
    juce::WaitableEvent done;
};

StackSizedWorker::StackSizedWorker (size_t stackSize)
    : thread (std::make_unique<Thread> (stackSize))
{
}

StackSizedWorker::~StackSizedWorker() = default;

bool StackSizedWorker::isRunning() const noexcept
{
    return thread->started;
}

bool StackSizedWorker::call (std::function<void()> job, int timeoutMs)
{
    return thread->call (std::move (job), timeoutMs);
}
