/*
 * Reads monotonic time, so wall-clock changes cannot shift a poll deadline.
 */
#include "channel_clock.h"

#include <thread>

namespace wvcam
{

ChannelTime channel_now()
{
    return std::chrono::steady_clock::now();
}

void channel_sleep(std::chrono::milliseconds duration)
{
    // Blocks at least this long, possibly longer.
    std::this_thread::sleep_for(duration);
}

} // namespace wvcam
