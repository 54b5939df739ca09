// The clock of the command channels: every poll deadline and every wait between transfers goes
// through these two calls. The library's channel_clock.cpp gives the steady clock and real sleeps;
// a harness that stands in for the device links its own definitions instead, so that a reply
// sequence replays without waiting while the library keeps its timing. Private to the library.
#pragma once

#include <chrono>

namespace wvcam
{

using ChannelTime = std::chrono::steady_clock::time_point;

ChannelTime channel_now();
void channel_sleep(std::chrono::milliseconds duration);

} // namespace wvcam
