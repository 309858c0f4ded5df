/*
 * Runs a function on a fresh 1 MiB-stack thread and waits until it finishes; the thread holds only
 * a reference, which lasts because the caller waits.
 */
#include "HostStackThread.h"

#include <juce_core/juce_core.h>

namespace
{
constexpr size_t hostStackSize = 1024 * 1024;

class HostStackThread : public juce::Thread
{
public:
    explicit HostStackThread (const std::function<void()>& workToRun)
        : juce::Thread ("host-sized stack", hostStackSize)
        , work (workToRun)
    {
    }

    void run() override { work(); }

private:
    const std::function<void()>& work;
};
} // namespace

bool runOnHostSizedStack (const std::function<void()>& work)
{
    HostStackThread thread (work);

    if (!thread.startThread())
        return false;

    // A timeout of -1 waits with no time limit.
    return thread.waitForThreadToExit (-1);
}
