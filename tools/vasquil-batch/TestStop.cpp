/*
 * Turns an environment variable into an optional stop: only the exact value "1" gives a function,
 * which raises SIGSTOP on the calling process.
 */
#include "tools/vasquil-batch/TestStop.h"

#include <signal.h>

#include <cstdlib>
#include <cstring>

namespace {

constexpr const char* StopWhenHeldVariable = "VASQUIL_BATCH_TEST_STOP_WHEN_HELD";
constexpr const char* HookOn = "1";

void StopUntilContinued()
{
    raise(SIGSTOP);
}

}  // namespace

TestStop StopWhenHeldForTests()
{
    const char* value = std::getenv(StopWhenHeldVariable);
    return value && std::strcmp(value, HookOn) == 0 ? StopUntilContinued : nullptr;
}
