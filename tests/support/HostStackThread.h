#pragma once

#include <functional>

// Runs `work` to its end on a thread whose stack is no larger than a Windows
// host's main thread has (1 MiB), so that a recursion too deep for such a
// host overflows in the test as well. False if no such thread could start.
[[nodiscard]] bool runOnHostSizedStack (const std::function<void()>& work);
