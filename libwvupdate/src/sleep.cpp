/*
 * Waits by the standard thread sleep unless a replacement function is stored; that function then
 * gets the milliseconds and decides what to do.
 */
#include "sleep.h"

#include <atomic>
#include <chrono>
#include <thread>

namespace wvupdate
{
namespace
{

std::atomic<sleep_function> g_sleep{nullptr};

} // namespace

void sleep_ms(uint32_t milliseconds)
{
    if (sleep_function fn = g_sleep.load())
        fn(milliseconds);
    else
        std::this_thread::sleep_for(std::chrono::milliseconds(milliseconds));
}

void set_sleep_function(sleep_function fn)
{
    g_sleep = fn;
}

} // namespace wvupdate
